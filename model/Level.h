#pragma once
// The level counter and the persisted seed of the skin features.

namespace bl {
class Engine;
}

class Level {
public:
    // The 0-based index of the level to play (the player sees index + 1); never negative.
    static int Current(bl::Engine& engine);
    static void SetCurrent(bl::Engine& engine, int level);
};

class RandomHelp {
public:
    // The persisted seed in 0 … 1000, made on first use.
    static int Seed(bl::Engine& engine);
    // Replaces the seed with a fresh draw.
    static void MakeNewSeed(bl::Engine& engine);
};
