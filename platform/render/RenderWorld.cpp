#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"

namespace bl {

void RenderWorld::Add(Renderer& renderer) {
    renderer._serial = _nextSerial++;
    renderer._index = _renderers.size();
    _renderers.push_back(&renderer);
}

void RenderWorld::Remove(Renderer& renderer) {
    // The frame sorts by order and serial, so the list's own order does not matter: the last
    // one takes the leaving one's place (a battle switches hundreds of units a step).
    std::size_t at = renderer._index;
    if (at >= _renderers.size() || _renderers[at] != &renderer) {
        return;  // not in the list
    }
    _renderers[at] = _renderers.back();
    _renderers[at]->_index = at;
    _renderers.pop_back();
}
void RenderWorld::Add(Camera& camera) {
    _cameras.push_back(&camera);
}
void RenderWorld::Remove(Camera& camera) {
    std::erase(_cameras, &camera);
}
void RenderWorld::Add(Overlay& overlay) {
    _overlays.push_back(&overlay);
}
void RenderWorld::Remove(Overlay& overlay) {
    std::erase(_overlays, &overlay);
}

Camera* RenderWorld::MainCamera() const {
    for (Camera* camera : _cameras) {
        if (camera->GetGameObject().Tag == "MainCamera") {
            return camera;
        }
    }
    return _cameras.empty() ? nullptr : _cameras.front();
}

void RenderWorld::Build(DrawList& list) {
    _drawn = 0;
    Camera* camera = MainCamera();
    if (camera) {
        list.clear = camera->BackgroundColor;
        _sorted = _renderers;
        std::sort(_sorted.begin(), _sorted.end(), [](const Renderer* a, const Renderer* b) {
            return a->SortingOrder != b->SortingOrder ? a->SortingOrder < b->SortingOrder
                                                      : a->_serial < b->_serial;
        });
        Affine2D worldToScreen = camera->WorldToScreen();
        float ppu = camera->PixelsPerUnit();
        GeometryBatch batch;
        std::vector<TextItem> texts;
        auto flush = [&] {
            if (!batch.indices.empty()) {
                list.commands.emplace_back(std::move(batch));
            }
            for (auto& text : texts) {
                list.commands.emplace_back(std::move(text));
            }
            batch = GeometryBatch{};
            texts.clear();
        };
        for (std::size_t i = 0; i < _sorted.size(); ++i) {
            if (i > 0 && _sorted[i]->SortingOrder != _sorted[i - 1]->SortingOrder) {
                flush();
            }
            RenderContext context{batch, texts, worldToScreen, ppu};
            _sorted[i]->Draw(context);
            ++_drawn;
        }
        flush();
    }
    // Overlays in their order; equal orders as they registered.
    auto overlays = _overlays;
    std::stable_sort(overlays.begin(), overlays.end(), [](const Overlay* a, const Overlay* b) {
        return a->OverlayOrder() < b->OverlayOrder();
    });
    for (Overlay* overlay : overlays) {
        overlay->DrawOverlay(list);
    }
}

}  // namespace bl
