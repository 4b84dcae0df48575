#include "platform/ui/Canvas.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"

namespace bl::ui {

namespace {

// Visits the graphics of a canvas's tree in drawing order, each with its placement and the clip
// it is under (nothing: the whole screen). `onClip` brackets a clipped subtree: called with the
// inner clip on the way in and with the outer one on the way out. Each object is placed once,
// from its parent's placement.
template <class OnGraphic, class OnClip>
void Walk(GameObject& object, const UiPlacement* parent, std::optional<Rect> clip,
          OnGraphic& onGraphic, OnClip& onClip) {
    if (!object.ActiveInHierarchy() || object.DestroyPending()) {
        return;
    }
    const RectTransform* rt = nullptr;
    const ScrollRect* scroll = nullptr;
    for (auto& component : object.Components()) {
        Component* c = component.get();
        if (parent && dynamic_cast<Canvas*>(c)) {
            return;  // a canvas of its own draws itself
        }
        rt = rt ? rt : dynamic_cast<const RectTransform*>(c);
        scroll = scroll ? scroll : dynamic_cast<const ScrollRect*>(c);
    }
    UiPlacement at = parent ? (rt ? rt->PlacedIn(*parent) : *parent)
                            : (rt ? rt->Placement()
                                  : UiPlacement{{{0, 0}, {c_screen_width, c_screen_height}}, {}});
    // By index, here and below: nothing a graphic does while drawing may break the walk.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        if (auto* graphic = dynamic_cast<Graphic*>(object.Components()[i].get());
            graphic && graphic->Enabled()) {
            onGraphic(*graphic, at, clip);
        }
    }
    std::optional<Rect> inner = clip;
    bool clips = scroll && scroll->Enabled();
    if (clips) {
        Rect own = at.Screen();
        inner = clip ? clip->Intersect(own) : own;
        onClip(inner);
    }
    for (std::size_t i = 0; i < object.Children().size(); ++i) {
        Walk(*object.Children()[i], &at, inner, onGraphic, onClip);
    }
    if (clips) {
        onClip(clip);
    }
}

std::size_t CodePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A generous box around a text as the backend will draw it (glyphs of the UI font average about
// 0.6 of the size across; wide capitals reach 0.8).
Rect TextBounds(const TextItem& t) {
    float width = static_cast<float>(CodePoints(t.text)) * t.size * (t.bold ? 0.78f : 0.72f);
    float half = t.size * 0.7f;
    float left = t.align == TextAlign::Left    ? t.position.x
                 : t.align == TextAlign::Right ? t.position.x - width
                                               : t.position.x - width / 2;
    return {{left - 4, t.position.y - half}, {left + width + 4, t.position.y + half}};
}

Rect Union(const Rect& a, const Rect& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

// Merges graphics into as few batches as keep the picture the same.
class Batcher {
public:
    explicit Batcher(DrawList& list) : _list(list) {}

    void Add(UiPaint& paint) {
        if (!paint.geometry.indices.empty()) {
            Rect bounds{paint.geometry.vertices.front().position,
                        paint.geometry.vertices.front().position};
            for (const Vertex& v : paint.geometry.vertices) {
                bounds = Union(bounds, {v.position, v.position});
            }
            // Drawing this geometry in the open batch would put it under a text it must cover.
            if (std::any_of(_texts.begin(), _texts.end(),
                            [&](const auto& t) { return t.second.Overlaps(bounds); })) {
                Flush();
            }
            auto base = static_cast<std::uint32_t>(_batch.vertices.size());
            _batch.vertices.insert(_batch.vertices.end(), paint.geometry.vertices.begin(),
                                   paint.geometry.vertices.end());
            for (std::uint32_t i : paint.geometry.indices) {
                _batch.indices.push_back(base + i);
            }
        }
        for (TextItem& text : paint.texts) {
            Rect bounds = TextBounds(text);
            _texts.emplace_back(std::move(text), bounds);
        }
        paint.geometry.vertices.clear();
        paint.geometry.indices.clear();
        paint.texts.clear();
    }
    void Clip(const std::optional<Rect>& clip) {
        Flush();
        ClipRect command;
        if (clip) {
            command = {true, clip->min, clip->max};
        }
        _list.commands.emplace_back(command);
    }
    void Flush() {
        if (!_batch.indices.empty()) {
            _list.commands.emplace_back(std::move(_batch));
            ++_batches;
        }
        _batch = GeometryBatch{};
        for (auto& text : _texts) {
            _list.commands.emplace_back(std::move(text.first));
        }
        _texts.clear();
    }
    std::size_t Batches() const { return _batches; }

private:
    DrawList& _list;
    GeometryBatch _batch;
    std::vector<std::pair<TextItem, Rect>> _texts;
    std::size_t _batches = 0;
};

}  // namespace

void Canvas::Awake() {
    EnsureRect(GetGameObject());
}

void Canvas::OnEnable() {
    if (!_registered) {
        GetEngine().Render().Add(static_cast<Overlay&>(*this));
        _registered = true;
    }
}

void Canvas::OnDisable() {
    if (_registered) {
        GetEngine().Render().Remove(static_cast<Overlay&>(*this));
        _registered = false;
    }
}

void Canvas::UpdateLayout() {
    RebuildLayout(GetGameObject());
}

void Canvas::DrawOverlay(DrawList& list) {
    UpdateLayout();
    Batcher batcher(list);
    UiPaint paint;
    auto onGraphic = [&](const Graphic& graphic, const UiPlacement& at,
                         const std::optional<Rect>&) {
        graphic.Populate(paint, at);
        batcher.Add(paint);
    };
    auto onClip = [&](const std::optional<Rect>& clip) { batcher.Clip(clip); };
    Walk(GetGameObject(), nullptr, std::nullopt, onGraphic, onClip);
    batcher.Flush();
    _batches = batcher.Batches();
}

Graphic* Canvas::Raycast(Vec2 point) {
    UpdateLayout();
    Graphic* top = nullptr;
    auto onGraphic = [&](Graphic& graphic, const UiPlacement& at, const std::optional<Rect>& clip) {
        if (graphic.RaycastTarget && (!clip || clip->Contains(point)) &&
            at.Screen().Contains(point)) {
            top = &graphic;
        }
    };
    auto onClip = [](const std::optional<Rect>&) {};
    Walk(GetGameObject(), nullptr, std::nullopt, onGraphic, onClip);
    return top;
}

}  // namespace bl::ui
