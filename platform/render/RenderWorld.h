#pragma once
// placeholder
#include "platform/render/DrawList.h"
namespace bl {
class Engine;
class RenderWorld {
public:
    explicit RenderWorld(Engine& engine) : _engine(engine) {}
    void Build(DrawList&) {}
private:
    [[maybe_unused]] Engine& _engine;
};
}  // namespace bl
