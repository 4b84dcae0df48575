/*
 * Runs the opening zoom: Start falls back to the main camera, Update sets the orthographic size
 * from the curve each frame, and when the time is up the ball positions are traced and the
 * component disables itself. GameManager::StartStage sets the size the zoom works towards.
 */
#include "battle/CamIn.h"

#include <cmath>

#include "battle/GameManager.h"
#include "battle/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/services/Services.h"

void CamIn::Start() {
    if (!cam) {
        cam = GetEngine().Render().MainCamera();
    }
    if (bl::Camera* camera = cam.Get()) {
        camera->OrthographicSize = 10;
    }
}

void CamIn::Update() {
    bl::Camera* camera = cam.Get();
    if (!camera) {
        return;
    }
    // The curve is a factor on size: with the defaults the view goes from 1.6 * 5 = 8 to 1 * 5 =
    // 5. It is applied before t advances, so the closing frame sets its size before the trace
    // measures the screen.
    camera->OrthographicSize = Curve.Evaluate(t) * size;
    if (t < time) {
        t += static_cast<float>(GetTime().DeltaTime());
    } else {
        // The zoom is over: the component retires (it shares its object with the manager).
        TraceNodesOnScreen();
        SetEnabled(false);
    }
}

void CamIn::TraceNodesOnScreen() {
    bl::Engine& engine = GetEngine();
    auto* manager = GetGameObject().GetComponent<GameManager>();
    if (!manager) {
        manager = engine.FindObjectOfType<GameManager>();
    }
    bl::Camera* camera = cam.Get();
    if (!manager || !camera) {
        return;
    }
    auto& trace = engine.Services().GetTrace();
    auto round = [](float v) { return std::round(static_cast<double>(v) * 10) / 10; };
    for (Node* node : manager->Nodes) {
        if (!node) {
            continue;
        }
        bl::Vec2 centre = node->WorldPosition();
        bl::Vec2 at = camera->WorldToScreenPoint({centre, 0}).xy();
        // A second point on the ball's edge is projected too, so the traced radius follows the
        // zoom.
        bl::Vec2 rim =
            camera->WorldToScreenPoint({centre + bl::Vec2{node->DrawnRadius(), 0}, 0}).xy();
        trace.Write("node_on_screen", {{"node", node->StateIndex},
                                       {"fraction", node->Fraction()},
                                       {"x", round(at.x)},
                                       {"y", round(at.y)},
                                       {"radius", round((rim - at).Magnitude())}});
    }
}
