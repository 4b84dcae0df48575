#pragma once
// RenderWorld: turns the scene's displays into the frame's DrawList.
//
// World displays (SpriteRenderer, LineRenderer, TextMesh) are seen through the main camera and
// drawn by sorting order, lowest first; displays of one order form one run of commands, their
// texts drawn over it. Overlays (UI canvases) are drawn after the world, by their own order.
//
// The lowest orders whose displays all look as they did in the frame before (the sea, the
// shores, the regions between captures) go out as one StillLayer, which the backend keeps as a
// picture until its version changes: a display that moves, changes sprite, colour, text or
// owner's colour gives a new look, and the layer is rebuilt from the frame after it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Transform.h"

namespace bl {

class Camera;
class Engine;
class Renderer;

// What a display needs to put itself on screen.
struct RenderContext {
    std::vector<DrawCommand>& commands;  // this sorting order's commands, in drawing order
    std::vector<TextItem>& texts;        // this sorting order's texts (drawn over its commands)
    Affine2D worldToScreen;              // main camera: world units to logical pixels
    float pixelsPerUnit;                 // of the main camera

    // The batch to append triangles to (drawn after everything added before).
    GeometryBatch& Geometry();
    // Appends a small picture, drawn as one quad (after everything added before).
    void AddSprite(std::shared_ptr<const Sprite> sprite, const SpriteTransform& transform,
                   Color tint);

    static SpriteTransform ToSprite(const Affine2D& a) { return {a.a, a.b, a.c, a.d, a.tx, a.ty}; }
};

// Everything the pictures of some displays depend on (their place on screen, sprite, colours,
// texts), written down by the displays for the frame: two equal looks draw the same. The sprites it
// names are held, so that a freed sprite's address cannot come back as a different picture with an
// equal look.
class DisplayLook {
public:
    template <class T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        _bytes.insert(_bytes.end(), bytes, bytes + sizeof(T));
    }
    void Put(const std::string& text) {
        Put(text.size());
        _bytes.insert(_bytes.end(), text.begin(), text.end());
    }
    void Hold(std::shared_ptr<const Sprite> sprite) {
        Put(sprite.get());
        _held.push_back(std::move(sprite));
    }
    bool operator==(const DisplayLook& other) const { return _bytes == other._bytes; }

private:
    std::vector<unsigned char> _bytes;
    std::vector<std::shared_ptr<const Sprite>> _held;
};

// Something drawn in screen space after the world (a UI canvas).
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual int OverlayOrder() const = 0;
    virtual void DrawOverlay(DrawList& list) = 0;
};

class RenderWorld {
public:
    explicit RenderWorld(Engine& engine) : _engine(engine) {}

    void Build(DrawList& list);

    // The camera displays are seen through: the first enabled camera tagged "MainCamera",
    // else the first enabled camera; nullptr when there is none.
    Camera* MainCamera() const;

    // Registration, by displays and cameras as they are enabled and disabled.
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Overlay& overlay);
    void Remove(Overlay& overlay);
    // The overlays in registration order (equal orders are drawn in it).
    const std::vector<Overlay*>& Overlays() const { return _overlays; }

    // Displays drawn in the last frame, the still layer's included (for tests and benchmarks).
    std::size_t DrawnLastFrame() const { return _drawn; }
    // Off: no still layer, every display is drawn into every frame (tests compare the two; the
    // frame benchmark measures both). A frame built with it off leaves the layer's state alone.
    void SetStillLayer(bool on) { _stillOn = on; }
    // How many of the lowest sorting orders the last frame's still layer holds (0: none).
    std::size_t StillOrdersLastFrame() const { return _stillOrders; }
    // Frames an order that has changed must then look the same before it joins the still layer
    // again (one that never changed joins in the first frame it looks as before). Flying units
    // hold still for a frame now and then (a frame without a physics step): joining the layer
    // for that frame and leaving it in the next would draw the whole layer again twice.
    static constexpr int c_still_after_change = 30;

private:
    // Puts the still layer of the lowest `orders` that hold still (see c_still_after_change)
    // into `list`; returns how many orders it holds.
    std::size_t StillOrders(const std::vector<std::span<Renderer* const>>& orders,
                            const Affine2D& worldToScreen, float ppu, DrawList& list);

    Engine& _engine;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Overlay*> _overlays;
    std::vector<Renderer*> _sorted;  // reused each frame
    std::uint64_t _nextSerial = 1;
    std::size_t _drawn = 0;
    // The looks of the lowest orders in the frame before, up to the first of unknown look,
    // and per order how many frames it has looked the same and whether it ever changed.
    std::vector<DisplayLook> _looks;
    std::vector<int> _heldFor;
    std::vector<bool> _changed;
    std::size_t _stillOrders = 0;       // of the last frame
    std::size_t _stillLayerOrders = 0;  // that _still was built from
    StillLayer _still;
    Color _stillClear;
    bool _stillOn = true;
};

}  // namespace bl
