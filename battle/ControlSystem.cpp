#include "battle/ControlSystem.h"

#include <algorithm>
#include <stdexcept>

#include "battle/BattleTemplates.h"
#include "battle/Node.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"

Node* PickNode(bl::Engine& engine, bl::Vec2 world, const PickReach& reach) {
    float worldPerPixel = 0;
    if (bl::Camera* camera = engine.Render().MainCamera()) {
        bl::Vec3 step = camera->ScreenToWorldPoint({1, 0, 0}) - camera->ScreenToWorldPoint({});
        worldPerPixel = step.xy().Magnitude();
    }
    float margin = std::max(reach.MarginPx, 0.0f) * worldPerPixel;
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

namespace {
void Aim(bl::LineRenderer& line, bl::Vec2 from, bl::Vec2 to) {
    line.Positions = {{from, 0}, {to, 10}};
}

void PlayMiss(bl::AudioSource* sound) {
    if (sound && sound->Enabled() && sound->Clip) {
        sound->PlayOneShot(sound->Clip);
    }
}
}  // namespace

void MissedArrow::Play(bl::LineRenderer& line) {
    auto* answer = line.GetGameObject().GetComponent<MissedArrow>();
    if (!answer) {
        answer = &line.GetGameObject().AddComponent<MissedArrow>();
    }
    if (answer->_running) {
        answer->Restore();
    }
    answer->_line = &line;
    answer->_start = line.StartColor;
    answer->_end = line.EndColor;
    answer->_from = line.Positions.empty() ? bl::Vec3{} : line.Positions.front();
    answer->_to = line.Positions.empty() ? answer->_from : line.Positions.back();
    answer->_t = 0;
    answer->_running = true;
    line.StartColor = c_color.WithAlpha(line.StartColor.a);
    line.EndColor = c_color.WithAlpha(line.EndColor.a);
    line.GetGameObject().SetActive(true);
}

bool MissedArrow::Finish(bl::LineRenderer& line) {
    auto* answer = line.GetGameObject().GetComponent<MissedArrow>();
    if (!answer || !answer->_running) {
        return false;
    }
    answer->Restore();
    line.GetGameObject().SetActive(false);
    return true;
}

void MissedArrow::Cancel(bl::LineRenderer& line) {
    auto* answer = line.GetGameObject().GetComponent<MissedArrow>();
    if (answer && answer->_running) {
        answer->Restore();
    }
}

void MissedArrow::Restore() {
    _running = false;
    if (_line) {
        _line->StartColor = _start;
        _line->EndColor = _end;
    }
}

void MissedArrow::Update() {
    if (!_running || !_line) {
        return;
    }
    // Real time: the answer ends even while the game is paused.
    _t += static_cast<float>(GetEngine().Time().UnscaledDeltaTime());
    float k = std::clamp(_t / c_seconds, 0.0f, 1.0f);
    if (k >= 1) {
        Restore();
        GetGameObject().SetActive(false);
        return;
    }
    float ease = 1 - (1 - k) * (1 - k);
    bl::Vec3 tip = _to + (_from - _to) * ease;
    _line->Positions = {_from, tip};
    _line->StartColor = c_color.WithAlpha(_start.a * (1 - k));
    _line->EndColor = c_color.WithAlpha(_end.a * (1 - k));
}

void ControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    Node* source = _prevNode.Get();
    if (source && _arrow) {
        MissedArrow::Cancel(*_arrow);
        Aim(*_arrow, source->WorldPosition(), world);
        _arrow->GetGameObject().SetActive(true);
    }
    bool down = input.GetMouseButtonDown(0);
    if (input.GetMouseButton(0) || down) {
        _currNode = PickNode(engine, world, Reach);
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
    if (down && !source && !bl::ui::EventSystem::IsPointerOverUI(engine)) {
        // The source is where the press landed: a fast flick is elsewhere by the frame's end.
        Node* pressed = PickNode(engine, ScreenToWorld(engine, input.PressPosition()), Reach);
        if (pressed && pressed->Fraction() == _playerFraction) {
            _prevNode = pressed;
            haptics.Play(bl::HapticPattern::RigidImpact);
        }
    }
    if (input.GetMouseButtonUp(0)) {
        source = _prevNode.Get();
        // The target is where the pointer was let go, the last point it was held at.
        Node* target = PickNode(engine, ScreenToWorld(engine, input.ReleasePosition()), Reach);
        if (target && source && target != source) {
            source->SendUnitsTo(*target);
            haptics.Play(bl::HapticPattern::LightImpact);
        }
        bool missed = source && !target;
        _prevNode.Reset();
        _currNode.Reset();
        if (_arrow && missed && _arrow->GetGameObject().ActiveSelf()) {
            MissedArrow::Play(*_arrow);
            PlayMiss(_missSound);
        } else if (_arrow) {
            _arrow->GetGameObject().SetActive(false);
        }
    }
}

void MultiControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    bool down = input.GetMouseButtonDown(0);
    // A press that lands on a button belongs to the interface, not to the map.
    bool overUi = down && bl::ui::EventSystem::IsPointerOverUI(engine);
    if (down && !overUi) {
        // Where the press landed: a fast flick is elsewhere by the frame's end.
        Select(PickNode(engine, ScreenToWorld(engine, input.PressPosition()), Reach));
    }
    if (input.GetMouseButton(0) && !overUi) {
        Select(PickNode(engine, world, Reach));
    }
    if (input.GetMouseButtonUp(0)) {
        bl::Vec2 release = ScreenToWorld(engine, input.ReleasePosition());
        Node* target = PickNode(engine, release, Reach);
        if (target) {
            for (auto& h : _fromNodes) {
                Node* from = h.Get();
                if (from && from != target) {
                    from->SendUnitsTo(*target);
                }
            }
        }
        Drop(!target);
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

void MultiControlSystem::Select(Node* node) {
    if (!node || node->Fraction() != _playerFraction) {
        return;
    }
    for (auto& h : _fromNodes) {
        if (h.Get() == node) {
            return;
        }
    }
    _fromNodes.emplace_back(node);
    _fromLines.push_back(&ArrowPool::GetLine(GetEngine()));
}

void MultiControlSystem::Drop(bool missed) {
    bool answered = false;
    for (std::size_t i = 0; i < _fromLines.size(); ++i) {
        bl::LineRenderer& line = *_fromLines[i];
        Node* node = _fromNodes[i].Get();
        if (missed && node && node->Fraction() == _playerFraction) {
            // The arrow still points at the release: it shrinks back from there.
            Aim(line, node->WorldPosition(),
                ScreenToWorld(GetEngine(), GetInput().ReleasePosition()));
            MissedArrow::Play(line);
            answered = true;
        } else {
            line.GetGameObject().SetActive(false);
        }
    }
    if (answered) {
        PlayMiss(_missSound);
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
    // A line still answering a missed drag is free: it ends its answer early.
    if (line.GetGameObject().ActiveSelf() && !MissedArrow::Finish(line)) {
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
