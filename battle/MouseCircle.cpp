/*
 * Sets the alpha of the sprite on its own object by the pointer's distance while button 0 is held,
 * and clears it at the start and on release.
 */
#include "battle/MouseCircle.h"

#include "battle/Pointing.h"
#include "platform/input/Input.h"
#include "platform/render/Color.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

void MouseCircle::Start() {
    _sprite = GetGameObject().GetComponent<bl::SpriteRenderer>();
    if (_sprite) {
        _sprite->Tint = bl::Color::White().WithAlpha(0);
    }
}

void MouseCircle::Update() {
    if (!_sprite) {
        return;
    }
    bl::Input& input = GetInput();
    if (input.GetMouseButton(0)) {
        float d = (GetTransform().Position().xy() - PointerWorld(GetEngine())).Magnitude();
        // Alpha is 0.5 at the centre, 0.3 at 0.1 units and 0 from 0.25 outwards.
        _sprite->Tint = bl::Color::White().WithAlpha(d <= 0.25f ? 2 * (0.25f - d) : 0);
    }
    if (input.GetMouseButtonUp(0)) {
        _sprite->Tint = bl::Color::White().WithAlpha(0);
    }
}
