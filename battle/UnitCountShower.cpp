#include "battle/UnitCountShower.h"

#include <cmath>
#include <string>

#include "economy/FormatNumber.h"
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
        // A base grown far past its capacity (start units bought thousands of times) reads
        // short, "1.2K", "2.1B", so its count stays over its own ball.
        CountText->Text = count < 1000 ? std::to_string(count) : ShortNumber(count);
    }
}
