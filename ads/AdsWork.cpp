#include "ads/AdsWork.h"

#include "platform/services/Services.h"

#include <stdexcept>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

bl::Handle<AdsWork> AdsWork::_manager;

namespace {
constexpr double c_late_init_seconds = 0.66;
constexpr int c_loading_order = 950;
}  // namespace

void AdsWork::Start() {
    StartCoroutine(StartRoutine());
}

bl::Routine AdsWork::StartRoutine() {
    if (LateInit) {
        co_await bl::WaitForSeconds{c_late_init_seconds};
    }
    AdsWork* current = _manager.Get();
    if (current && current != this) {
        GetEngine().Destroy(GetGameObject());
        co_return;
    }
    _manager = bl::Handle<AdsWork>(this);
    if (!GetGameObject().Parent()) {
        GetEngine().DontDestroyOnLoad(GetGameObject());
    }
    _adAdapter = GetGameObject().GetComponent<IAdAdapter>();
    if (!_adAdapter) {
        GetLog().Error("AdsWork: no ad adapter on " + GetGameObject().Name);
        co_return;
    }
    // Init attaches the ad objects and the sink, so they are looked up after it.
    _adAdapter->Init();
    _adInterstitial = GetGameObject().GetComponent<IAdInterstitial>();
    _adRewarded = GetGameObject().GetComponent<IAdRewarded>();
    _adBanner = GetGameObject().GetComponent<IAdBanner>();
    _adAnalytic = GetGameObject().GetComponent<IAdAnalytic>();
}

void AdsWork::SetCurrentAd(AdRequestPtr request) {
    if (request && _currentAd) {
        throw std::logic_error("Current ad request not null");
    }
    _currentAd = std::move(request);
}

bool AdsWork::IsInterstitialLoaded() {
    if (!_adAdapter) {
        return false;
    }
    return _adAdapter->IsInterstitialLoaded() || (AllowCrossAd && _adAdapter->IsRewardedLoaded());
}

bool AdsWork::IsRewardLoaded() {
    if (!_adAdapter) {
        return false;
    }
    return _adAdapter->IsRewardedLoaded() || (AllowCrossAd && _adAdapter->IsInterstitialLoaded());
}

void AdsWork::Open(const AdRequestPtr& request) {
    // A request still held is dropped; one that was waiting behind the loading screen hears
    // that it was not waited for, so its caller is not left waiting for ever. (A request being
    // shown keeps hearing from its ad object.)
    if (auto waiting = _waiting.lock(); waiting && waiting == _currentAd && waiting != request) {
        _waiting.reset();
        waiting->NotWaited();
    }
    _currentAd = request;
    GetLog().Info(request ? request->PlacementName : "None AD");
    std::weak_ptr<AdRequest> weak = request;
    bl::Handle<AdsWork> self(this);
    // Clears only its own request: a late close of an older request must not drop a newer one.
    request->OnClose += [weak, self] {
        AdsWork* facade = self.Get();
        auto held = weak.lock();
        if (facade && held && facade->_currentAd == held) {
            facade->_currentAd.reset();
        }
    };
}

void AdsWork::CallReward(const AdRequestPtr& request) {
    if (!request) {
        GetLog().Info("None AD");
        return;
    }
    GetEngine().Services().GetTrace().Write(
        "ad_request", {{"format", std::string("rewarded")}, {"placement", request->PlacementName}});
    if (request->Closed()) {
        // A finished request asked again (a long load's late re-run): nothing more to say.
        GetLog().Warning("AdsWork: " + request->PlacementName + " already closed");
        return;
    }
    Open(request);
    if (!UseRewarded) {
        request->Close();
        request->Reward();
        return;
    }
    if (_adRewarded && _adRewarded->TryCallRewarded(request)) {
        if (_adAnalytic) {
            _adAnalytic->VideoAdsAvailable(AdType::rewarded, request->PlacementName,
                                           AdResult::success);
        }
        return;
    }
    if (_adAdapter && _adAdapter->IsInterstitialLoaded() && AllowCrossAd) {
        // The interstitial's close pays the reward, then runs the caller's close functions.
        // The reward goes through the request, so an interstitial that failed to display (its
        // ad object answers "not waited" first) pays nothing.
        CallbackList callerClose = request->OnClose;
        std::weak_ptr<AdRequest> weak = request;
        CallbackList joined([weak] {
            if (auto served = weak.lock()) {
                served->Reward();
            }
        });
        joined = CallbackList::Join(joined, callerClose);
        request->OnClose = CallbackList([joined] { joined.Run(); });
        if (_adInterstitial && _adInterstitial->TryCallInterstitial(request)) {
            return;
        }
        // Refused (an ad is on screen, or the network lost it): no video was shown, so the
        // request must not keep a close that pays.
        request->OnClose = std::move(callerClose);
    }
    if (AllowRewadedLongLoad && _adRewarded) {
        _waiting = request;
        bl::Handle<AdsWork> self(this);
        std::weak_ptr<AdRequest> weak = request;
        _adRewarded->OnAdLoad() += [self, weak] {
            AdsWork* facade = self.Get();
            auto waiting = weak.lock();
            if (!facade || !waiting || facade->_waiting.lock() != waiting) {
                return;
            }
            facade->_waiting.reset();
            facade->CallReward(waiting);
        };
        _adRewarded->OnAdLoad() += [self] {
            if (AdsWork* facade = self.Get(); facade && facade->_waiting.expired()) {
                facade->ShowLoading(false);
            }
        };
        ShowLoading(true);
        return;
    }
    request->Close();
    if (_currentAd == request) {
        _currentAd.reset();
    }
}

void AdsWork::CallInterstitial(const AdRequestPtr& request) {
    if (!request) {
        GetLog().Info("None AD");
        return;
    }
    GetEngine().Services().GetTrace().Write("ad_request", {{"format", std::string("interstitial")},
                                                           {"placement", request->PlacementName}});
    Open(request);
    request->Close();
    if (_currentAd == request) {
        _currentAd.reset();
    }
}

void AdsWork::SetBannerStatus(bool /*status*/) {
    if (_adBanner && _adBanner->IsOpen()) {
        _adBanner->HideBanner();
    }
}

void AdsWork::CloseLoading() {
    ShowLoading(false);
    // Only a request that is waiting hears it: one being shown meanwhile must not be cut.
    if (auto waiting = _waiting.lock(); waiting && waiting == _currentAd) {
        waiting->NotWaited();
        _currentAd.reset();
    }
    _waiting.reset();
    if (_adInterstitial) {
        _adInterstitial->OnAdLoad().Clear();
    }
    if (_adRewarded) {
        _adRewarded->OnAdLoad().Clear();
    }
}

bool AdsWork::LoadingShown() const {
    bl::GameObject* screen = _loadingScreen.Get();
    return screen && screen->ActiveSelf();
}

// The default loading screen: a dimmed screen, a line of text and a close button.
void AdsWork::ShowLoading(bool show) {
    if (!_loadingScreen && show) {
        auto& canvas = bl::ui::CreateCanvas(GetEngine(), "AdLoadingScreen", c_loading_order);
        bl::GameObject& root = canvas.GetGameObject();
        GetEngine().DontDestroyOnLoad(root);
        auto& dim = bl::ui::CreateImage(
            root, {.Name = "LoadingDim", .Color = bl::palette::c_ad_loading_shade});
        bl::ui::EnsureRect(dim.GetGameObject()).Stretch();
        auto& text = bl::ui::CreateText(root, {.Name = "LoadingText",
                                               .Text = "Loading video...",
                                               .FontSize = 40,
                                               .Color = bl::palette::c_white});
        bl::ui::EnsureRect(text.GetGameObject()).Place({0.5f, 0.5f}, {480, 60}, {0, 40});
        auto& close = bl::ui::CreateButton(root, {.Name = "AdLoadingClose",
                                                  .Label = "Close",
                                                  .Color = bl::palette::c_white,
                                                  .LabelColor = bl::palette::c_ad_close_ink});
        bl::ui::EnsureRect(close.GetGameObject()).Place({0.5f, 0.5f}, {220, 80}, {0, -80});
        close.OnClick.AddListener(*this, [this] { CloseLoading(); });
        _loadingScreen = bl::Handle<bl::GameObject>(root);
    }
    if (bl::GameObject* screen = _loadingScreen.Get()) {
        screen->SetActive(show);
    }
}
