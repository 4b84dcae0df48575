#pragma once
// The extent of a vector sprite (docs/sprites.md), for the content tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct SpriteBox {
    float MinX = 1e9f, MinY = 1e9f, MaxX = -1e9f, MaxY = -1e9f;
    bool Empty() const { return MinX > MaxX; }
};

// The box around every shape of the sprite (outlines and line widths included).
SpriteBox SpriteBounds(const nlohmann::json& sprite);
