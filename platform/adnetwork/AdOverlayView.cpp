/*
 * Draws the showing ad as a separate canvas object and keeps it in step with the ad network
 * through three of its events: one builds the object tree, one updates it after each network
 * update, one destroys it. The view holds no ad state of its own; ad details, elapsed time and the
 * end flag are read from the network each time. Build and Refresh are tied together by the child
 * names, which Refresh looks up on each pass, so a renamed child has to change in both.
 */
#include "platform/adnetwork/AdOverlayView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace bl {

namespace {

constexpr int c_overlay_order = 1000;
// Build and Refresh both loop to this count. The colour list in Build has to grow with it, as
// missing entries would be default-constructed colours.
constexpr int c_blob_count = 4;

// Whole seconds, rounded up: 3.2 gives "4" and 0.1 still gives "1", so "0" appears only when no
// time is left. Negative input also gives "0".
std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::ceil(std::max(0.0, s))));
    return buffer;
}

}  // namespace

void AdOverlayView::Awake() {
    _network = GetGameObject().GetComponent<AdNetwork>();
    // The network is looked up once, so it must already be on this object; otherwise nothing is
    // subscribed and the view stays idle.
    if (!_network) {
        return;
    }
    _network->ShowStarted.AddListener(*this, [this] { Build(); });
    _network->ShowEnded.AddListener(*this, [this] { Remove(); });
    _network->Updated.AddListener(*this, [this] { Refresh(); });
}

// The overlay is an object of its own that outlives scene loads, so it has to be destroyed
// explicitly here.
void AdOverlayView::OnDestroy() {
    Remove();
}

void AdOverlayView::Remove() {
    if (GameObject* overlay = _overlay.Get()) {
        GetEngine().Destroy(*overlay);
    }
    _overlay.Reset();
}

void AdOverlayView::Build() {
    const AdNetworkInfo* showing = _network->ShowingInfo();
    if (!showing) {
        return;
    }
    // Clears an overlay still left from an earlier ad, so two are never tracked at once.
    Remove();
    Engine& engine = GetEngine();
    ui::Canvas& canvas = ui::CreateCanvas(engine, "AdOverlay", c_overlay_order);
    GameObject& root = canvas.GetGameObject();
    // The network survives scene loads, and the picture of its showing ad has to survive with it.
    engine.DontDestroyOnLoad(root);
    _overlay = Handle<GameObject>(root);
    auto& back = ui::CreateImage(root, {.Name = "AdBackground", .Color = palette::c_ad_screen});
    ui::EnsureRect(back.GetGameObject()).Stretch();
    auto& frame = ui::CreateImage(
        root, {.Name = "AdVideo", .Color = palette::c_ad_video, .CornerRadius = 24});
    ui::EnsureRect(frame.GetGameObject()).Place({0.5f, 0.55f}, {460, 560});
    const Color blobColors[c_blob_count] = {palette::c_ad_blob_coral, palette::c_ad_blob_yellow,
                                            palette::c_ad_blob_green, palette::c_ad_blob_white};
    for (int i = 0; i < c_blob_count; ++i) {
        auto& blob = ui::CreateImage(
            frame.GetGameObject(),
            {.Name = "AdBlob" + std::to_string(i), .Color = blobColors[i], .CornerRadius = 60});
        blob.RaycastTarget = false;
        ui::EnsureRect(blob.GetGameObject()).Place({0.5f, 0.5f}, {110, 110});
        // Mirrors the eyes at x -20 and +20; each pupil sits 3 units outward and 2 down. Their
        // sizes stay fixed while the blob's own rectangle is squashed.
        for (float side : {-1.0f, 1.0f}) {
            auto& eye = ui::CreateImage(blob.GetGameObject(), {.Name = "Eye", .CornerRadius = 14});
            eye.RaycastTarget = false;
            ui::EnsureRect(eye.GetGameObject()).Place({0.5f, 0.5f}, {28, 28}, {side * 20, 14});
            auto& pupil =
                ui::CreateImage(eye.GetGameObject(),
                                {.Name = "Pupil", .Color = palette::c_ad_pupil, .CornerRadius = 7});
            pupil.RaycastTarget = false;
            ui::EnsureRect(pupil.GetGameObject()).Place({0.5f, 0.5f}, {14, 14}, {side * 3, -2});
        }
    }
    bool rewarded = showing->Format == AdType::rewarded;
    auto& title = ui::CreateText(frame.GetGameObject(),
                                 {.Name = "AdTitle",
                                  .Text = rewarded ? "Rewarded video" : "Sponsored video",
                                  .FontSize = 40,
                                  .Color = Color::White()});
    title.Bold = true;
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {440, 60}, {0, -50});
    auto& network = ui::CreateText(frame.GetGameObject(), {.Name = "AdNetworkName",
                                                           .Text = showing->NetworkName,
                                                           .Color = palette::c_ad_network_name});
    ui::EnsureRect(network.GetGameObject()).Place({0.5f, 0}, {440, 40}, {0, 40});
    auto& countdown =
        ui::CreateText(root, {.Name = "AdCountdown", .FontSize = 34, .Color = Color::White()});
    ui::EnsureRect(countdown.GetGameObject()).Place({0.5f, 0}, {500, 50}, {0, 150});
    auto& track = ui::CreateImage(
        root,
        {.Name = "AdProgressTrack", .Color = palette::c_ad_progress_track, .CornerRadius = 8});
    track.RaycastTarget = false;
    ui::EnsureRect(track.GetGameObject()).Place({0.5f, 0}, {440, 16}, {0, 110});
    auto& bar =
        ui::CreateImage(track.GetGameObject(),
                        {.Name = "AdProgress", .Color = palette::c_ad_progress, .CornerRadius = 8});
    bar.RaycastTarget = false;
    bar.FillAmount = 0;
    ui::EnsureRect(bar.GetGameObject()).Stretch();
    auto& close = ui::CreateButton(root, {.Name = "AdClose",
                                          .Label = "X",
                                          .Color = palette::c_ad_close,
                                          .LabelSize = 36,
                                          .LabelColor = palette::c_ad_close_label,
                                          .CornerRadius = 32});
    ui::EnsureRect(close.GetGameObject()).Place({1, 1}, {64, 64}, {-24, -24});
    // The click only asks the network to close the ad; the overlay goes away when ShowEnded
    // reaches Remove.
    close.OnClick.AddListener(*this, [this] { _network->CloseAd(); });
    // The countdown was created without text and the blobs all sit at the centre, so a first pass
    // sets them before the next network update.
    Refresh();
}

void AdOverlayView::Refresh() {
    GameObject* root = _overlay.Get();
    // Updated also arrives while no ad is showing, so a missing overlay or ad is an ordinary case
    // here.
    const AdNetworkInfo* showing = _network ? _network->ShowingInfo() : nullptr;
    if (!root || !showing) {
        return;
    }
    const double videoSeconds = _network->Settings().VideoSeconds;
    double elapsed = _network->ShowingSeconds();
    double left = videoSeconds - elapsed;
    bool rewarded = showing->Format == AdType::rewarded;
    if (GameObject* text = root->FindChild("AdCountdown")) {
        auto* label = text->GetComponent<ui::Text>();
        // The wording follows the network's end flag rather than the clock, so "Reward earned!"
        // does not appear merely because the countdown reached 0.
        if (_network->ShowingWatchedToEnd()) {
            label->String = rewarded ? "Reward earned!" : "Video over";
        } else {
            label->String = (rewarded ? "Reward in " : "Video ends in ") + Seconds(left) + " s";
        }
    }
    if (GameObject* track = root->FindChild("AdProgressTrack")) {
        if (GameObject* bar = track->FindChild("AdProgress")) {
            // Elapsed time can run past the video's length while the ad stays open; the clamp then
            // holds the bar full. With a 5 second video, 1.8 seconds in gives 0.36.
            bar->GetComponent<ui::Image>()->FillAmount =
                static_cast<float>(std::clamp(elapsed / videoSeconds, 0.0, 1.0));
        }
    }
    if (GameObject* frame = root->FindChild("AdVideo")) {
        for (int i = 0; i < c_blob_count; ++i) {
            GameObject* blob = frame->FindChild("AdBlob" + std::to_string(i));
            if (!blob) {
                continue;
            }
            // Each blob has its own speed and starting offset, so they don't move in unison: blob
            // 2 after 1 second is at 1 * 2.1 + 3.4 = 5.5 radians.
            double phase = elapsed * (1.3 + 0.4 * i) + i * 1.7;
            auto& rect = ui::EnsureRect(*blob);
            rect.AnchoredPosition = {static_cast<float>(150 * std::sin(phase)),
                                     static_cast<float>(170 * std::sin(phase * 0.8 + i))};
            // Ranges from 0.85 to 1.15. Width is multiplied and height divided by it, which keeps
            // the area constant: at 1.15 the blob is about 126.5 by 95.7.
            float squash = static_cast<float>(1 + 0.15 * std::sin(phase * 3));
            rect.SizeDelta = {110 * squash, 110 / squash};
        }
    }
}

}  // namespace bl
