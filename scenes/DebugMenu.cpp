/*
 * Passes the debug button's click on to DevCommands with this component's engine.
 */
#include "scenes/DebugMenu.h"

#include "scenes/DevConsole.h"

void DebugMenu::OpenDebug() {
    DevCommands::ShowDebugAd(GetEngine());
}
