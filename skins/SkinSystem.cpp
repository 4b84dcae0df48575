/*
 * Dresses the nodes of a stage by fraction. StartSystem completes the player and neutral outfits,
 * registers the system, then walks the nodes, growing the outfit list as new fractions turn up and
 * painting each node from it. The listener it leaves on a node goes through the same lookup when
 * the fraction changes. A palette is applied last, because the random draw compares catalogue
 * flags and their own colours. The colour helpers at the top serve the region tint.
 */
#include "skins/SkinSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "skins/ColorChecker.h"
#include "skins/SkinArray.h"
#include "skins/SkinSaver.h"
#include "skins/SkinState.h"

namespace {

struct Hsv {
    float h, s, v;  // hue in 0 … 1
};

// Hue is found from the largest channel and the signed difference of the other two. Black gets
// saturation 0 instead of a division by zero, and greys keep hue 0.
Hsv ToHsv(bl::Color c) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float delta = max - min;
    Hsv out{0, max > 0 ? delta / max : 0, max};
    if (delta > 0) {
        float h;
        if (max == c.r) {
            h = (c.g - c.b) / delta;
        } else if (max == c.g) {
            h = 2 + (c.b - c.r) / delta;
        } else {
            h = 4 + (c.r - c.g) / delta;
        }
        h /= 6;
        // Reds that lean to blue come out negative and wrap round: (1, 0, 0.5) gives -0.5 / 6 =
        // -0.083, stored as 0.917.
        out.h = h < 0 ? h + 1 : h;
    }
    return out;
}

// The value is not limited to 1, so a bright colour stays as bright.
bl::Color FromHsv(Hsv c) {
    float h6 = c.h * 6;
    // The remainder folds a hue of exactly 1 back to sector 0, the same red as hue 0.
    int sector = static_cast<int>(std::floor(h6)) % 6;
    float f = h6 - std::floor(h6);
    float p = c.v * (1 - c.s);
    float q = c.v * (1 - c.s * f);
    float t = c.v * (1 - c.s * (1 - f));
    switch (sector) {
        case 0:
            return {c.v, t, p, 1};
        case 1:
            return {q, c.v, p, 1};
        case 2:
            return {p, c.v, t, 1};
        case 3:
            return {p, q, c.v, 1};
        case 4:
            return {t, p, c.v, 1};
        default:
            return {c.v, p, q, 1};
    }
}

}  // namespace

void SkinSystem::SetFractionsSkins(std::vector<std::shared_ptr<FractionComplect>> skins) {
    _fractionsSkins = std::move(skins);
}

void SkinSystem::SetNuteralSkin(std::shared_ptr<FractionComplect> skin) {
    _nuteralSkin = std::move(skin);
}

void SkinSystem::StartSystem() {
    bl::Engine& engine = GetEngine();
    // The scene data may leave out the player's entry or the neutral outfit: start from an
    // empty player outfit and the catalogue's neutral one rather than fail.
    if (_fractionsSkins.empty() || !_fractionsSkins[0]) {
        if (_fractionsSkins.empty()) {
            _fractionsSkins.push_back(nullptr);
        }
        _fractionsSkins[0] = std::make_shared<FractionComplect>();
    }
    if (!_nuteralSkin) {
        // A separate outfit object: the land colour and any palette flag are set on it, not on the
        // catalogue's neutral entry.
        _nuteralSkin = std::make_shared<FractionComplect>();
        if (const auto& neutral = SkinArray::Neutral()) {
            _nuteralSkin->SetFractionSkin(neutral->Body);
            _nuteralSkin->SetFractionHat(neutral->Hat);
            _nuteralSkin->SetFractionFace(neutral->Face);
        } else {
            engine.Log().Error(
                "SkinSystem: no neutral outfit (Skins/neutral.json); neutral nodes go bare");
        }
    }
    // Set at every start, so an outfit kept from an earlier stage does not keep that stage's land.
    _nuteralSkin->SetRegionColor(Land);
    FractionComplect& player = *_fractionsSkins[0];
    // The player must be dressed before the node loop, since random enemy flags are checked
    // against the outfits already in the list.
    player.SetFractionSkin(SkinArray::Flag(SkinSaver::SavedBodyId(engine)));
    player.SetFractionHat(SkinArray::Hat(SkinSaver::SavedHatId(engine)));
    player.SetFractionFace(SkinArray::Face(SkinSaver::SavedFaceId(engine)));

    // From here on GetSkin answers from this system.
    SkinState::Get().SystemInstance = this;

    for (INode* node : engine.FindObjectsOfType<INode>()) {
        int fraction = node->Fraction();
        if (fraction >= 0) {
            // The list is filled up to the fraction without gaps: with only the player's entry
            // present, a node of fraction 3 creates entries 1, 2 and 3. Each outfit is added
            // before the next is drawn, so later draws see its flag. Negative fractions add
            // nothing and get the neutral outfit.
            while (static_cast<std::size_t>(fraction) >= _fractionsSkins.size()) {
                _fractionsSkins.push_back(GenerateRandomComplect());
            }
        }
        node->SetPainter(SkinFor(fraction));
        // Owned by this component: a node that outlives the stage's system stops repainting.
        node->FractionChanged().AddListener(
            *this, [this, node](int newFraction) { node->SetPainter(SkinFor(newFraction)); });
    }
    // Recolouring replaces flags with copies, which would no longer match their catalogue
    // originals in IsFlagHasCopy, so it waits until the enemies are drawn. The nodes were already
    // painted above and need a second pass to show the new colours.
    if (Palette) {
        ApplyPalette(*Palette);
        for (INode* node : engine.FindObjectsOfType<INode>()) {
            node->SetPainter(SkinFor(node->Fraction()));
        }
    }
}

namespace {

// The same flag worn in `color`: the flag's own colour on its picture (and its small picture)
// becomes `color`, and so does the fraction colour that regions and the share bar take.
BodySkinRef InColour(const BodySkinRef& flag, bl::Color color) {
    if (!flag) {
        return flag;
    }
    // The catalogue shares the flag object with other holders, so the colour change goes into a
    // copy. The original's FractionColor names the colour to replace in the picture.
    auto copy = std::make_shared<BodySkin>(*flag);
    if (flag->Flag) {
        copy->Flag =
            std::make_shared<const bl::Sprite>(flag->Flag->Recoloured(flag->FractionColor, color));
    }
    copy->FractionColor = color;
    return copy;
}

}  // namespace

void SkinSystem::ApplyPalette(const TeamPalette& palette) {
    for (std::size_t i = 0; i < _fractionsSkins.size() && i < palette.Fractions.size(); ++i) {
        if (const auto& outfit = _fractionsSkins[i]) {
            // The flag is swapped inside the existing outfit object, so everyone who holds that
            // outfit gets the new colour; hat and face stay.
            outfit->SetFractionSkin(InColour(outfit->FractionSkin(), palette.Fractions[i]));
        }
    }
    if (_nuteralSkin) {
        _nuteralSkin->SetFractionSkin(InColour(_nuteralSkin->FractionSkin(), palette.Neutral));
    }
}

std::shared_ptr<FractionComplect> SkinSystem::SkinFor(int fraction) const {
    if (fraction >= 0 && static_cast<std::size_t>(fraction) < _fractionsSkins.size() &&
        _fractionsSkins[fraction]) {
        return _fractionsSkins[fraction];
    }
    // A null entry inside the list, which preset outfits may contain, also falls back to the
    // neutral outfit.
    return _nuteralSkin;
}

std::shared_ptr<FractionComplect> SkinSystem::GetSkin(int fraction) {
    SkinSystem* running = SkinState::Get().SystemInstance.Get();
    return running != nullptr ? running->SkinFor(fraction) : nullptr;
}

// Compares references, not contents: two flags match only when they are the same object.
bool SkinSystem::IsFlagHasCopy(const BodySkinRef& flag) const {
    return std::ranges::any_of(_fractionsSkins, [&flag](const auto& outfit) {
        return outfit && outfit->FractionSkin() == flag;
    });
}

// Needs a non-null flag, because it is dereferenced for the comparison. Outfits without a flag are
// skipped.
bool SkinSystem::IsHasSimilarColor(const BodySkinRef& flag) const {
    return std::ranges::any_of(_fractionsSkins, [&flag](const auto& outfit) {
        return outfit && outfit->FractionSkin() &&
               ColorChecker::Compare2ColorsSkin(*outfit->FractionSkin(), *flag, c_similar_color);
    });
}

std::shared_ptr<FractionComplect> SkinSystem::GenerateRandomComplect() {
    bl::Engine& engine = GetEngine();
    bl::Random& random = engine.Random();
    const auto& flags = _bodySkins();
    const auto& hats = _hatSkins();
    const auto& faces = _faceSkins();
    auto outfit = std::make_shared<FractionComplect>();

    if (flags.empty()) {
        engine.Log().Error(
            "SkinSystem: the skin catalogue has no flags; the enemy goes without one");
    } else {
        int count = FlagCount();
        BodySkinRef flag = flags[random.Range(0, count)];
        int redraws = 0;
        while (IsFlagHasCopy(flag) || IsHasSimilarColor(flag)) {
            // A small catalogue may have no flag left that passes both tests, so the search must
            // be bounded. The first draw and up to 100 redraws are tested; if all clash, the last
            // one is worn.
            if (redraws == c_max_redraws) {
                engine.Log().Info("Out of iterations");
                break;
            }
            int r = random.Range(0, count);
            // The redraw count shifts the drawn index, and the remainder keeps it in range: with 5
            // flags, r = 4 and redraws = 3 give index 2.
            flag = flags[(r + redraws) % count];
            ++redraws;
        }
        outfit->SetFractionSkin(std::move(flag));
    }

    if (hats.empty()) {
        engine.Log().Error(
            "SkinSystem: the skin catalogue has no hats; the enemy goes without one");
    } else if (random.Value() > 0.5f) {
        outfit->SetFractionHat(hats[random.Range(0, HatCount())]);
    } else {
        // Hat 0 is the fallback when the draw is 0.5 or less, so it turns up far more often than
        // the other hats.
        outfit->SetFractionHat(hats[0]);
    }

    if (faces.empty()) {
        engine.Log().Error(
            "SkinSystem: the skin catalogue has no faces; the enemy goes without one");
    } else {
        outfit->SetFractionFace(faces[random.Range(0, FaceCount())]);
    }
    return outfit;
}

// Once a palette has been applied this is the palette's colour, as the recoloured flag carries it.
bl::Color SkinSystem::GetPlayerColor() const {
    if (_fractionsSkins.empty() || !_fractionsSkins[0] || !_fractionsSkins[0]->FractionSkin()) {
        return bl::Color::White();
    }
    return _fractionsSkins[0]->FractionSkin()->FractionColor;
}

void SkinSystem::PaintStates(std::span<bl::SpriteRenderer* const> regions, bl::Color color) {
    Hsv hsv = ToHsv(color);
    // Pure red (1, 0, 0) drops from saturation 1 to 0.4 and comes back as (1, 0.6, 0.6). The
    // tint's alpha is 1 whatever the input's was.
    hsv.s *= 0.4f;
    bl::Color tint = FromHsv(hsv);
    for (bl::SpriteRenderer* region : regions) {
        if (region != nullptr) {
            region->Tint = tint;
        }
    }
}
