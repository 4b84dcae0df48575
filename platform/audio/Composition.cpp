/*
 * Turns a JSON score into a list of timed notes, and that list into samples that loop.
 * Composition::Parse reads settings, instruments and parts, then walks the form section by
 * section; the text readers turn chords, lines and figures into scale degrees, and Scale::Midi
 * turns those into pitches. A fault they find is thrown as a ScoreError and caught in Parse, so a
 * piece is taken whole or not at all. Composition::Render has each note made by the tone, pluck or
 * drum renderer, sends a share of it through Room, folds the ringing end onto the start and levels
 * the result.
 */
#include "platform/audio/Composition.h"

// [SECTIONS] reading the score (keys, modes, notation) · the instruments' voices · the room ·
// rendering the whole piece

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/store/DataFile.h"

namespace bl {

namespace {

using nlohmann::json;

constexpr std::string_view c_schema = "music.schema.json";
// Handed over with every report made here, since one fault is enough to refuse the whole piece.
constexpr std::string_view c_not_played = "the piece is not played";
constexpr double c_tail_seconds = 3;  // the room's echo after the last note

// ---------------------------------------------------------------- reading the score

struct ScoreError {
    // `path` says where in the score the fault lies, such as "parts[2].name", and `problem` what
    // is wrong there. The readers throw it from any depth and Parse alone catches it, so they need
    // no error returns.
    std::string path, problem;
};

// Semitones of the seven degrees of each mode above its tonic.
const std::map<std::string, std::array<int, 7>, std::less<>> c_modes{
    {"major", {0, 2, 4, 5, 7, 9, 11}},         {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"harmonicMinor", {0, 2, 3, 5, 7, 8, 11}}, {"dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},    {"lydian", {0, 2, 4, 6, 7, 9, 11}},
};

// A name missing here makes at() throw std::out_of_range, which Parse catches and reports; the
// same goes for the modes above.
const std::map<std::string, Composition::Wave, std::less<>> c_waves{
    {"sine", Composition::Wave::Sine},     {"triangle", Composition::Wave::Triangle},
    {"square", Composition::Wave::Square}, {"saw", Composition::Wave::Saw},
    {"pluck", Composition::Wave::Pluck},   {"kick", Composition::Wave::Kick},
    {"snare", Composition::Wave::Snare},   {"hat", Composition::Wave::Hat},
    {"shaker", Composition::Wave::Shaker}, {"clap", Composition::Wave::Clap},
};

// Semitones of a key's tonic above C, or -1.
int KeyOffset(std::string_view key) {
    // Indexed by letter from A, so it starts at 9: A lies nine semitones above C.
    static constexpr std::array<int, 7> c_letters{9, 11, 0, 2, 4, 5, 7};  // A … G
    if (key.empty() || key.size() > 2 || key[0] < 'A' || key[0] > 'G') {
        return -1;
    }
    int semis = c_letters[static_cast<std::size_t>(key[0] - 'A')];
    if (key.size() == 2) {
        if (key[1] != '#' && key[1] != 'b') {
            return -1;
        }
        semis += key[1] == '#' ? 1 : -1;
    }
    // The 12 added keeps a flat below C from going negative: "Cb" gives 0 - 1 + 12 = 11, the same
    // as B, and "B#" gives 24 % 12 = 0.
    return (semis + 12) % 12;
}

// The key and mode a section is played in.
struct Scale {
    int tonic = 0;  // semitones above C
    // Semitones above the tonic, one row of c_modes; all zero until Parse fills it in.
    std::array<int, 7> steps{};

    // The MIDI number of scale degree `degree` (1 the tonic; 8 the tonic an octave up; 0 and
    // below count down) in `octave` (4: the octave of middle C), raised by `accidental`.
    int Midi(int degree, int octave, int accidental) const {
        int index = degree - 1;
        // This division must round down, but C++ rounds toward zero, so negative indexes are done
        // by hand: degree 0 has index -1, giving octaves -1 and within 6, the seventh degree one
        // octave lower. `within` thus stays in 0 to 6 and can index `steps`.
        int octaves = index >= 0 ? index / 7 : -((-index + 6) / 7);
        int within = index - octaves * 7;
        // Octave 4 starts at 12 * 5 = 60, middle C. In C major, degree 10 has index 9, so one
        // octave up and `within` 2: 72 + 4 = 76.
        return 12 * (octave + 1 + octaves) + tonic + steps[static_cast<std::size_t>(within)] +
               accidental;
    }
};

double Frequency(int midi) {
    // Equal temperament around MIDI 69 at 440 Hz: 12 semitones double the result, so 57 gives 220
    // and 60 about 261.6.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One token of a line or a figure: "5", "#4'", "b7,:0.5", "r:2", ".".
struct Token {
    bool rest = false;
    // 1 to 24 for a note; stays 0 for a rest.
    int degree = 0;
    int accidental = 0;
    int octave = 0;    // ' up, , down
    double beats = 0;  // 0: the default length
};

// Reads the length after a ":"; `token` is the whole word and serves only the message. The result
// is never 0, so it cannot be mistaken for the 0 in a Token that means no length was given.
double Beats(std::string_view text, const std::string& path, std::string_view token) {
    double value = 0;
    std::string copy(text);
    std::istringstream in(copy);
    in >> value;
    // The eof test refuses trailing text: "2x" reads as 2 but leaves the x behind. Empty text
    // fails the read itself, and 64 beats is the longest length taken.
    if (!in || !in.eof() || !std::isfinite(value) || value <= 0 || value > 64) {
        throw ScoreError{path, "\"" + std::string(token) +
                                   "\" has no length in beats (a number above 0 after \":\")"};
    }
    return value;
}

// Reads a token; `restMarks` are the characters that mean a rest.
Token ReadToken(std::string_view token, std::string_view restMarks, const std::string& path) {
    Token t;
    std::string_view body = token;
    // The length is cut off first, so that "r:2" leaves the one-character body "r" and still
    // counts as a rest.
    if (auto colon = token.find(':'); colon != std::string_view::npos) {
        t.beats = Beats(token.substr(colon + 1), path, token);
        body = token.substr(0, colon);
    }
    if (body.size() == 1 && restMarks.find(body[0]) != std::string_view::npos) {
        t.rest = true;
        return t;
    }
    std::size_t i = 0;
    // The accidental stands before the degree and the octave marks after it: "b7,:0.5" gives
    // accidental -1, degree 7, octave -1 and beats 0.5.
    if (i < body.size() && (body[i] == '#' || body[i] == 'b')) {
        t.accidental = body[i] == '#' ? 1 : -1;
        ++i;
    }
    std::size_t digits = i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
        t.degree = t.degree * 10 + (body[i] - '0');
        ++i;
        // Stopping past 99 keeps a long run of digits from overflowing the int; the range test
        // below then refuses it.
        if (t.degree > 99) {
            break;
        }
    }
    // `i == digits` means that no digit was read, as in "#" alone.
    if (i == digits || t.degree < 1 || t.degree > 24) {
        throw ScoreError{path, "\"" + std::string(token) +
                                   "\" is not a note (a degree from 1 to 24, like 5, #4, 3' or "
                                   "6,:2) nor a rest"};
    }
    for (; i < body.size(); ++i) {
        // Marks add up: "5''" lies two octaves up, and "5'," is back where it began.
        if (body[i] == '\'') {
            ++t.octave;
        } else if (body[i] == ',') {
            --t.octave;
        } else {
            throw ScoreError{path, "\"" + std::string(token) + "\" is not a note nor a rest"};
        }
    }
    return t;
}

// Splits at blanks, newlines and tabs; runs of them give no empty words. The words are views into
// `text`, which must outlive them. A bar line is a word only when blanks set it apart: "7|" stays
// one word, and the note readers refuse it.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\t') {
            ++i;
        }
        if (i > start) {
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

struct Chord {
    double start = 0, beats = 0;  // in beats from the section's start
    int root = 1;                 // scale degree
    bool seventh = false;
};

// "1 6 4 5:2 57:2": a degree (1 to 7), "7" after it for a seventh chord, and its length in
// beats after ":" (a whole bar when left out).
std::vector<Chord> ReadChords(std::string_view text, int beatsPerBar, const std::string& path) {
    std::vector<Chord> chords;
    double at = 0;
    for (std::string_view word : Words(text)) {
        // Bar lines in a row of chords are skipped without a check, unlike in ReadLine, where each
        // one closes a bar.
        if (word == "|") {
            continue;
        }
        Chord c;
        std::string_view body = word;
        // A chord without a length lasts a bar, whatever the one before it lasted.
        c.beats = beatsPerBar;
        if (auto colon = word.find(':'); colon != std::string_view::npos) {
            c.beats = Beats(word.substr(colon + 1), path, word);
            body = word.substr(0, colon);
        }
        // The second character can only be the 7 of a seventh chord: "57" is degree 5 with a
        // seventh, "7" is degree 7 without one, and "77" is degree 7 with one.
        if (body.empty() || body.size() > 2 || body[0] < '1' || body[0] > '7' ||
            (body.size() == 2 && body[1] != '7')) {
            throw ScoreError{path, "\"" + std::string(word) +
                                       "\" is not a chord (a degree from 1 to 7, a 7 after it "
                                       "for a seventh chord, like 5 or 27:2)"};
        }
        c.root = body[0] - '0';
        c.seventh = body.size() == 2;
        // Chords follow each other without gaps: with 4 beats to the bar, "1 6 4 5:2 57:2" starts
        // them at 0, 4, 8, 12 and 14, and `at` ends at 16.
        c.start = at;
        at += c.beats;
        chords.push_back(c);
    }
    // Parse takes back() of the result, which it may do because an empty list never gets out of
    // here.
    if (chords.empty()) {
        throw ScoreError{path, "holds no chord"};
    }
    return chords;
}

// A line of notes, bar by bar ("3 5 1' 7 | 6:2 5:2"): each bar must fill beatsPerBar.
std::vector<Token> ReadLine(std::string_view text, int beatsPerBar, const std::string& path) {
    std::vector<Token> notes;
    // `last` is the length that a note without one takes over; until a length is given, that is
    // one beat.
    double inBar = 0, last = 1;
    int bar = 1;
    auto closeBar = [&] {
        // Beats are sums of fractions in floating point, so a bar counts as full within a small
        // tolerance.
        if (std::abs(inBar - beatsPerBar) > 1e-6) {
            std::ostringstream why;
            why << "bar " << bar << " holds " << inBar << " beats, not " << beatsPerBar;
            throw ScoreError{path, why.str()};
        }
        inBar = 0;
        ++bar;
    };
    for (std::string_view word : Words(text)) {
        // A bar is closed at each bar line and once more after the last word, so a line that
        // begins or ends with "|" has an empty bar there and is refused.
        if (word == "|") {
            closeBar();
            continue;
        }
        Token t = ReadToken(word, "r", path);
        if (t.beats == 0) {
            t.beats = last;
        }
        // Rests pass their length on too, and it carries over bar lines. In "3:2 5 | 6 r" all four
        // words last two beats.
        last = t.beats;
        inBar += t.beats;
        notes.push_back(t);
    }
    if (notes.empty()) {
        throw ScoreError{path, "holds no note"};
    }
    closeBar();
    return notes;
}

// How a part finds its notes: from its own written line, from the section's chords, from a figure
// laid over those chords, or from a pattern of drum letters.
enum class Play { Line, Chords, Arpeggio, Drums };

// One player of the piece, as read from "parts"; the sections refer to it by `name`.
struct Part {
    std::string name;
    Play play = Play::Line;
    // Index into the piece's instruments. For drums it stays 0 and `kit` is used instead.
    std::size_t instrument = 0;
    int octave = 4;
    // `gate` is the share of a note's written length for which it is held; `step` is the length in
    // beats of a drum step, or of a figure's note that names none.
    double volume = 0.5, reverb = 0.25, gate = 0.95, step = 0.5;
    std::string pattern;
    std::map<char, std::size_t> kit;  // drum letter → instrument
};

// ---------------------------------------------------------------- the instruments' voices

constexpr int c_table_size = 4096;

// The one entry beyond c_table_size lets Sine read table[i + 1] for the last i. The table is built
// on the first call and shared from then on; the language has it built once even when several
// threads make that first call together.
const std::array<float, c_table_size + 1>& SineTable() {
    static const std::array<float, c_table_size + 1> table = [] {
        std::array<float, c_table_size + 1> t{};
        for (int i = 0; i <= c_table_size; ++i) {
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2 * std::numbers::pi * i / c_table_size));
        }
        return t;
    }();
    return table;
}

// sin(2π phase) for phase in [0, 1).
float Sine(double phase) {
    const auto& table = SineTable();
    double at = phase * c_table_size;
    auto i = static_cast<std::size_t>(at);
    // Wrap can round a tiny negative phase up to exactly 1.0, which would give i = 4096 and a read
    // past the end at i + 1. With i held at 4095, the remainder f becomes 1 and the result is the
    // last entry.
    if (i >= static_cast<std::size_t>(c_table_size)) {
        i = c_table_size - 1;
    }
    float f = static_cast<float>(at - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}

// The step correction that keeps a square's and a saw's jumps from aliasing.
double PolyBlep(double t, double dt) {
    // `t` is the phase and `dt` the phase step per sample, so only samples within one step of the
    // jump are changed. Just after the jump the result climbs from -1 to 0, just before it from 0
    // to 1. A saw that would leap from 1 to -1 thus meets at 0 from both sides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Brings a phase back into one turn. floor rounds down below 0 as well, so -0.25 gives 0.75.
double Wrap(double phase) {
    return phase - std::floor(phase);
}

// A small deterministic noise source (the same piece sounds the same every run).
class Noise {
public:
    explicit Noise(std::uint64_t seed)
        : _state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    // Returns a value from -1 up to, but not including, 1: the top 24 bits of the state divided by
    // 2^23 give 0 to just under 2. The high bits are taken because the low bits of such a
    // generator repeat after short periods.
    float Next() {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(static_cast<double>(_state >> 40) / static_cast<double>(1 << 23) -
                                  1);
    }

private:
    std::uint64_t _state;
};

// The envelope level `t` seconds into a note held for `held` seconds.
double Envelope(const Composition::Instrument& in, double t, double held) {
    auto level = [&](double at) {
        // With an attack of 0 this test fails for every `at` from 0 up, so the division never sees
        // a zero.
        if (at < in.attack) {
            return at / in.attack;
        }
        double d = at - in.attack;
        if (in.decay <= 0) {
            return in.sustain;
        }
        // Falls from 1 toward the sustain level and comes close to it rather than arriving: after
        // `decay` seconds exp(-4), about 2% of the way, is left.
        return in.sustain + (1 - in.sustain) * std::exp(-4.0 * d / in.decay);
    };
    if (t < held) {
        return level(t);
    }
    if (in.release <= 0) {
        return 0;
    }
    double r = (t - held) / in.release;
    // The release starts from the level the note had when it was let go, even in mid-attack, so
    // there is no jump. The square makes the fade quick at first: halfway through, a quarter of
    // that level is left.
    return r >= 1 ? 0 : level(held) * (1 - r) * (1 - r);
}

// Adds one pitched note to `out` from sample `from`.
void RenderTone(const Composition::Instrument& in, const Composition::Note& note, double gain,
                std::vector<float>& out, std::size_t from) {
    const double rate = c_audio_rate;
    const double held = note.length;
    // Taking off the smaller of the two keeps the unsigned difference from wrapping round when
    // `from` lies past the end; `count` is then 0. Otherwise the note runs for its held time and
    // its release, or to the end of `out`.
    const std::size_t count =
        std::min(out.size() - std::min(out.size(), from),
                 static_cast<std::size_t>((held + std::max(in.release, 0.0)) * rate) + 1);
    // Cents to a ratio: 1200 make an octave, so 1200 gives 2 and 7 gives about 1.004.
    const double detune = std::pow(2.0, in.detune / 1200.0);
    double partialSum = 0;
    // The mix is later divided by this sum of absolute strengths, so no set of partials can go
    // beyond -1 to 1.
    for (double p : in.partials) {
        partialSum += std::abs(p);
    }
    // The share of the gap to its input that the filter closes with each sample. A cutoff of 0
    // gives 1, which lets the signal through unchanged.
    const double lowpass =
        in.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * in.lowpass / rate) : 1;
    // Both phases are carried from sample to sample and only step forward, so vibrato bends the
    // pitch without a click. The second voice starts a quarter turn ahead, so the two do not begin
    // in step.
    double phase1 = 0, phase2 = 0.25, low1 = 0, low2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double frequency = note.frequency;
        if (in.vibratoDepth > 0) {
            // The vibrato grows in over the first 0.3 s, as a singer's does.
            double depth = in.vibratoDepth * std::min(1.0, t / 0.3);
            // The depth is in semitones, hence the 12: a depth of 0.5 swings the pitch half a
            // semitone to each side.
            frequency *= std::pow(2.0, depth * Sine(Wrap(t * in.vibratoRate)) / 12);
        }
        auto voice = [&](double phase, double dt) -> double {
            switch (in.wave) {
                case Composition::Wave::Triangle:
                    return 4 * std::abs(phase - 0.5) - 1;
                case Composition::Wave::Square:
                    // A square jumps twice per turn, up at 0 and down at 0.5, so the correction is
                    // added for the first jump and, shifted by half a turn, taken off for the
                    // second.
                    return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) -
                           PolyBlep(Wrap(phase + 0.5), dt);
                case Composition::Wave::Saw:
                    return 2 * phase - 1 - PolyBlep(phase, dt);
                default:
                    // Partials are multiples of the note's pitch: the first at the pitch itself,
                    // the second at twice it, and so on. An empty or all-zero list has a sum of 0
                    // and falls back to a plain sine, which also avoids dividing by that 0.
                    if (partialSum > 0) {
                        double sum = 0;
                        for (std::size_t k = 0; k < in.partials.size(); ++k) {
                            sum += in.partials[k] * Sine(Wrap(phase * static_cast<double>(k + 1)));
                        }
                        return sum / partialSum;
                    }
                    return Sine(phase);
            }
        };
        const double dt1 = frequency / rate;
        double sample = voice(phase1, dt1);
        phase1 = Wrap(phase1 + dt1);
        if (in.detune != 0) {
            const double dt2 = frequency * detune / rate;
            // The mean of the two voices stays within the range of one, so detuning does not make
            // the note louder.
            sample = 0.5 * (sample + voice(phase2, dt2));
            phase2 = Wrap(phase2 + dt2);
        }
        // Two one-pole filters in a row fall off twice as steeply as one. They come before the
        // envelope, so the filtering does not blur the note's attack or its end.
        low1 += lowpass * (sample - low1);
        low2 += lowpass * (low1 - low2);
        out[from + i] += static_cast<float>(low2 * Envelope(in, t, held) * gain);
    }
}

// A plucked string (Karplus-Strong): a burst of noise rings in a delay line one period long,
// each pass a little softer and darker; `decay` is the time it takes to fade by 60 dB.
void RenderPluck(const Composition::Instrument& in, const Composition::Note& note, double gain,
                 std::uint64_t seed, std::vector<float>& out, std::size_t from) {
    const double rate = c_audio_rate;
    // The length of the line, in whole samples, sets the pitch. At least 2 are needed for a sample
    // to have a neighbour other than itself.
    const auto period =
        std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(rate / note.frequency)));
    const double ring = std::max(in.decay, 0.05);
    // The loss for one turn of the line: the string makes ring * frequency turns in `ring`
    // seconds, and 0.001 is -60 dB. At 220 Hz and 1 s that is 0.001^(1/220), about 0.969 a turn.
    const double loss = std::pow(0.001, 1.0 / (ring * note.frequency));
    std::vector<float> line(period);
    Noise noise(seed);
    for (float& s : line) {
        s = noise.Next();
    }
    // Softened noise: a pluck of the fingertip, not of a pick (three passes of a smoothing
    // round the line keep its start from clicking).
    for (int pass = 0; pass < 3; ++pass) {
        // `carry` holds the neighbour's value from before this pass, beginning with the last
        // sample. The line is thus smoothed as a closed ring, and each value is averaged with an
        // old one, not with one just changed.
        float carry = line.back();
        for (float& s : line) {
            float was = s;
            s = 0.5f * (s + carry);
            carry = was;
        }
    }
    const double held = note.length;
    const std::size_t count = std::min(out.size() - std::min(out.size(), from),
                                       static_cast<std::size_t>((held + in.release) * rate) + 1);
    const double lowpass =
        in.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * in.lowpass / rate) : 1;
    double low = 0, low2 = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const std::size_t next = at + 1 == period ? 0 : at + 1;
        const float sample = line[at];
        // The sample just read is replaced by the mean of itself and its neighbour, slightly
        // quieter. Averaging neighbours takes most from the high tones, which darkens the string
        // as it rings.
        line[at] = static_cast<float>(loss * 0.5 * (line[at] + line[next]));
        at = next;
        low2 += lowpass * (sample - low2);
        low += lowpass * (low2 - low);
        // The sustain level is not used here: the string fades by itself in the line. The envelope
        // only ramps the start, over at least 1 ms, and fades the end after `held`.
        double envelope = std::min(1.0, t / std::max(in.attack, 0.001));
        if (t > held) {
            // Without a release, r is 1 at once and the note is cut at `held`.
            double r = in.release > 0 ? (t - held) / in.release : 1;
            envelope *= r >= 1 ? 0 : (1 - r);
        }
        out[from + i] += static_cast<float>(low * envelope * gain);
    }
}

// The drum kit: a kick's falling sine, a snare's noise over a tone, hats and shakers of bright
// noise, a clap of three quick bursts.
void RenderDrum(const Composition::Instrument& in, double gain, std::uint64_t seed,
                std::vector<float>& out, std::size_t from) {
    const double rate = c_audio_rate;
    Noise noise(seed);
    double length = 0.5;
    switch (in.wave) {
        case Composition::Wave::Kick:
            length = 0.45;
            break;
        case Composition::Wave::Snare:
            length = 0.25;
            break;
        case Composition::Wave::Hat:
            length = 0.08;
            break;
        case Composition::Wave::Shaker:
            length = 0.12;
            break;
        default:
            length = 0.3;
    }
    // The lengths above hold for a decay of 0.3 s and scale with it: 0.15 halves them, and below
    // 0.06 they stay at a fifth.
    length *= std::max(in.decay / 0.3, 0.2);
    const std::size_t count =
        std::min(out.size() - std::min(out.size(), from), static_cast<std::size_t>(length * rate));
    // Carried from sample to sample: the tone's phase, the last noise value for the difference,
    // and the low-passed noise.
    double phase = 0, previous = 0, band = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Falls in a straight line to 0 at the end of the drum's length, because the exponentials
        // below never quite reach it and would otherwise stop with a step.
        const double fade = 1 - t / length;
        double s = 0;
        switch (in.wave) {
            case Composition::Wave::Kick: {
                // Falls from 155 Hz toward 45 Hz, most of the way within the first 0.1 s. The
                // phase is summed step by step because the frequency keeps changing.
                double f = 45 + 110 * std::exp(-t / 0.03);
                phase = Wrap(phase + f / rate);
                s = Sine(phase) * std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
                break;
            }
            case Composition::Wave::Snare: {
                double n = noise.Next();
                double bright = n - previous;  // a first difference: the hiss, not the rumble
                previous = n;
                band += 0.6 * (bright - band);  // and the hiss kept below about 8 kHz
                phase = Wrap(phase + 185 / rate);
                s = 0.8 * band * std::exp(-t / 0.06) + 0.5 * Sine(phase) * std::exp(-t / 0.04);
                break;
            }
            case Composition::Wave::Hat:
            case Composition::Wave::Shaker: {
                double n = noise.Next();
                double bright = n - previous;
                previous = n;
                // Bright, but not up to the top of hearing: a gentle low-pass at about 9 kHz.
                band += 0.75 * (bright - band);
                bright = band;
                // The hat dies away at once; the shaker swells and falls over half a sine, loudest
                // at 0.05 s and silent from 0.1 s on.
                double shape = in.wave == Composition::Wave::Hat
                                   ? std::exp(-t / 0.018)
                                   : std::sin(std::numbers::pi * std::min(1.0, t / 0.1)) * 0.7;
                s = 0.5 * bright * shape;
                break;
            }
            default: {
                double n = noise.Next();
                // `band` follows the slow part of the noise, so n - band below leaves the bright
                // part.
                band += 0.35 * (n - band);
                // Three bursts of 6 ms start at 0, 11 and 22 ms with silence between them; from 33
                // ms on, a tail of noise dies away instead.
                double burst = std::fmod(t, 0.011) < 0.006 && t < 0.033 ? 1.0 : 0.0;
                s = (n - band) * (t < 0.033 ? burst : std::exp(-(t - 0.033) / 0.05));
            }
        }
        out[from + i] += static_cast<float>(s * std::max(fade, 0.0) * gain);
    }
}

// ---------------------------------------------------------------- the room

// A small room (eight combs in parallel, then four all-passes, as in Freeverb), mono.
// It hears one sample at a time: each filter keeps its own lines, so the echo is the same as
// the combs' and the all-passes' passes over the whole piece one after the other.
class Room {
public:
    // A `room` from 0 to 1 becomes a feedback of 0.7 to 0.98. Values outside are clamped, because
    // a feedback of 1 or more could keep the echo from dying away.
    explicit Room(double room)
        : _feedback(static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0))) {
        // The lines begin silent, and the length of each is its delay in samples.
        for (std::size_t c = 0; c < c_combs.size(); ++c)
            _combs[c].assign(c_combs[c], 0);
        for (std::size_t a = 0; a < c_allpasses.size(); ++a)
            _allpasses[a].assign(c_allpasses[a], 0);
    }

    float Next(float in) {
        constexpr float c_damp = 0.3f;
        float s = 0;
        for (std::size_t c = 0; c < c_combs.size(); ++c) {
            // The oldest sample is read before its place is overwritten, so a comb gives back its
            // input only a full line later. The earliest echo comes 1116 samples after a sound,
            // and nothing of the input passes straight through.
            float y = _combs[c][_combAt[c]];
            // A low-pass inside the loop: with each turn the echo loses more of its highs than of
            // its lows.
            _stores[c] = y * (1 - c_damp) + _stores[c] * c_damp;
            _combs[c][_combAt[c]] = in * 0.015f + _stores[c] * _feedback;
            _combAt[c] = _combAt[c] + 1 == c_combs[c] ? 0 : _combAt[c] + 1;
            s += y;
        }
        for (std::size_t a = 0; a < c_allpasses.size(); ++a) {
            float buffered = _allpasses[a][_allpassAt[a]];
            // The line takes in the input and half of what it has just given out, so each echo
            // from the combs is repeated at this line's delay, weaker every time.
            _allpasses[a][_allpassAt[a]] = s + buffered * 0.5f;
            s = buffered - s;
            _allpassAt[a] = _allpassAt[a] + 1 == c_allpasses[a] ? 0 : _allpassAt[a] + 1;
        }
        return s;
    }

private:
    // The lengths all differ, so the combs' echoes fall at different times instead of piling up
    // into one ringing tone. The state arrays below take their sizes from these two lists.
    static constexpr std::array<std::size_t, 8> c_combs{1116, 1188, 1277, 1356,
                                                        1422, 1491, 1557, 1617};
    static constexpr std::array<std::size_t, 4> c_allpasses{556, 441, 341, 225};
    float _feedback;
    std::array<std::vector<float>, c_combs.size()> _combs;
    std::array<float, c_combs.size()> _stores{};
    std::array<std::size_t, c_combs.size()> _combAt{};
    std::array<std::vector<float>, c_allpasses.size()> _allpasses;
    std::array<std::size_t, c_allpasses.size()> _allpassAt{};
};

// ---------------------------------------------------------------- reading the file

double Num(const json& j, const char* key, double fallback) {
    // A missing key and a value of another type both give the fallback; Text below does the same.
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string Text(const json& j, const char* key, std::string fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

std::optional<Composition> Composition::Load(const std::filesystem::path& path, Log& log) {
    // Hands the checked file on to Parse, so a piece from a file and one already in memory are
    // read in the same way. Reports name the file without its folder.
    DataFile file = DataFile::Read(path, c_schema, log, path.filename().string());
    if (!file.Checked()) {
        DataFile::Report(log, LogLevel::Warning, path.filename().string(), "(file)", file.Error(),
                         c_not_played);
        return std::nullopt;
    }
    return Parse(file.Root(), path.filename().string(), log);
}

// Instruments come before parts and parts before the form, because each step looks up names that
// the one before it collected. The notes come out section by section and part by part, not in
// order of time.
std::optional<Composition> Composition::Parse(const json& root, const std::string& name, Log& log) {
    DataFile file = DataFile::Check(root, c_schema, log, name);
    if (!file.Checked()) {
        DataFile::Report(log, LogLevel::Warning, name, "(file)", file.Error(), c_not_played);
        return std::nullopt;
    }
    const json& doc = file.Root();
    try {
        Composition piece;
        const double tempo = Num(doc, "tempo", 100);
        const int beatsPerBar = static_cast<int>(Num(doc, "beatsPerBar", 4));
        // A tempo of 120 gives 0.5 s a beat. The positions of notes are counted in beats
        // throughout and turned into seconds in `add`.
        const double secondsPerBeat = 60.0 / tempo;
        Scale scale;
        scale.tonic = KeyOffset(Text(doc, "key", "C"));
        if (scale.tonic < 0) {
            throw ScoreError{"key", "is not a key (a letter from A to G, # or b after it)"};
        }
        scale.steps = c_modes.at(Text(doc, "mode", "major"));
        if (auto r = doc.find("reverb"); r != doc.end() && r->is_object()) {
            piece._room = Num(*r, "room", piece._room);
            piece._reverbMix = Num(*r, "mix", piece._reverbMix);
        }

        // From name to index in piece._instruments. Parts and notes keep the index; the names are
        // needed only while reading.
        std::map<std::string, std::size_t, std::less<>> instruments;
        if (auto all = doc.find("instruments"); all != doc.end() && all->is_object()) {
            for (auto it = all->begin(); it != all->end(); ++it) {
                const json& j = it.value();
                Instrument in;
                in.wave = c_waves.at(Text(j, "wave", "sine"));
                if (auto p = j.find("partials"); p != j.end() && p->is_array()) {
                    for (const json& v : *p) {
                        // A value that is no number still takes its place, as 0, so the partials
                        // after it keep their multiple of the pitch.
                        in.partials.push_back(v.is_number() ? v.get<double>() : 0);
                    }
                }
                // Each fallback is the value the field already has, so a key left out keeps
                // Instrument's own default.
                in.attack = Num(j, "attack", in.attack);
                in.decay = Num(j, "decay", in.decay);
                in.sustain = Num(j, "sustain", in.sustain);
                in.release = Num(j, "release", in.release);
                in.detune = Num(j, "detune", in.detune);
                in.vibratoDepth = Num(j, "vibrato", in.vibratoDepth);
                in.vibratoRate = Num(j, "vibratoRate", in.vibratoRate);
                in.lowpass = Num(j, "lowpass", in.lowpass);
                in.volume = Num(j, "volume", in.volume);
                // The index is taken before the push, when size() is the place the instrument is
                // about to get.
                instruments.emplace(it.key(), piece._instruments.size());
                piece._instruments.push_back(std::move(in));
            }
        }
        auto instrument = [&](const std::string& key, const std::string& path) {
            auto found = instruments.find(key);
            if (found == instruments.end()) {
                throw ScoreError{path, "names no instrument of \"instruments\" (\"" + key + "\")"};
            }
            return found->second;
        };

        std::vector<Part> parts;
        // On a const json, [] must not be used with a missing key, hence contains(). Choosing
        // between a value and a temporary makes a copy, which the reference keeps alive to the end
        // of the block.
        const json& partList = doc.contains("parts") ? doc["parts"] : json::array();
        for (std::size_t i = 0; i < partList.size(); ++i) {
            const json& j = partList[i];
            const std::string path = "parts[" + std::to_string(i) + "]";
            Part p;
            p.name = Text(j, "name");
            if (p.name.empty()) {
                throw ScoreError{path + ".name", "missing"};
            }
            // Names must be unique because a section finds a part's line and pattern by its name
            // alone.
            for (const Part& other : parts) {
                if (other.name == p.name) {
                    throw ScoreError{path + ".name", "\"" + p.name + "\" names two parts"};
                }
            }
            const std::string play = Text(j, "play", "line");
            // A word other than these three plays as a line.
            p.play = play == "chords"     ? Play::Chords
                     : play == "arpeggio" ? Play::Arpeggio
                     : play == "drums"    ? Play::Drums
                                          : Play::Line;
            p.octave = static_cast<int>(Num(j, "octave", p.octave));
            p.volume = Num(j, "volume", p.volume);
            p.reverb = Num(j, "reverb", p.reverb);
            p.gate = Num(j, "gate", p.gate);
            p.step = Num(j, "step", p.step);
            p.pattern = Text(j, "pattern");
            if (p.play == Play::Drums) {
                if (auto kit = j.find("kit"); kit != j.end() && kit->is_object()) {
                    for (auto it = kit->begin(); it != kit->end(); ++it) {
                        // A drum is looked up by a single character of the pattern, and "." is
                        // already taken for a step without a stroke.
                        if (it.key().size() != 1 || it.key() == ".") {
                            throw ScoreError{path + ".kit",
                                             "\"" + it.key() + "\" is not one letter"};
                        }
                        p.kit.emplace(
                            it.key()[0],
                            instrument(it.value().is_string() ? it.value().get<std::string>() : "",
                                       path + ".kit." + it.key()));
                    }
                }
                if (p.kit.empty()) {
                    throw ScoreError{path + ".kit", "names no drum"};
                }
            } else {
                p.instrument = instrument(Text(j, "instrument"), path + ".instrument");
            }
            // Chords can do without a pattern and are then simply held; an arpeggio or a drum part
            // would have nothing to play.
            if ((p.play == Play::Arpeggio || p.play == Play::Drums) && p.pattern.empty()) {
                throw ScoreError{path + ".pattern", "missing"};
            }
            parts.push_back(std::move(p));
        }
        if (parts.empty()) {
            throw ScoreError{"parts", "names no part"};
        }

        // `lines` and `patterns` below point into this value, which lives until all sections have
        // been read.
        const json& sections = doc.contains("sections") ? doc["sections"] : json::object();
        const json& form = doc.contains("form") ? doc["form"] : json::array();
        if (form.empty()) {
            throw ScoreError{"form", "names no section"};
        }
        double at = 0;  // seconds
        // The form may name a section more than once: it is read anew each time, and its notes are
        // added at the new place. Sections that the form leaves out are not read.
        for (std::size_t f = 0; f < form.size(); ++f) {
            const std::string sectionName = form[f].is_string() ? form[f].get<std::string>() : "";
            if (!sections.contains(sectionName)) {
                throw ScoreError{"form[" + std::to_string(f) + "]",
                                 "names no section of \"sections\" (\"" + sectionName + "\")"};
            }
            const json& s = sections[sectionName];
            const std::string path = "sections." + sectionName;
            const std::vector<Chord> chords =
                ReadChords(Text(s, "chords"), beatsPerBar, path + ".chords");
            // The chords alone set the section's length, which lines must match and drum patterns
            // fill.
            const double beats = chords.back().start + chords.back().beats;
            if (std::abs(std::fmod(beats, beatsPerBar)) > 1e-6) {
                throw ScoreError{path + ".chords", "do not fill whole bars"};
            }
            // In semitones, added after the scale has given the pitch, so all notes of the section
            // move by the same distance.
            const int transpose = static_cast<int>(Num(s, "transpose", 0));
            const double sectionVolume = Num(s, "volume", 1);
            std::vector<std::string> playing;
            // Without a list, every part is let into the section.
            if (auto list = s.find("parts"); list != s.end() && list->is_array()) {
                for (const json& name : *list) {
                    std::string n = name.is_string() ? name.get<std::string>() : "";
                    if (std::none_of(parts.begin(), parts.end(),
                                     [&](const Part& p) { return p.name == n; })) {
                        throw ScoreError{path + ".parts", "names no part (\"" + n + "\")"};
                    }
                    playing.push_back(n);
                }
            } else {
                for (const Part& p : parts) {
                    playing.push_back(p.name);
                }
            }
            const json* lines = s.contains("lines") ? &s["lines"] : nullptr;
            const json* patterns = s.contains("patterns") ? &s["patterns"] : nullptr;
            // Places a note within the whole piece, `at` being the section's start: with 0.5 s a
            // beat, beat 3 of a section that starts at 8 s falls at 9.5 s. `velocity` comes in as
            // the accent and is scaled by the part's and the section's volume.
            auto add = [&](const Part& p, std::size_t instrumentIndex, double startBeat,
                           double lengthBeats, int midi, double velocity) {
                Note n;
                n.start = at + startBeat * secondsPerBeat;
                n.length = lengthBeats * secondsPerBeat;
                n.frequency = Frequency(midi + transpose);
                n.velocity = velocity * p.volume * sectionVolume;
                n.reverb = p.reverb;
                n.instrument = instrumentIndex;
                // Tested before the push, so a piece may hold exactly the maximum.
                if (piece._notes.size() >= c_music_max_notes) {
                    throw ScoreError{path, "makes the piece hold more than " +
                                               std::to_string(c_music_max_notes) + " notes"};
                }
                piece._notes.push_back(n);
            };
            // Goes through the parts rather than the section's list, so a name listed twice is
            // still played once.
            for (const Part& p : parts) {
                if (std::find(playing.begin(), playing.end(), p.name) == playing.end()) {
                    continue;
                }
                // A section's own pattern replaces the part's, and the path changes with it so
                // that a fault is reported where the text stands.
                std::string pattern = p.pattern;
                std::string patternPath = "parts." + p.name + ".pattern";
                if (patterns && patterns->contains(p.name) && (*patterns)[p.name].is_string()) {
                    pattern = (*patterns)[p.name].get<std::string>();
                    patternPath = path + ".patterns." + p.name;
                }
                switch (p.play) {
                    case Play::Line: {
                        if (!lines || !lines->contains(p.name)) {
                            // A part with no line here rests through the section.
                            break;
                        }
                        const std::string linePath = path + ".lines." + p.name;
                        const json& text = (*lines)[p.name];
                        std::vector<Token> notes = ReadLine(
                            text.is_string() ? text.get<std::string>() : "", beatsPerBar, linePath);
                        double beat = 0;
                        for (const Token& t : notes) {
                            if (!t.rest) {
                                // Notes on the beat speak a little louder than those between.
                                double accent =
                                    std::abs(beat - std::round(beat)) < 1e-6 ? 1.0 : 0.85;
                                // The gate shortens the holding, not the time: `beat` below moves
                                // on by the full length, so at a gate of 0.95 a note of one beat
                                // is let go 0.05 beats before the next.
                                add(p, p.instrument, beat, t.beats * p.gate,
                                    scale.Midi(t.degree, p.octave + t.octave, t.accidental),
                                    accent);
                            }
                            beat += t.beats;
                        }
                        // ReadLine has made sure that each bar is full; this makes sure that there
                        // are as many bars as the chords fill.
                        if (std::abs(beat - beats) > 1e-6) {
                            std::ostringstream why;
                            why << "holds " << beat << " beats; its chords hold " << beats;
                            throw ScoreError{linePath, why.str()};
                        }
                        break;
                    }
                    case Play::Chords:
                    case Play::Arpeggio: {
                        std::vector<Token> figure;
                        if (p.play == Play::Arpeggio || !pattern.empty()) {
                            for (std::string_view word : Words(pattern)) {
                                if (word != "|") {
                                    figure.push_back(ReadToken(word, ".x", patternPath));
                                }
                            }
                        }
                        for (const Chord& c : chords) {
                            // Counted from the chord's root as 1. For root 5 they become degrees
                            // 5, 7 and 9, and the seventh degree 11; in C major and octave 4 these
                            // are 67, 71, 74 and 77.
                            std::vector<int> tones{1, 3, 5};
                            if (c.seventh) {
                                tones.push_back(7);
                            }
                            auto chordTone = [&](int tone, int octave, int accidental) {
                                return scale.Midi(c.root + tone - 1, p.octave + octave, accidental);
                            };
                            // Without a figure the chord is struck once and held for its length.
                            if (figure.empty()) {
                                for (int tone : tones) {
                                    add(p, p.instrument, c.start, c.beats * p.gate,
                                        chordTone(tone, 0, 0), 1);
                                }
                                continue;
                            }
                            double beat = 0;
                            // The figure starts over with each chord.
                            std::size_t k = 0;
                            while (beat < c.beats - 1e-6) {
                                const Token& t = figure[k % figure.size()];
                                // The last note is cut at the chord's end: notes of 1.5 beats in a
                                // chord of 4 last 1.5, 1.5 and 1.
                                const double length =
                                    std::min(t.beats > 0 ? t.beats : p.step, c.beats - beat);
                                // In a chord part the figure gives only the rhythm: a note in it
                                // strikes all the tones, whatever its degree. In an arpeggio the
                                // degree picks the tone, so 1, 3 and 5 are the triad and 8 is the
                                // root an octave up.
                                const bool strike = p.play == Play::Chords && !t.rest;
                                const double accent =
                                    std::abs(beat - std::round(beat)) < 1e-6 ? 1.0 : 0.8;
                                if (strike) {
                                    for (int tone : tones) {
                                        add(p, p.instrument, c.start + beat, length * p.gate,
                                            chordTone(tone, 0, 0), accent);
                                    }
                                } else if (!t.rest) {
                                    add(p, p.instrument, c.start + beat, length * p.gate,
                                        chordTone(t.degree, t.octave, t.accidental), accent);
                                }
                                beat += length;
                                ++k;
                            }
                        }
                        break;
                    }
                    case Play::Drums: {
                        std::vector<char> steps;
                        // One character is one step, so drum letters need no blanks between them.
                        for (char ch : pattern) {
                            if (ch == ' ' || ch == '|') {
                                continue;
                            }
                            if (ch != '.' && !p.kit.contains(ch)) {
                                throw ScoreError{patternPath, std::string("\"") + ch +
                                                                  "\" is no drum of the kit"};
                            }
                            steps.push_back(ch);
                        }
                        if (steps.empty()) {
                            throw ScoreError{patternPath, "holds no step"};
                        }
                        std::size_t k = 0;
                        // The pattern repeats over the whole section and does not start over with
                        // a chord: "k.s." at a step of 0.5 puts k on beats 0, 2 and 4 and s on 1,
                        // 3 and 5.
                        for (double beat = 0; beat < beats - 1e-6; beat += p.step, ++k) {
                            char ch = steps[k % steps.size()];
                            if (ch != '.') {
                                double accent =
                                    std::abs(beat - std::round(beat)) < 1e-6 ? 1.0 : 0.75;
                                // A pattern gives no pitch, so middle C stands in for it.
                                // RenderDrum does not use it; it is heard only when the kit names
                                // a pitched instrument.
                                add(p, p.kit.at(ch), beat, p.step, 60, accent);
                            }
                        }
                        break;
                    }
                }
            }
            // Sections follow each other without a gap; a note's release may still sound into the
            // next one.
            at += beats * secondsPerBeat;
            if (at > c_music_max_seconds) {
                std::ostringstream why;
                why << "makes the piece longer than " << c_music_max_seconds << " seconds";
                throw ScoreError{"form[" + std::to_string(f) + "]", why.str()};
            }
        }
        piece._seconds = at;
        return piece;
    } catch (const ScoreError& e) {
        // The half-built piece is gone by now, so the caller gets nothing of it.
        file.Bad(e.path, e.problem, c_not_played);
    } catch (const std::out_of_range&) {
        // Comes from at() on c_modes or c_waves, given a name they do not hold.
        file.Bad("(file)", "names a wave or mode the game does not know", c_not_played);
    }
    return std::nullopt;
}

// Makes the whole piece as one loop of its own length in samples. A cancelled call returns the
// name with no samples, and so does a piece of no length.
AudioSamples Composition::Render(std::string name, const std::atomic<bool>* cancel) const {
    AudioSamples out{std::move(name), {}};
    const auto length = static_cast<std::size_t>(std::llround(_seconds * c_audio_rate));
    // Also keeps the remainder by `length` further down from dividing by 0.
    if (length == 0) {
        return out;
    }
    const auto tail = static_cast<std::size_t>(c_tail_seconds * c_audio_rate);
    const std::size_t total = length + tail;
    std::vector<float> dry(total, 0), note;
    auto startOf = [](const Note& n) {
        return static_cast<std::size_t>(std::llround(n.start * c_audio_rate));
    };
    // The room hears the notes' sends as the piece goes: a sample is heard, and its echo mixed
    // into the dry buffer, once no note still to come starts before it. So only the sends not
    // heard yet are held (`wet` from sample `wetFrom` on), not a second buffer of the piece.
    std::vector<std::size_t> laterStart(_notes.size() + 1, total);
    // For each note, the earliest start among it and the notes after it, worked out from the back.
    // Starts of 0, 500, 200 and 900 give 0, 200, 200 and 900, then `total`. This is needed because
    // the notes are grouped by section and part, so a later one can start earlier.
    for (std::size_t k = _notes.size(); k-- > 0;)
        laterStart[k] = std::min(laterStart[k + 1], startOf(_notes[k]));
    std::vector<float> wet;
    std::size_t wetFrom = 0, heard = 0;
    Room room(_room);
    const auto mix = static_cast<float>(_reverbMix);
    // Only moves forward: an `end` already passed does nothing. Each sample must go through the
    // room once and in order, silence included, because the filters carry their state along.
    auto hearUpTo = [&](std::size_t end) {
        for (; heard < end; ++heard) {
            const std::size_t at = heard - wetFrom;
            const float send = at < wet.size() ? wet[at] : 0.0f;
            dry[heard] = 0 + (dry[heard] + mix * room.Next(send));
        }
        // Erasing from the front of a vector moves all that remains, so it is done only once 65536
        // samples or more have been heard. `wetFrom` must move with it, so that wet[0] still
        // stands for that sample of the piece.
        if (heard - wetFrom >= (std::size_t{1} << 16)) {
            const std::size_t drop = std::min(heard - wetFrom, wet.size());
            wet.erase(wet.begin(), wet.begin() + static_cast<std::ptrdiff_t>(drop));
            wetFrom = heard;
        }
    };
    std::uint64_t seed = 1;
    // Relaxed order is enough because nothing else is read on the strength of this flag.
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    for (std::size_t k = 0; k < _notes.size(); ++k) {
        if (cancelled()) {
            return out;
        }
        hearUpTo(laterStart[k]);
        const Note& n = _notes[k];
        const Instrument& in = _instruments[n.instrument];
        const std::size_t from = startOf(n);
        if (from >= dry.size()) {
            continue;
        }
        const double gain = n.velocity * in.volume;
        // Each note is made in a scratch of its own length first, so the room hears its share.
        const bool drum = in.wave == Wave::Kick || in.wave == Wave::Snare || in.wave == Wave::Hat ||
                          in.wave == Wave::Shaker || in.wave == Wave::Clap;
        const double seconds = drum ? 0.6 : n.length + std::max(in.release, 0.0);
        // The 2 extra samples leave room for the one that the tone and pluck renderers add to
        // their count.
        const std::size_t span =
            std::min(dry.size() - from, static_cast<std::size_t>(seconds * c_audio_rate) + 2);
        note.assign(span, 0);
        if (drum) {
            // Each drum stroke and each pluck takes a new seed, so repeated ones differ, while the
            // same list of notes gives the same noise in every run.
            RenderDrum(in, gain, ++seed, note, 0);
        } else if (in.wave == Wave::Pluck) {
            RenderPluck(in, n, gain, ++seed, note, 0);
        } else {
            RenderTone(in, n, gain, note, 0);
        }
        const auto send = static_cast<float>(n.reverb);
        // from >= heard >= wetFrom: this note starts where nothing was heard yet.
        if (wet.size() < from + span - wetFrom)
            wet.resize(from + span - wetFrom, 0);
        for (std::size_t i = 0; i < span; ++i) {
            // The note goes into the dry sound in full; `send` only sets how much of it the room
            // hears.
            dry[from + i] += note[i];
            wet[from - wetFrom + i] += note[i] * send;
        }
    }
    if (cancelled()) {
        return out;
    }
    // All notes are in, so the rest of the buffer can be heard, including the silence after the
    // last one, where the echo rings out.
    hearUpTo(total);
    wet = {};
    // What rings on past the end is heard at the start of the next time round.
    for (std::size_t i = length; i < length + tail; ++i) {
        // The remainder also serves a piece shorter than the tail: with 1 s of music, the 3 s of
        // tail go round it three times.
        dry[i % length] += dry[i];
    }
    dry.resize(length);
    out.samples = std::move(dry);
    // Measured after the fold, which adds to the start and can raise its peak.
    float peak = 0;
    for (float s : out.samples) {
        peak = std::max(peak, std::abs(s));
    }
    // Every piece that sounds is brought to the same peak, so the volumes in a score set the
    // balance between its notes, not the loudness of the whole. Silence is left as it is, which
    // avoids dividing by 0.
    if (peak > 0) {
        const float scale = c_music_peak / peak;
        for (float& s : out.samples) {
            s *= scale;
        }
    }
    return out;
}

}  // namespace bl
