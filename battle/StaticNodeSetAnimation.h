#pragma once

#include "platform/runtime/Component.h"

namespace bl {
class Animator;
}  // namespace bl

// A node shown without a battle (the menu's preview): plays "Win" or idles.
class StaticNodeSetAnimation : public bl::Component {
public:
    bl::Animator* _animator = nullptr;
    bool _isWin = false;

protected:
    void Start() override;
};
