#pragma once
// The skin assets: a flag (the ball's body picture and its fraction's colour), a hat, a face,
// and the pack that bundles one of each. They are built once from the skin files under
// Skins/ and shared: a skin is told apart by identity (the same object), never by content.

#include <memory>

#include "model/Fraction.h"
#include "model/SkinType.h"
#include "platform/render/Color.h"

class SkinBuyElement;

class SkinElement {
public:
    virtual ~SkinElement() = default;
    virtual SkinType Kind() const = 0;
    // Shows this skin on a shop cell: fills the cell's pictures of its own kind; the others
    // keep what the cell template shows.
    virtual void ProcessUI(SkinBuyElement& element) const = 0;
};

class BodySkin : public SkinElement {
public:
    SpriteRef Flag;
    bl::Color FractionColor;
    SkinType Kind() const override { return SkinType::flag; }
    // The cell's FlagImage.
    void ProcessUI(SkinBuyElement& element) const override;
};

class HatSkin : public SkinElement {
public:
    SpriteRef Hat;
    SkinType Kind() const override { return SkinType::hat; }
    // The cell's HatImage.
    void ProcessUI(SkinBuyElement& element) const override;
};

class FaceSkin : public SkinElement {
public:
    SpriteRef Eye;
    SpriteRef Mouth;
    SkinType Kind() const override { return SkinType::face; }
    // The cell's EyeImage, then its MouthImage.
    void ProcessUI(SkinBuyElement& element) const override;
};

using BodySkinRef = std::shared_ptr<const BodySkin>;
using HatSkinRef = std::shared_ptr<const HatSkin>;
using FaceSkinRef = std::shared_ptr<const FaceSkin>;

// A flag, a hat and a face that belong together: the same objects as in the catalogue lists.
struct SkinPack {
    BodySkinRef BodyPackSkin;
    HatSkinRef HatPackSkin;
    FaceSkinRef FacePackSkin;
    SpriteRef Cover;  // the picture of the pack offer
};

// A skin id wrapped into a list of `count` skins (ids beyond the end count from the start, a
// negative id from the end); `id` itself when count ≤ 0.
int WrapSkinId(int id, int count);
