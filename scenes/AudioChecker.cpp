/*
 * Disables its object's AudioSource once, at the start, when the stored Music value is 1.
 */
#include "scenes/AudioChecker.h"

#include "model/Keys.h"
#include "platform/audio/AudioSource.h"

void AudioChecker::Start() {
    if (Keys::Music.Read(GetEngine()) != 1) {
        return;
    }
    if (auto* source = GetGameObject().GetComponent<bl::AudioSource>()) {
        source->SetEnabled(false);
    }
}
