#pragma once
// A region carries a sparse pattern of its owner's shape (RegionPattern); this component switches
// every region's pattern to its owner on every capture. The shapes themselves: battle/TeamShape.h.

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class GameManager;

// Keeps every region's pattern on its owner: once the stage's nodes exist, and on every capture.
class TeamMarks : public bl::Component {
public:
    bl::Handle<GameManager> Manager;  // must be given

protected:
    void Start() override;
    void Update() override;

private:
    bool _started = false;
};
