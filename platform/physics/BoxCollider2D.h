#pragma once

#include "platform/physics/Collider2D.h"
#include "platform/runtime/Vector.h"

namespace bl {

// An axis-aligned box of Size around Offset (in the object's local space).
class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}) : Size(size) {}
    Vec2 Size;

protected:
    void BuildShape(ShapeBuilder& builder) const override;
};

}  // namespace bl
