#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class TextMesh;
}  // namespace bl

// The unit count label of a node: the count itself below 1000, then short ("1.2K").
class UnitCountShower : public bl::Component {
public:
    bl::Handle<bl::TextMesh> CountText;

    void UpdateCount(int count);

protected:
    void Start() override;
};
