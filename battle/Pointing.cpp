/*
 * Turns screen points into world points through the main camera and settles which node, if any, a
 * point picks. PickNode works in two passes: a wide physics query gathers colliders on the node
 * mask, then each node is measured against its drawn ball. Nothing is kept between calls, so each
 * answer follows the current camera.
 */
#include "battle/Pointing.h"

#include <algorithm>

#include "battle/BattleTemplates.h"
#include "battle/Node.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/EventSystem.h"

Node* PickNode(bl::Engine& engine, bl::Vec2 world, const PickReach& reach) {
    float worldPerPixel = 0;
    if (bl::Camera* camera = engine.Render().MainCamera()) {
        bl::Vec3 step = camera->ScreenToWorldPoint({1, 0, 0}) - camera->ScreenToWorldPoint({});
        worldPerPixel = step.xy().Magnitude();
    }
    float margin = std::max(reach.MarginPx, 0.0f) * worldPerPixel;
    // Halved because distances are measured from the centre: at 0.01 world units per pixel, 44
    // pixels across gives 0.22.
    float least = std::max(reach.MinDiameterPx, 0.0f) / 2 * worldPerPixel;
    // A node's collider is about its ball: a ball in reach has its collider within this much.
    float search = 2 * (least + margin);
    Node* best = nullptr;
    float bestGap = 0;
    for (bl::Collider2D* hit : engine.Physics().OverlapCircle(world, search, c_node_mask)) {
        Node* node = hit->GetGameObject().GetComponentInParent<Node>();
        if (!node) {
            continue;
        }
        float distance = (world - node->WorldPosition()).Magnitude();
        float ball = node->DrawnRadius();
        bool inside = hit->OverlapPoint(world) || distance <= std::max(ball + margin, least);
        // Measured from the ball's edge, negative inside it, so a large ball doesn't lose for its
        // distant centre; equal gaps keep the earlier hit.
        float gap = distance - ball;
        if (inside && (!best || gap < bestGap)) {
            best = node;
            bestGap = gap;
        }
    }
    return best;
}

bl::Vec2 ScreenToWorld(bl::Engine& engine, bl::Vec2 screen) {
    bl::Camera* camera = engine.Render().MainCamera();
    if (!camera) {
        return {};
    }
    return camera->ScreenToWorldPoint({screen, 0}).xy();
}

bl::Vec2 PointerWorld(bl::Engine& engine) {
    return ScreenToWorld(engine, engine.Input().MousePosition());
}

void AimArrow(bl::LineRenderer& line, bl::Vec2 from, bl::Vec2 to) {
    line.Positions = {{from, 0}, {to, 10}};
}

bool OnInterface(bl::Engine& engine, bl::Vec2 screen) {
    const bl::ui::EventSystem* events = bl::ui::EventSystem::Current(engine);
    // Without an event system no point counts as interface.
    return events && events->RaycastAll(screen) != nullptr;
}
