#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace bl {

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& dir,
                                         std::unique_ptr<DataDirLock>& lock, std::string& error) {
    const std::filesystem::path path = dir / c_file_name;
    // O_CLOEXEC: a program the game starts (the browser) must not inherit, and so outlive the
    // game with, the lock. O_NOFOLLOW: the lock file is ours, never a link to elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        // A read-only folder: an existing lock file still locks when opened for reading.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EINTR) {
            continue;
        }
        ::close(fd);
        if (why == EWOULDBLOCK) {
            return Result::Busy;
        }
        error = "cannot lock " + path.string() + ": " + std::strerror(why);
        return Result::Failed;
    }
    lock.reset(new DataDirLock(fd, path));
    return Result::Locked;
}

DataDirLock::~DataDirLock() {
    ::close(_fd);
}

bool DataDirLock::StillHeld() {
    if (_lost) {
        return false;
    }
    struct stat held {};
    struct stat found {};
    if (::fstat(_fd, &held) != 0) {
        _lostBecause = std::string("the lock cannot be checked: ") + std::strerror(errno);
    } else if (::lstat(_path.c_str(), &found) != 0) {
        _lostBecause = _path.string() + " was removed";
    } else if (!S_ISREG(found.st_mode)) {
        _lostBecause = _path.string() + " was replaced by something that is not a plain file";
    } else if (found.st_dev != held.st_dev || found.st_ino != held.st_ino) {
        _lostBecause = _path.string() + " was replaced by another file";
    } else {
        return true;
    }
    _lost = true;
    return false;
}

}  // namespace bl
