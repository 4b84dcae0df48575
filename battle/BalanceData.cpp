#include "battle/BalanceData.h"
#include "platform/services/JsonText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

struct RowError {
    std::string field;
    std::string problem;
};

const char* const c_fields[] = {"EnemyAgression",  "EnemyToPlayerAgression", "EnemyReaction",
                                "EnemyStartUnits", "EnemyGrowLevel",         "EnemyCount",
                                "CanKillPlayer"};

float ReadFloat(const nlohmann::json& row, const char* key, float fallback) {
    auto it = row.find(key);
    if (it == row.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw RowError{key, "expected a number"};
    }
    float v = static_cast<float>(it->get<double>());
    if (!std::isfinite(v)) {
        throw RowError{key, "not a finite number"};
    }
    return v;
}

int ReadInt(const nlohmann::json& row, const char* key, int fallback) {
    auto it = row.find(key);
    if (it == row.end()) {
        return fallback;
    }
    if (!it->is_number_integer()) {
        throw RowError{key, "expected a whole number"};
    }
    if (it->is_number_unsigned()
            ? it->get<unsigned long long>() > INT_MAX
            : (it->get<long long>() < INT_MIN || it->get<long long>() > INT_MAX)) {
        throw RowError{key, "out of range"};
    }
    return static_cast<int>(it->get<long long>());
}

bool ReadBool(const nlohmann::json& row, const char* key, bool fallback) {
    auto it = row.find(key);
    if (it == row.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw RowError{key, "expected true or false"};
    }
    return it->get<bool>();
}

LevelBalanceSave ReadRow(const nlohmann::json& row, const std::string& at, bl::Log& log) {
    if (!row.is_object()) {
        throw RowError{"", "expected an object"};
    }
    for (const auto& [key, value] : row.items()) {
        if (std::find(std::begin(c_fields), std::end(c_fields), key) == std::end(c_fields)) {
            log.Warning(at + "." + key + ": unknown field, ignored");
        }
    }
    LevelBalanceSave r;
    r.EnemyAgression = ReadFloat(row, "EnemyAgression", r.EnemyAgression);
    r.EnemyToPlayerAgression = ReadFloat(row, "EnemyToPlayerAgression", r.EnemyToPlayerAgression);
    r.EnemyReaction = ReadFloat(row, "EnemyReaction", r.EnemyReaction);
    r.EnemyStartUnits = ReadInt(row, "EnemyStartUnits", r.EnemyStartUnits);
    r.EnemyGrowLevel = ReadInt(row, "EnemyGrowLevel", r.EnemyGrowLevel);
    r.EnemyCount = ReadInt(row, "EnemyCount", r.EnemyCount);
    r.CanKillPlayer = ReadBool(row, "CanKillPlayer", r.CanKillPlayer);

    // A zero or negative pause would let the AI move every frame.
    if (r.EnemyReaction <= 0) {
        throw RowError{"EnemyReaction", "must be above 0 seconds"};
    }
    if (r.EnemyReaction > c_max_enemy_reaction) {
        throw RowError{"EnemyReaction",
                       "above " + std::to_string(int(c_max_enemy_reaction)) + " seconds"};
    }
    auto clampProbability = [&](float& v, const char* key) {
        if (v < 0 || v > 1) {
            log.Warning(at + "." + key + ": " + std::to_string(v) + " is not in 0 … 1, clamped");
            v = std::clamp(v, 0.0f, 1.0f);
        }
    };
    clampProbability(r.EnemyAgression, "EnemyAgression");
    clampProbability(r.EnemyToPlayerAgression, "EnemyToPlayerAgression");
    if (r.EnemyStartUnits < 0 || r.EnemyStartUnits > c_max_enemy_start_units) {
        log.Warning(at + ".EnemyStartUnits: " + std::to_string(r.EnemyStartUnits) +
                    " is not in 0 … " + std::to_string(c_max_enemy_start_units) + ", clamped");
        r.EnemyStartUnits = std::clamp(r.EnemyStartUnits, 0, c_max_enemy_start_units);
    }
    return r;
}

}  // namespace

BalanceSave ParseBalance(const nlohmann::json& json, const std::string& name, bl::Log& log) {
    BalanceSave balance;
    const nlohmann::json* levels = nullptr;
    if (!json.is_object() || !json.contains("Levels")) {
        log.Error(name + ": Levels: missing");
    } else if (!json["Levels"].is_array()) {
        log.Error(name + ": Levels: expected an array of rows");
    } else {
        levels = &json["Levels"];
    }
    if (levels != nullptr) {
        for (size_t i = 0; i < levels->size(); ++i) {
            const std::string at = name + ": Levels[" + std::to_string(i) + "]";
            try {
                balance.Levels.push_back(ReadRow((*levels)[i], at, log));
            } catch (const RowError& e) {
                log.Error(at + (e.field.empty() ? "" : "." + e.field) + ": " + e.problem +
                          "; the row before it is used");
                balance.Levels.push_back(balance.Levels.empty() ? LevelBalanceSave{}
                                                                : balance.Levels.back());
            }
        }
    }
    if (balance.Levels.empty()) {
        if (levels != nullptr) {
            log.Error(name + ": Levels: empty; a default row is used");
        }
        balance.Levels.push_back(LevelBalanceSave{});
    }
    return balance;
}

BalanceSave LoadBalance(const std::filesystem::path& file, bl::Log& log) {
    const std::string name = file.filename().string();
    const bl::JsonParse json = bl::ReadJsonFile(file.string());
    if (!json) {
        log.Error(name + ": " + json.Error + "; a default row is used");
        return BalanceSave{{LevelBalanceSave{}}};
    }
    return ParseBalance(json.Value, name, log);
}
