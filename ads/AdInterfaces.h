#pragma once
// The interfaces the ad façade (AdsWork) drives: one network adapter, three ad objects and the
// ad analytics sink, all components on the façade's object. Two adapter families implement
// them: the direct ad-network adapter (ads/direct) and the publisher SDK adapter
// (ads/publisher).

#include "ads/AdRequest.h"

class IAdAnalytic;

class IAdAdapter {
public:
    virtual ~IAdAdapter() = default;
    // Attaches and wires the ad objects and the analytics sink on the same object, and
    // listens for the network's start-up.
    virtual void Init() = 0;
    // Opens the network's mediation debugger.
    virtual void CallDebug() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual bool IsRewardedLoaded() = 0;
};

class IAdInterstitial {
public:
    virtual ~IAdInterstitial() = default;
    virtual IAdAnalytic* Analytic() const = 0;
    virtual void SetAnalytic(IAdAnalytic* analytic) = 0;
    // Run when an interstitial finishes loading.
    virtual CallbackList& OnAdLoad() = 0;
    virtual bool IsLoadAd() = 0;
    // Remembers the request and starts showing; true when showing started.
    virtual bool TryCallInterstitial(const AdRequestPtr& request) = 0;
};

class IAdRewarded {
public:
    virtual ~IAdRewarded() = default;
    virtual IAdAnalytic* Analytic() const = 0;
    virtual void SetAnalytic(IAdAnalytic* analytic) = 0;
    // Run when a rewarded video finishes loading (the façade adds to it during a long load).
    virtual CallbackList& OnAdLoad() = 0;
    virtual bool IsLoadAd() = 0;
    virtual bool TryCallRewarded(const AdRequestPtr& request) = 0;
};

class IAdBanner {
public:
    virtual ~IAdBanner() = default;
    virtual IAdAnalytic* Analytic() const = 0;
    virtual void SetAnalytic(IAdAnalytic* analytic) = 0;
    virtual bool IsOpen() const = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

// What an ad object of either family keeps for its interface `Format` (IAdRewarded,
// IAdInterstitial or IAdBanner): its analytics sink.
template <class Format>
class AdObject : public Format {
public:
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }

protected:
    IAdAnalytic* _analytic = nullptr;
};

// A video ad object (IAdRewarded or IAdInterstitial) also keeps the callbacks run when its next
// ad has loaded.
template <class Format>
class VideoAdObject : public AdObject<Format> {
public:
    CallbackList& OnAdLoad() override { return _onAdLoad; }

protected:
    CallbackList _onAdLoad;
};

// The ad analytics sink: implemented by the analytics subsystem (see ads/AdAnalytics.h).
class IAdAnalytic {
public:
    virtual ~IAdAnalytic() = default;
    // The device has a network connection.
    virtual bool ConnectionStatus() = 0;
    virtual void VideoAdsAvailable(AdType type, const std::string& placement, AdResult result) = 0;
    virtual void VideoAdsStarted(AdType type, const std::string& placement, AdResult result) = 0;
    virtual void VideoAdsWatch(AdType type, const std::string& placement, AdResult result,
                               const AdRevenue& revenue) = 0;
};
