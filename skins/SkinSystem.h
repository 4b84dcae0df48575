#pragma once
// SkinSystem: the stage's outfits. At stage start it dresses the player in the chosen skins,
// every neutral node in the neutral outfit and each enemy fraction in a random outfit whose
// flag nobody else wears and whose colour is clearly apart from the others'; a captured node
// is repainted in its new owner's outfit. It is also the stage's SkinContainer.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/Color.h"
#include "skins/FractionComplect.h"
#include "skins/SkinContainer.h"

namespace bl {
class SpriteRenderer;
}

class SkinSystem : public SkinContainer {
public:
    // Two flags whose colours lie closer than this are too alike for two fractions.
    static constexpr float c_similar_color = 0.2f;
    // Redraws of an enemy flag before the last one is kept anyway.
    static constexpr int c_max_redraws = 100;

    // Team colours chosen to stay apart for colour-blind players: fraction i wears
    // Fractions[i] (fractions past the list keep their flag's colour), neutral nodes Neutral.
    struct TeamPalette {
        bl::Color Neutral;
        std::vector<bl::Color> Fractions;
    };
    // Set by the scene before the stage starts when the player asked for it: the outfits of the
    // stage are then worn in these colours (regions, balls, units and the share bar), after the
    // enemy outfits have been drawn as usual.
    std::optional<TeamPalette> Palette;
    // Set by the stage manager before StartSystem: the running stage's land colour. Regions
    // nobody owns wear it, in either look (the neutral balls keep the neutral flag); without
    // it they wear the neutral flag's colour.
    std::optional<bl::Color> Land;

    // Scene set-up: preset outfits by fraction (entry 0, the player's, is redressed at
    // StartSystem) and the neutral outfit. Without them the system starts with one empty
    // player entry and the catalogue's neutral outfit.
    void SetFractionsSkins(std::vector<std::shared_ptr<FractionComplect>> skins);
    void SetNuteralSkin(std::shared_ptr<FractionComplect> skin);
    const std::vector<std::shared_ptr<FractionComplect>>& FractionsSkins() const {
        return _fractionsSkins;
    }
    const std::shared_ptr<FractionComplect>& NeutralSkin() const { return _nuteralSkin; }

    // Once per stage, after every node is placed and owned: dresses the player from the chosen
    // ids, registers this system, and gives every node of the scene its fraction's outfit
    // (making random ones for fractions that have none yet) and a listener that repaints it on
    // capture.
    void StartSystem();
    // The running system's outfit for a fraction; the neutral outfit for a negative or unknown
    // fraction; nullptr when no system runs.
    static std::shared_ptr<FractionComplect> GetSkin(int fraction);
    // A random enemy outfit, drawn from the engine's shared generator.
    std::shared_ptr<FractionComplect> GenerateRandomComplect();
    // The player's flag colour (white when the player's outfit has no flag).
    bl::Color GetPlayerColor() const;
    // Tints every region display with `color` at 0.4 times its saturation (same hue and value).
    static void PaintStates(std::span<bl::SpriteRenderer* const> regions, bl::Color color);

private:
    void ApplyPalette(const TeamPalette& palette);
    std::shared_ptr<FractionComplect> SkinFor(int fraction) const;
    bool IsFlagHasCopy(const BodySkinRef& flag) const;
    bool IsHasSimilarColor(const BodySkinRef& flag) const;

    std::vector<std::shared_ptr<FractionComplect>> _fractionsSkins;
    std::shared_ptr<FractionComplect> _nuteralSkin;
};
