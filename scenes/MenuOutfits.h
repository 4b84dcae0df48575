#pragma once
// The menu's outfits, built in one call under the menu canvas:
//
//   MenuOutfits outfits = BuildMenuOutfits(engine, canvasRoot);
//
// - the skin catalogue ("SkinArray") and the unlocker ("SkinUnlocker", with its analytics),
//   made before the chooser so that every flag is unlocked before the chooser's first refresh;
// - "OutfitChooser": the preview ball in the chosen outfit with the arrows "PrevHat" / "NextHat",
//   "PrevFace" / "NextFace", "PrevBody" / "NextBody" beside it;
// - "SkinShopButton" (top left) opening the shop window "SkinShopWindow": the tabs
// "SkinShopTabFlags",
//   "SkinShopTabHats", "SkinShopTabFaces" over scrolling grids of cells "SkinCell_<kind>_<id>",
//   closed by "SkinShopCloseButton";
// - on a canvas of their own above the menu ("SkinWindows"): the new-skin window ("NewSkinWindow",
//   "NewSkinCloseButton"), the skin-pack pop-up ("SkinPackWindow", "SkinPackGetButton",
//   "SkinPackCloseButton") and the flag-offer pop-up, all hidden.
//
// The menu connects the random-skin upgrade to the unlocker, the chooser to its flag checker,
// and the two pop-ups to the gift track.

namespace bl {
class Engine;
class GameObject;
}  // namespace bl
class FlagComplectPanel;
class MenuSkinChoose;
class PreviewBall;
class SkinPackShop;
class SkinUnlocker;

struct MenuOutfits {
    SkinUnlocker& Unlocker;
    MenuSkinChoose& Chooser;
    PreviewBall& Ball;             // the chooser's ball in the chosen outfit
    SkinPackShop& PackShop;        // a pop-up of the gift rotation
    FlagComplectPanel& FlagOffer;  // a pop-up of the gift rotation; it always declines
};

MenuOutfits BuildMenuOutfits(bl::Engine& engine, bl::GameObject& canvasRoot);
