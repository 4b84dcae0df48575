#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    lock.reset(new DataDirLock(fd));
    return Result::Locked;
}

DataDirLock::~DataDirLock() {
    ::close(_fd);
}

}  // namespace bl
