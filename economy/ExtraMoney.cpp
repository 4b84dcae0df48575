/*
 * Works out an offer from the stored level and income purchases, shows it, and pays it through a
 * rewarded ad request. The request's handlers do the paying, hide the panel and free the button,
 * while _pending blocks a second request until the first has closed or been dropped.
 */
#include "economy/ExtraMoney.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/AdsWork.h"
#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "model/Keys.h"
#include "model/Tuning.h"
#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace {

constexpr const char* c_placement = "ads_reward_getsoftmoney";

}  // namespace

int ExtraMoney::MoneyToGet() {
    bl::Engine& engine = GetEngine();
    const int level = Keys::Level.Read(engine);
    // Without its income upgrade the pop-up counts none bought.
    const int bought = _income ? _income->Count() : 0;
    // A multiple of the next level index's win reward.
    const Tuning tuning = GetTuning(engine);
    // Stops at the largest int, where adding one would overflow.
    const int next = level < std::numeric_limits<int>::max() ? level + 1 : level;
    // With level 0 and nothing bought, next is 1, the win reward 400 and the offer 3 × 400 = 1200.
    // The clamp comes before the cast, since converting an out-of-range double to int is
    // undefined.
    const double offer = tuning.ExtraCoinsMultiple * tuning.WinReward(next, bought);
    return static_cast<int>(std::clamp<double>(std::round(offer), std::numeric_limits<int>::min(),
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
        // A living window pays the offer as it stands now, which may differ from the amount at the
        // press. The engine is held by reference, so it must outlive the request.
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
    // The handlers are attached before the call so that none is missed, and this copy keeps the
    // request alive if OnNotWaited resets _pending during it.
    AdRequestPtr request = _pending;
    ads->CallReward(request);
}
