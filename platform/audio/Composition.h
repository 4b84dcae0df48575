#pragma once
// Composition: a piece of music written as data (docs/music.md): tempo, key and mode, the
// instruments, the parts that play them (a line of notes, held or struck chords, an arpeggio or
// bass figure over the chords, a drum pattern), sections of chords and lines, and the form that
// strings the sections together. Render turns the score into samples with a few oscillators, a
// plucked string, a small drum kit and a room's reverb; the samples loop without a seam.
//
// Load and Parse run on the main thread (they report on the log); Render reads nothing but the
// piece, so it may run on a worker thread (platform/audio/MusicLibrary.h does).

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace bl {

class Log;

// The loudest sample of a rendered piece; a player's volume and the mix's headroom come on top.
inline constexpr float c_music_peak = 0.7f;
// The longest piece, in seconds, and the most notes one may hold: bounds on the render's cost.
inline constexpr double c_music_max_seconds = 300;
inline constexpr std::size_t c_music_max_notes = 40000;

class Composition {
public:
    enum class Wave { Sine, Triangle, Square, Saw, Pluck, Kick, Snare, Hat, Shaker, Clap };

    struct Instrument {
        Wave wave = Wave::Sine;
        // Strengths of the harmonics 1, 2, 3 … of a sine (an organ, a bell); empty: the wave alone.
        std::vector<double> partials;
        double attack = 0.01, decay = 0.3, sustain = 0.6, release = 0.2;  // seconds; a level
        double detune = 0;  // cents of a second voice beside the first (a chorus)
        double vibratoDepth = 0, vibratoRate = 5;  // semitones, Hz
        double lowpass = 0;  // Hz of a gentle low-pass; 0 leaves the sound open
        double volume = 1;
    };

    // One note of the score, in seconds from the start of the piece.
    struct Note {
        double start = 0, length = 0;
        double frequency = 0;  // Hz; unused by the drums
        double velocity = 1;
        double reverb = 0;  // share sent to the room
        std::size_t instrument = 0;
    };

    // Reads and checks the composition file (its schema, then the notation). Every problem is
    // reported as "<name>: <path>: <problem>; …"; a piece whose score cannot be read is not
    // played (nullopt).
    static std::optional<Composition> Load(const std::filesystem::path& path, Log& log);
    static std::optional<Composition> Parse(const nlohmann::json& json, const std::string& name,
                                            Log& log);

    // Seconds before the piece repeats (the form's length).
    double Seconds() const { return _seconds; }
    const std::vector<Note>& Notes() const { return _notes; }
    const std::vector<Instrument>& Instruments() const { return _instruments; }

    // The piece as mono samples at c_audio_rate, c_music_peak at its loudest. The room's echo
    // of the last bars is laid over the first ones, so that the samples loop without a seam.
    // Once `cancel` is set the render stops soon, with no samples (a program closing).
    AudioSamples Render(std::string name, const std::atomic<bool>* cancel = nullptr) const;

private:
    std::vector<Instrument> _instruments;
    std::vector<Note> _notes;
    double _seconds = 0;
    double _room = 0.7, _reverbMix = 0.25;
};

}  // namespace bl
