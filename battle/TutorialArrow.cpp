#include "battle/TutorialArrow.h"

#include "battle/BattleRecorder.h"
#include "model/Keys.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

void TutorialArrow::Update() {
    bl::Engine& engine = GetEngine();
    if (GetInput().GetMouseButtonUp(0)) {
        GetGameObject().SetActive(false);
        Keys::TutorFinish.Write(engine, true);
        BattleRecorder::NoteTutorialDone(engine);
        return;
    }
    bl::Vec2 p = StartPos + (EndPos - StartPos) * Curve.Evaluate(t) + bl::Vec2{0, 0.1f};
    GetTransform().SetPosition({p, 0});
    if (t < timer) {
        t += static_cast<float>(GetTime().DeltaTime());
    } else {
        t = 0;
    }
}
