#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
namespace ui {
class Text;
}  // namespace ui
}  // namespace bl

// "v" and the application's version.
class VersionDisplayer : public bl::Component {
public:
    bl::Handle<bl::ui::Text> _versionText;

protected:
    void Start() override;
};
