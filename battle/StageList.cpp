/*
 * Parses a folder's stage files one at a time, only as far as a caller's index or count needs. At
 * and Count drive CheckNext, which reads one file through Read and records its index if it passes.
 * The cursor, the playable list and the one kept stage are mutable, so const calls advance them.
 */
#include "battle/StageList.h"

#include <utility>

#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/services/Resources.h"
#include "platform/store/DataFile.h"

StageList::StageList(std::filesystem::path dir, bl::Log& log) : _log(log) {
    std::error_code ec;
    _files = bl::ListJsonFiles(dir, ec);
    if (ec) {
        _files.clear();
        log.Error(dir.string() + ": cannot read the stage folder: " + ec.message());
    }
    // A path ending in a slash has an empty filename, so "data/stages/" and "data/stages" both
    // give "stages".
    _folder =
        dir.filename().empty() ? dir.parent_path().filename().string() : dir.filename().string();
}

std::shared_ptr<const StageData> StageList::Read(std::size_t file) const {
    const std::string name = _folder + "/" + _files[file].filename().string();
    bl::JsonParse json = bl::ReadJsonFile(_files[file].string());
    if (!json) {
        bl::DataFile::Report(_log, bl::LogLevel::Error, name, "(root)", json.Error,
                             "stage skipped");
        return nullptr;
    }
    std::optional<StageData> stage = ParseStage(std::move(json.Value), name, _log);
    return stage ? std::make_shared<const StageData>(std::move(*stage)) : nullptr;
}

bool StageList::CheckNext() const {
    if (_checked >= _files.size()) {
        return false;
    }
    // The cursor moves before the read, so a broken file is not checked again. With the second of
    // three files broken, _playable ends as {0, 2}.
    const std::size_t file = _checked++;
    if (std::shared_ptr<const StageData> stage = Read(file)) {
        _playable.push_back(file);
        // Kept: the stage checked last is most often the one about to be played.
        _keptIndex = _playable.size() - 1;
        _kept = std::move(stage);
    }
    // True even for a broken file: the loops of the callers must go on to the next one.
    return true;
}

bool StageList::HasAtLeast(std::size_t count) const {
    while (_playable.size() < count && CheckNext()) {
    }
    return _playable.size() >= count;
}

std::size_t StageList::Count() const {
    while (CheckNext()) {
    }
    return _playable.size();
}

std::shared_ptr<const StageData> StageList::At(std::size_t index) const {
    // SIZE_MAX + 1 would wrap to 0, and HasAtLeast(0) is true without reading a file.
    if (index == SIZE_MAX || !HasAtLeast(index + 1)) {
        return nullptr;
    }
    if (!_kept || _keptIndex != index) {
        // Read again: it passed its checks when first read, and the content cache makes a new
        // list once the folder's files change.
        _kept = Read(_playable[index]);
        _keptIndex = index;
    }
    return _kept;
}
