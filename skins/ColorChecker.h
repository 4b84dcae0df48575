#pragma once
// ColorChecker: whether two flags' fraction colours look alike.

#include "platform/runtime/Component.h"
#include "skins/SkinElement.h"

class ColorChecker : public bl::Component {
public:
    // True when the two colours lie less than `compareVal` apart in RGB space (alpha ignored).
    static bool Compare2ColorsSkin(const BodySkin& skin1, const BodySkin& skin2, float compareVal);
};
