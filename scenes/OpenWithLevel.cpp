#include "scenes/OpenWithLevel.h"

#include "battle/Level.h"
#include "economy/Keys.h"

void OpenWithLevel::Start() {
    if (Level::Current(GetEngine()) != _levelToActive) {
        return;
    }
    if (auto* object = _objectToActivate.Get()) {
        object->SetActive(true);
    }
}
