#pragma once
// StageList: the playable stages of a stage folder in level order, read only as far as they are
// asked for. The list is the folder's *.json files in file-name order that parse and pass their
// checks (ParseStage); a broken file is reported, naming its file and field, and skipped, which
// moves every later stage one level down. So the stage at index i needs the files before it
// checked, but none after it: starting level 15 reads sixteen files, not the whole folder. Only
// the stage last asked for is kept parsed; the others are kept as their file names.
//
// Shared through the content cache (ContentStages) by the menu and the stage scene; a const list
// still reads on demand. Main thread only.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/StageData.h"

namespace bl {
class Log;
}

class StageList {
public:
    // Lists the folder's files (an unreadable folder is an error, and the list is empty).
    StageList(std::filesystem::path dir, bl::Log& log);

    // The playable stage at `index`, or null past the last one.
    std::shared_ptr<const StageData> At(std::size_t index) const;
    // Whether at least `count` stages are playable.
    bool HasAtLeast(std::size_t count) const;
    // How many stages are playable (checks every file).
    std::size_t Count() const;

private:
    // Checks the next unchecked file; false when none is left.
    bool CheckNext() const;
    std::shared_ptr<const StageData> Read(std::size_t file) const;

    bl::Log& _log;
    std::string _folder;  // how messages name the folder: "stages"
    std::vector<std::filesystem::path> _files;
    mutable std::size_t _checked = 0;            // files checked so far, in order
    mutable std::vector<std::size_t> _playable;  // indices into _files
    mutable std::size_t _keptIndex = 0;
    mutable std::shared_ptr<const StageData> _kept;  // the stage last asked for
};
