#include "battle/ControlSystem.h"

#include <stdexcept>

#include "battle/BattleTemplates.h"
#include "battle/Node.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"

Node* PickNode(bl::Engine& engine, bl::Vec2 world) {
    bl::Collider2D* hit = engine.Physics().OverlapPoint(world, c_node_mask);
    return hit ? hit->GetGameObject().GetComponentInParent<Node>() : nullptr;
}

bl::Vec2 PointerWorld(bl::Engine& engine) {
    bl::Camera* camera = engine.Render().MainCamera();
    if (!camera) {
        return {};
    }
    return camera->ScreenToWorldPoint({engine.Input().MousePosition(), 0}).xy();
}

namespace {
void Aim(bl::LineRenderer& line, bl::Vec2 from, bl::Vec2 to) {
    line.Positions = {{from, 0}, {to, 10}};
}
}  // namespace

void ControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    Node* source = _prevNode.Get();
    if (source && _arrow) {
        Aim(*_arrow, source->WorldPosition(), world);
        _arrow->GetGameObject().SetActive(true);
    }
    if (input.GetMouseButton(0) || input.GetMouseButtonDown(0)) {
        _currNode = PickNode(engine, world);
        if (source && source->Fraction() != _playerFraction) {
            // Captured under the player's finger: the drag is over.
            _prevNode.Reset();
            _currNode.Reset();
            source = nullptr;
            if (_arrow) {
                _arrow->GetGameObject().SetActive(false);
            }
        }
    }
    auto& haptics = engine.Services().Haptics();
    Node* current = _currNode.Get();
    if (input.GetMouseButtonDown(0) && !source && current &&
        current->Fraction() == _playerFraction && !bl::ui::EventSystem::IsPointerOverUI(engine)) {
        _prevNode = current;
        haptics.Play(bl::HapticPattern::RigidImpact);
    }
    if (input.GetMouseButtonUp(0)) {
        source = _prevNode.Get();
        if (current && source && current != source) {
            source->SendUnitsTo(*current);
            haptics.Play(bl::HapticPattern::LightImpact);
        }
        _prevNode.Reset();
        if (_arrow) {
            _arrow->GetGameObject().SetActive(false);
        }
    }
}

void MultiControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    if (input.GetMouseButton(0) || input.GetMouseButtonDown(0)) {
        Node* node = PickNode(engine, world);
        // A press that lands on a button belongs to the interface, not to the map.
        bool overUi = input.GetMouseButtonDown(0) && bl::ui::EventSystem::IsPointerOverUI(engine);
        if (node && !overUi && node->Fraction() == _playerFraction) {
            bool selected = false;
            for (auto& h : _fromNodes) {
                selected |= h.Get() == node;
            }
            if (!selected) {
                _fromNodes.emplace_back(node);
                _fromLines.push_back(&ArrowPool::GetLine(engine));
            }
        }
    }
    if (input.GetMouseButtonUp(0)) {
        if (Node* target = PickNode(engine, world)) {
            for (auto& h : _fromNodes) {
                Node* from = h.Get();
                if (from && from != target) {
                    from->SendUnitsTo(*target);
                }
            }
        }
        Drop();
    }
    for (std::size_t i = 0; i < _fromNodes.size();) {
        Node* node = _fromNodes[i].Get();
        if (node && node->Fraction() == _playerFraction) {
            Aim(*_fromLines[i], node->WorldPosition(), world);
            ++i;
        } else {
            _fromLines[i]->GetGameObject().SetActive(false);
            _fromNodes.erase(_fromNodes.begin() + static_cast<std::ptrdiff_t>(i));
            _fromLines.erase(_fromLines.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void MultiControlSystem::Drop() {
    for (bl::LineRenderer* line : _fromLines) {
        line->GetGameObject().SetActive(false);
    }
    _fromNodes.clear();
    _fromLines.clear();
}

bl::LineRenderer& ArrowPool::GetLine(bl::Engine& engine) {
    ArrowPool* pool = _instance.Get();
    if (!pool) {
        pool = &engine.CreateObject("ArrowPool").AddComponent<ArrowPool>();
        pool->LineTemplate = ArrowTemplate();
    }
    return pool->GetLocalLine();
}

void ArrowPool::Start() {
    EnsureStarted();
}

void ArrowPool::EnsureStarted() {
    if (_started) {
        return;
    }
    _started = true;
    _instance = this;
    _arrowCount = std::max(_arrowCount, 1);
    for (int i = 0; i < _arrowCount; ++i) {
        bl::GameObject& line = GetEngine().Instantiate(LineTemplate, &GetGameObject());
        auto* renderer = line.GetComponent<bl::LineRenderer>();
        if (!renderer) {
            renderer = &line.AddComponent<bl::LineRenderer>();
        }
        line.SetActive(false);
        _arrows.push_back(renderer);
    }
}

bl::LineRenderer& ArrowPool::GetLocalLine() {
    EnsureStarted();
    int next = (_lastCall + 1) % _arrowCount;
    _lastCall = next;
    bl::LineRenderer& line = *_arrows[static_cast<std::size_t>(next)];
    if (line.GetGameObject().ActiveSelf()) {
        throw std::runtime_error("Out of Units");
    }
    line.GetGameObject().SetActive(true);
    return line;
}

void MouseCircle::Start() {
    _sprite = GetGameObject().GetComponent<bl::SpriteRenderer>();
    if (_sprite) {
        _sprite->Tint = bl::Color::White().WithAlpha(0);
    }
}

void MouseCircle::Update() {
    if (!_sprite) {
        return;
    }
    bl::Input& input = GetInput();
    if (input.GetMouseButton(0)) {
        float d = (GetTransform().Position().xy() - PointerWorld(GetEngine())).Magnitude();
        _sprite->Tint = bl::Color::White().WithAlpha(d <= 0.25f ? 2 * (0.25f - d) : 0);
    }
    if (input.GetMouseButtonUp(0)) {
        _sprite->Tint = bl::Color::White().WithAlpha(0);
    }
}
