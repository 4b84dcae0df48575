#pragma once
// AdsWork: the ad façade, the single entry point through which every feature asks for an ad.
// A feature builds an AdRequest and hands it to CallReward (rewarded video) or
// CallInterstitial; it reacts only to the request's callbacks. The façade drives the network
// adapter and the ad objects attached to its own object (ads/direct or ads/publisher).
//
// Interstitial requests complete at once without showing anything, and no banner is shown.
// A rewarded request is shown, or served by an interstitial (AllowCrossAd), or waits behind a
// loading screen for the video to load (AllowRewadedLongLoad), or closes at once.
//
// Build a new request for every ask: a request whose OnClose has run is finished, and asking
// with it again is ignored (a warning is logged).
//
// One façade per process: it becomes Manager at the end of its start routine and survives
// scene loads; a second one destroys its own object.

#include "ads/AdInterfaces.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// The façade's switches, from the "facade" object of data/ads.json; what the file leaves out
// keeps these values.
struct AdsWorkSettings {
    bool LateInit = false;
    bool UseRewarded = true;
    bool UseBanner = false;
    bool AllowCrossAd = false;
    bool AllowRewadedLongLoad = false;
};

class AdsWork : public bl::Component, public AdsWorkSettings {
public:
    // The live façade, or nullptr before the first one has started.
    static AdsWork* Manager() { return _manager.Get(); }
    // Forgets the façade (tests, between engines).
    static void ResetManager() { _manager.Reset(); }

    // The loading screen of a long load; the façade builds a plain one when none is set.
    bl::Handle<bl::GameObject> _loadingScreen;

    // The request being served.
    const AdRequestPtr& CurrentAd() const { return _currentAd; }
    // Refused with "Current ad request not null" (std::logic_error) while another is held.
    void SetCurrentAd(AdRequestPtr request);

    bool IsInterstitialLoaded();
    bool IsRewardLoaded();
    void CallReward(const AdRequestPtr& request);
    void CallInterstitial(const AdRequestPtr& request);
    // Hides the banner if one is open, whatever `status` is.
    void SetBannerStatus(bool status);
    // The close control of the loading screen.
    void CloseLoading();
    // The loading screen is up.
    bool LoadingShown() const;

    IAdAdapter* Adapter() const { return _adAdapter; }
    IAdRewarded* Rewarded() const { return _adRewarded; }
    IAdInterstitial* Interstitial() const { return _adInterstitial; }
    IAdBanner* Banner() const { return _adBanner; }
    IAdAnalytic* Analytic() const { return _adAnalytic; }

protected:
    void Start() override;

private:
    bl::Routine StartRoutine();
    void Open(const AdRequestPtr& request);
    void ShowLoading(bool show);

    static bl::Handle<AdsWork> _manager;

    IAdAdapter* _adAdapter = nullptr;
    IAdInterstitial* _adInterstitial = nullptr;
    IAdRewarded* _adRewarded = nullptr;
    IAdBanner* _adBanner = nullptr;
    IAdAnalytic* _adAnalytic = nullptr;
    AdRequestPtr _currentAd;
    // The request waiting behind the loading screen; its re-run steps act only while it waits.
    std::weak_ptr<AdRequest> _waiting;
};
