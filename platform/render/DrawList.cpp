#include "platform/render/DrawList.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/Sprite.h"

namespace bl {

namespace {

void Spell(const DrawList& list, DrawList& out) {
    for (const DrawCommand& command : list.commands) {
        if (const auto* sprites = std::get_if<SpriteBatch>(&command)) {
            GeometryBatch batch;
            for (const SpriteQuad& quad : sprites->sprites) {
                if (quad.sprite) {
                    quad.sprite->AppendTo(batch, quad.transform, quad.tint);
                }
            }
            // Each sprite batch becomes one geometry batch, even an empty one.
            out.commands.emplace_back(std::move(batch));
        } else if (const auto* layer = std::get_if<StillLayer>(&command)) {
            if (layer->content) {
                // The layer's commands are expanded in its place, at any depth; its own clear
                // colour is not used.
                Spell(*layer->content, out);
            }
        } else {
            out.commands.push_back(command);
        }
    }
}

}  // namespace

DrawList AsGeometry(const DrawList& list) {
    DrawList out;
    out.clear = list.clear;
    Spell(list, out);
    return out;
}

bool GeometryBatch::Drawable() const {
    constexpr std::size_t c_most = static_cast<std::size_t>(INT32_MAX);
    const std::size_t count = vertices.size();
    return count <= c_most && indices.size() <= c_most && indices.size() % 3 == 0 &&
           std::none_of(indices.begin(), indices.end(),
                        [count](std::uint32_t i) { return i >= count; });
}

}  // namespace bl
