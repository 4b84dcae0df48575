#pragma once
// FractionComplect: one fraction's outfit (a flag, a hat, a face) and the painter of its nodes
// and units. It holds catalogue skins and owns nothing.

#include <optional>

#include "model/Fraction.h"
#include "platform/render/Color.h"
#include "platform/runtime/Handle.h"
#include "skins/SkinElement.h"

class FractionComplect : public IPainter {
public:
    BodySkinRef FractionSkin() const { return _fractionSkin; }
    HatSkinRef FractionHat() const { return _fractionHat; }
    FaceSkinRef FractionFace() const { return _fractionFace; }
    // Each setter stores the skin, then repaints the node painted last (if it still exists).
    void SetFractionSkin(BodySkinRef skin);
    void SetFractionHat(HatSkinRef skin);
    void SetFractionFace(FaceSkinRef skin);
    // The colour put on the regions this outfit paints in place of its flag colour: the neutral
    // outfit wears the stage's land colour this way, while its ball keeps the neutral flag.
    // Nothing (the default): regions take the flag colour. Repaints the node painted last.
    void SetRegionColor(std::optional<bl::Color> colour);

    // Remembers the node, puts the region colour or else the flag colour on its region (when it
    // has one), the flag on its
    // ball, and the hat, eye and mouth on it. A part the outfit lacks is shown as nothing.
    void PaintNode(INode* node) override;
    // Puts the flag on the unit's ball; a unit wears no hat and no face.
    void PaintUnit(IUnit& unit) override;

private:
    // The node painted last; reads as gone once its object has been destroyed.
    bl::Handle<INode> _lastNode;
    BodySkinRef _fractionSkin;
    HatSkinRef _fractionHat;
    FaceSkinRef _fractionFace;
    std::optional<bl::Color> _regionColor;
};
