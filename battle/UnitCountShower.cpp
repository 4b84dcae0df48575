#include "battle/UnitCountShower.h"

#include <cmath>
#include <string>

#include "platform/render/TextMesh.h"
#include "platform/runtime/Transform.h"

void UnitCountShower::Start() {
    // The label sits on the node's root, which the map generator may mirror: digits must
    // still read the right way.
    if (CountText && GetTransform().LocalScale.x < 0) {
        bl::Vec3& s = CountText->GetTransform().LocalScale;
        s.x = -std::abs(s.x);
    }
}

void UnitCountShower::UpdateCount(int count) {
    if (CountText) {
        CountText->Text = std::to_string(count);
    }
}
