/*
 * Plays a random clip from the list that fits the event, through one audio source per node. Start
 * finds the source and seeds the private generator from the shared one. An empty clip list, a
 * missing source or a disabled one makes a call silent.
 */
#include "battle/BallSounder.h"

#include <cstddef>

#include "model/Keys.h"
#include "platform/runtime/GameObject.h"

void BallSounder::Start() {
    if (!Player) {
        Player = GetGameObject().GetComponent<bl::AudioSource>();
    }
    if (!Player) {
        return;
    }
    if (Keys::Voices.Read(GetEngine()) == 1) {
        Player->SetEnabled(false);
    }
    // Every node sounds a little different.
    Player->Pitch += GetRandom().Range(-0.1f, 0.1f);
    _picks.Seed(GetRandom().Next());
}

const bl::AudioClip* BallSounder::Pick(const std::vector<bl::AudioClip>& clips) {
    if (clips.empty()) {
        return nullptr;
    }
    return &clips[static_cast<std::size_t>(_picks.Range(0, static_cast<int>(clips.size())))];
}

void BallSounder::PlayDamage() {
    // A hit is dropped while the source is still playing, so rapid hits do not restart the clip.
    if (Player && Player->Enabled() && !Player->IsPlaying()) {
        if (const bl::AudioClip* clip = Pick(Damage)) {
            Player->Clip = *clip;
            Player->Play();
        }
    }
}

void BallSounder::PlayAttack() {
    if (const bl::AudioClip* clip = Pick(Attack)) {
        Play(*clip);
    }
}

void BallSounder::PlayGet() {
    if (const bl::AudioClip* clip = Pick(Get)) {
        Play(*clip);
    }
}

void BallSounder::PlayLose() {
    if (const bl::AudioClip* clip = Pick(Lose)) {
        Play(*clip);
    }
}

void BallSounder::Play(const bl::AudioClip& clip) {
    if (Player && Player->Enabled()) {
        Player->PlayOneShot(clip);
    }
}
