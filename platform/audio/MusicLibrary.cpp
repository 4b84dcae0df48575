#include "platform/audio/MusicLibrary.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/audio/Composition.h"
#include "platform/base/Log.h"

namespace bl {

namespace {

struct Entry {
    std::string key;  // the path, its size and its write time
    std::shared_future<MusicLibrary::Clip> clip;
};

// The kept pieces, oldest ask first. A program that closes while a piece renders tells the
// render to stop, rather than waiting the better part of a second for music no one will hear.
struct Library {
    std::atomic<bool> closing{false};
    std::vector<Entry> entries;
    ~Library() {
        closing = true;
        entries.clear();
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::string Key(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    auto time = std::filesystem::last_write_time(path, error);
    return path.lexically_normal().string() + "|" + std::to_string(error ? 0 : size) + "|" +
           std::to_string(error ? 0 : static_cast<long long>(time.time_since_epoch().count()));
}

}  // namespace

std::shared_future<MusicLibrary::Clip> MusicLibrary::Request(const std::filesystem::path& path,
                                                             Log& log) {
    Library& library = TheLibrary();
    auto& entries = library.entries;
    const std::string key = Key(path);
    auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (found != entries.end()) {
        Entry entry = std::move(*found);
        entries.erase(found);
        entries.push_back(std::move(entry));
        return entries.back().clip;
    }
    std::shared_future<Clip> clip;
    if (std::optional<Composition> piece = Composition::Load(path, log)) {
        auto render = [piece = std::move(*piece), name = path.filename().string(),
                       closing = &library.closing] {
            return Clip(std::make_shared<const AudioSamples>(piece.Render(name, closing)));
        };
        try {
            clip = std::async(std::launch::async, render).share();
        } catch (const std::system_error&) {
            // No thread to be had: the piece is rendered here and now, late rather than never.
            log.Warning(path.filename().string() + ": no worker thread; the music renders now");
            std::promise<Clip> now;
            now.set_value(render());
            clip = now.get_future().share();
        }
    } else {
        std::promise<Clip> none;
        none.set_value(nullptr);
        clip = none.get_future().share();
    }
    entries.push_back({key, clip});
    if (entries.size() > c_kept) {
        entries.erase(entries.begin());
    }
    return clip;
}

void MusicLibrary::Clear() {
    TheLibrary().entries.clear();
}

}  // namespace bl
