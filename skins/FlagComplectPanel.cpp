/*
 * Compares the sizes of the unlocked and full flag lists; the one result both shows or hides the
 * window and answers the caller.
 */
#include "skins/FlagComplectPanel.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "skins/SkinArray.h"

bool FlagComplectPanel::TryOpen() {
    bool open = static_cast<int>(SkinArray::UnlockedFlags().size()) <
                static_cast<int>(SkinArray::AllFlags().size());
    GetGameObject().SetActive(open);
    return open;
}
