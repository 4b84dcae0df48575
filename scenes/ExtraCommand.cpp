/*
 * Hands this component to DevCommands as the registrant of the level and ad commands.
 */
#include "scenes/ExtraCommand.h"

#include "scenes/DevConsole.h"

void ExtraCommand::Start() {
    DevCommands::RegisterLevelAndAds(*this);
}
