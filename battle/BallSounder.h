#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Random.h"

// A node's voice: hits, sends, captures won and lost.
class BallSounder : public bl::Component {
public:
    bl::Handle<bl::AudioSource> Player;
    std::vector<bl::AudioClip> Damage, Attack, Get, Lose;

    void PlayDamage();
    void PlayAttack();
    void PlayGet();
    void PlayLose();
    void Play(const bl::AudioClip& clip);

protected:
    void Start() override;

private:
    const bl::AudioClip* Pick(const std::vector<bl::AudioClip>& clips);

    // Which clip sounds is drawn here, not from the shared generator: whether a clip is picked
    // at all depends on the sound setting and on the audio device (a clip still playing), and
    // neither may change the battle's own draws, or a recorded battle would not play again.
    bl::Random _picks;
};
