#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"

namespace bl {
class LineRenderer;
}  // namespace bl

// Lends the multi-select arrows: a ring of lines made once from a template.
class ArrowPool : public bl::Component {
public:
    bl::Template LineTemplate;
    int _arrowCount = 60;

    // The next line of the current pool, shown. Throws "Out of Units" when every line of the
    // ring is in use. A line of the ring that was destroyed is made again in its place.
    static bl::LineRenderer& GetLine(bl::Engine& engine);
    bl::LineRenderer& GetLocalLine();

protected:
    void Start() override;

private:
    void EnsureStarted();
    bl::LineRenderer& MakeLine();

    friend struct BattleState;
    static inline bl::Handle<ArrowPool> _instance;
    std::vector<bl::Handle<bl::LineRenderer>> _arrows;
    int _lastCall = 0;
    bool _started = false;
};
