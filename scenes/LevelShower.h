#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
namespace ui {
class Text;
}  // namespace ui
}  // namespace bl

// "LEVEL n" for the stored level.
class LevelShower : public bl::Component {
public:
    bl::Handle<bl::ui::Text> _levelText;

protected:
    void Start() override;
};
