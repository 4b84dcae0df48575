/*
 * Offers coins for a rewarded video and pays them when the reward callback arrives. Opening
 * activates the object and panel and writes the offer; asking for the video creates a request,
 * attaches its callbacks and only then hands it to the ad layer. The pending request is the shared
 * state that blocks a second press. The callbacks reach the window through a handle, since it may
 * be destroyed before they run.
 */
#include "economy/ExtraMoney.h"

#include <algorithm>
#include <limits>

#include "ads/AdsWork.h"
#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

namespace {

constexpr std::int64_t c_income_multiple = 3;
constexpr const char* c_placement = "ads_reward_getsoftmoney";

}  // namespace

int ExtraMoney::MoneyToGet() {
    bl::Engine& engine = GetEngine();
    const std::int64_t level = Keys::Level.Read(engine);
    // Without its income upgrade the pop-up counts none bought.
    const std::int64_t bought = _income ? _income->Count() : 0;
    // Level 5 with two upgrades bought gives 3 * (400 + 500 + 60) = 2880. The 64-bit operands keep
    // the sum from overflowing before the clamp.
    const std::int64_t offer = c_income_multiple * (400 + 100 * level + 30 * bought);
    return static_cast<int>(std::clamp<std::int64_t>(offer, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void ExtraMoney::OnEnable() {
    ShowOffer();
}

void ExtraMoney::ShowOffer() {
    if (bl::ui::Text* text = _extraMoneyText.Get()) {
        text->String = FormatReward(MoneyToGet());
    }
}

bool ExtraMoney::TryOpen() {
    GetGameObject().SetActive(true);
    OpenMeny();
    return true;
}

void ExtraMoney::OpenMeny() {
    if (bl::GameObject* panel = _extraMoneyPannel.Get()) {
        panel->SetActive(true);
    }
    ShowOffer();
}

void ExtraMoney::Close() {
    if (bl::GameObject* panel = _extraMoneyPannel.Get()) {
        panel->SetActive(false);
    }
    GetGameObject().SetActive(false);
}

void ExtraMoney::GetMoreMoney() {
    // A closed request may still be held here, so it is its state, not its presence, that blocks a
    // new one.
    if (_pending && !_pending->Closed()) {
        return;
    }
    AdsWork* ads = AdsWork::Manager();
    if (!ads) {
        GetLog().Warning("Extra coins: no ad layer, no video");
        return;
    }
    bl::Engine& engine = GetEngine();
    bl::Handle<ExtraMoney> self(this);
    // Paid if the component is gone by the time the reward arrives.
    const int offered = MoneyToGet();
    _pending = MakeAdRequest(c_placement);
    _pending->OnReward += [self, &engine, offered] {
        // While the window lives the amount is worked out again at payment, so it follows the
        // level and purchases of that moment. The engine is captured by reference and must outlive
        // the request.
        ExtraMoney* window = self.Get();
        Money::Add(engine, window ? window->MoneyToGet() : offered);
    };
    _pending->OnDisplay += [self] {
        if (ExtraMoney* window = self.Get()) {
            if (bl::GameObject* panel = window->_extraMoneyPannel.Get()) {
                panel->SetActive(false);
            }
        }
    };
    // A request that ends without a close (the player gave up waiting) frees the button too.
    _pending->OnNotWaited += [self] {
        if (ExtraMoney* window = self.Get()) {
            window->_pending.reset();
        }
    };
    // The local copy keeps the request alive through the call even if a callback resets _pending
    // meanwhile.
    AdRequestPtr request = _pending;
    ads->CallReward(request);
}
