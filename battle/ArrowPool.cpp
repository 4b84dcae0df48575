/*
 * Lends lines from a fixed ring, one slot further with each call, and creates the pool object when
 * there is none. Start and GetLocalLine both go through EnsureStarted, so the ring is built once,
 * whichever runs first. A lent line is an active one; whoever hides it gives it back.
 */
#include "battle/ArrowPool.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "battle/BattleTemplates.h"
#include "battle/MissedArrow.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"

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
    // At least one line, or the modulo in GetLocalLine would divide by zero.
    _arrowCount = std::max(_arrowCount, 1);
    for (int i = 0; i < _arrowCount; ++i) {
        _arrows.emplace_back(&MakeLine());
    }
}

bl::LineRenderer& ArrowPool::MakeLine() {
    bl::GameObject& line = GetEngine().Instantiate(LineTemplate, &GetGameObject());
    auto* renderer = line.GetComponent<bl::LineRenderer>();
    if (!renderer) {
        renderer = &line.AddComponent<bl::LineRenderer>();
    }
    // Starts hidden, since an active line counts as lent.
    line.SetActive(false);
    return *renderer;
}

bl::LineRenderer& ArrowPool::GetLocalLine() {
    EnsureStarted();
    // _lastCall starts at 0, so a ring of 60 lends slot 1 first and slot 0 after slot 59.
    int next = (_lastCall + 1) % _arrowCount;
    _lastCall = next;
    bl::Handle<bl::LineRenderer>& slot = _arrows[static_cast<std::size_t>(next)];
    if (!slot) {
        slot = &MakeLine();
    }
    bl::LineRenderer& line = *slot;
    // A line still answering a missed drag is free: it ends its answer early.
    if (line.GetGameObject().ActiveSelf() && !MissedArrow::Finish(line)) {
        throw std::runtime_error("Out of Units");
    }
    line.GetGameObject().SetActive(true);
    return line;
}
