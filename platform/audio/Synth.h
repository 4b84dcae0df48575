#pragma once
// Sounds made from a small JSON description instead of recordings (docs/sounds.md): tones
// of a simple wave with a pitch sweep and an attack/decay envelope, put one after another
// (`sequence`) or on top of each other (`mix`). The result is ordinary AudioSamples.

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "platform/audio/AudioDevice.h"

namespace bl {

class ContentCache;
class Log;

// The longest clip a description may make, in seconds.
inline constexpr double c_synth_max_seconds = 30;
// Most sound a clip may render in all, in voices of the longest clip (mixes and repeats count
// each part they play).
inline constexpr int c_synth_max_voices = 8;

class Synth {
public:
    // Renders the clip described by `json`, named `name`. A bad description (against the sound
    // schema, then what it cannot state) is reported on `log` as "<name>: <path of the field>:
    // <problem>", one line a problem, and gives a clip with no samples.
    static std::shared_ptr<const AudioSamples> Parse(const nlohmann::json& json,
                                                     std::string_view name, Log& log);
    // Reads and renders a sound file; the clip is named after the file.
    static std::shared_ptr<const AudioSamples> Load(const std::filesystem::path& path, Log& log);
    // The same, rendered once per run: later loads of an unchanged file share the first clip.
    static std::shared_ptr<const AudioSamples> Load(const std::filesystem::path& path, Log& log,
                                                    ContentCache& cache);
    // The frequency in Hz of a note name such as "A4" (440), "C#5" or "Bb3"; 0 when it is not one.
    static double NoteFrequency(std::string_view note);
};

}  // namespace bl
