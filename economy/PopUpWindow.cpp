/*
 * Passes the end of a pop-up's interaction to the gift track.
 */
#include "economy/PopUpWindow.h"

#include "economy/GiftMenu.h"

void PopUpWindow::DoneInteractWithPopUp() {
    GiftMenu::InteractWithPopUp(GetEngine());
}
