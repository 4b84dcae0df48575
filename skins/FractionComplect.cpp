/*
 * Keeps one outfit and copies it onto nodes and units. Painting a node also remembers it, so a
 * later change of skin or region colour shows there at once, while other nodes keep their old look
 * until painted again.
 */
#include "skins/FractionComplect.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"

void FractionComplect::SetFractionSkin(BodySkinRef skin) {
    _fractionSkin = std::move(skin);
    PaintNode(_lastNode.Get());
}

void FractionComplect::SetFractionHat(HatSkinRef skin) {
    _fractionHat = std::move(skin);
    PaintNode(_lastNode.Get());
}

void FractionComplect::SetFractionFace(FaceSkinRef skin) {
    _fractionFace = std::move(skin);
    PaintNode(_lastNode.Get());
}

void FractionComplect::SetRegionColor(std::optional<bl::Color> colour) {
    _regionColor = colour;
    PaintNode(_lastNode.Get());
}

void FractionComplect::PaintNode(INode* node) {
    if (node == nullptr) {
        return;
    }
    // The handle carries the object's life, so a setter called after the node is destroyed gets
    // null here and only stores its value.
    _lastNode = bl::Handle<INode>(node, node->NodeObject().Life());
    if (bl::SpriteRenderer* region = node->Region()) {
        // The override wins over the flag colour; with neither, the region keeps its present tint.
        if (_regionColor) {
            region->Tint = *_regionColor;
        } else if (_fractionSkin) {
            region->Tint = _fractionSkin->FractionColor;
        }
    }
    if (bl::SpriteRenderer* ball = node->SkinSprite()) {
        ball->Sprite = _fractionSkin ? _fractionSkin->Flag : nullptr;
    }
    node->SetHat(_fractionHat ? _fractionHat->Hat : nullptr);
    node->SetEye(_fractionFace ? _fractionFace->Eye : nullptr);
    node->SetMouth(_fractionFace ? _fractionFace->Mouth : nullptr);
}

void FractionComplect::PaintUnit(IUnit& unit) {
    if (bl::SpriteRenderer* ball = unit.SkinSprite()) {
        ball->Sprite = _fractionSkin ? _fractionSkin->Flag : nullptr;
    }
}
