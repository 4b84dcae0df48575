/*
 * Polls the keyboard in every update and deactivates its own object once Escape or Return goes
 * down.
 */
#include "scenes/CancelByDefault.h"

#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void CancelByDefault::Update() {
    bl::Input& input = GetInput();
    if (input.GetKeyDown(bl::Key::Escape) || input.GetKeyDown(bl::Key::Return)) {
        GetGameObject().SetActive(false);
    }
}
