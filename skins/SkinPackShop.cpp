#include "skins/SkinPackShop.h"

#include <algorithm>

#include "ads/AdRequest.h"
#include "ads/AdsWork.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "skins/MenuSkinChoose.h"
#include "skins/SkinArray.h"
#include "skins/SkinPackDisplay.h"
#include "skins/SkinUnlocker.h"

namespace {

// The skin's id in its catalogue list, −1 when the catalogue lacks it.
template <class Ref>
int IdOf(const std::vector<Ref>& list, const Ref& skin) {
    // Compares shared pointers, so only the very same object matches. The null test comes with the
    // result, so an absent skin gives −1 even if the list held a null entry.
    auto at = std::ranges::find(list, skin);
    return skin && at != list.end() ? static_cast<int>(at - list.begin()) : -1;
}

}  // namespace

// Walks the ids in ascending order and keeps those not in UnlockedPacks: with 4 packs and {2, 2,
// 9} earned, the result is {0, 1, 3}.
std::vector<int> SkinPackShop::LockedPacks() const {
    std::vector<int> locked;
    for (int id = 0; id < static_cast<int>(AllPacks.size()); ++id) {
        if (std::ranges::find(UnlockedPacks, id) == UnlockedPacks.end()) {
            locked.push_back(id);
        }
    }
    return locked;
}

bool SkinPackShop::TryOpen() {
    // Both lists are refreshed before LockedPacks and OpenPackPanel use them.
    AllPacks = SkinArray::Packs();
    UnlockedPacks = Keys::UnlockedPacks.Read(GetEngine());
    // Decided on the packs actually locked, so a saved list with repeats or strange ids
    // neither hides a locked pack nor offers one that is not there.
    bool open = !LockedPacks().empty();
    if (open) {
        OpenPackPanel();
    }
    GetGameObject().SetActive(open);
    return open;
}

void SkinPackShop::OpenPackPanel() {
    CurrentPackId = GetLockedPack();
    // A new number makes the rewards of earlier offers stale: one asked for at offer 3 is dropped
    // once offer 4 is up. _asking is not reset here, so a request still running keeps BuyPack
    // blocked until it ends.
    ++_offer;
    _paid = false;
    if (SkinPackDisplay* display = _displayer.Get()) {
        if (CurrentPackId >= 0) {
            display->Pack = AllPacks[static_cast<std::size_t>(CurrentPackId)];
        } else {
            display->Pack.reset();
        }
        display->Paint();
    }
    GetGameObject().SetActive(true);
}

int SkinPackShop::GetLockedPack() {
    std::vector<int> locked = LockedPacks();
    if (locked.empty()) {
        return -1;
    }
    // The generator is built anew on each call, so the same seed and the same locked list draw the
    // same pack again.
    bl::Random random(static_cast<std::uint64_t>(RandomHelp::Seed(GetEngine())));
    // The draw is a position in the locked list, not a pack id: with packs 1 and 4 locked,
    // position 1 offers pack 4.
    return locked[static_cast<std::size_t>(random.Range(0, static_cast<int>(locked.size())))];
}

void SkinPackShop::BuyPack() {
    AdsWork* ads = AdsWork::Manager();
    if (ads == nullptr || _asking || _paid || CurrentPackId < 0) {
        return;
    }
    AdRequestPtr request = MakeAdRequest(c_placement);
    // The callbacks hold a handle instead of `this`, because the request may outlive the window's
    // component.
    bl::Handle<SkinPackShop> self(this);
    int offer = _offer;
    request->OnReward += [self, offer] {
        SkinPackShop* shop = self.Get();
        // The window was closed, or has moved on to another offer: nothing is paid.
        if (shop == nullptr || offer != shop->_offer || !shop->GetGameObject().ActiveSelf()) {
            return;
        }
        shop->ApplyReward();
    };
    // Not a reward of its own: only frees the button for another try (also when the request
    // ends without a close, the player having given up waiting).
    auto ended = [self] {
        if (SkinPackShop* shop = self.Get()) {
            shop->_asking = false;
        }
    };
    request->OnClose += ended;
    request->OnNotWaited += ended;
    // Set before the call, so a callback that fires inside CallReward can clear it and is not
    // overwritten afterwards.
    _asking = true;
    ads->CallReward(request);
}

void SkinPackShop::ApplyReward() {
    if (_paid || CurrentPackId < 0 || CurrentPackId >= static_cast<int>(AllPacks.size())) {
        return;
    }
    // Marked before any unlocking, so a second reward for this offer stops at the check above.
    _paid = true;
    const SkinPack& pack = AllPacks[static_cast<std::size_t>(CurrentPackId)];
    if (SkinUnlocker* unlocker = _unlocker.Get()) {
        // ShowMenu is off only while the three skins are opened, and is restored for the
        // unlocker's other uses.
        unlocker->ShowMenu = false;
        unlocker->OpenFlag(IdOf(SkinArray::AllFlags(), pack.BodyPackSkin));
        unlocker->OpenHat(IdOf(SkinArray::AllHats(), pack.HatPackSkin));
        unlocker->OpenFace(IdOf(SkinArray::AllFaces(), pack.FacePackSkin));
        unlocker->ShowMenu = true;
    }
    bl::Engine& engine = GetEngine();
    // Reads the stored list again and appends to that, adding the id only when it is not there
    // yet.
    std::vector<int> earned = Keys::UnlockedPacks.Read(engine);
    if (std::ranges::find(earned, CurrentPackId) == earned.end()) {
        earned.push_back(CurrentPackId);
    }
    UnlockedPacks = earned;
    Keys::UnlockedPacks.Write(engine, earned);
    engine.Services().Save().Save();
    // Hiding the window also makes the reward callback reject anything that arrives later.
    GetGameObject().SetActive(false);
    if (MenuSkinChoose* menu = _menu.Get()) {
        menu->UpdateSkin();
    }
}
