/*
 * Unless the stored music setting reads 1, stops and disables the audio source on the main
 * camera's object; without a camera or a source there, nothing happens.
 */
#include "battle/InGameSettings.h"

#include "model/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void InGameSettings::Start() {
    if (Keys::Music.Read(GetEngine()) != 1) {
        return;
    }
    if (bl::Camera* camera = GetEngine().Render().MainCamera()) {
        if (auto* music = camera->GetGameObject().GetComponent<bl::AudioSource>()) {
            music->Stop();
            music->SetEnabled(false);
        }
    }
}
