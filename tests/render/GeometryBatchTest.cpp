// A geometry batch reaches a painter only when every triangle is whole and every index names one
// of its vertices: a bad batch from content or a bug is skipped, never read out of range.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"

namespace bl {
namespace {

TEST(GeometryBatch, OnlyWholeTrianglesOfItsOwnVerticesAreDrawable) {
    struct Case {
        const char* what;
        std::size_t vertices;
        std::vector<std::uint32_t> indices;
        bool drawable;
    };
    const std::vector<Case> cases = {
        {"one triangle", 3, {0, 1, 2}, true},
        {"two triangles sharing vertices", 4, {0, 1, 2, 2, 1, 3}, true},
        {"nothing to draw", 0, {}, true},
        {"an index one past the last vertex", 3, {0, 1, 3}, false},
        {"the largest index", 3, {0, 1, 0xFFFFFFFFu}, false},
        {"a triangle cut short", 3, {0, 1, 2, 0}, false},
        {"indices without vertices", 0, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        GeometryBatch batch;
        batch.vertices.resize(c.vertices);
        batch.indices = c.indices;
        EXPECT_EQ(batch.Drawable(), c.drawable) << c.what;
    }
}

}  // namespace
}  // namespace bl
