#pragma once
// The game's tuning, declared once in data/tuning.json: what the four upgrades cost and give,
// the coins a won level pays, and the battle's rhythm (growth, sending, the AI's first wait, the
// waits around the end of a stage). The game, the reward windows and the bots all read it here,
// so a balance experiment needs a copied content folder (BLOBLANDS_CONTENT), not a rebuild.
//
//   GetTuning(engine).WinReward(level, incomeBought)   coins a won level pays
//   GetTuning(engine).SendGap                          seconds between two units leaving a node

#include <cstdint>
#include <filesystem>

namespace bl {
class Engine;
class Log;
}  // namespace bl

// Base + Step · n after n purchases.
struct TuningLine {
    double Base = 0;
    double Step = 0;
};

struct Tuning {
    // Prices of the next purchase after n of each upgrade.
    TuningLine StartUnitCost{100, 240};
    TuningLine ProductionCost{100, 90};
    TuningLine IncomeCost{100, 90};
    TuningLine SkinUnlockCost{100, 90};
    // Units on the player's start node, and units a player node grows a second.
    TuningLine StartUnits{10, 1};
    TuningLine Production{1, 0.05};
    // The win reward: Base + PerLevel · level index + Step · income upgrades bought.
    TuningLine IncomeReward{300, 30};
    double IncomePerLevel = 100;
    // The extra-coins window offers this many times the next level's reward.
    double ExtraCoinsMultiple = 3;

    // Seconds.
    double GrowthWait = 2;      // a node's first growth step after the stage starts or a capture
    double SendGap = 0.07;      // between two units leaving a sending node
    double OutcomeCheck = 0.4;  // between two checks of whether the stage is over
    double AiFirstWait = 6;     // before the AI's first move
    double EndWait = 0.5;       // between the end of a stage and its win or defeat screen

    // Whole-coin prices and counts, computed in 64 bits and saturated to the 32-bit range, so
    // a corrupt or huge stored count gives a huge price, never an overflow.
    static int Whole(const TuningLine& line, int n);
    // The units a player node grows a second after n production upgrades (float, as the
    // node's growth routine has always computed it).
    float ProductionValue(int n) const;
    // The coins a won level pays at level index `level` after `bought` income upgrades.
    int WinReward(int level, int bought) const;

    // Reads `file` against tuning.schema.json; a missing file or a bad field is reported (file
    // and field) and the default kept.
    static Tuning Load(const std::filesystem::path& file, bl::Log& log);
};

// The tuning of the engine's content folder, read once per run (again when the file changes;
// each call looks at the file's time, so a routine asks once, not every frame); the defaults
// above when the engine has no content folder open.
Tuning GetTuning(bl::Engine& engine);
