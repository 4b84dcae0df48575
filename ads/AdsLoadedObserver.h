#pragma once
// AdsLoadedObserver: colours an indicator green while the watched format is ready, red otherwise.

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Image;
}

class AdsLoadedObserver : public bl::Component {
public:
    enum class ADTYPE { Inter = 0, Rewarded = 1 };
    bl::Handle<bl::ui::Image> _icon;
    ADTYPE _type = ADTYPE::Rewarded;

protected:
    void LateUpdate() override;
};
