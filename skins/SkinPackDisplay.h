#pragma once
// The skin pack's picture: its flag, hat and face on chips, and its cover.

#include <optional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "skins/SkinElement.h"

namespace bl::ui {
class Image;
}

class SkinPackDisplay : public bl::Component {
public:
    std::optional<SkinPack> Pack;
    bl::Handle<bl::ui::Image> _hat, _flag, _faceEye, _faceMounth;
    // The pack's cover picture; may be absent.
    bl::Handle<bl::ui::Image> _cover;
    // Layout pixels per skin unit of the ball pictures.
    float PixelsPerUnit = 10;
    // The hat fills its own image's rectangle (proportions kept) instead of sitting where it
    // would on a ball.
    bool CentreHat = false;

    // Shows the pack's flag, hat, eyes and mouth (and cover). Each picture is placed in the
    // skins' frame around the centre of its image's parent.
    void Paint();
};
