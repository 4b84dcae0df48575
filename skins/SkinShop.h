#pragma once
// The skin shop: one page per kind of skin, a scrolling grid of a cell for every skin of that
// kind. A tap on a skin the player owns chooses it (through the menu chooser); a tap on any
// other buys it for 100 coins when the balance covers it. A bought skin is owned, not chosen:
// the next tap chooses it. The chosen skin's cell carries the in-use marker.
//
// Scene data of a page: _type, _cellTemplate (builds one cell: a SkinBuyElement on its root),
// _content (the grid's content area), _menuSkin, _fitContent (may be absent).

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"
#include "skins/FitContentObject.h"
#include "skins/SkinElement.h"

class MenuSkinChoose;

class SkinShop : public bl::Component {
public:
    SkinType _type = SkinType::hat;
    bl::Template _cellTemplate;
    bl::Handle<bl::GameObject> _content;
    bl::Handle<MenuSkinChoose> _menuSkin;
    bl::Handle<FitContentObject> _fitContent;

    // Whether the catalogue's unlocked list of the skin's kind holds this very skin. Throws
    // std::invalid_argument for an empty reference.
    static bool IsSkinUnlocked(const SkinElement* skin);

    // Marks the cell of the chosen skin as in use, and only it.
    void MarkChosen();

protected:
    // Builds the cells (the page's first showing).
    void Start() override;
    // A later showing marks the skins unlocked elsewhere meanwhile as owned.
    void OnEnable() override;

private:
    void Build();

    bool _built = false;
};
