#pragma once
// Checks a vector sprite against the rules of docs/sprites.md, for the content tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct SpriteBox {
    float MinX = 1e9f, MinY = 1e9f, MaxX = -1e9f, MaxY = -1e9f;
    bool Empty() const { return MinX > MaxX; }
};

// Every rule the sprite breaks, as "shapes[3].fill: ..."; empty for a good sprite.
std::vector<std::string> SpriteProblems(const nlohmann::json& sprite);
// The box around every shape of the sprite (outlines and line widths included).
SpriteBox SpriteBounds(const nlohmann::json& sprite);
