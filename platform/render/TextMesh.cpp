/*
 * Turns a world text into a screen text item, which drawing queues and the look records field by
 * field.
 */
#include "platform/render/TextMesh.h"

#include <array>
#include <cmath>

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Transform.h"

namespace bl {

TextItem TextMesh::Item(const RenderContext& context) const {
    Vec2 at = context.worldToScreen.Apply(GetTransform().Position().xy());
    Vec3 scale = GetTransform().LossyScale();
    // Only the vertical scale counts, and its absolute value keeps a mirrored object from giving a
    // negative height.
    float size = Size * std::abs(scale.y) * context.pixelsPerUnit;
    // With a height of 8 and a floor of 12, the position rises by 2 and the height becomes 12.
    if (size < MinPixelSize) {
        // Half the growth up keeps the lower edge where it was (screen y points up).
        at.y += (MinPixelSize - size) / 2;
        size = MinPixelSize;
    }
    TextItem item{Text, at, size, TextColor, Align, Bold, Outline};
    item.outlineWidth = OutlinePixels;
    return item;
}

void TextMesh::Draw(RenderContext& context) const {
    if (Text.empty()) {
        return;
    }
    context.texts.push_back(Item(context));
}

bool TextMesh::WriteLook(const RenderContext& context, DisplayLook& look) const {
    look.Put(SortingOrder);
    if (Text.empty()) {
        look.Put(false);
        return true;
    }
    TextItem item = Item(context);
    look.Put(item.text);
    // Read from the finished item, so a camera move or the size floor shows in the look as it does
    // on screen.
    look.Put(std::array{item.position.x, item.position.y, item.size, item.color.r, item.color.g,
                        item.color.b, item.color.a, item.outline.r, item.outline.g, item.outline.b,
                        item.outline.a, item.outlineWidth});
    look.Put(item.align);
    look.Put(item.bold);
    return true;
}

}  // namespace bl
