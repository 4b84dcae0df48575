/*
 * Turns balance JSON into level rows and always returns at least one, whatever the file holds.
 * ParseBalance sorts the schema's problems by row: a row with a refused problem is replaced by the
 * row before it, while one with only out-of-range values is clamped. Replacing instead of dropping
 * keeps each row at its index in the file. Problems go to the log; the caller gets no error.
 */
#include "battle/BalanceData.h"
#include "platform/base/JsonText.h"
#include "platform/store/DataFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr std::string_view c_schema = "balance.schema.json";
constexpr std::string_view c_row_before = "the row before it is used";
constexpr std::string_view c_default_row = "a default row is used";

// Any other key in a row is reported as ignored. A new field needs its name here as well as a read
// in ReadRow.
const char* const c_fields[] = {"EnemyAgression",  "EnemyToPlayerAgression", "EnemyReaction",
                                "EnemyStartUnits", "EnemyGrowLevel",         "EnemyCount",
                                "CanKillPlayer"};

void Report(bl::Log& log, bl::LogLevel level, const std::string& file, std::string_view path,
            std::string_view problem, std::string_view outcome) {
    bl::DataFile::Report(log, level, file, path, problem, outcome);
}

// The bounds the schema gives a row field, or the given ones where it states none. The loader
// clamps to them, so a retuned schema moves the clamp with it.
std::pair<double, double> SchemaBounds(const char* field, double min, double max) {
    // Row 0 stands for all rows: the bounds found here are applied to each of them.
    const nlohmann::json* node =
        bl::DataFile::SchemaOf(c_schema, std::string("Levels[0].") + field);
    // Each bound falls back by itself, so a schema stating only a maximum keeps the given minimum.
    if (node && node->is_object()) {
        if (auto it = node->find("minimum"); it != node->end() && it->is_number()) {
            min = it->get<double>();
        }
        if (auto it = node->find("maximum"); it != node->end() && it->is_number()) {
            max = it->get<double>();
        }
    }
    return {min, max};
}

// Unsigned values are compared as unsigned: 18446744073709551615 read as a long long would turn
// into -1 and pass. A number written as 3.0 is not an integer to the JSON library and is refused.
bool FitsInt(const nlohmann::json& v) {
    return v.is_number_integer() && (v.is_number_unsigned() ? v.get<unsigned long long>() <= INT_MAX
                                                            : v.get<long long>() >= INT_MIN &&
                                                                  v.get<long long>() <= INT_MAX);
}

// Asks whether the value is still finite as a float. 1e300 is pulled to 1e39, which is still
// beyond a float's limit of about 3.4e38, so it becomes infinite and is refused.
bool FiniteFloat(const nlohmann::json& v) {
    return v.is_number() &&
           std::isfinite(static_cast<float>(std::clamp(v.get<double>(), -1e39, 1e39)));
}

// Whether a schema problem of `field` is one the loader mends by clamping: a value of the right
// type that lies outside the schema's bounds. The two chances and the start units are clamped;
// anything else wrong loses the row.
bool Clampable(const std::string& field, const nlohmann::json& row) {
    // For a row that is not an object, find also gives end(), so its problem counts as refused.
    auto it = row.find(field);
    if (it == row.end()) {
        return false;
    }
    // The type decides: 1.7 can be clamped, while the text "high" cannot and loses the row.
    if (field == "EnemyAgression" || field == "EnemyToPlayerAgression") {
        return FiniteFloat(*it);
    }
    return field == "EnemyStartUnits" && FitsInt(*it);
}

// The schema's problems of one row.
struct RowCheck {
    std::vector<bl::DataFile::Problem> refused;  // lose the row
    std::vector<bl::DataFile::Problem> clamped;  // mended in place
};

// Reads a row in which the schema refused nothing, so every present field has its type.
// Returns what still refuses the row: a whole number beyond an int, a pause that reads as 0.
std::optional<bl::DataFile::Problem> ReadRow(const nlohmann::json& row, LevelBalanceSave& r) {
    // A key that is absent leaves the default of LevelBalanceSave in place; the same holds for the
    // whole numbers and the flag.
    auto number = [&](const char* key, float& out) {
        if (auto it = row.find(key); it != row.end()) {
            out = static_cast<float>(it->get<double>());
        }
    };
    auto whole = [&](const char* key, int& out) {
        if (auto it = row.find(key); it != row.end()) {
            out = static_cast<int>(it->get<long long>());
        }
    };
    // Checked before anything is read, because the cast to int below would silently change a
    // number that does not fit.
    for (const char* key : {"EnemyStartUnits", "EnemyGrowLevel", "EnemyCount"}) {
        if (auto it = row.find(key); it != row.end() && !FitsInt(*it)) {
            return bl::DataFile::Problem{key, "must be a whole number from " +
                                                  std::to_string(INT_MIN) + " to " +
                                                  std::to_string(INT_MAX)};
        }
    }
    number("EnemyAgression", r.EnemyAgression);
    number("EnemyToPlayerAgression", r.EnemyToPlayerAgression);
    number("EnemyReaction", r.EnemyReaction);
    whole("EnemyStartUnits", r.EnemyStartUnits);
    whole("EnemyGrowLevel", r.EnemyGrowLevel);
    whole("EnemyCount", r.EnemyCount);
    if (auto it = row.find("CanKillPlayer"); it != row.end()) {
        r.CanKillPlayer = it->get<bool>();
    }
    // A pause too short for a float reads as 0, which would let the AI move every frame.
    if (!(r.EnemyReaction > 0)) {
        return bl::DataFile::Problem{"EnemyReaction", "must be above 0 seconds"};
    }
    return std::nullopt;
}

}  // namespace

int MaxEnemyStartUnits() {
    // Looked up once and kept for the life of the process. The clamp works on doubles before the
    // cast, so a schema maximum above INT_MAX gives INT_MAX.
    static const int max = static_cast<int>(
        std::clamp(SchemaBounds("EnemyStartUnits", 0, INT_MAX).second, 0.0, double(INT_MAX)));
    return max;
}

BalanceSave ParseBalance(const nlohmann::json& json, const std::string& name, bl::Log& log) {
    BalanceSave balance;
    const std::vector<bl::DataFile::Problem> problems = bl::DataFile::Problems(json, c_schema);
    // With the root or Levels itself at fault there may be no list to walk. This has to return
    // before the lookup of "Levels" below, which on const JSON requires the key to exist.
    auto whole = std::find_if(problems.begin(), problems.end(), [](const auto& p) {
        return p.Path == "(root)" || p.Path == "Levels";
    });
    if (whole != problems.end()) {
        Report(log, bl::LogLevel::Error, name, whole->Path, whole->Text, c_default_row);
        balance.Levels.push_back(LevelBalanceSave{});
        return balance;
    }

    // Problems by row; the rest (a bad "$schema") changes nothing the game reads.
    const nlohmann::json& levels = json["Levels"];
    std::map<size_t, RowCheck> rows;
    for (const auto& p : problems) {
        size_t row = 0;
        // "Levels[3].EnemyCount" scans as row 3. The size check keeps the later levels[row] inside
        // the list.
        const bool inRow = p.Path.starts_with("Levels[") &&
                           std::sscanf(p.Path.c_str(), "Levels[%zu]", &row) == 1 &&
                           row < levels.size();
        if (!inRow) {
            Report(log, bl::LogLevel::Warning, name, p.Path, p.Text, "ignored");
            continue;
        }
        const std::string prefix = "Levels[" + std::to_string(row) + "].";
        // A problem of the row itself, "Levels[3]", has no dot and gives an empty field, which is
        // never clampable, so the row is lost.
        const std::string field = p.Path.starts_with(prefix) ? p.Path.substr(prefix.size()) : "";
        if (Clampable(field, levels[row])) {
            rows[row].clamped.push_back(p);
        } else {
            rows[row].refused.push_back(p);
        }
    }

    // Fetched on the first call and reused by later ones, like the maximum of the start units.
    static const auto agression = SchemaBounds("EnemyAgression", 0, 1);
    static const auto toPlayer = SchemaBounds("EnemyToPlayerAgression", 0, 1);
    for (size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& row = levels[i];
        const std::string at = "Levels[" + std::to_string(i) + "]";
        if (row.is_object()) {
            for (const auto& [key, value] : row.items()) {
                if (std::find(std::begin(c_fields), std::end(c_fields), key) ==
                    std::end(c_fields)) {
                    Report(log, bl::LogLevel::Warning, name, at + "." + key, "not a field here",
                           "ignored");
                }
            }
        }
        // A row without problems gets an empty check here. It is a copy, so the additions below do
        // not reach the map.
        RowCheck check = rows[i];
        LevelBalanceSave r;
        if (check.refused.empty()) {
            if (auto late = ReadRow(row, r)) {
                // ReadRow names only the field; the row is put in front so that this problem sorts
                // and reads like the schema's own.
                check.refused.push_back({at + "." + late->Path, late->Text});
            }
        }
        if (!check.refused.empty()) {
            // Every problem of a lost row is named, the clampable ones too: the row is not used.
            check.refused.insert(check.refused.end(), check.clamped.begin(), check.clamped.end());
            std::sort(check.refused.begin(), check.refused.end(),
                      [](const auto& a, const auto& b) { return a.Path < b.Path; });
            for (const auto& p : check.refused) {
                Report(log, bl::LogLevel::Error, name, p.Path, p.Text, c_row_before);
            }
            balance.Levels.push_back(balance.Levels.empty() ? LevelBalanceSave{}
                                                            : balance.Levels.back());
            continue;
        }
        // Done for every row that is kept, reported or not, so a default filled in for an absent
        // field is held to the bounds too.
        r.EnemyAgression =
            std::clamp<float>(r.EnemyAgression, float(agression.first), float(agression.second));
        r.EnemyToPlayerAgression = std::clamp<float>(r.EnemyToPlayerAgression,
                                                     float(toPlayer.first), float(toPlayer.second));
        r.EnemyStartUnits = std::clamp(r.EnemyStartUnits, 0, MaxEnemyStartUnits());
        for (const auto& p : check.clamped) {
            // Skips the row and the dot: "Levels[3]" has 9 characters, so the field starts at 10.
            // Only the three fields Clampable accepts get here, which is why the last branch below
            // needs no test.
            const std::string field = p.Path.substr(at.size() + 1);
            const std::string value = field == "EnemyStartUnits" ? std::to_string(r.EnemyStartUnits)
                                      : field == "EnemyAgression"
                                          ? nlohmann::json(r.EnemyAgression).dump()
                                          : nlohmann::json(r.EnemyToPlayerAgression).dump();
            Report(log, bl::LogLevel::Warning, name, p.Path, p.Text, "clamped to " + value);
        }
        balance.Levels.push_back(r);
    }
    // An empty list that the schema lets through still yields one row, so callers can count on a
    // first row.
    if (balance.Levels.empty()) {
        Report(log, bl::LogLevel::Error, name, "Levels", "empty", c_default_row);
        balance.Levels.push_back(LevelBalanceSave{});
    }
    return balance;
}

// A file that cannot be read or parsed ends in the same single default row as a broken root. The
// log shows the file name without its folder.
BalanceSave LoadBalance(const std::filesystem::path& file, bl::Log& log) {
    const std::string name = file.filename().string();
    const bl::JsonParse json = bl::ReadJsonFile(file.string());
    if (!json) {
        Report(log, bl::LogLevel::Error, name, "(root)", json.Error, c_default_row);
        return BalanceSave{{LevelBalanceSave{}}};
    }
    return ParseBalance(json.Value, name, log);
}
