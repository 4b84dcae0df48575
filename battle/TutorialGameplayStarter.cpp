#include "battle/TutorialGameplayStarter.h"

#include "platform/runtime/GameObject.h"

void TutorialGameplayStarter::Close() {
    GetGameObject().SetActive(false);
}
