/*
 * Draws the network's banner state as a canvas with one image strip and a label. Awake subscribes
 * to BannerChanged, and each event runs Refresh, which builds the canvas when first needed, then
 * copies visibility and position from the network. The view keeps no banner state of its own
 * beyond the handle to that canvas.
 */
#include "platform/adnetwork/AdBannerView.h"

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace bl {

namespace {
constexpr int c_banner_order = 900;
}  // namespace

void AdBannerView::Awake() {
    _network = GetGameObject().GetComponent<AdNetwork>();
    // Without a network no listener is added, so Refresh, which uses _network unchecked, is never
    // reached.
    if (_network) {
        _network->BannerChanged.AddListener(*this, [this] { Refresh(); });
    }
}

void AdBannerView::OnDestroy() {
    // The canvas is an object of its own that outlives scene loads, so it has to be destroyed here
    // explicitly.
    if (GameObject* banner = _banner.Get()) {
        GetEngine().Destroy(*banner);
    }
    _banner.Reset();
}

void AdBannerView::Refresh() {
    // Nothing is built until the banner first comes on screen.
    if (!_banner && !_network->BannerVisible()) {
        return;
    }
    if (!_banner) {
        Build();
    }
    _banner->SetActive(_network->BannerVisible());
    Place();
}

void AdBannerView::Build() {
    Engine& engine = GetEngine();
    ui::Canvas& canvas = ui::CreateCanvas(engine, "AdBanner", c_banner_order);
    engine.DontDestroyOnLoad(canvas.GetGameObject());
    _banner = Handle<GameObject>(canvas.GetGameObject());
    auto& strip = ui::CreateImage(canvas.GetGameObject(),
                                  {.Name = "BannerStrip", .Color = _network->BannerBackground()});
    auto& label = ui::CreateText(
        strip.GetGameObject(),
        {.Name = "BannerText", .Text = "Ad  ·  Bloblands Local", .Color = Color::White()});
    ui::EnsureRect(label.GetGameObject()).Stretch();
}

void AdBannerView::Place() {
    GameObject* root = _banner.Get();
    if (!root) {
        return;
    }
    if (GameObject* strip = root->FindChild("BannerStrip")) {
        // The anchor's height: 0 is the bottom edge of the screen, 1 the top.
        float y = _network->CurrentBannerPosition() == BannerPosition::BottomCenter ? 0.0f : 1.0f;
        ui::EnsureRect(*strip).Place({0.5f, y}, {540, 84});
    }
}

}  // namespace bl
