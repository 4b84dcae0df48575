#pragma once
// Event<Args...>: an ordered multicast, the engine's event type.
//
// A listener may be tied to an owner (a component or object): once the owner's object is
// destroyed the listener is skipped and dropped, as listeners of destroyed scene objects are
// never called. Listeners added while the event runs are first called on its next run;
// listeners removed while it runs are not called again.

#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Handle.h"

namespace bl {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener that stays until removed. Returns its id for RemoveListener.
    int AddListener(Listener listener) { return Add(LifeWatch{}, false, std::move(listener)); }
    // Adds a listener that is dropped once `owner`'s object is destroyed.
    template <class Owner>
    int AddListener(const Owner& owner, Listener listener) {
        return Add(owner.Life(), true, std::move(listener));
    }
    void RemoveListener(int id) {
        for (auto& entry : _listeners) {
            if (entry.id == id) {
                entry.id = 0;
            }
        }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& entry : _listeners) {
            entry.id = 0;
        }
        Compact();
    }
    // Number of live listeners (owners still alive).
    int ListenerCount() const {
        int n = 0;
        for (auto& entry : _listeners) {
            n += entry.id != 0 && !(entry.owned && entry.owner.expired());
        }
        return n;
    }

    // A listener's exception reaches the caller; the event stays usable afterwards.
    void Invoke(Args... args) {
        RunGuard guard(*this);
        size_t count = _listeners.size();
        for (size_t i = 0; i < count; ++i) {
            // Index, not reference: a listener may add listeners and grow the vector.
            if (_listeners[i].id == 0) {
                continue;
            }
            if (_listeners[i].owned && _listeners[i].owner.expired()) {
                _listeners[i].id = 0;
                continue;
            }
            Listener call = _listeners[i].call;
            call(args...);
        }
    }

private:
    struct Entry {
        int id;
        LifeWatch owner;
        bool owned;
        Listener call;
    };

    // Ends a run even when a listener throws: a run left open would keep every removed
    // listener (and what it holds) forever, and each later removal would walk all of them.
    class RunGuard {
    public:
        explicit RunGuard(Event& event) : _event(event) { ++_event._running; }
        ~RunGuard() {
            --_event._running;
            _event.Compact();
        }
        RunGuard(const RunGuard&) = delete;
        RunGuard& operator=(const RunGuard&) = delete;

    private:
        Event& _event;
    };

    int Add(LifeWatch owner, bool owned, Listener listener) {
        int id = _nextId++;
        _listeners.push_back({id, std::move(owner), owned, std::move(listener)});
        return id;
    }
    void Compact() {
        if (_running == 0) {
            std::erase_if(_listeners, [](const Entry& e) { return e.id == 0; });
        }
    }

    std::vector<Entry> _listeners;
    int _nextId = 1;
    int _running = 0;
};

}  // namespace bl
