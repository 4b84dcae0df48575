#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <atomic>
#include <span>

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

GeometryBatch& RenderContext::Geometry() {
    if (commands.empty() || !std::holds_alternative<GeometryBatch>(commands.back())) {
        commands.emplace_back(GeometryBatch{});
    }
    return std::get<GeometryBatch>(commands.back());
}

void RenderContext::AddSprite(std::shared_ptr<const Sprite> sprite,
                              const SpriteTransform& transform, Color tint) {
    if (commands.empty() || !std::holds_alternative<SpriteBatch>(commands.back())) {
        commands.emplace_back(SpriteBatch{});
    }
    std::get<SpriteBatch>(commands.back()).sprites.push_back({std::move(sprite), transform, tint});
}

namespace {

// Still layers of every world in the process are told apart by their versions.
std::atomic<std::uint64_t> s_nextStillVersion{1};

// Appends the displays [begin, end) of one sorting order: their commands, then their texts.
void DrawOrder(std::span<Renderer* const> displays, const Affine2D& worldToScreen, float ppu,
               std::vector<DrawCommand>& out) {
    std::vector<DrawCommand> commands;
    std::vector<TextItem> texts;
    RenderContext context{commands, texts, worldToScreen, ppu};
    for (const Renderer* display : displays) {
        display->Draw(context);
    }
    for (auto& command : commands) {
        const auto* batch = std::get_if<GeometryBatch>(&command);
        if (!batch || !batch->indices.empty()) {
            out.push_back(std::move(command));
        }
    }
    for (auto& text : texts) {
        out.emplace_back(std::move(text));
    }
}

}  // namespace

std::size_t RenderWorld::StillOrders(const std::vector<std::span<Renderer* const>>& orders,
                                     const Affine2D& worldToScreen, float ppu, DrawList& list) {
    // The lowest orders that hold still make the still layer: each looks as in the frame before,
    // for c_still_after_change frames if it ever changed. The looks are kept up to the first
    // order whose displays cannot tell theirs, so that a change to any order is seen.
    std::vector<DisplayLook> looks;
    std::vector<int> heldFor;
    std::vector<bool> changed;
    std::vector<DrawCommand> unused;
    std::vector<TextItem> unusedTexts;
    RenderContext lookContext{unused, unusedTexts, worldToScreen, ppu};
    std::size_t still = 0;
    for (std::span<Renderer* const> order : orders) {
        DisplayLook look;
        bool known = std::all_of(order.begin(), order.end(), [&](const Renderer* display) {
            return display->WriteLook(lookContext, look);
        });
        if (!known) {
            break;
        }
        const std::size_t o = looks.size();
        const bool before = o < _looks.size();
        const bool same = before && _looks[o] == look;
        heldFor.push_back(same ? std::min(_heldFor[o], c_still_after_change) + 1 : 0);
        changed.push_back((before && _changed[o]) || (before && !same));
        const int need = changed.back() ? c_still_after_change : 1;
        if (still == o && heldFor.back() >= need) {
            ++still;
        }
        looks.push_back(std::move(look));
    }
    _looks = std::move(looks);
    _heldFor = std::move(heldFor);
    _changed = std::move(changed);

    if (still > 0) {
        if (still != _stillLayerOrders || !(list.clear == _stillClear) || !_still.content) {
            auto content = std::make_shared<DrawList>();
            content->clear = list.clear;
            for (std::size_t o = 0; o < still; ++o) {
                DrawOrder(orders[o], worldToScreen, ppu, content->commands);
            }
            _still = {s_nextStillVersion.fetch_add(1), std::move(content)};
            _stillLayerOrders = still;
            _stillClear = list.clear;
        }
        list.commands.emplace_back(_still);
    } else {
        _still = {};
        _stillLayerOrders = 0;
    }
    _stillOrders = still;
    return still;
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
        std::vector<std::span<Renderer* const>> orders;
        for (std::size_t i = 0, start = 0; i <= _sorted.size(); ++i) {
            if (i == _sorted.size() ||
                (i > start && _sorted[i]->SortingOrder != _sorted[start]->SortingOrder)) {
                if (i > start) {
                    orders.emplace_back(_sorted.data() + start, i - start);
                }
                start = i;
            }
        }

        std::size_t still = _stillOn ? StillOrders(orders, worldToScreen, ppu, list) : 0;
        for (std::size_t o = still; o < orders.size(); ++o) {
            DrawOrder(orders[o], worldToScreen, ppu, list.commands);
        }
        _drawn = _sorted.size();
    } else if (_stillOn) {
        _looks.clear();
        _heldFor.clear();
        _changed.clear();
        _still = {};
        _stillLayerOrders = 0;
        _stillOrders = 0;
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
