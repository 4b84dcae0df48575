/*
 * Reduces a file, or the direct entries of a folder, to a text stamp; Get loads again when it
 * differs from the stored one.
 */
#include "platform/services/ContentCache.h"

#include <algorithm>
#include <vector>

namespace bl {

namespace {

void AddFile(std::string& out, const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    out += entry.path().filename().string();
    out += ':';
    out += std::to_string(entry.is_regular_file(ec) ? entry.file_size(ec) : 0);
    out += ':';
    // A successful call clears ec, so the check below concerns the write time alone, not an
    // earlier size error.
    auto time = entry.last_write_time(ec);
    out += std::to_string(ec ? 0 : static_cast<long long>(time.time_since_epoch().count()));
    out += '\n';
}

}  // namespace

std::string ContentCache::Stamp(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::directory_entry self(path, ec);
    if (ec || !self.exists(ec)) {
        return "missing";
    }
    std::string stamp;
    if (!self.is_directory(ec)) {
        AddFile(stamp, self);
        return stamp;
    }
    std::vector<std::filesystem::directory_entry> entries;
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
        entries.push_back(*it);
    }
    if (ec) {
        return "unreadable";
    }
    // Directory iteration has no fixed order; unsorted, an unchanged folder could yield a
    // different stamp and be loaded again.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        AddFile(stamp, entry);
    }
    return stamp;
}

}  // namespace bl
