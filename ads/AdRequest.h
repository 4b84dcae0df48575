#pragma once
// The contract of every ad request: what a feature hands to the ad façade (AdsWork) and what
// it hears back. A feature builds an AdRequest with its placement name and callbacks and
// reacts only to the callbacks.
//
// The ad layer runs a request's lists through Close, Display, Reward and NotWaited, which run
// each list at most once per request, and Reward and NotWaited exclusively: a requester hears
// "closed" once and "rewarded" or "not waited" at most once, whatever the network reports.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnetwork/AdType.h"

using bl::AdType;

enum class AdResult {
    empty = 0,
    success = 1,
    not_available = 2,
    waited = 3,
    start = 4,
    watched = 5,
    clicked = 6,
    canceled = 7,
};

// The names analytics reports ("watched" …; bl::ToString names an AdType).
std::string_view ToString(AdResult result);

// Revenue of one ad as an exact decimal amount, kept in millionths of the currency.
struct AdRevenue {
    AdRevenue(std::int64_t micros, std::string currency)
        : Micros(micros), Currency(std::move(currency)) {}
    // A network's floating-point amount, rounded to millionths (non-finite and negative as 0,
    // huge amounts saturated).
    static AdRevenue FromAmount(double amount, std::string currency = "USD");
    std::int64_t Micros = 0;
    std::string Currency;
    // "0.012345"
    std::string Revenue() const;
};

// Zero or more parameterless functions run in the order they were added.
class CallbackList {
public:
    CallbackList() = default;
    CallbackList(std::function<void()> call) { Add(std::move(call)); }
    void Add(std::function<void()> call);
    CallbackList& operator+=(std::function<void()> call) {
        Add(std::move(call));
        return *this;
    }
    // Runs a copy of the list, so a function may change the list it was in.
    void Run() const;
    void Clear() { _calls.clear(); }
    bool Empty() const { return _calls.empty(); }
    std::size_t Size() const { return _calls.size(); }
    // `first`'s functions, then `second`'s.
    static CallbackList Join(const CallbackList& first, const CallbackList& second);

private:
    std::vector<std::function<void()>> _calls;
};

class AdRequest {
public:
    explicit AdRequest(std::string placementName) : PlacementName(std::move(placementName)) {}

    std::string PlacementName;
    std::string Status;  // the caller's; not touched by the ad layer
    CallbackList OnClose;
    CallbackList OnDisplay;
    CallbackList OnReward;
    CallbackList OnNotWaited;
    AdResult result = AdResult::empty;

    // Run by the ad layer: each list at most once; Reward and NotWaited exclude each other.
    void Close();
    void Display();
    void Reward();
    void NotWaited();
    bool Closed() const { return _closed; }
    bool Rewarded() const { return _rewarded; }

private:
    bool _closed = false, _displayed = false, _rewarded = false, _settled = false;
};

using AdRequestPtr = std::shared_ptr<AdRequest>;

// Shortcut for callers: std::make_shared<AdRequest>(placement).
inline AdRequestPtr MakeAdRequest(std::string placement) {
    return std::make_shared<AdRequest>(std::move(placement));
}
