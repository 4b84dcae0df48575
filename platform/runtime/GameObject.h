#pragma once
// GameObject: a named scene object with a Transform, components and children.
// Created and destroyed through the Engine (CreateObject, Instantiate, Destroy); owned by it.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Transform.h"

namespace bl {

class Engine;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string Name;
    // Physics layer 0 … 31; colliders take the bit 1 << Layer as their category.
    int Layer = 0;
    std::string Tag;

    bl::Transform& GetTransform() { return _transform; }
    const bl::Transform& GetTransform() const { return _transform; }
    Engine& GetEngine() const { return _engine; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activating calls Awake (first time) and OnEnable of the components of every object
    // that becomes active in the hierarchy; deactivating calls OnDisable and stops routines.
    void SetActive(bool active);

    GameObject* Parent() const { return _parent; }
    const std::vector<GameObject*>& Children() const { return _children; }
    // Moves this object under `parent` (nullptr: a root). Keeps the world placement when
    // `keepWorld`; otherwise keeps the local values.
    void SetParent(GameObject* parent, bool keepWorld = true);
    // The child with this name, or nullptr.
    GameObject* FindChild(std::string_view name) const;
    // Moves this object to the end of its parent's children (drawn last, on top, in a canvas).
    // Moves this object to the front of its parent's children (drawn first, behind them).
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // Adds a component and returns it. On an active object outside a template build it gets
    // Awake and OnEnable at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components) {
            // Most lookups name the component's own class (a unit's contact asks every touched
            // object for its Unit): a type comparison answers those without a cast search.
            if constexpr (std::is_base_of_v<Component, T>) {
                if (typeid(*c) == typeid(T)) {
                    return static_cast<T*>(c.get());
                }
            }
            if (auto* found = dynamic_cast<T*>(c.get())) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (GameObject* child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        for (auto& c : _components) {
            if (auto* found = dynamic_cast<T*>(c.get())) {
                out.push_back(found);
            }
        }
        for (GameObject* child : _children) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // The lifetime token watched by handles to this object and its components.
    LifeWatch Life() const { return _life; }
    // Destroy was called; the object goes at the end of the frame.
    bool DestroyPending() const { return _destroyPending; }
    // Which scene holds the object (0: the scene kept across loads).
    int SceneId() const { return _sceneId; }

private:
    friend class Engine;
    friend class Component;
    GameObject(Engine& engine, std::string name, int sceneId);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool parentActive);
    void SetSceneRecursive(int sceneId);

    Engine& _engine;
    bl::Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    LifeToken _life = std::make_shared<int>(0);
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _destroyed = false;  // OnDestroy has run; removed from the engine's list
    bool _building = false;   // inside a template build: lifecycle calls wait for its end
    int _sceneId = 0;
};

}  // namespace bl
