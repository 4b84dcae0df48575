#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace bl {

namespace fs = std::filesystem;

namespace {

// Temporary files are "<target name><c_temp_infix>XXXXXX" in the target's folder.
constexpr std::string_view c_temp_infix = ".tmp-";

std::string ErrnoText(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    // Closes now and reports the result (a close can report a deferred write error).
    bool Close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

FileRead ReadFile(const fs::path& path, std::size_t maxBytes) {
    FileRead result;
    // O_NONBLOCK: opening a pipe with no writer must not wait for one.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        const int error = errno;
        // A file in place of its folder: there is no such file either.
        if (error == ENOENT || error == ENOTDIR) {
            result.Missing = true;
        } else {
            result.Error = ErrnoText("cannot open", error);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        const int error = errno;
        result.Error = ErrnoText("cannot inspect", error);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Error = "not a regular file";
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.TooLarge = true;
        result.Error = "larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            result.Error = ErrnoText("cannot read", error);
            return result;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same bound.
        if (contents.size() > maxBytes) {
            result.TooLarge = true;
            result.Error = "larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
    }
    result.Contents = std::move(contents);
    return result;
}

namespace {

// The file a write to `path` must replace: `path` itself, or the end of its chain of symbolic
// links (a relative link counts from the folder of the link).
fs::path WriteTarget(const fs::path& path) {
    constexpr int c_max_links = 40;  // as the kernel's own limit on a chain of links
    fs::path target = path;
    for (int i = 0; i < c_max_links; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) {
            return target;
        }
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            return target;
        }
        target = next.is_absolute() ? next : FolderOf(target) / next;
    }
    return target;
}

// Gives the file at `path` (when there is one) the name PreviousOf(path) as well. The older
// generation goes only by a rename, so a kill at any point leaves one of the two; a hard link
// copies nothing, and the file was flushed when it was written.
void KeepAsPrevious(const fs::path& path) {
    fs::path previous = path;
    previous += ".prev";
    std::string temp = previous.string();
    temp += c_temp_infix;
    temp += "XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        return;
    }
    fd.Close();
    // The name is this process's (the data folder is locked): free it for the link.
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) != 0) {
        return;
    }
    if (::rename(temp.c_str(), previous.c_str()) != 0) {
        ::unlink(temp.c_str());
    }
}

}  // namespace

fs::path PreviousOf(const fs::path& path) {
    fs::path target = WriteTarget(path);
    target += ".prev";
    return target;
}

bool IsDanglingLink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(fs::status(path, ec));
}

namespace {
FileReplacedHook g_fileReplaced = nullptr;
bool g_writesHeld = false;
std::atomic<bool> g_flushToDisk{true};
}  // namespace

void HoldWrites() {
    g_writesHeld = true;
}

bool WritesHeld() {
    return g_writesHeld;
}

void SetFlushToDisk(bool flush) {
    g_flushToDisk.store(flush, std::memory_order_relaxed);
}

void SetFileReplacedHook(FileReplacedHook hook) {
    g_fileReplaced = hook;
}

FileWrite WriteFileAtomically(const fs::path& link, std::string_view contents, KeepPrevious keep) {
    FileWrite result;
    if (g_writesHeld) {
        result.Error = "writes are held in this process";
        return result;
    }
    // Renaming over a link would replace the link by a plain file and leave the file it points
    // to stale: the file at the end of the links is the one replaced.
    const fs::path path = WriteTarget(link);
    const fs::path folder = FolderOf(path);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        result.Error = "cannot create folder " + folder.string() + ": " + ec.message();
        result.Errno = ec.value();
        return result;
    }
    std::string temp = (folder / path.filename()).string();
    temp += c_temp_infix;
    temp += "XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        result.Error = ErrnoText("cannot create temporary file " + temp, error);
        result.Errno = error;
        return result;
    }
    // mkostemp makes the file private (0600); give it the usual mode of a data file.
    ::fchmod(fd.Get(), 0644);
    auto fail = [&](const char* what) {
        const int error = errno;
        result.Error = ErrnoText(std::string(what) + " " + temp, error);
        result.Errno = error;
        ::unlink(temp.c_str());
        return result;
    };
    if (!WriteAll(fd.Get(), contents)) {
        return fail("cannot write");
    }
    const bool flush = g_flushToDisk.load(std::memory_order_relaxed);
    if (flush && ::fsync(fd.Get()) != 0) {
        return fail("cannot flush");
    }
    if (!fd.Close()) {
        return fail("cannot close");
    }
    if (keep == KeepPrevious::Yes) {
        KeepAsPrevious(path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("cannot rename into place");
    }
    // The rename is durable only once the folder entry is on disk. The new contents are in
    // place either way, so a failure here is not reported as a failed write.
    if (flush) {
        FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() >= 0) {
            ::fsync(dir.Get());
        }
    }
    if (g_fileReplaced) {
        g_fileReplaced();
    }
    result.Ok = true;
    return result;
}

FileWrite WriteOutputFile(const fs::path& path, std::string_view contents) {
    if (g_writesHeld) {
        return WriteFileAtomically(path, contents);
    }
    // A missing folder is not made for an output: the open below fails and names the file.
    struct stat info {};
    struct stat folder {};
    const bool replaceable = ::stat(path.c_str(), &info) != 0
                                 ? errno == ENOENT && ::stat(FolderOf(path).c_str(), &folder) == 0
                                 : S_ISREG(info.st_mode);
    if (replaceable) {
        return WriteFileAtomically(path, contents);
    }
    FileWrite result;
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    auto fail = [&](const char* what) {
        const int error = errno;
        result.Error = ErrnoText(std::string(what) + " " + path.string(), error);
        result.Errno = error;
        return result;
    };
    if (fd.Get() < 0) {
        return fail("cannot open");
    }
    if (!WriteAll(fd.Get(), contents)) {
        return fail("cannot write");
    }
    if (!fd.Close()) {
        return fail("cannot close");
    }
    result.Ok = true;
    return result;
}

void RemoveStaleTempFiles(const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(c_temp_infix);
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

std::optional<fs::path> MoveAside(const fs::path& path, std::string_view tag, std::string* error) {
    constexpr int c_max_tries = 10000;
    for (int n = 1; n <= c_max_tries; ++n) {
        const fs::path aside = path.string() + "." + std::string(tag) + "-" + std::to_string(n);
        // link() refuses an existing name, so an older aside copy is never replaced, even by a
        // racing process; rename() alone would overwrite it.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                const int unlinkError = errno;
                ::unlink(aside.c_str());
                if (error != nullptr) {
                    *error = ErrnoText("cannot remove " + path.string(), unlinkError);
                }
                return std::nullopt;
            }
            return aside;
        }
        const int linkError = errno;
        if (linkError == EEXIST) {
            continue;
        }
        // A file system without hard links (or a folder in place of the file): fall back to a
        // rename onto a name checked to be free.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) {
            continue;
        }
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        const int renameError = errno;
        if (error != nullptr) {
            *error =
                ErrnoText("cannot rename " + path.string() + " to " + aside.string(), renameError);
        }
        return std::nullopt;
    }
    if (error != nullptr) {
        *error = "no free name to keep " + path.string() + " aside";
    }
    return std::nullopt;
}

}  // namespace bl
