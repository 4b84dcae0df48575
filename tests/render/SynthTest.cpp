/*
 * Checks sounds from their JSON description to a playing voice. The fixture sends text through
 * Synth::Parse, and two helpers read pitch and loudness off the rendered samples, so a sound is
 * judged by numbers. Clips that must fail are judged by their log lines and by having no samples.
 * The device tests choose an SDL audio driver through an environment variable, which has to be set
 * before the device is opened, and those that need a working driver skip where it gives none.
 * Changing the pitch of a finished clip is tested without a device.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/backend/sdl/DeferredAudio.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/base/Log.h"

namespace bl {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so the log and its error count start afresh. Make
// gives each clip the name "test" and reports to the shared log.
class SynthTest : public ::testing::Test {
protected:
    SynthTest() { log.SetEcho(false); }
    std::shared_ptr<const AudioSamples> Make(const std::string& text) {
        // json::parse throws on malformed text, so the clips here have to be valid JSON; what
        // Synth::Parse judges is their content.
        return Synth::Parse(json::parse(text), "test", log);
    }
    // Declared before capture, which is built on it and is destroyed first.
    Log log;
    LogCapture capture{log};
};

// Upward zero crossings in samples [from, to).
int Cycles(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    // Starts at 1 at the earliest, because each step looks at the sample before. A range running
    // past the end is cut to the clip.
    for (size_t i = std::max<size_t>(from, 1); i < to && i < s.size(); ++i) {
        // Going from below zero to zero or above counts once per cycle, for a square wave's jump
        // as well. A wave that starts at zero gets no count for its first sample.
        if (s[i - 1] < 0 && s[i] >= 0)
            ++n;
    }
    return n;
}

// Largest distance from zero in [from, to). An empty range or one beyond the clip gives 0, the
// same as silence, so a test for silence needs the clip's length checked too.
float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        p = std::max(p, std::abs(s[i]));
    return p;
}

TEST_F(SynthTest, ToneHasItsLengthPitchAndVolume) {
    struct Case {
        const char* wave;
        float wantPeak;
    };
    // With attack and decay at 0 no fade touches the peak, so it equals the volume for each wave.
    // At 44100 samples a second, half a second is 22050 samples, and 441 Hz makes 220.5 cycles in
    // it.
    for (Case c : std::vector<Case>{{"sine", 0.5f}, {"square", 0.5f}, {"triangle", 0.5f}}) {
        SCOPED_TRACE(c.wave);
        auto clip =
            Make(std::string(R"({"wave": ")") + c.wave +
                 R"(", "from": 441, "duration": 0.5, "attack": 0, "decay": 0, "volume": 0.5})");
        ASSERT_EQ(clip->samples.size(), 22050u);
        EXPECT_NEAR(Cycles(clip->samples, 0, clip->samples.size()), 220, 2);
        EXPECT_NEAR(Peak(clip->samples, 0, clip->samples.size()), c.wantPeak, 0.01f);
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(SynthTest, SweepEnvelopeAndNotes) {
    auto sweep = Make(R"({"wave": "sine", "from": 200, "to": 2000, "duration": 1, "attack": 0.1,
                          "decay": 0.2})");
    // A reference into the clip, which sweep keeps alive for the rest of the test.
    const auto& s = sweep->samples;
    ASSERT_EQ(s.size(), 44100u);
    // Average pitch over the first and last tenth: about 290 Hz and 1910 Hz.
    EXPECT_NEAR(Cycles(s, 0, 4410), 29, 3);
    // The pitch rises evenly from 200 to 2000 Hz, so the last tenth runs from 1820 to 2000: 1910
    // Hz on average, 191 cycles in 0.1 s.
    EXPECT_NEAR(Cycles(s, 39690, 44100), 191, 3);
    // The attack of 0.1 s lasts 4410 samples, so a straight rise has reached about 200 / 4410 =
    // 0.045 here.
    EXPECT_LT(Peak(s, 0, 200), 0.05f);                // fading in
    EXPECT_GT(Peak(s, 4410, 8820), 0.99f);            // full after the attack
    EXPECT_LT(Peak(s, 44000, 44100), 0.02f);          // faded out
    // The decay of 0.2 s takes the last 8820 samples and starts at 35280. Sample 39690 is 4410
    // further, which leaves half the volume.
    EXPECT_NEAR(Peak(s, 39690, 39800), 0.5f, 0.05f);  // halfway through the decay

    EXPECT_NEAR(Synth::NoteFrequency("A4"), 440, 1e-9);
    // Three semitones above A4: 440 * 2^(3/12). A2 below is two octaves down, 440 / 4.
    EXPECT_NEAR(Synth::NoteFrequency("C5"), 523.251, 1e-3);
    EXPECT_NEAR(Synth::NoteFrequency("C#5"), Synth::NoteFrequency("Db5"), 1e-9);
    EXPECT_NEAR(Synth::NoteFrequency("A2"), 110, 1e-9);
    // 0 is the answer for a name that is no note: an unknown letter, a lower-case one, a missing
    // octave or one of two digits.
    for (const char* bad : {"H4", "A", "A44", "a4", "A#"})
        EXPECT_EQ(Synth::NoteFrequency(bad), 0) << bad;
}

TEST_F(SynthTest, SequencesFollowMixesStackAndRepeatsRepeat) {
    auto seq = Make(R"({"sequence": [
        {"wave": "sine", "from": 440, "duration": 0.1},
        {"rest": 0.05},
        {"wave": "sine", "from": 440, "duration": 0.2}], "repeat": 2})");
    // Tone, rest and tone are 4410, 2205 and 8820 samples, 15435 in all and 30870 with the repeat.
    EXPECT_EQ(seq->samples.size(), static_cast<size_t>(2 * (4410 + 2205 + 8820)));
    // The rest covers samples 4410 to 6615; the range checked lies inside it, clear of both tones.
    EXPECT_EQ(Peak(seq->samples, 4500, 6500), 0.0f);  // the rest is silent

    // The second square starts after 0.1 s, ten whole cycles at 100 Hz, so both waves are in step
    // and add up instead of cancelling. They overlap from sample 4410 to 13230, where the first
    // one ends.
    auto mix = Make(R"({"mix": [
        {"wave": "square", "from": 100, "duration": 0.3, "attack": 0, "decay": 0, "volume": 0.8},
        {"sequence": [{"rest": 0.1}, {"wave": "square", "from": 100, "duration": 0.3,
                       "attack": 0, "decay": 0, "volume": 0.8}]}]})");
    EXPECT_EQ(mix->samples.size(), 17640u);  // the later part ends at 0.4 s
    EXPECT_NEAR(Peak(mix->samples, 0, 4400), 0.8f, 1e-4f);
    EXPECT_EQ(Peak(mix->samples, 4410, 13230), 1.0f);  // 1.6 together, clipped to full scale

    // The tone itself names no volume, so the peak of 0.25 shows that the volume of the group
    // scales what is inside it.
    auto quiet = Make(R"({"sequence": [{"wave": "square", "from": 100, "duration": 0.1,
                          "attack": 0, "decay": 0}], "volume": 0.25})");
    EXPECT_NEAR(Peak(quiet->samples, 0, 4410), 0.25f, 1e-4f);
}

TEST_F(SynthTest, NoiseIsTheSameEveryRun) {
    const char* text =
        R"({"wave": "noise", "from": 4000, "duration": 0.1, "attack": 0, "decay": 0})";
    auto a = Make(text), b = Make(text);
    ASSERT_EQ(a->samples, b->samples);
    // Two silent clips would be equal as well, so the mean square has to show that there is real
    // noise in them.
    double energy = 0;
    for (float v : a->samples)
        energy += v * v;
    EXPECT_GT(energy / a->samples.size(), 0.1);
    EXPECT_LE(Peak(a->samples, 0, a->samples.size()), 1.0f);
}

// Every line a bad clip gives: one for each thing wrong, named by the field of the form it is in
// (a tone, a group, a rest), and the clip is silent.
TEST_F(SynthTest, ABadClipIsSilentAndEachProblemHasOneClearLine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;  // after "sounds/pop.json: ", before "; sound silent"
    };
    // The lines are compared in order and number, so a clip with several problems lists them as
    // they are logged: duration, from, wave for sequence[1]. A field inside a group is named by
    // its path. Limits hold for the finished clip too: a tone of 20 s is allowed, but repeated
    // twice it makes 40 s, over the 30 s limit.
    const std::vector<Case> cases = {
        {R"({"wave": "saw", "from": 440, "duration": 1})",
         {"wave: must be sine, square, triangle or noise"}},
        {R"({"wave": "sine", "duration": 1})", {"from: missing"}},
        {R"({"wave": "sine", "from": 440})", {"duration: missing"}},
        {R"({"wave": "sine", "from": 440, "duration": -1})",
         {"duration: must be a number of seconds from 0.001 to 30"}},
        {R"({"wave": "sine", "from": 90000, "duration": 1})",
         {"from: must be a frequency from 20 to 20000 Hz or a note name like \"A4\" or \"C#5\""}},
        {R"({"wave": "sine", "from": "Z9", "duration": 1})",
         {"from: must be a frequency from 20 to 20000 Hz or a note name like \"A4\" or \"C#5\""}},
        // A note the pattern allows but nobody hears: the renderer's own check.
        {R"({"wave": "sine", "from": "C0", "duration": 1})", {"from: is out of hearing"}},
        {R"({"wave": "sine", "from": 440, "duration": 1, "volume": 2})",
         {"volume: must be a number from 0 to 1"}},
        {R"({"wave": "sine", "from": 440, "duration": 1, "pitch": 2})",
         {"pitch: not allowed here"}},
        {R"({"wave": "sine", "from": 440, "duration": 1, "rest": 1})", {"rest: not allowed here"}},
        {R"({"rest": 1, "volume": 0.5})", {"volume: not allowed here"}},
        {R"({"sequence": [{"wave": "sine", "from": 440, "duration": 1}, {"wave": 3}]})",
         {"sequence[1].duration: missing", "sequence[1].from: missing",
          "sequence[1].wave: must be sine, square, triangle or noise"}},
        {R"({"mix": []})", {"mix: must be a list of tones or clips"}},
        {R"({"mix": [{"sequence": [{"rest": "x"}]}]})",
         {"mix[0].sequence[0].rest: must be a number of seconds from 0 to 30"}},
        {R"({"sequence": [{"rest": 1}], "repeat": 65})", {"repeat: must be a number from 1 to 64"}},
        {R"({"sequence": [{"rest": 1}], "mix": [{"rest": 1}]})",
         {"clip: must be exactly one of a tone (\"wave\"), \"sequence\", \"mix\" or \"rest\""}},
        {R"({"volume": 1})",
         {"clip: must be exactly one of a tone (\"wave\"), \"sequence\", \"mix\" or \"rest\""}},
        {R"({"sequence": [{"rest": 1}, {"mix": [{"rest": 1}], "sequence": [{"rest": 1}]}]})",
         {"sequence[1]: must be exactly one of a tone (\"wave\"), \"sequence\", \"mix\" or "
          "\"rest\""}},
        {R"({"sequence": [{"wave": "sine", "from": 440, "duration": 20}], "repeat": 2})",
         {"clip: makes the clip longer than 30 s"}},
        {R"([1, 2])", {"clip: not a JSON object"}},
        {R"({"$schema": 1, "wave": "sine", "from": 440, "duration": 1})",
         {"$schema: must be the path of this file's schema, a text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A capture of its own for each clip keeps the lines of one case out of the next.
        LogCapture lines(log);
        auto clip = Synth::Parse(json::parse(c.text), "sounds/pop.json", log);
        // A refused clip is still an object, with no samples, so callers can use it without a test
        // for null.
        EXPECT_TRUE(clip->samples.empty());
        std::vector<std::string> got;
        for (const auto& line : lines.Lines()) {
            EXPECT_EQ(line.level, LogLevel::Error);
            got.push_back(line.text);
        }
        std::vector<std::string> want;
        for (const std::string& line : c.lines) {
            // The full line reads, for example, "sounds/pop.json: from: missing; sound silent".
            want.push_back("sounds/pop.json: " + line + "; sound silent");
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(SynthTest, TheSchemaNamedOnTopIsNotPartOfTheSound) {
    // The bodies come without braces, so the same text can be wrapped once by itself and once
    // behind a "$schema" field.
    for (const char* clip :
         {R"("wave": "noise", "from": 3000, "duration": 0.05, "volume": 0.4)", R"("rest": 0.1)",
          R"("mix": [{"wave": "sine", "from": "A4", "duration": 0.1}])"}) {
        SCOPED_TRACE(clip);
        auto plain = Make(std::string("{") + clip + "}");
        auto named =
            Make(R"({"$schema": "../schemas/sound.schema.json", )" + std::string(clip) + "}");
        // Two refused clips would both be empty and so equal. A rest passes this check, as its
        // silence consists of samples.
        EXPECT_FALSE(plain->samples.empty());
        EXPECT_EQ(named->samples, plain->samples);
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(SynthTest, AMixTooLargeToRenderIsRefusedBeforeItStallsTheLoading) {
    const std::string tone = R"({"wave": "sine", "from": 440, "duration": 30})";
    // Repeats one part count times side by side in a mix. The parts start together, so nine tones
    // of 30 s still last 30 s and the limit on length does not step in; what grows is the work of
    // rendering.
    const auto mixOf = [](const std::string& part, int count, int repeat) {
        std::string text = R"({"mix": [)";
        for (int i = 0; i < count; ++i)
            text += (i ? ", " : "") + part;
        return text + "], \"repeat\": " + std::to_string(repeat) + "}";
    };
    // Five levels of mixes of eight: 32768 voices of a second if nothing stopped it.
    std::string nested = R"({"wave": "sine", "from": 440, "duration": 1})";
    // Each pass multiplies the voices by eight: 8, 64, 512, 4096, 32768, while the clip stays one
    // second long.
    for (int depth = 0; depth < 5; ++depth)
        nested = mixOf(nested, 8, 1);
    for (const std::string& text : {mixOf(tone, 9, 1), nested}) {
        LogCapture lines(log);
        auto clip = Synth::Parse(json::parse(text), "sounds/pop.json", log);
        EXPECT_TRUE(clip->samples.empty());
        // One line even for the nested mix, however many groups it holds.
        EXPECT_EQ(lines.Count("sounds/pop.json: clip: is too large a mix"), 1);
    }
    // Four tones of 30 s are 120 s of voices and pass, while the nine above are 270 s, so the
    // budget lies between the two.
    EXPECT_FALSE(Make(mixOf(tone, 4, 1))->samples.empty()) << "a large mix within the budget";
}

TEST_F(SynthTest, EveryExampleInTheSoundGuideRenders) {
    std::ifstream doc(std::filesystem::path(BLOBLANDS_DATA) / "../docs/sounds.md");
    ASSERT_TRUE(doc);
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function instead of reading the file.
    std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    int examples = 0;
    // The opening fence has to end right after "json"; a block fenced in another way is passed
    // over and not counted.
    const std::string open = "```json\n", close = "```";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        size_t end = text.find(close, at);
        ASSERT_NE(end, std::string::npos);
        std::string example = text.substr(at, end - at);
        auto clip = Make(example);
        EXPECT_FALSE(clip->samples.empty()) << example;
        ++examples;
        // Goes on behind the closing fence, so the search moves forward and an example is rendered
        // once.
        at = end + close.size();
    }
    // A guide in which no block was found would pass the loop untested; the minimum catches that.
    EXPECT_GE(examples, 5);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(SynthTest, LoadNamesTheClipAfterItsFile) {
    auto dir = std::filesystem::temp_directory_path() / "bl_synth_test";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(dir / "click.json") << R"({"wave": "square", "from": 1800, "duration": 0.02})";
    auto clip = Synth::Load(dir / "click.json", log);
    EXPECT_EQ(clip->name, "click");
    // 0.02 s at 44100 samples a second.
    EXPECT_EQ(clip->samples.size(), 882u);
    auto missing = Synth::Load(dir / "gone.json", log);
    EXPECT_TRUE(missing->samples.empty());
    EXPECT_EQ(capture.Count("gone.json: cannot be read"), 1);
    std::filesystem::remove_all(dir);
}

// Sets an environment variable for the life of the object.
class EnvOverride {
public:
    // Keeps the pointer to the name, not a copy, so the name has to outlive the object; the tests
    // pass literals. The old value is copied, since a later setenv may invalidate what getenv
    // returned.
    EnvOverride(const char* name, const char* value) : _name(name) {
        const char* old = std::getenv(name);
        if (old)
            _old = old;
        setenv(name, value, 1);
    }
    ~EnvOverride() {
        // A variable that was set but empty is put back as empty; one that was not set is removed
        // again.
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// The mixer device on SDL's dummy audio driver, which plays in real time into nothing.
TEST(SdlAudio, VoicesPlayStopAndEnd) {
    // Declared first, so the driver is chosen before the device opens and put back after the
    // device is gone.
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    Log log;
    log.SetEcho(false);
    auto audio = SdlAudio::Open(log);
    if (!audio)
        GTEST_SKIP() << "no audio driver";
    auto longClip = std::make_shared<AudioSamples>();
    longClip->name = "long";
    // Five seconds, far longer than the checks take, so a voice found silent was stopped and did
    // not just run out.
    longClip->samples.assign(c_audio_rate * 5, 0.1f);
    int a = audio->Play(longClip, 0.5f, false, 1);
    int b = audio->Play(longClip, 2.0f, true, 1.07f);
    // 0 stands for no voice. The same clip played twice gives two voices, which are stopped
    // separately.
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));
    // A volume that is not a number must not end the voice; the check on b after the stop of a
    // shows that it goes on.
    audio->SetVolume(b, std::nanf(""));
    audio->Stop(a);
    EXPECT_FALSE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));
    audio->Stop(a);  // stopping twice, or a voice never handed out, is harmless
    audio->Stop(12345);
    EXPECT_FALSE(audio->IsPlaying(12345));
    // With nothing to play, be it no clip or one without samples, no voice is handed out.
    EXPECT_EQ(audio->Play(nullptr, 1, false, 1), 0);
    EXPECT_EQ(audio->Play(std::make_shared<AudioSamples>(), 1, false, 1), 0);
    EXPECT_NE(audio->Play(longClip, 1, false, std::nanf("")), 0) << "a bad pitch plays as 1";
}

// A higher pitch plays the same wave faster: shorter by the pitch, with as many cycles.
TEST(AudioPitch, RepitchedClipKeepsItsCyclesAndLastsOneOverThePitch) {
    AudioSamples tone{"tone", {}};
    // One second of 441 Hz: 441 cycles with about 882 sign changes, as crossings counts both
    // directions where Cycles counts the upward one.
    for (int i = 0; i < c_audio_rate; ++i) {
        tone.samples.push_back(
            static_cast<float>(std::sin(2 * 3.14159265358979 * 441 * i / c_audio_rate)));
    }
    auto crossings = [](const std::vector<float>& s) {
        int n = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            n += (s[i - 1] < 0) != (s[i] < 0);
        }
        return n;
    };
    struct Case {
        float pitch;
        float wantPitch;  // after clamping
    };
    // The first two pitches are used as they are, while 5 and 0.1 are held to the limits. At 1.1,
    // a clip of 44100 samples shrinks to about 40091.
    for (auto c :
         std::vector<Case>{{1.1f, 1.1f}, {0.9f, 0.9f}, {5, c_max_pitch}, {0.1f, c_min_pitch}}) {
        SCOPED_TRACE(c.pitch);
        AudioSamples out = Repitched(tone, c.pitch);
        EXPECT_NEAR(static_cast<double>(out.samples.size()), c_audio_rate / c.wantPitch, 2);
        EXPECT_NEAR(crossings(out.samples), crossings(tone.samples), 2);
        EXPECT_EQ(out.name, "tone");
    }
    // Pitch 1 gives back exactly the same samples, and a pitch that is not a number counts as 1.
    EXPECT_EQ(Repitched(tone, 1).samples, tone.samples);
    EXPECT_EQ(Repitched(tone, std::nanf("")).samples, tone.samples);
    EXPECT_TRUE(Repitched(AudioSamples{"empty", {}}, 1.1f).samples.empty());
}

TEST(SdlAudio, NoDeviceGivesNothingAndOneWarning) {
    // SDL knows no driver of this name, so opening fails as it would on a machine without sound.
    EnvOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    Log log;
    log.SetEcho(false);
    LogCapture capture(log);
    EXPECT_EQ(SdlAudio::Open(log), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

// The window's device opens on a worker thread: the first sound waits for it rather than
// being lost, and a machine without sound is said once, on the main thread.
TEST(DeferredAudio, TheFirstSoundWaitsForTheDeviceAndPlaysOnIt) {
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    Log log;
    log.SetEcho(false);
    LogCapture capture(log);
    auto clip = std::make_shared<AudioSamples>();
    clip->name = "long";
    clip->samples.assign(c_audio_rate * 5, 0.1f);
    DeferredAudio audio(log);
    // Asking for or stopping a voice before anything was played is allowed, even if the device is
    // still opening.
    EXPECT_FALSE(audio.IsPlaying(1));
    audio.Stop(1);
    int voice = audio.Play(clip, 1, true, 1);
    // 0 together with a warning means there is no device here. 0 without one is a failure and
    // falls through to the assertion.
    if (voice == 0 && capture.Count(LogLevel::Warning) > 0)
        GTEST_SKIP() << "no audio driver";
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST(DeferredAudio, NoDeviceIsSilenceAndOneWarning) {
    EnvOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    Log log;
    log.SetEcho(false);
    LogCapture capture(log);
    auto clip = std::make_shared<AudioSamples>();
    // The clip has samples, so a 0 from Play is due to the missing device and not to an empty
    // clip.
    clip->samples.assign(100, 0.1f);
    DeferredAudio audio(log);
    EXPECT_EQ(audio.Play(clip, 1, false, 1), 0);
    // A caller may pass on the 0 it got from Play without checking it first.
    audio.SetVolume(0, 1);
    EXPECT_FALSE(audio.IsPlaying(0));
    // Playing again must not repeat the warning; the count below covers both calls.
    EXPECT_EQ(audio.Play(clip, 1, false, 1), 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace bl
