#pragma once
// The frame's pointer and key state: mouse button 0 or the first touch, and the keyboard.
// Positions are logical screen pixels (540 × 960 portrait), origin bottom-left, y up.
// A backend (or the scenario runner) feeds events; the engine calls BeginFrame before that.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/runtime/Vector.h"

namespace bl {

enum class Key {
    Unknown,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    BackQuote,
    Up,
    Down,
    Left,
    Right,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Minus,
    Plus,
};

// The key named "escape", "space", "return", "backquote", "a" … "z", "0" … "9", "f1" … "f12",
// "up", "down", "left", "right", "minus", "plus", "tab", "backspace"; nothing for other names.
std::optional<Key> KeyFromName(std::string_view name);

class Input {
public:
    // Pointer (mouse button 0 or the first touch).
    bool GetMouseButtonDown(int button) const { return button == 0 && _down; }
    bool GetMouseButton(int button) const { return button == 0 && _held; }
    bool GetMouseButtonUp(int button) const { return button == 0 && _up; }
    Vec2 MousePosition() const { return _position; }
    // Where the pointer went down at the last press, and where it was let go at the last
    // release: a fast flick moves on within the frame, so MousePosition has left both points.
    Vec2 PressPosition() const { return _pressPosition; }
    Vec2 ReleasePosition() const { return _releasePosition; }

    // The game's keys: none while a text field holds the keyboard.
    // Wheel or touchpad scrolling this frame, in wheel notches (fractions from a touchpad):
    // positive y scrolls up, towards the top of a list.
    Vec2 ScrollDelta() const { return _scroll; }

    bool GetKeyDown(Key key) const { return !_typing && _keysDown.contains(key); }
    bool GetKey(Key key) const { return !_typing && _keysHeld.contains(key); }
    // Text typed this frame (for the developer console).
    const std::string& TextEntered() const { return _text; }

    // A text field that is open (the developer console) holds the keyboard: what is typed into
    // it must not also pause the battle or step its speed. The field itself reads its keys with
    // TypedKeyDown, which answers whoever holds the keyboard.
    void SetTyping(bool typing) { _typing = typing; }
    bool Typing() const { return _typing; }
    bool TypedKeyDown(Key key) const { return _keysDown.contains(key); }

    // Feeding, by a backend or a script.
    void BeginFrame();
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void Text(const std::string& utf8) { _text += utf8; }
    void Scroll(Vec2 notches) { _scroll = _scroll + notches; }

private:
    bool _down = false, _held = false, _up = false;
    bool _typing = false;
    Vec2 _position, _pressPosition, _releasePosition, _scroll;
    std::set<Key> _keysDown, _keysHeld;
    std::string _text;
};

}  // namespace bl
