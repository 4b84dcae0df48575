/*
 * Registers a display with RenderWorld while it is enabled; the default WriteLook returns false,
 * which keeps its sorting order and all higher ones out of the still layer.
 */
#include "platform/render/Renderer.h"

#include <array>

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"

namespace bl {

void Renderer::OnEnable() {
    GetEngine().Render().Add(*this);
}
void Renderer::OnDisable() {
    GetEngine().Render().Remove(*this);
}

bool Renderer::WriteLook(const RenderContext&, DisplayLook&) const {
    return false;
}

void Renderer::PutPlacement(DisplayLook& look, const Affine2D& a) {
    look.Put(std::array{a.a, a.b, a.c, a.d, a.tx, a.ty});
}

}  // namespace bl
