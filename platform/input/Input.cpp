/*
 * Maps key names to key codes and folds pointer and keyboard events into state that is polled
 * during a frame. The per-frame edges, text and scroll are cleared before new events are fed,
 * while held keys, the held button and the positions carry over.
 */
#include "platform/input/Input.h"

namespace bl {

std::optional<Key> KeyFromName(std::string_view name) {
    static const std::pair<std::string_view, Key> c_named[] = {
        {"escape", Key::Escape}, {"space", Key::Space},
        {"return", Key::Return}, {"backspace", Key::Backspace},
        {"tab", Key::Tab},       {"backquote", Key::BackQuote},
        {"up", Key::Up},         {"down", Key::Down},
        {"left", Key::Left},     {"right", Key::Right},
        {"minus", Key::Minus},   {"plus", Key::Plus},
    };
    for (auto& [n, key] : c_named) {
        if (n == name) {
            return key;
        }
    }
    // Relies on the letters standing in unbroken order in the enum: "c" gives A + 2.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0'));
    }
    // A lone "f" was already taken as a letter. "f12" builds n = 1 * 10 + 2 and gives F1 + 11;
    // "f13" falls through to nothing.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) {
            return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
        }
    }
    return std::nullopt;
}

void Input::BeginFrame() {
    _down = false;
    _up = false;
    _keysDown.clear();
    _text.clear();
    _scroll = {};
}

void Input::PointerDown(Vec2 position) {
    _position = position;
    _pressPosition = position;
    _down = true;
    _held = true;
}

void Input::PointerMove(Vec2 position) {
    _position = position;
}

void Input::PointerUp(Vec2 position) {
    _position = position;
    _releasePosition = position;
    // A press and release inside one frame still reads as a down and an up in that frame.
    _up = _held || _down;
    _held = false;
}

void Input::KeyDown(Key key) {
    // Repeated downs of a held key, as auto-repeat sends them, make no new edge.
    if (!_keysHeld.contains(key)) {
        _keysDown.insert(key);
    }
    _keysHeld.insert(key);
}

void Input::KeyUp(Key key) {
    _keysHeld.erase(key);
}

}  // namespace bl
