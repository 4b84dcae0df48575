#pragma once
// One running game per data folder: the game holds an exclusive lock on "<dir>/bloblands.lock"
// (flock) for its whole life, so a second copy on the same folder cannot load the stores and
// later write its stale copy over the first one's progress. The lock belongs to the open file,
// so it ends with the process however it ends (kill -9 included): no stale lock is left behind.
// Without the lock the game does not start.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace bl {

class DataDirLock {
public:
    static constexpr const char* c_file_name = "bloblands.lock";

    enum class Result { Locked, Busy, Failed };

    // Takes the lock of `dir` (which must exist). Busy: another process holds it. Failed: the
    // lock file could not be opened or locked (`error` says why).
    static Result Acquire(const std::filesystem::path& dir, std::unique_ptr<DataDirLock>& lock,
                          std::string& error);

    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Whether the lock still guards the folder: the lock file in its place is still the one
    // this copy locked. A lock file deleted or replaced while the game runs (a folder, a link,
    // another file) lets another copy in; from then on this copy must write nothing, and the
    // answer stays false for good; LostBecause says what was found.
    bool StillHeld();
    const std::string& LostBecause() const { return _lostBecause; }

private:
    DataDirLock(int fd, std::filesystem::path path) : _fd(fd), _path(std::move(path)) {}
    int _fd;
    std::filesystem::path _path;
    bool _lost = false;
    std::string _lostBecause;
};

}  // namespace bl
