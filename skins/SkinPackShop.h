#pragma once
// Skin packs in the gift rotation. SkinPackShop offers one locked pack (a flag, a hat and a
// face that belong together) for a rewarded video ("buy_skinpack_by_reward"); the reward
// unlocks and chooses the pack's hat and face, records the pack in "UnlockedPacks" and closes
// the window. A reward is paid once per offer, and only while the window is still open.
//
// Scene data: _displayer, _unlocker, _menu; the window's buttons call BuyPack and
// DoneInteractWithPopUp.

#include <vector>

#include "economy/PopUpWindow.h"
#include "platform/runtime/Handle.h"
#include "skins/SkinElement.h"
#include "skins/SkinPackDisplay.h"

namespace bl::ui {}

class MenuSkinChoose;

class SkinUnlocker;

class SkinPackShop : public PopUpWindow {
public:
    static constexpr const char* c_placement = "buy_skinpack_by_reward";

    // Every pack (index = pack id) and the earned ones, loaded at each TryOpen.
    std::vector<SkinPack> AllPacks;
    std::vector<int> UnlockedPacks;
    bl::Handle<SkinPackDisplay> _displayer;
    bl::Handle<SkinUnlocker> _unlocker;
    bl::Handle<MenuSkinChoose> _menu;
    // The pack on offer; −1 before the first offer.
    int CurrentPackId = -1;

    // Offers a locked pack and shows the window; false (window hidden) when every pack is
    // earned.
    bool TryOpen() override;
    // Picks the locked pack and shows it.
    void OpenPackPanel();
    // The locked pack drawn by a generator seeded afresh with the saved seed; −1 when none.
    int GetLockedPack();
    // Asks for the video; its reward pays the offered pack. A second press while a video is
    // open asks nothing.
    void BuyPack();
    // Unlocks the offered pack as a watched video does (the reward's work).
    void ApplyReward();

private:
    std::vector<int> LockedPacks() const;

    // Counts the offers, so a reward pays only the offer it was asked for.
    int _offer = 0;
    bool _paid = false;
    bool _asking = false;
};
