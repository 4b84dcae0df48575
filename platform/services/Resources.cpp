#include "platform/services/Resources.h"

#include <algorithm>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

// A folder name stays inside the root when it is relative and never steps up.
bool StaysInside(std::string_view folder) {
    // System calls end a path at the first null byte, so the path opened would differ from the one
    // checked.
    if (folder.find('\0') != std::string_view::npos) {
        return false;
    }
    const fs::path path(folder);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return false;
    }
    // Whole parts are compared: "a/../b" is refused although it ends up inside, while "a..b" is
    // accepted.
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part == ".."; });
}

}  // namespace

Resources::Resources(fs::path root, Log& log) : _root(std::move(root)), _log(log) {}

std::vector<fs::path> ListJsonFiles(const fs::path& dir, std::error_code& ec) {
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Whatever stands under a .json name is listed, a folder, pipe, device or dangling link
        // too: its reader reports it, so an asset that is not there never shifts the ids of
        // those after it unseen.
        if (it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    // Byte order of the names: std::string compares as unsigned bytes, whatever the locale.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

std::vector<fs::path> Resources::List(std::string_view folder) const {
    if (!StaysInside(folder)) {
        _log.Warning("Resources: refused folder \"" + std::string(folder) +
                     "\", which leaves the resource root");
        return {};
    }
    std::error_code ignored;  // a missing folder is an empty one
    return ListJsonFiles(_root / fs::path(folder), ignored);
}

std::vector<ResourceFile> Resources::LoadAll(std::string_view folder) const {
    std::vector<ResourceFile> loaded;
    for (const fs::path& path : List(folder)) {
        const FileRead read = ReadFile(path);
        if (!read.Contents) {
            _log.Warning("Resources: skipped " + path.string() + ": " + read.Error);
            continue;
        }
        JsonParse json = ParseJson(*read.Contents);
        if (!json) {
            _log.Warning("Resources: skipped " + path.string() + ": " + json.Error);
            continue;
        }
        loaded.push_back({path.stem().string(), path, std::move(json.Value)});
    }
    return loaded;
}

}  // namespace bl
