/*
 * Builds the ball's painter anew from the saved body, hat and face ids on each enable, so choices
 * saved meanwhile show; without ball or skins nothing changes.
 */
#include "scenes/OutfitOnOpen.h"

#include "platform/runtime/Engine.h"
#include "skins/FractionComplect.h"
#include "skins/PreviewBall.h"
#include "skins/SkinContainer.h"
#include "skins/SkinSaver.h"

void OutfitOnOpen::OnEnable() {
    PreviewBall* ball = Ball.Get();
    SkinContainer* skins = Skins.Get();
    if (ball == nullptr || skins == nullptr) {
        return;
    }
    bl::Engine& e = GetEngine();
    ball->SetPainter(skins->GenerateComplect(SkinSaver::SavedBodyId(e), SkinSaver::SavedHatId(e),
                                             SkinSaver::SavedFaceId(e)));
}
