#pragma once
// The battle as the player sees and hears it: the progress bar of node shares, the count on
// each node, the camera intro, the tutorial arrow, node sounds, the music switch and the win or
// loss panel.

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/render/AnimationCurve.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Vector.h"

// The battle's clock control lives beside the presentation.
#include "battle/GameSpeed.h"

namespace bl {
class Camera;
class TextMesh;
class SpriteRenderer;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace bl

class FractionCountMap;
class GameManager;
class Node;

// A stacked bar of node shares: neutral, player, enemy 1, … along one bar.
class ProgressBar : public bl::Component {
public:
    GameManager* _manager = nullptr;
    bl::ui::Image* _firstSlider = nullptr;  // the template bar
    std::vector<bl::ui::Image*> Sliders;

    void UpdateProgress(const FractionCountMap& m);

protected:
    void Start() override;

private:
    bl::Routine Generate();
};

// The unit count label of a node.
class UnitCountShower : public bl::Component {
public:
    bl::TextMesh* CountText = nullptr;

    void UpdateCount(int count);

protected:
    void Start() override;
};

// The camera zooms in from afar to the stage's size over `time` seconds.
class CamIn : public bl::Component {
public:
    bl::AnimationCurve Curve = bl::AnimationCurve::EaseInOut(0, 1.6f, 3, 1);
    bl::Camera* cam = nullptr;
    float size = 5;
    float t = 0;
    float time = 3;

protected:
    void Start() override;
    void Update() override;

private:
    // Writes where each node's ball is on the screen once the zoom is over (logical pixels),
    // for scenarios and window tests that aim at the balls.
    void TraceNodesOnScreen();
};

// A hand that shows the first drag, from the player's node to its nearest neighbour; the
// first pointer release hides it and releases the enemy on the first level.
class TutorialArrow : public bl::Component {
public:
    bl::Vec2 StartPos, EndPos;
    bl::AnimationCurve Curve = bl::AnimationCurve::EaseInOut(0, 0, 1.4f, 1);
    float t = 0;
    float timer = 2;

protected:
    void Update() override;
};

class TutorialGameplayStarter : public bl::Component {
public:
    void Close();
};

// A node's voice: hits, sends, captures won and lost.
class BallSounder : public bl::Component {
public:
    bl::AudioSource* Player = nullptr;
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

// Keeps the map clear of a banner strip at the bottom of the screen: for its first 5 seconds it
// widens the camera while a state lies below ScreenHightProcent of the screen height. Removes
// itself at start when the ad façade's banner switch is off (or no façade runs).
class ControlBannerAdSceenSize : public bl::Component {
public:
    float ScreenHightProcent = 0.1f;
    bl::Camera* _mainCamera = nullptr;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<bl::GameObject*> _states;
};

// Silences the stage music when the player switched music off in the menu.
class InGameSettings : public bl::Component {
protected:
    void Start() override;
};

// Asks the platform for 60 frames a second.
class FPSUnlock : public bl::Component {
public:
    static constexpr int c_frame_rate = 60;

protected:
    void Start() override;
};
