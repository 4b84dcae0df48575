#pragma once
// The battle scene "Gameplay": camera, map backdrop, stage list, outfits, map generator,
// unit pool and stage manager, wired as the stage needs them.

#include <filesystem>

namespace bl {
class Engine;
}

inline constexpr const char* c_gameplay_scene = "Gameplay";

struct GameplayOptions {
    // Where the stages come from; empty: the content folder's stages/.
    std::filesystem::path StagesDir;
    // The battle's settings (its control among them); empty: the content folder's battle.json.
    std::filesystem::path BattleFile;
    // The built-in bot plays the player's side (headless simulations).
    bool PlayerBot = false;
    // Seconds between two of the bot's moves.
    double PlayerBotInterval = 1.5;
    // A replay to watch plays at its recorded pace, with pause and the speed steps (the
    // window); otherwise as fast as it can (headless).
    bool WatchAtRecordedPace = false;
    // The bot answers every enemy send at once (PlayerBot::Strong).
    bool PlayerBotStrong = false;
    // The bot plays its candidate moves forward in copies of the battle before it moves
    // (PlayerBot::LookAhead; the simulator's headless games only).
    bool PlayerBotLooksAhead = false;
};

void BuildGameplayScene(bl::Engine& engine, const GameplayOptions& options);
void RegisterGameplayScene(bl::Engine& engine, GameplayOptions options = {});
