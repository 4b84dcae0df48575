#pragma once
// One running game per data folder: the game holds an exclusive lock on "<dir>/bloblands.lock"
// (flock) for its whole life, so a second copy on the same folder cannot load the stores and
// later write its stale copy over the first one's progress. The lock belongs to the open file,
// so it ends with the process however it ends (kill -9 included): no stale lock is left behind.

#include <filesystem>
#include <memory>
#include <string>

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

private:
    explicit DataDirLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace bl
