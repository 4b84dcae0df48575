#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Animator;
}  // namespace bl

// A node shown without a battle (the menu's preview): plays "Win" or idles.
class StaticNodeSetAnimation : public bl::Component {
public:
    bl::Handle<bl::Animator> _animator;
    bool _isWin = false;

protected:
    void Start() override;
};
