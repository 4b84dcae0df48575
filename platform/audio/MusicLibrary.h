#pragma once
// MusicLibrary: the pieces of data/music/ rendered on worker threads, once per process. The
// first ask reads and checks the piece (on the asking thread, which hears of its problems) and
// starts its render; later asks of the unchanged file share it. The pieces asked for last are
// kept, the older ones let go (a rendered piece is megabytes of samples).

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace bl {

class Log;

class MusicLibrary {
public:
    using Clip = std::shared_ptr<const AudioSamples>;
    static constexpr std::size_t c_kept = 3;

    // The render of `path`: ready at once when it was rendered before; empty (nullptr) when the
    // piece cannot be read or played.
    static std::shared_future<Clip> Request(const std::filesystem::path& path, Log& log);
    // Lets every kept piece go (waiting for renders under way).
    static void Clear();
};

}  // namespace bl
