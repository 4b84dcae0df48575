/*
 * Keeps two lists: one remembers each text posted, to stop repeats, and the other holds those
 * waiting; taking empties only the second.
 */
#include "platform/services/PlayerNotices.h"

#include <algorithm>
#include <utility>

namespace bl {

void PlayerNotices::Post(const std::string& text) {
    if (std::find(_posted.begin(), _posted.end(), text) != _posted.end()) {
        return;
    }
    _posted.push_back(text);
    _pending.push_back(text);
}

std::vector<std::string> PlayerNotices::Take() {
    return std::exchange(_pending, {});
}

}  // namespace bl
