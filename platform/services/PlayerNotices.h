#pragma once
// Short messages for the player about their progress (a store that could not be read, a disk
// that takes no saves), posted by the services and shown once on screen by the game. The same
// text is posted once per run however often the problem repeats.

#include <string>
#include <vector>

namespace bl {

class PlayerNotices {
public:
    // Queues `text` unless the same text was posted before in this run.
    void Post(const std::string& text);
    // The queued notices, oldest first; each is handed out once.
    std::vector<std::string> Take();
    bool HasPending() const { return !_pending.empty(); }

private:
    std::vector<std::string> _pending;
    std::vector<std::string> _posted;
};

}  // namespace bl
