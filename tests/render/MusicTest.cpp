// The game's music: a composition's score (lengths, pitches, the checks of its notation), its
// render (loud as meant, looping without a seam), the shipped soundtrack, and the mixing of
// music (cross-fades, a piece taken up again) and the limiter on the finished mix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/Composition.h"
#include "platform/audio/MusicMixer.h"
#include "platform/base/Log.h"
#include "scenes/Soundtrack.h"

namespace bl {
namespace {

using nlohmann::json;

// A one-bar piece in A minor at 120 beats a minute (two seconds): a sine line, with the
// changes `edit` makes.
json Piece(const std::function<void(json&)>& edit = {}) {
    // Notes read as degree:beats, so "1:4" holds the key's first degree for 4 beats, which at 120
    // a minute are 2 seconds. The section's own "parts" list names the melody alone, so the drums
    // are declared but not played until a case adds them.
    json j = json::parse(R"({
      "tempo": 120, "key": "A", "mode": "minor", "beatsPerBar": 4,
      "reverb": {"room": 0.5, "mix": 0.2},
      "instruments": {"tone": {"wave": "sine", "attack": 0.01, "sustain": 1, "release": 0.05},
                      "kick": {"wave": "kick"}},
      "parts": [{"name": "melody", "play": "line", "instrument": "tone", "octave": 4, "gate": 1},
                {"name": "drums", "play": "drums", "kit": {"k": "kick"}, "pattern": "k..."}],
      "sections": {"A": {"chords": "1", "lines": {"melody": "1:4"}, "parts": ["melody"]}},
      "form": ["A"]
    })");
    // An empty std::function is false, and calling one would throw, so Piece() without an argument
    // returns the base score as it stands.
    if (edit) {
        edit(j);
    }
    return j;
}

// `log` has to stay declared before `capture`: members are built in declaration order and
// `capture` is built from `log`, and they are destroyed in reverse.
class MusicTest : public ::testing::Test {
protected:
    MusicTest() { log.SetEcho(false); }
    std::optional<Composition> Parse(const json& j) {
        return Composition::Parse(j, "test.json", log);
    }
    Log log;
    LogCapture capture{log};
};

// Upward zero crossings in samples [from, to).
int Cycles(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    // Starting at 1 or later keeps s[i - 1] inside the vector when `from` is 0.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
        // Strictly below zero, then zero or above: a wave that rests on zero counts once, as -1,
        // 0, 0, 1 adds one at the first 0.
        if (s[i - 1] < 0 && s[i] >= 0) {
            ++n;
        }
    }
    return n;
}

// The pitch is checked twice: in the score, as the first note's frequency, and in the sound, by
// counting cycles. The expected numbers are equal-tempered steps from A at 440 Hz: 7 semitones up
// is 659.26, doubled by the octave mark to 1318.5; 3 up is 523.25; the raised seventh is 11 up
// and, by its comma, an octave down, so 440 * 2^(-1/12) = 415.3.
TEST_F(MusicTest, APieceLastsItsFormAndSoundsItsNotesInItsKey) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        double seconds;
        double hertz;  // of the one note
    };
    for (const Case& c : std::vector<Case>{
             {"the tonic", {}, 2, 440},
             {"the fifth an octave up",
              [](json& j) { j["sections"]["A"]["lines"]["melody"] = "5':4"; }, 2, 1318.5},
             {"the minor third, twice as slow",
              [](json& j) {
                  j["tempo"] = 60;
                  j["sections"]["A"]["lines"]["melody"] = "3:4";
              },
              4, 523.25},
             {"a raised seventh", [](json& j) { j["sections"]["A"]["lines"]["melody"] = "#7,:4"; },
              2, 415.3},
             {"played twice, a tone up the second time",
              [](json& j) {
                  // B is a copy of A two semitones up, so the form lasts 2 + 2 seconds. The first
                  // note still belongs to A, which is why 440 is expected and not the raised
                  // pitch.
                  j["sections"]["B"] = j["sections"]["A"];
                  j["sections"]["B"]["transpose"] = 2;
                  j["form"] = {"A", "B"};
              },
              4, 440},
         }) {
        SCOPED_TRACE(c.name);
        auto piece = Parse(Piece(c.edit));
        ASSERT_TRUE(piece.has_value());
        EXPECT_DOUBLE_EQ(piece->Seconds(), c.seconds);
        ASSERT_GE(piece->Notes().size(), 1u);
        EXPECT_NEAR(piece->Notes()[0].frequency, c.hertz, 0.5);
        AudioSamples clip = piece->Render("test");
        // Exactly the form's length: an echo may not make the clip longer. Asserting it also keeps
        // an empty clip from max_element below, whose result is dereferenced.
        ASSERT_EQ(clip.samples.size(), static_cast<std::size_t>(c.seconds * c_audio_rate));
        // Compared by magnitude, so a trough deeper than the highest crest counts as the peak.
        const float peak =
            std::abs(*std::max_element(clip.samples.begin(), clip.samples.end(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); }));
        EXPECT_NEAR(peak, c_music_peak, 1e-4) << "every piece is as loud at its loudest";
        // Half a second in the middle of the first note: its pitch.
        const std::size_t from = c_audio_rate / 2;
        // A tone of f hertz rises through zero f / 2 times in half a second, so 440 Hz gives 220.
        // Three cycles either way allow for the window's cut edges, while a semitone too high, 466
        // Hz, would give 233 and fail.
        EXPECT_NEAR(Cycles(clip.samples, from, from + c_audio_rate / 2), c.hertz / 2, 3);
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
}

TEST_F(MusicTest, TheEndRunsIntoTheStartWithoutASeam) {
    // A held chord in a large room: its echo rings past the end.
    auto piece = Parse(Piece([](json& j) {
        j["parts"][0]["play"] = "chords";
        // A braced list of pairs that start with a string becomes a JSON object, unlike the plain
        // strings of a form, which become an array.
        j["reverb"] = {{"room", 1}, {"mix", 0.8}};
        j["parts"][0]["reverb"] = 1;
    }));
    ASSERT_TRUE(piece.has_value());
    const std::vector<float> s = piece->Render("test").samples;
    // The largest jump between neighbouring samples inside the clip is the yardstick for the join,
    // so no fixed threshold has to be tuned to the sound.
    float step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_LE(std::abs(s.front() - s.back()), step) << "the loop's join is no jump";
    // The echo of the end is heard at the start, before the next note's own attack is over.
    EXPECT_GT(std::abs(s[10]), 1e-3f);
}

TEST_F(MusicTest, ABadScoreIsReportedWhereItIsAndThePieceIsNotPlayed) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::string report;
    };
    // Each edit breaks one rule of the base score. For example, "1:2 3:1" adds up to 3 beats in a
    // 4-beat bar, and "1:4 | 2:4" is two full bars, 8 beats, over chords that last one.
    for (const Case& c : std::vector<Case>{
             {"a bar too short", [](json& j) { j["sections"]["A"]["lines"]["melody"] = "1:2 3:1"; },
              "test.json: sections.A.lines.melody: bar 1 holds 3 beats, not 4"},
             {"a line longer than its chords",
              [](json& j) { j["sections"]["A"]["lines"]["melody"] = "1:4 | 2:4"; },
              "test.json: sections.A.lines.melody: holds 8 beats; its chords hold 4"},
             {"not a note", [](json& j) { j["sections"]["A"]["lines"]["melody"] = "C4:4"; },
              "test.json: sections.A.lines.melody: \"C4:4\" is not a note"},
             {"not a chord", [](json& j) { j["sections"]["A"]["chords"] = "9"; },
              "test.json: sections.A.chords: \"9\" is not a chord"},
             {"chords short of a bar", [](json& j) { j["sections"]["A"]["chords"] = "1:3"; },
              "test.json: sections.A.chords: do not fill whole bars"},
             {"an instrument missing", [](json& j) { j["parts"][0]["instrument"] = "harp"; },
              "test.json: parts[0].instrument: names no instrument of \"instruments\" (\"harp\")"},
             {"a section missing",
              [](json& j) {
                  j["form"] = {"A", "B"};
              },
              "test.json: form[1]: names no section of \"sections\" (\"B\")"},
             {"a drum off the kit",
              [](json& j) {
                  // The base section plays only the melody, so the drums are put into it before
                  // their pattern gets an "s", which the kit, holding "k" alone, cannot name.
                  j["sections"]["A"]["parts"] = {"drums"};
                  j["parts"][1]["pattern"] = "k.s.";
              },
              "test.json: parts.drums.pattern: \"s\" is no drum of the kit"},
             {"two parts of one name", [](json& j) { j["parts"][1]["name"] = "melody"; },
              "test.json: parts[1].name: \"melody\" names two parts"},
         }) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case: the counts below must be of this score's lines alone, and the
        // fixture's log would add them up over the loop.
        Log quiet;
        quiet.SetEcho(false);
        LogCapture lines(quiet);
        EXPECT_FALSE(Composition::Parse(Piece(c.edit), "test.json", quiet).has_value());
        // The streamed text is evaluated only on failure, and there may be no lines at all then,
        // so the first is read only if it exists.
        ASSERT_EQ(lines.Count(c.report), 1) << (lines.Lines().empty() ? "" : lines.Lines()[0].text);
        EXPECT_EQ(lines.Count("the piece is not played"), 1);
    }
    // A value the schema refuses is reported by it, and its default taken.
    auto piece = Parse(Piece([](json& j) { j["parts"][0]["volume"] = 7; }));
    // Unlike the broken notation above, an out-of-range value does not cost the piece: it still
    // parses, and the warning lands in the fixture's capture because Parse uses the fixture's log.
    EXPECT_TRUE(piece.has_value());
    EXPECT_EQ(capture.Count("test.json: parts[0].volume: must be"), 1);
}

// The soundtrack: the menu's piece and one for each themed set of the 200 stages, each a minute
// at least before it repeats, in tune with the instruments' range, and none the same as another.
TEST(Soundtrack, EverySetOfStagesHasAPieceOfItsOwnAndEachLastsAMinuteOrMore) {
    Log log;
    log.SetEcho(false);
    // One capture spans the loading of the soundtrack and of its pieces, so a warning from any of
    // them fails the last check.
    LogCapture lines(log);
    const std::filesystem::path dir = std::filesystem::path(BLOBLANDS_DATA) / "music";
    const Soundtrack soundtrack = Soundtrack::Load(dir, log);
    // 200 stages in 10 sets make 20 stages a set. This is asserted, not just expected, because the
    // stage numbers below are worked out from it.
    constexpr int c_stages = 200, c_sets = 10;
    ASSERT_EQ(soundtrack.StagesPerSet * c_sets, c_stages);
    // The set drops duplicates: ten pieces and the menu's give 11 entries, and a piece used twice
    // leaves fewer.
    std::set<std::filesystem::path> pieces{soundtrack.Menu};
    for (int set = 0; set < c_sets; ++set) {
        pieces.insert(soundtrack.ForStage(set * soundtrack.StagesPerSet));
        // The first and last stage of the set are compared: for set 3 these are stages 60 and 79,
        // counted from 0.
        EXPECT_EQ(soundtrack.ForStage(set * soundtrack.StagesPerSet),
                  soundtrack.ForStage(set * soundtrack.StagesPerSet + soundtrack.StagesPerSet - 1))
            << "one piece through a set";
    }
    EXPECT_EQ(pieces.size(), std::size_t{c_sets + 1}) << "a piece of its own for every set";
    for (const auto& path : pieces) {
        SCOPED_TRACE(path.filename().string());
        auto piece = Composition::Load(path, log);
        ASSERT_TRUE(piece.has_value());
        EXPECT_GE(piece->Seconds(), 60);
        for (const auto& note : piece->Notes()) {
            ASSERT_TRUE(note.frequency > 30 && note.frequency < 5000) << note.frequency;
        }
    }
    EXPECT_TRUE(lines.Lines().empty()) << lines.Lines().front().text;
}

// A clip of `n` samples, all `level`.
std::shared_ptr<const AudioSamples> Level(float level, std::size_t n = c_audio_rate) {
    // A constant clip makes the mixer's gain readable: output divided by level is the gain at that
    // sample.
    return std::make_shared<const AudioSamples>(
        AudioSamples{"level", std::vector<float>(n, level)});
}

// The mixer's output for `seconds`, one channel.
std::vector<float> Mixed(MusicMixer& mixer, double seconds) {
    // With one channel, frames and samples are the same number. The mixer keeps its place between
    // calls, so successive calls hear successive stretches of time.
    std::vector<float> out(static_cast<std::size_t>(seconds * c_audio_rate), 0);
    mixer.MixInto(out.data(), out.size(), 1);
    return out;
}

TEST(MusicMixer, ANewPieceCrossFadesWithTheOneBeforeAndTheSamePieceCarriesOn) {
    MusicMixer mixer;
    // Both clips carry the name "level", so the mixer must tell the pieces apart by something
    // other than their names.
    auto menu = Level(0.5f), battle = Level(0.25f);
    // Play returns the voice the piece is heard under: the one offered for a new piece, or the one
    // it already has, as further down.
    ASSERT_EQ(mixer.Play(1, menu, 1, 1.0), 1);
    std::vector<float> in = Mixed(mixer, 1.0);
    EXPECT_NEAR(in.front(), 0, 1e-3) << "it fades in";
    EXPECT_NEAR(in.back(), 0.5, 1e-3);
    ASSERT_EQ(mixer.Play(2, battle, 1, 1.0), 2);
    std::vector<float> cross = Mixed(mixer, 1.0);
    // The fades are linear and add up to one: 0.25 from the menu and 0.125 from the battle make
    // 0.375.
    EXPECT_NEAR(cross[cross.size() / 2], 0.5 * 0.5 + 0.25 * 0.5, 1e-3) << "half of each midway";
    EXPECT_NEAR(cross.back(), 0.25, 1e-3);
    EXPECT_FALSE(mixer.Has(1)) << "the faded piece is let go";
    EXPECT_TRUE(mixer.IsPlaying(2));

    // A scene left and the next one playing the same piece: it fades back in where it was.
    mixer.Stop(2, 1.0);
    // A stopping piece no longer counts as playing, though it still sounds: after half of its
    // one-second fade it is still held, which lets the next Play find it.
    EXPECT_FALSE(mixer.IsPlaying(2));
    Mixed(mixer, 0.5);
    EXPECT_EQ(mixer.Play(3, battle, 1, 1.0), 2) << "the piece carries on under its voice";
    EXPECT_TRUE(mixer.IsPlaying(2));
    EXPECT_NEAR(Mixed(mixer, 1.0).back(), 0.25, 1e-3);
}

TEST(MusicMixer, APieceLoopsFromItsEndToItsStart) {
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // Each sample holds its own index over 100, so an output value tells which sample was
        // read: out[249] is index 49 of the third pass, 0.49.
        ramp[i] = static_cast<float>(i) / 100;
    }
    MusicMixer mixer;
    // A fade of 0 gives full gain from the first sample; a longer one would scale the ramp and
    // spoil the exact values below.
    mixer.Play(1, std::make_shared<const AudioSamples>(AudioSamples{"ramp", ramp}), 1, 0);
    std::vector<float> out(250, 0);
    mixer.MixInto(out.data(), out.size(), 1);
    EXPECT_FLOAT_EQ(out[99], 0.99f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    EXPECT_FLOAT_EQ(out[249], 0.49f);
}

TEST(Limiter, NoSampleLeavesTheCeilingAndAQuietMixPassesUntouched) {
    struct Case {
        const char* name;
        float level;  // of a 220 Hz square, stereo
        bool touched;
    };
    for (const Case& c : std::vector<Case>{{"quiet", 0.5f, false},
                                           {"just below", 0.88f, false},
                                           {"loud", 1.4f, true},
                                           {"far too loud", 8.0f, true}}) {
        SCOPED_TRACE(c.name);
        Limiter limiter;
        // Interleaved stereo: 2 * c_audio_rate floats are one second, and Process takes the frame
        // count, half the vector's size.
        std::vector<float> mix(2 * c_audio_rate);
        for (std::size_t f = 0; f < mix.size() / 2; ++f) {
            const float s = (f / 100) % 2 == 0 ? c.level : -c.level;
            mix[2 * f] = mix[2 * f + 1] = s;
        }
        // Process works in place, so the input is copied first. The comparison is exact: a quiet
        // mix may not change even by rounding.
        const std::vector<float> before = mix;
        limiter.Process(mix.data(), mix.size() / 2, 2);
        float peak = 0;
        for (float s : mix) {
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, limiter.Ceiling());
        EXPECT_EQ(mix != before, c.touched);
    }
    // After a loud moment the gain comes back, and a broken sample is silence, not noise.
    Limiter limiter;
    // Both run through one limiter, so the gain lowered by the loud part carries into the quiet
    // one. Only the last sample is checked, after two seconds of mono in which to recover.
    std::vector<float> loud(2000, 3.0f), quiet(2 * c_audio_rate, 0.5f);
    limiter.Process(loud.data(), loud.size(), 1);
    limiter.Process(quiet.data(), quiet.size(), 1);
    EXPECT_NEAR(quiet.back(), 0.5f, 1e-3);
    // One stereo frame, NaN on the left and infinity on the right. NaN equals nothing and fails <=
    // as well, so both checks below would catch one left in the output.
    float broken[2] = {std::nanf(""), INFINITY};
    limiter.Process(broken, 1, 2);
    EXPECT_EQ(broken[0], 0.0f);
    EXPECT_LE(std::abs(broken[1]), limiter.Ceiling());
}

}  // namespace
}  // namespace bl
