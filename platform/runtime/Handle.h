#pragma once
// Weak references to scene objects and their components.
//
// Every GameObject owns a lifetime token; a Handle keeps a weak reference to it and reads as
// empty once the object has been destroyed (at the end of the frame in which Destroy was
// called). Game code holds Handles, never raw pointers, across frames.

#include <memory>

namespace bl {

// The token that a GameObject owns and that its handles watch.
using LifeToken = std::shared_ptr<const void>;
using LifeWatch = std::weak_ptr<const void>;

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // `object` must be a live GameObject or a component on one (anything with Life()).
    Handle(T* object) : _ptr(object) {
        if (object) {
            _life = object->Life();
        }
    }
    Handle(T& object) : Handle(&object) {}
    // An object that lives exactly as long as `life`'s owner, such as an interface of a
    // component (a node seen as INode): one handle instead of a pointer beside a handle.
    Handle(T* object, LifeWatch life)
        : _ptr(object), _life(object ? std::move(life) : LifeWatch{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : _ptr(other.Get()), _life(other.Watch()) {}

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    const LifeWatch& Watch() const { return _life; }
    void Reset() { *this = Handle(); }

private:
    T* _ptr = nullptr;
    LifeWatch _life;
};

}  // namespace bl
