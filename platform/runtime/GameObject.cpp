/*
 * Keeps the tree of scene objects and the effective active state that follows from it. An object
 * is active in the hierarchy when its own flag is set and its parent is active in the hierarchy; a
 * root needs only its own flag. SetActive and SetParent change one input of that rule, then
 * PropagateActive recomputes the result downwards and has the engine enable or disable the
 * components.
 */
#include "platform/runtime/GameObject.h"

#include <algorithm>

#include "platform/runtime/Engine.h"

namespace bl {

GameObject::GameObject(Engine& engine, std::string name, int sceneId)
    : Name(std::move(name)), _engine(engine), _sceneId(sceneId) {}

GameObject::~GameObject() = default;

// The back pointer, the list entry and the registration come first, because Awake and OnEnable can
// run before this returns.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    _engine.Register(c);
    if (!_building && _activeInHierarchy) {
        _engine.AwakeAndEnable(c);
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    PropagateActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // Children depend on this object only through this flag, so an unchanged result ends the walk.
    // A child switched off itself stays inactive when its parent is activated, and its subtree is
    // skipped.
    if (now == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = now;
    if (!_building && !_destroyed) {
        // By index: an OnEnable may add components to this object.
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            if (now) {
                _engine.AwakeAndEnable(c);
            } else {
                _engine.Disable(c);
                _engine.Scheduler().StopAll(c);
            }
        }
    }
    // A callback above may have re-parented or toggled things: walk the children as they are
    // now, each level from its own part of the engine's walk list (by index: a deeper level
    // may grow the list), and read the state afresh for each.
    if (_children.empty()) {
        return;
    }
    std::vector<GameObject*>& walk = _engine._activationWalk;
    const std::size_t begin = walk.size();
    walk.insert(walk.end(), _children.begin(), _children.end());
    const std::size_t end = walk.size();
    // Deeper calls append past `end` and shrink back to it, so this level's slots stay intact: two
    // children take slots 0 and 1, and the first one's three children use 2 to 4, then release
    // them.
    for (std::size_t i = begin; i < end; ++i) {
        walk[i]->PropagateActive(_activeInHierarchy);
    }
    walk.resize(begin);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == _parent) {
        return;
    }
    for (GameObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            _engine.Log().Error("SetParent: an object cannot become its own descendant: " + Name);
            return;
        }
    }
    // Read before relinking, since world values depend on the parent chain.
    Vec3 position = _transform.Position();
    Vec3 angles = _transform.EulerAngles();
    if (_parent) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    // An object that becomes a root keeps its scene id.
    if (parent) {
        parent->_children.push_back(this);
        SetSceneRecursive(parent->_sceneId);
    }
    if (keepWorld) {
        _transform.SetPosition(position);
        _transform.SetEulerAngles(angles);
    }
    // Runs last, so lifecycle callbacks see the new parent and final placement.
    PropagateActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::SetSceneRecursive(int sceneId) {
    _sceneId = sceneId;
    for (GameObject* child : _children) {
        child->SetSceneRecursive(sceneId);
    }
}

void GameObject::SetAsLastSibling() {
    if (_parent) {
        auto& siblings = _parent->_children;
        std::erase(siblings, this);
        siblings.push_back(this);
    }
}

void GameObject::SetAsFirstSibling() {
    if (_parent) {
        auto& siblings = _parent->_children;
        std::erase(siblings, this);
        siblings.insert(siblings.begin(), this);
    }
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* child : _children) {
        if (child->Name == name) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace bl
