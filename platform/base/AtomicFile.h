#pragma once
// Whole-file reads and crash-safe whole-file writes for the stores: a write goes to a
// temporary file beside the target, is flushed to disk and renamed over the target, so the
// target always holds either the old or the new contents, never a torn mix.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bl {

struct FileRead {
    std::optional<std::string> Contents;  // the file's bytes, when it was read
    bool Missing = false;                 // true when there is no such file (not a failure)
    bool TooLarge = false;                // a regular file larger than the bound of the read
    std::string Error;                    // why the read failed; empty when read or missing
};

// The most a store file may hold; the game's own stores stay far below it.
inline constexpr std::size_t c_max_store_bytes = 8u << 20;

struct FileWrite {
    bool Ok = false;    // true when the target now holds the new contents
    std::string Error;  // why the write failed
    int Errno = 0;      // the system's error number of the failure, when there was one
    explicit operator bool() const { return Ok; }
};

// A process that must leave the disk as it found it (a forked copy of a battle playing one of
// its possible futures) holds every write: from then on the whole-file writes, the analytics
// logs and the trace write nothing and say so only through their results. There is no undo.
void HoldWrites();
bool WritesHeld();

// Reads a whole regular file of at most `maxBytes`. Anything else in its place (a folder, a
// pipe, a device such as /dev/zero) is refused with an error without being read, so a read
// can neither block nor grow without end.
FileRead ReadFile(const std::filesystem::path& path, std::size_t maxBytes = c_max_store_bytes);
// Whether a replace keeps the file it replaces as the previous generation (PreviousOf).
enum class KeepPrevious { No, Yes };

// Replaces `path` with `contents` atomically (temp file, fsync, rename, fsync of the folder;
// the fsyncs only while SetFlushToDisk is on);
// creates the folder if missing. On failure the old file is untouched. When `path` is a
// symbolic link the file it points to is replaced (beside it), and the link stays a link. With
// KeepPrevious::Yes the file replaced becomes PreviousOf(path) (a second name of the same file,
// so nothing is copied); a file system that cannot do that keeps the older one.
FileWrite WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                              KeepPrevious keep = KeepPrevious::No);
// Where a replace of `path` keeps the previous generation: "<file>.prev" beside the file that
// is replaced (the end of `path`'s links).
std::filesystem::path PreviousOf(const std::filesystem::path& path);
// Whether `path` is a symbolic link (or a chain of them) that ends at nothing.
bool IsDanglingLink(const std::filesystem::path& path);
// Writes an output the user named (a screenshot): a regular file, or none yet, is replaced
// atomically as a store is, so a failed write leaves no empty or cut file; anything else (a
// device, a pipe) is written over itself, checking every write and the close.
FileWrite WriteOutputFile(const std::filesystem::path& path, std::string_view contents);
// Whether a replace is flushed to the disk (the file and its folder entry) before it counts as
// done; on unless turned off. A process whose data folder is thrown away when it ends (the
// balance simulator's games, whose saves are never read again) turns it off: a crash then may
// lose the latest saves, never tear one, since the rename stays the last step.
void SetFlushToDisk(bool flush);
// Called after every whole-file replace that succeeded. The browser build copies the data
// folder to the browser's persistent storage then, so a save is kept as soon as it is made;
// none by default.
using FileReplacedHook = void (*)();
void SetFileReplacedHook(FileReplacedHook hook);
// Removes temporary files left beside `path` by writes that died before their rename.
void RemoveStaleTempFiles(const std::filesystem::path& path);
// Renames `path` to "<path>.<tag>-N" with the least N that names no existing file; the
// new name, or nullopt (with `error` set) when it could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::string_view tag, std::string* error);

}  // namespace bl
