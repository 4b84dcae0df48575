#include "platform/input/Input.h"

namespace bl {

void Input::BeginFrame() {
    _down = false;
    _up = false;
    _keysDown.clear();
    _text.clear();
}

void Input::PointerDown(Vec2 position) {
    _position = position;
    _down = true;
    _held = true;
}

void Input::PointerMove(Vec2 position) {
    _position = position;
}

void Input::PointerUp(Vec2 position) {
    _position = position;
    // A press and release inside one frame still reads as a down and an up in that frame.
    _up = _held || _down;
    _held = false;
}

void Input::KeyDown(Key key) {
    if (!_keysHeld.contains(key)) {
        _keysDown.insert(key);
    }
    _keysHeld.insert(key);
}

void Input::KeyUp(Key key) {
    _keysHeld.erase(key);
}

}  // namespace bl
