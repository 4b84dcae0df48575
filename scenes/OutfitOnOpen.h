#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class PreviewBall;
class SkinContainer;

// Shows the chosen outfit on a window's own ball whenever the window opens.
class OutfitOnOpen : public bl::Component {
public:
    bl::Handle<PreviewBall> Ball;
    bl::Handle<SkinContainer> Skins;

protected:
    void OnEnable() override;
};
