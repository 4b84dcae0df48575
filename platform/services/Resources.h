#pragma once
// The game's resource folders (data/Resources): every JSON asset of a folder, in file-name
// order, so that an asset's position in the list (a skin id, say) is the same on every machine.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace bl {

struct ResourceFile {
    std::string Name;            // the file name without ".json"
    std::filesystem::path Path;  // where it was read from
    nlohmann::json Json;         // its parsed contents
};

// The .json entries directly in `dir` (anything under such a name, for its reader to refuse
// when it is not a regular file), sorted by file name in byte order (the same on every
// machine). `error` tells why a folder could not be read (the files read so far are kept).
std::vector<std::filesystem::path> ListJsonFiles(const std::filesystem::path& dir,
                                                 std::error_code& error);

class Resources {
public:
    Resources(std::filesystem::path root, Log& log);

    // The .json files directly in `folder` (such as "Skins/Hats/"), sorted by file name in byte
    // order. Empty for a missing folder; refused (empty, warning) for a folder outside the root.
    std::vector<std::filesystem::path> List(std::string_view folder) const;
    // The files of List(folder), parsed; a file that does not parse is reported and skipped.
    std::vector<ResourceFile> LoadAll(std::string_view folder) const;
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
    Log& _log;
};

}  // namespace bl
