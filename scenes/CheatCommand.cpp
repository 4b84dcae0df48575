/*
 * Hands this component to DevCommands as the registrant of the "money" command.
 */
#include "scenes/CheatCommand.h"

#include "scenes/DevConsole.h"

void CheatCommand::Start() {
    DevCommands::RegisterMoney(*this);
}
