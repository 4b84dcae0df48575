#pragma once

#include "platform/runtime/Component.h"

namespace bl {
class TextMesh;
}  // namespace bl

// The unit count label of a node.
class UnitCountShower : public bl::Component {
public:
    bl::TextMesh* CountText = nullptr;

    void UpdateCount(int count);

protected:
    void Start() override;
};
