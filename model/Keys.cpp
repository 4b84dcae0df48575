/*
 * Builds the keys whose names depend on an argument; nothing is stored until the caller writes
 * through the returned key.
 */
#include "model/Keys.h"

namespace Keys {

PrefsKey<int> Upgrade(std::string_view upgradeCode) {
    return {std::string(upgradeCode) + "_Upgrade", 0};
}

KeyWithoutDefault<std::string, Store::prefs> LastTimeUse(std::string_view timerName) {
    return {"LAST_TIME_USE_" + std::string(timerName)};
}

PrefsKey<int> UnlockedBodes(int index) {
    return {"UnlockedBodes_" + std::to_string(index), 0};
}

}  // namespace Keys
