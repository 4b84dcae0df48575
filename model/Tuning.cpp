/*
 * Holds the arithmetic of upgrade prices and win rewards, and fills a Tuning from the content
 * folder's file. Load starts from the built-in defaults and lets the fields it finds replace them,
 * so a failed read leaves those defaults whole. GetTuning reaches Load through the services' cache
 * and hands each caller its own copy. Whole and WinReward end in SaturateToInt, which keeps huge
 * results inside the int range.
 */
#include "model/Tuning.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/store/DataFile.h"

namespace {

// NaN is caught first because std::clamp would pass it through, and casting it to int is
// undefined. Both int limits are exact as doubles, so the clamped value always fits the cast.
int SaturateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lo, hi));
}

void TakeLine(const bl::DataFile& f, const std::string& pointer, TuningLine& out) {
    f.Take(pointer + "/Base", out.Base);
    f.Take(pointer + "/Step", out.Step);
}

}  // namespace

int Tuning::Whole(const TuningLine& line, int n) {
    // Whole-number lines (every shipped one) are computed exactly in 64 bits.
    const double base = std::round(line.Base);
    const double step = std::round(line.Step);
    // These bounds keep the integer path exact: a step below 1e6 times a 32-bit n stays under
    // about 2.1e15, and with the base under 3.2e15. That fits 64 bits, and also the 2^53 up to
    // which a double holds whole numbers exactly. Base 100, Step 240 and n = 3 give 820.
    if (base == line.Base && step == line.Step && std::abs(base) < 1e15 && std::abs(step) < 1e6) {
        const std::int64_t v =
            static_cast<std::int64_t>(base) + static_cast<std::int64_t>(step) * n;
        return SaturateToInt(static_cast<double>(v));
    }
    // Lines with a fraction, or past those bounds, round once at the end, halves away from zero:
    // 100 + 0.5 · 3 = 101.5 gives 102.
    return SaturateToInt(std::round(line.Base + line.Step * n));
}

float Tuning::ProductionValue(int n) const {
    return static_cast<float>(n) * static_cast<float>(Production.Step) +
           static_cast<float>(Production.Base);
}

int Tuning::WinReward(int level, int bought) const {
    // The level's share moves into the base so that Whole sees a single line in `bought`. With the
    // defaults, level 2 and 3 upgrades: base 300 + 100 · 2 = 500, plus 30 · 3, pays 590.
    const TuningLine atLevel{IncomeReward.Base + IncomePerLevel * level, IncomeReward.Step};
    return Whole(atLevel, bought);
}

Tuning Tuning::Load(const std::filesystem::path& path, bl::Log& log) {
    Tuning t;
    auto f = bl::DataFile::Read(path, "tuning.schema.json", log, path.filename().string());
    if (f.GetStatus() == bl::DataFile::Status::Unreadable) {
        log.Error(path.string() + ": cannot be read; the game uses its built-in tuning");
        return t;
    }
    if (!f.Checked()) {
        log.Error(path.string() + ": " + f.Error() + "; the game uses its built-in tuning");
        return t;
    }
    TakeLine(f, "/Upgrades/StartUnit/Cost", t.StartUnitCost);
    TakeLine(f, "/Upgrades/StartUnit/Value", t.StartUnits);
    TakeLine(f, "/Upgrades/Production/Cost", t.ProductionCost);
    TakeLine(f, "/Upgrades/Production/Value", t.Production);
    TakeLine(f, "/Upgrades/Income/Cost", t.IncomeCost);
    TakeLine(f, "/Upgrades/Income/Value", t.IncomeReward);
    f.Take("/Upgrades/Income/PerLevel", t.IncomePerLevel);
    TakeLine(f, "/Upgrades/SkinUnlock/Cost", t.SkinUnlockCost);
    f.Take("/ExtraCoinsMultiple", t.ExtraCoinsMultiple);
    f.Take("/Battle/GrowthWait", t.GrowthWait);
    f.Take("/Battle/SendGap", t.SendGap);
    f.Take("/Battle/OutcomeCheck", t.OutcomeCheck);
    f.Take("/Battle/AiFirstWait", t.AiFirstWait);
    f.Take("/Battle/EndWait", t.EndWait);
    return t;
}

Tuning GetTuning(bl::Engine& engine) {
    bl::Services& services = engine.Services();
    // Checked before the path is built, so an engine without content gets the defaults and nothing
    // is logged.
    if (!services.IsOpen() || services.ContentDir().empty()) {
        return {};
    }
    const std::filesystem::path file = services.ContentDir() / "tuning.json";
    return *services.Cache().Get<Tuning>(file, [&] { return Tuning::Load(file, engine.Log()); });
}
