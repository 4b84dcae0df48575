#pragma once
// RenderWorld: turns the scene's displays into the frame's DrawList.
//
// World displays (SpriteRenderer, LineRenderer, TextMesh) are seen through the main camera and
// drawn by sorting order, lowest first; displays of one order form one geometry batch, their
// texts drawn over it. Overlays (UI canvases) are drawn after the world, by their own order.

#include <cstdint>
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
    GeometryBatch& geometry;       // this sorting order's batch
    std::vector<TextItem>& texts;  // this sorting order's texts (drawn over the batch)
    Affine2D worldToScreen;        // main camera: world units to logical pixels
    float pixelsPerUnit;           // of the main camera

    static SpriteTransform ToSprite(const Affine2D& a) { return {a.a, a.b, a.c, a.d, a.tx, a.ty}; }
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

    // Displays drawn in the last frame (for tests and benchmarks).
    std::size_t DrawnLastFrame() const { return _drawn; }

private:
    Engine& _engine;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Overlay*> _overlays;
    std::vector<Renderer*> _sorted;  // reused each frame
    std::uint64_t _nextSerial = 1;
    std::size_t _drawn = 0;
};

}  // namespace bl
