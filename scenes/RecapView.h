#pragma once
// The recap of a decided stage: a RECAP button over the end screens opens a card that draws
// each team's units and regions over the stage as stacked columns in the teams' colours, the
// captures (a dot in the new owner's colour at its moment), the player's sends (a tick each)
// and the stage's time. Read from the battle's recorder; built with the battle's HUD.

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class BattleRecorder;
class GameManager;

class RecapView : public bl::Component {
public:
    bl::Handle<const BattleRecorder> Recorder;
    bl::Handle<bl::GameObject> Panel;   // the card, hidden until opened
    bl::Handle<bl::GameObject> Charts;  // rebuilt on every opening

    void Open();
    void Close();
};

// Builds the recap's canvas (hidden button and card) and shows the button once the stage is
// decided.
RecapView& BuildRecap(bl::Engine& engine, GameManager& manager, const BattleRecorder& recorder);
