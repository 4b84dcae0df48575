#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/services/ContentCache.h"
#include "platform/store/DataFile.h"

namespace bl {

namespace {

using nlohmann::json;

constexpr double c_min_frequency = 20, c_max_frequency = 20000;
constexpr int c_max_depth = 8;

constexpr std::string_view c_silent = "sound silent";
constexpr std::string_view c_schema = "sound.schema.json";

enum class Wave { Sine, Square, Triangle, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    double from = 440, to = 440;  // Hz at the start and at the end (a linear sweep)
    double duration = 0.1, attack = 0.005, decay = 0.05;  // seconds
    double volume = 1;
};

std::string Join(const std::string& path, const std::string& field) {
    return path.empty() ? field : path + "." + field;
}

// A frequency the schema let through: Hz, or a note name of its pattern, which may still lie
// below hearing ("C0").
double Frequency(const json& j, const std::string& field) {
    if (!j.is_string())
        return j.get<double>();
    double f = Synth::NoteFrequency(j.get<std::string>());
    if (f < c_min_frequency || f > c_max_frequency)
        throw FieldError{field, "is out of hearing"};
    return f;
}

// Renders into `out` starting at sample `at` (mixing with what is there); returns the end.
class Renderer {
public:
    // Keeps references to both arguments, so they must outlive the renderer.
    Renderer(std::vector<float>& out, std::size_t& work) : _out(out), _work(work) {}

    // `item` has passed the sound schema: one form, its fields of the right type and range.
    size_t Item(const json& item, const std::string& path, size_t at, int depth) {
        if (depth > c_max_depth)
            throw FieldError{path, "nests too deep"};
        if (item.contains("rest"))
            return Reserve(at, Samples(item["rest"].get<double>()));
        if (item.contains("wave"))
            return ToneAt(ReadTone(item, path), at);
        const double gain = item.value("volume", 1.0);
        const int repeat = static_cast<int>(item.value("repeat", 1.0));
        const bool isMix = item.contains("mix");
        const char* key = isMix ? "mix" : "sequence";
        const json& parts = item[key];
        // A nested clip is rendered on its own, then scaled by its volume and added in.
        std::vector<float> own;
        Renderer inner(own, _work);
        size_t end = 0;
        for (int r = 0; r < repeat; ++r) {
            size_t start = end;
            for (size_t i = 0; i < parts.size(); ++i) {
                std::string part = Join(path, key) + "[" + std::to_string(i) + "]";
                size_t partEnd = inner.Item(parts[i], part, isMix ? start : end, depth + 1);
                end = std::max(end, partEnd);
                if (!isMix)
                    end = partEnd;
            }
        }
        size_t last = Reserve(at, own.size());
        Spend(own.size());
        for (size_t i = 0; i < own.size(); ++i)
            _out[at + i] += static_cast<float>(own[i] * gain);
        return std::max(last, at + end);
    }

private:
    static size_t Samples(double seconds) {
        // Rounds to the nearest sample: the shortest tone, 0.001 s, is 44.1 and becomes 44.
        return static_cast<size_t>(std::llround(seconds * c_audio_rate));
    }

    // Every sample synthesised or mixed in counts against one budget for the whole clip: a
    // clip of legal length can still stack thousands of voices, or repeat nested mixes, and
    // stall the loading for minutes.
    void Spend(size_t samples) {
        _work += samples;
        if (_work > Samples(c_synth_max_seconds) * c_synth_max_voices) {
            std::ostringstream text;
            text << "is too large a mix: more than " << c_synth_max_voices << " voices of "
                 << c_synth_max_seconds << " s to render";
            throw FieldError{"clip", text.str()};
        }
    }

    size_t Reserve(size_t at, size_t count) {
        size_t end = at + count;
        if (end > Samples(c_synth_max_seconds)) {
            std::ostringstream text;
            text << "makes the clip longer than " << c_synth_max_seconds << " s";
            throw FieldError{"clip", text.str()};
        }
        if (_out.size() < end)
            _out.resize(end, 0.0f);
        return end;
    }

    static Tone ReadTone(const json& j, const std::string& path) {
        static constexpr std::pair<std::string_view, Wave> c_waves[] = {
            {"sine", Wave::Sine},
            {"square", Wave::Square},
            {"triangle", Wave::Triangle},
            {"noise", Wave::Noise}};
        Tone t;
        const std::string wave = j["wave"].get<std::string>();
        for (auto [name, w] : c_waves) {
            if (wave == name)
                t.wave = w;
        }
        t.from = Frequency(j["from"], Join(path, "from"));
        t.to = j.contains("to") ? Frequency(j["to"], Join(path, "to")) : t.from;
        t.duration = j["duration"].get<double>();
        t.attack = j.value("attack", t.attack);
        t.decay = j.value("decay", t.decay);
        t.volume = j.value("volume", t.volume);
        return t;
    }

    size_t ToneAt(const Tone& t, size_t at) {
        size_t count = Samples(t.duration);
        // Length and budget are both checked before the loop, so a refused tone costs no rendering
        // time.
        size_t end = Reserve(at, count);
        Spend(count);
        const double rate = c_audio_rate;
        // Attack and decay share the tone when they are longer than it together.
        double attack = t.attack, decay = t.decay;
        if (attack + decay > t.duration) {
            // Scales both by the same factor so that they exactly fill the tone: 0.1 s of attack
            // and 0.3 s of decay in a 0.1 s tone give k = 0.25, hence 0.025 s and 0.075 s.
            double k = t.duration / (attack + decay);
            attack *= k;
            decay *= k;
        }
        double phase = 0;  // in cycles
        // Noise is a fixed-seed generator held for one cycle of the tone's frequency, so a lower
        // frequency sounds rougher and every run sounds the same.
        std::uint32_t noise = 0x9E3779B9u;
        // Noise stays silent until the first cycle completes, about 100 samples at 440 Hz.
        double held = 0;
        for (size_t i = 0; i < count; ++i) {
            double time = static_cast<double>(i) / rate;
            // Dividing by count - 1 makes the last sample land exactly on `to`; a single sample
            // would divide by zero, so it stays at `from`.
            double progress =
                count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
            double frequency = t.from + (t.to - t.from) * progress;
            double value = 0;
            switch (t.wave) {
                case Wave::Sine:
                    value = std::sin(2 * std::numbers::pi * phase);
                    break;
                case Wave::Square:
                    value = phase < 0.5 ? 1 : -1;
                    break;
                case Wave::Triangle:
                    // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back to -1 at phase
                    // 1.
                    value = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                    break;
                case Wave::Noise:
                    value = held;
                    break;
            }
            // The level climbs from 0 during the attack, holds at 1, then falls towards 0 over the
            // decay. A time of 0 skips that ramp and its division.
            double envelope = 1;
            if (attack > 0 && time < attack)
                envelope = time / attack;
            double left = t.duration - time;
            if (decay > 0 && left < decay)
                envelope = std::min(envelope, std::max(left, 0.0) / decay);
            _out[at + i] += static_cast<float>(value * envelope * t.volume);
            // Adding up the phase step by step keeps the wave continuous while the frequency
            // sweeps; computing it from time and the current frequency would bend the pitch
            // wrongly.
            phase += frequency / rate;
            if (phase >= 1) {
                // The square and triangle formulas need a phase below 1, so whole cycles are
                // removed and only the remainder carries over.
                phase -= std::floor(phase);
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // Maps the 32-bit state to -1 … 1. The shifts and xors never turn a non-zero state
                // into zero, so the generator cannot get stuck.
                held = static_cast<double>(noise) / 2147483647.5 - 1;
            }
        }
        return end;
    }

    std::vector<float>& _out;
    std::size_t& _work;  // samples rendered so far, shared by the nested renderers
};

}  // namespace

// Accepts a capital letter, an optional # or b, and one octave digit. C5 is (5 - 4) × 12 + 0 - 9 =
// 3 semitones above A4, about 523.25 Hz.
double Synth::NoteFrequency(std::string_view note) {
    if (note.size() < 2)
        return 0;
    static constexpr int c_semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = note[0];
    if (letter < 'A' || letter > 'G')
        return 0;
    int semitone = c_semitones[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        // May go below the octave: Cb4 has semitone -1 and comes out as B3, which is the same
        // pitch.
        --semitone;
        ++i;
    }
    // Exactly one character must remain. For "C#" the length test fails first, so note[i] is not
    // read past the end.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9')
        return 0;
    int octave = note[i] - '0';
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

namespace {

std::shared_ptr<AudioSamples> Render(const nlohmann::json& json, std::string_view name, Log& log) {
    auto clip = std::make_shared<AudioSamples>();
    clip->name = std::string(name);
    // The schema states what a clip may hold; what it cannot state (a note below hearing, the
    // nesting, the length and the work of the whole mix) the renderer finds.
    const std::vector<DataFile::Problem> problems = DataFile::Problems(json, c_schema);
    for (const DataFile::Problem& p : problems) {
        DataFile::Report(log, LogLevel::Error, clip->name, p.Path == "(root)" ? "clip" : p.Path,
                         p.Text, c_silent);
    }
    if (!problems.empty())
        return clip;
    try {
        std::size_t work = 0;
        Renderer renderer(clip->samples, work);
        renderer.Item(json, "", 0, 0);
    } catch (const FieldError& e) {
        DataFile::Report(log, LogLevel::Error, clip->name, e, c_silent);
        clip->samples.clear();
        return clip;
    }
    // Parts played together may add up past full scale.
    for (float& s : clip->samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

}  // namespace

std::shared_ptr<const AudioSamples> Synth::Parse(const nlohmann::json& json, std::string_view name,
                                                 Log& log) {
    return Render(json, name, log);
}

std::shared_ptr<const AudioSamples> Synth::Load(const std::filesystem::path& path, Log& log,
                                                ContentCache& cache) {
    // Problems in the file are logged only when the cache runs this callback.
    return cache.Get<AudioSamples>(path, [&] { return Load(path, log); });
}

std::shared_ptr<const AudioSamples> Synth::Load(const std::filesystem::path& path, Log& log) {
    const JsonParse json = ReadJsonFile(path.string());
    // A file that cannot be read or parsed still gives a named, empty clip.
    if (!json) {
        log.Error(path.string() + ": " + json.Error);
        auto empty = std::make_shared<AudioSamples>();
        empty->name = path.stem().string();
        return empty;
    }
    // Rendered under the full path so that error messages identify the file, then renamed to the
    // bare file name without its extension.
    auto clip = Render(json.Value, path.string(), log);
    clip->name = path.stem().string();
    return clip;
}

}  // namespace bl
