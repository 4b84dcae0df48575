/*
 * Compares the stored level once, at Start; a later level change has no effect here.
 */
#include "scenes/OpenWithLevel.h"

#include "model/Keys.h"
#include "model/Level.h"

void OpenWithLevel::Start() {
    if (Level::Current(GetEngine()) != _levelToActive) {
        return;
    }
    if (auto* object = _objectToActivate.Get()) {
        object->SetActive(true);
    }
}
