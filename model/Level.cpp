#include "model/Level.h"

#include <algorithm>
#include <cmath>

#include "model/Keys.h"
#include "platform/runtime/Engine.h"

int Level::Current(bl::Engine& engine) {
    // A negative count (an edited or damaged store) is a new player's first level, not the
    // hardest row past the end of the table.
    return std::max(0, Keys::Level.Read(engine));
}

void Level::SetCurrent(bl::Engine& engine, int level) {
    Keys::Level.Write(engine, level);
}

namespace {
// r × 1000 with r uniform in 0 … 1, halves to the even neighbour.
int DrawSeed(bl::Engine& engine) {
    return static_cast<int>(std::nearbyint(engine.Random().Value() * 1000.0f));
}
}  // namespace

int RandomHelp::Seed(bl::Engine& engine) {
    if (!Keys::RandomSeed.Has(engine)) {
        MakeNewSeed(engine);
    }
    return Keys::RandomSeed.Read(engine, 0);
}

void RandomHelp::MakeNewSeed(bl::Engine& engine) {
    Keys::RandomSeed.Write(engine, DrawSeed(engine));
}
