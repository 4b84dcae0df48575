/*
 * Shows and sounds the battle through separate components that read its state and do not call one
 * another. The progress bar builds its bars from the fraction counts and then follows the
 * manager's change event, while the camera intro, tutorial hand and banner control advance a
 * little on each update. The camera intro and the banner control both write a camera's
 * orthographic size, so their timing matters when they share one. Sound and music switches are
 * read once, at start.
 */
#include "battle/Presentation.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsWork.h"
#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle/Node.h"
#include "economy/Keys.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "skins/FractionComplect.h"
#include "skins/SkinElement.h"
#include "skins/SkinSystem.h"

void ProgressBar::Start() {
    StartCoroutine(Generate());
}

bl::Routine ProgressBar::Generate() {
    co_await bl::NextFrame{};
    co_await bl::NextFrame{};
    if (!_firstSlider || !_manager) {
        co_return;
    }
    bl::Engine& engine = GetEngine();
    bl::GameObject& original = _firstSlider->GetGameObject();
    // The number of bars is fixed here, from the fractions counted after the two-frame wait; later
    // changes only alter the fills.
    const auto& keys = GameManager::FractionCount.Entries();
    Sliders.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bl::GameObject& copy = engine.Instantiate(
            [&](bl::GameObject& root) {
                root.Name = "Bar " + std::to_string(i);
                auto& rect = root.AddComponent<bl::ui::RectTransform>();
                const auto& from = *original.GetComponent<bl::ui::RectTransform>();
                rect.AnchorMin = from.AnchorMin;
                rect.AnchorMax = from.AnchorMax;
                rect.Pivot = from.Pivot;
                rect.AnchoredPosition = from.AnchoredPosition;
                rect.SizeDelta = from.SizeDelta;
                auto& image = root.AddComponent<bl::ui::Image>();
                image.CornerRadius = _firstSlider->CornerRadius;
                image.FillMethod = _firstSlider->FillMethod;
            },
            original.Parent());
        // Each later bar has a longer fill, so it goes before the earlier ones among the siblings
        // and is drawn beneath them, showing only past their ends.
        copy.SetAsFirstSibling();
        Sliders.push_back(copy.GetComponent<bl::ui::Image>());
    }
    for (std::size_t i = 0; i < Sliders.size(); ++i) {
        // Bar i shows fraction i − 1.
        int fraction = static_cast<int>(i) - 1;
        bl::Color color{0.73f, 0.73f, 0.73f, 1};
        if (auto skin = SkinSystem::GetSkin(fraction); skin && skin->FractionSkin()) {
            color = skin->FractionSkin()->FractionColor;
        }
        // Makes any skin colour opaque, as a translucent bar would let the longer ones beneath
        // show through.
        color.a = std::min(1.0f, color.a + 1);
        Sliders[i]->Color = color;
    }
    original.SetActive(false);
    _manager->OnFractionChange.AddListener(
        *this, [this](const FractionCountMap& m) { UpdateProgress(m); });
    // The event tells only of later changes, so the first fill is set by hand.
    UpdateProgress(GameManager::FractionCount);
}

void ProgressBar::UpdateProgress(const FractionCountMap& m) {
    long long sum = 0;
    for (auto& [key, count] : m.Entries()) {
        sum += count;
    }
    long long running = 0;
    for (std::size_t i = 0; i < Sliders.size(); ++i) {
        // Fills are running totals: counts of 2 neutral, 1 player and 1 enemy give 0.5, 0.75 and
        // 1, which leaves visible strips of a half, a quarter and a quarter.
        running += m.Get(static_cast<int>(i) - 1);
        Sliders[i]->FillAmount =
            sum > 0 ? static_cast<float>(static_cast<double>(running) / static_cast<double>(sum))
                    : 0;
    }
}

void UnitCountShower::Start() {
    // The label sits on the node's root, which the map generator may mirror: digits must
    // still read the right way.
    if (CountText && GetTransform().LocalScale.x < 0) {
        // Two mirrorings cancel out. Forcing the sign rather than flipping it keeps the result
        // right when the label's scale is already negative.
        bl::Vec3& s = CountText->GetTransform().LocalScale;
        s.x = -std::abs(s.x);
    }
}

void UnitCountShower::UpdateCount(int count) {
    if (CountText) {
        CountText->Text = std::to_string(count);
    }
}

void CamIn::Start() {
    if (!cam) {
        cam = GetEngine().Render().MainCamera();
    }
    if (cam) {
        cam->OrthographicSize = 10;
    }
}

void CamIn::Update() {
    if (!cam) {
        return;
    }
    // The size is set before the time advances, so the update that finds the time used up has
    // already applied the curve's end. With the defaults it goes from 1.6 * 5 = 8 down to 1 * 5 =
    // 5.
    cam->OrthographicSize = Curve.Evaluate(t) * size;
    if (t < time) {
        t += static_cast<float>(GetTime().DeltaTime());
    } else {
        // The zoom is over: the component retires (it shares its object with the manager).
        TraceNodesOnScreen();
        SetEnabled(false);
    }
}

// Needs a camera, which Update has checked, and the final zoom, since positions and radii are
// projected at the current size.
void CamIn::TraceNodesOnScreen() {
    bl::Engine& engine = GetEngine();
    auto* manager = GetGameObject().GetComponent<GameManager>();
    if (!manager) {
        manager = engine.FindObjectOfType<GameManager>();
    }
    if (!manager) {
        return;
    }
    auto& trace = engine.Services().GetTrace();
    auto round = [](float v) { return std::round(static_cast<double>(v) * 10) / 10; };
    for (Node* node : manager->Nodes) {
        if (!node) {
            continue;
        }
        bl::Vec2 centre = node->WorldPosition();
        bl::Vec2 at = cam->WorldToScreenPoint({centre, 0}).xy();
        // Projecting a point on the ball's rim turns its world radius into pixels.
        bl::Vec2 rim = cam->WorldToScreenPoint({centre + bl::Vec2{node->DrawnRadius(), 0}, 0}).xy();
        trace.Write("node_on_screen", {{"node", node->StateIndex},
                                       {"fraction", node->Fraction()},
                                       {"x", round(at.x)},
                                       {"y", round(at.y)},
                                       {"radius", round((rim - at).Magnitude())}});
    }
}

void TutorialArrow::Update() {
    bl::Engine& engine = GetEngine();
    // Any release of the main button ends the hint, whether or not a drag was made. Hiding the
    // object also stops these updates, so the key is written once.
    if (GetInput().GetMouseButtonUp(0)) {
        GetGameObject().SetActive(false);
        Keys::TutorFinish.Write(engine, true);
        BattleRecorder::NoteTutorialDone(engine);
        return;
    }
    // With the default curve the hand arrives after 1.4 seconds and rests there until the timer
    // reaches 2, then starts again.
    bl::Vec2 p = StartPos + (EndPos - StartPos) * Curve.Evaluate(t) + bl::Vec2{0, 0.1f};
    GetTransform().SetPosition({p, 0});
    if (t < timer) {
        t += static_cast<float>(GetTime().DeltaTime());
    } else {
        t = 0;
    }
}

void TutorialGameplayStarter::Close() {
    GetGameObject().SetActive(false);
}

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
    // This draw from the shared generator, like the pitch above, is made even with voices off, so
    // the switch does not shift the battle's later draws.
    _picks.Seed(GetRandom().Next());
}

const bl::AudioClip* BallSounder::Pick(const std::vector<bl::AudioClip>& clips) {
    if (clips.empty()) {
        return nullptr;
    }
    // Relies on Range leaving out its upper bound: three clips give indices 0 to 2.
    return &clips[static_cast<std::size_t>(_picks.Range(0, static_cast<int>(clips.size())))];
}

void BallSounder::PlayDamage() {
    // A hit is dropped while the source is still playing, so rapid hits do not restart the clip;
    // the other sounds go through PlayOneShot and may overlap.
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

void ControlBannerAdSceenSize::Start() {
    AdsWork* ads = AdsWork::Manager();
    if (!ads || !ads->UseBanner || !_mainCamera) {
        SetEnabled(false);
        return;
    }
    _states = GameManager::CurrentStage.States;
    Invoke("Remove", 5, [this] { SetEnabled(false); });
}

void ControlBannerAdSceenSize::Update() {
    for (bl::GameObject* state : _states) {
        float y = _mainCamera->WorldToViewportPoint(state->GetTransform().Position()).y;
        // One low state is enough for this frame's step, however many there are. With the camera
        // centred at height 0 and size 5, a state at -4.5 has y 0.05; it reaches 0.1 at size
        // 5.625, about 63 frames later.
        if (y < ScreenHightProcent) {
            _mainCamera->OrthographicSize += 0.01f;
            return;
        }
    }
}

void InGameSettings::Start() {
    // A stored 1 means music is off. It is read only here, so a later change takes effect when
    // this component next starts.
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

void FPSUnlock::Start() {
    GetEngine().Backend().SetTargetFrameRate(c_frame_rate);
}
