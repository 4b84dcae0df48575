#pragma once
// The difficulty table as the game ships it in data/balance.json: one row per level.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

// One difficulty row.
struct LevelBalanceSave {
    float EnemyAgression = 0;  // 0 … 1: chance that an enemy acts on a move at a non-player node
    float EnemyToPlayerAgression = 0;  // 0 … 1: the same for a move at a player node
    float EnemyReaction = 3;           // seconds between two AI moves, above 0
    int EnemyStartUnits = 0;           // added to the base of 10 on each enemy start node
    int EnemyGrowLevel = 0;            // carried in the row; nothing reads it
    int EnemyCount = 0;                // carried in the row; nothing reads it
    bool CanKillPlayer = false;        // whether the AI may attack the player's last node
};

// The table, in level order. Never empty once loaded.
struct BalanceSave {
    std::vector<LevelBalanceSave> Levels;
};

// The most start units a row may add: the maximum that data/schemas/balance.schema.json gives
// EnemyStartUnits (the loader clamps to it, so retuning the schema moves the clamp).
int MaxEnemyStartUnits();

// Reads the table and checks it against balance.schema.json. `name` is how messages name the
// file; every problem is worded "balance.json: Levels[2].EnemyReaction: must be …; <outcome>".
// A chance outside the schema's 0 … 1 or start units outside 0 … MaxEnemyStartUnits() are
// clamped with a warning ("clamped to 100"); a row with any other problem (a bad reaction, a
// wrong type, a whole number beyond an int) is an error and is replaced by the row before it
// (the default row for the first), so level numbers keep their rows. A missing or empty table
// yields a single default row. Unknown fields are warned about and ignored (they are usually
// typos).
BalanceSave ParseBalance(const nlohmann::json& json, const std::string& name, bl::Log& log);

// Reads `file` (for example data/balance.json) with ParseBalance; an unreadable file is an error
// and yields a single default row.
BalanceSave LoadBalance(const std::filesystem::path& file, bl::Log& log);
