// What a player hears: the game in its real window (SDL's dummy video driver), its mix recorded
// by SDL's disk audio driver. The menu music plays with "Music" 0 and is silent with 1, the
// stage music plays too, and in a battle the pop of a send and the chime of a capture are in
// the recording, found by matching each clip at every pitch a node's voice can take. The menu
// music does not repeat within a minute, and no recording ever reaches full scale.

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Synth.h"
#include "platform/base/Log.h"
#include "tests/fixtures/ChildProcess.h"
#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// One window game, started with its preferences and stopped (as a window is closed) a while
// after its trace shows `until`; its mix is recorded as 32-bit float stereo.
struct WindowRun {
    std::string Name;
    std::string Prefs;  // the preferences file it starts with
    std::vector<std::string> Args;
    std::string Until;        // a text of a trace line
    double SecondsAfter = 0;  // real seconds of sound recorded after it
    // Or seconds of sound in the recording after it, counted in the file: a busy machine's disk
    // driver may record slower than real time, and SDL_DISKAUDIODELAY (milliseconds a buffer,
    // when set) records faster.
    double SoundAfter = 0;
    int DiskDelay = -1;
    fs::path Dir;
    std::shared_ptr<bl::test::ChildProcess> Child;
    bool Seen = false;
    std::optional<bl::test::ChildResult> Result;  // once it has ended
};

void Start(WindowRun& run, const fs::path& root) {
    run.Dir = root / run.Name;
    fs::create_directories(run.Dir / "data");
    std::ofstream(run.Dir / "data" / "prefs.json") << run.Prefs;
    bl::test::ChildOptions options;
    options.Args = {BLOBLANDS_BINARY,
                    "--seed",
                    "4",
                    "--data-dir",
                    (run.Dir / "data").string(),
                    "--trace",
                    (run.Dir / "trace.jsonl").string()};
    options.Args.insert(options.Args.end(), run.Args.begin(), run.Args.end());
    options.Set = {{"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", (run.Dir / "mix.raw").string()}};
    if (run.DiskDelay >= 0) {
        options.Set["SDL_DISKAUDIODELAY"] = std::to_string(run.DiskDelay);
    } else {
        options.Unset = {"SDL_DISKAUDIODELAY"};
    }
    options.OutFile = "/dev/null";
    options.ErrFile = run.Dir / "stderr.txt";
    // RunAll closes the window itself; this bound is for a game that ignores even that.
    options.Limit = std::chrono::minutes(3);
    run.Child = std::make_shared<bl::test::ChildProcess>(std::move(options));
}

bool TraceHas(const WindowRun& run) {
    std::ifstream in(run.Dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.find(run.Until) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Runs the games side by side; each is stopped with SIGTERM (the window's close) once it has
// recorded its SecondsAfter. A game that never gets there is stopped after two minutes, and one
// that does not leave 20 s after SIGTERM is killed: bounds for a loaded machine, not timing checks.
void RunAll(std::vector<WindowRun>& runs, const fs::path& root) {
    using Clock = std::chrono::steady_clock;
    for (auto& run : runs) {
        Start(run, root);
    }
    const auto giveUp = Clock::now() + std::chrono::minutes(2);
    std::vector<Clock::time_point> stopAt(runs.size(), giveUp);
    std::vector<bool> stopped(runs.size(), false);
    std::vector<std::uintmax_t> seenAt(runs.size(), 0);  // bytes recorded when the line showed
    auto recorded = [](const WindowRun& run) {
        std::error_code error;
        const auto bytes = fs::file_size(run.Dir / "mix.raw", error);
        return error ? std::uintmax_t{0} : bytes;
    };
    for (std::size_t left = runs.size(); left > 0;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            WindowRun& run = runs[i];
            if (!run.Child->Started() || run.Result) {
                continue;
            }
            if ((run.Result = run.Child->Poll())) {
                continue;
            }
            ++left;
            const auto now = Clock::now();
            if (!run.Seen && !stopped[i] && TraceHas(run)) {
                run.Seen = true;
                seenAt[i] = recorded(run);
                stopAt[i] =
                    now + std::chrono::milliseconds(static_cast<int>(run.SecondsAfter * 1000));
            }
            if (run.Seen && run.SoundAfter > 0 && !stopped[i]) {
                const double after =
                    static_cast<double>(recorded(run) - std::min(recorded(run), seenAt[i]));
                stopAt[i] =
                    after >= run.SoundAfter * bl::c_audio_rate * 2 * sizeof(float) ? now : giveUp;
            }
            if (!stopped[i] && now >= stopAt[i]) {
                run.Child->Send(SIGTERM);
                stopped[i] = true;
                stopAt[i] = now + std::chrono::seconds(20);
            } else if (stopped[i] && now >= stopAt[i]) {
                run.Child->Send(SIGKILL);
                stopAt[i] = Clock::time_point::max();
            }
        }
    }
}

// The left channel of the recording.
std::vector<float> LeftChannel(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> left(bytes.size() / (2 * sizeof(float)));
    for (std::size_t i = 0; i < left.size(); ++i) {
        std::memcpy(&left[i], bytes.data() + i * 2 * sizeof(float), sizeof(float));
    }
    return left;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

using Complex = std::complex<double>;

// In-place radix-2 FFT; `inverse` leaves the result scaled by the size.
void Fft(std::vector<Complex>& a, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Pairs of samples averaged: half the rate is still far above the clips' tones, and the
// matching takes a quarter of the time.
std::vector<double> Halved(const std::vector<float>& samples) {
    std::vector<double> out(samples.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = 0.5 * (static_cast<double>(samples[2 * i]) + samples[2 * i + 1]);
    }
    return out;
}

// The best normalised correlation (1: the clip alone, at some place of the recording) of `clip`
// from `fromSecond` on, played at any pitch a node's voice takes (1 ± 0.1, in the mixer's pitch
// steps).
double BestMatch(const std::vector<float>& recording, const bl::AudioSamples& clip,
                 double fromSecond = 0) {
    const std::vector<double> mix = Halved(recording);
    std::size_t n = 1;
    while (n < mix.size() + clip.samples.size()) {
        n <<= 1;
    }
    std::vector<Complex> mixSpectrum(n);
    std::copy(mix.begin(), mix.end(), mixSpectrum.begin());
    Fft(mixSpectrum, false);
    std::vector<double> energy(mix.size() + 1, 0);  // running sum of squares
    for (std::size_t i = 0; i < mix.size(); ++i) {
        energy[i + 1] = energy[i] + mix[i] * mix[i];
    }
    double best = 0;
    for (int step = bl::c_pitch_steps * 9 / 10; step <= bl::c_pitch_steps * 11 / 10; ++step) {
        const float pitch = static_cast<float>(step) / bl::c_pitch_steps;
        std::vector<float> played = bl::Repitched(clip, pitch).samples;
        played.erase(played.begin(),
                     played.begin() +
                         std::min(played.size(),
                                  static_cast<std::size_t>(fromSecond * bl::c_audio_rate / pitch)));
        const std::vector<double> voice = Halved(played);
        if (voice.empty() || voice.size() > mix.size()) {
            continue;
        }
        double voiceEnergy = 0;
        std::vector<Complex> spectrum(n);
        for (std::size_t i = 0; i < voice.size(); ++i) {
            spectrum[i] = voice[i];
            voiceEnergy += voice[i] * voice[i];
        }
        Fft(spectrum, false);
        for (std::size_t i = 0; i < n; ++i) {
            spectrum[i] = mixSpectrum[i] * std::conj(spectrum[i]);
        }
        Fft(spectrum, true);
        for (std::size_t lag = 0; lag + voice.size() <= mix.size(); ++lag) {
            const double window = energy[lag + voice.size()] - energy[lag];
            if (window <= 1e-9) {
                continue;
            }
            const double dot = spectrum[lag].real() / static_cast<double>(n);
            best = std::max(best, dot / std::sqrt(window * voiceEnergy));
        }
    }
    return best;
}

// The highest normalised correlation of `samples` with itself shifted by `fromSeconds` to
// `toSeconds` (1: it repeats exactly with that period), worked out on a quarter of the rate.
double MostRepeating(const std::vector<float>& samples, double fromSeconds, double toSeconds) {
    constexpr int c_quarter = 4;
    std::vector<double> x(samples.size() / c_quarter);
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (int k = 0; k < c_quarter; ++k) {
            x[i] += samples[i * c_quarter + static_cast<std::size_t>(k)] / double{c_quarter};
        }
    }
    std::size_t n = 1;
    while (n < 2 * x.size()) {
        n <<= 1;
    }
    std::vector<Complex> spectrum(n);
    std::copy(x.begin(), x.end(), spectrum.begin());
    Fft(spectrum, false);
    for (Complex& c : spectrum) {
        c = c * std::conj(c);
    }
    Fft(spectrum, true);
    std::vector<double> energy(x.size() + 1, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        energy[i + 1] = energy[i] + x[i] * x[i];
    }
    const double rate = double{bl::c_audio_rate} / c_quarter;
    double most = 0;
    for (auto lag = static_cast<std::size_t>(fromSeconds * rate);
         lag <= static_cast<std::size_t>(toSeconds * rate) && lag < x.size(); ++lag) {
        const double early = energy[x.size() - lag], late = energy[x.size()] - energy[lag];
        if (early > 1e-9 && late > 1e-9) {
            most = std::max(
                most, spectrum[lag].real() / static_cast<double>(n) / std::sqrt(early * late));
        }
    }
    return most;
}

std::string Prefs(int music, int voices) {
    return R"({"keys":{"Music":{"int":)" + std::to_string(music) + R"(},"Voices":{"int":)" +
           std::to_string(voices) + R"(},"Vibro":{"int":0},)" +
           R"("UserAcceptTerms":{"int":1},"GDRP":{"int":1}},"version":1})";
}

bool DiskAudioAvailable() {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (std::string_view(SDL_GetAudioDriver(i)) == "disk") {
            return true;
        }
    }
    return false;
}

TEST(WindowSound, MenuMusicFollowsItsSwitchAndABattleSoundsItsSendsAndCaptures) {
    if (!DiskAudioAvailable()) {
        GTEST_SKIP() << "this SDL has no disk audio driver";
    }
    TempDir dir;
    // Music off in the battle, so that only the nodes' voices are heard.
    // `sound`: the seconds after `until` count sound in the recording, not real time.
    auto run = [](std::string name, std::string prefs, std::vector<std::string> args,
                  std::string until, double after, bool sound = false) {
        WindowRun r;
        r.Name = std::move(name);
        r.Prefs = std::move(prefs);
        r.Args = std::move(args);
        r.Until = std::move(until);
        (sound ? r.SoundAfter : r.SecondsAfter) = after;
        return r;
    };
    std::vector<WindowRun> runs{
        // The menu through the boot, as a returning player starts (the terms accepted).
        run("menu-music-on", Prefs(0, 1), {}, R"("piece":"menu.json")", 4, true),
        run("menu-music-off", Prefs(1, 1), {}, R"("scene":"Menu")", 2.5),
        run("battle-music-on", Prefs(0, 1), {"--start", "Gameplay"}, R"("event":"music")", 4, true),
        // A capture by the player ends its trace line with the player's fraction.
        run("battle", Prefs(1, 0), {"--start", "Gameplay", "--autoplay", "1"}, R"(,"to":0})", 1.5),
    };
    RunAll(runs, dir.Path());
    for (const auto& r : runs) {
        SCOPED_TRACE(r.Name);
        ASSERT_TRUE(r.Seen) << "the trace never showed " << r.Until;
        ASSERT_TRUE(r.Result);
        EXPECT_EQ(r.Result->Code, 0)
            << "closing the window ends the game cleanly, but it " << r.Result->Describe();
    }
    const std::vector<float> musicOn = LeftChannel(runs[0].Dir / "mix.raw");
    const std::vector<float> musicOff = LeftChannel(runs[1].Dir / "mix.raw");
    const std::vector<float> battle = LeftChannel(runs[3].Dir / "mix.raw");
    ASSERT_GT(musicOn.size(), static_cast<std::size_t>(bl::c_audio_rate));
    ASSERT_GT(musicOff.size(), static_cast<std::size_t>(bl::c_audio_rate));
    EXPECT_GT(Peak(musicOn), 0.05f) << "the menu music is heard";
    EXPECT_EQ(Peak(musicOff), 0.0f) << "switched-off music is never heard, not even for a frame";
    EXPECT_GT(Peak(LeftChannel(runs[2].Dir / "mix.raw")), 0.05f) << "the stage's music is heard";
    for (const auto& r : runs) {
        EXPECT_LT(Peak(LeftChannel(r.Dir / "mix.raw")), 0.9f) << r.Name << ": nothing clips";
    }

    bl::Log log;
    log.SetEcho(false);
    const fs::path sounds = fs::path(BLOBLANDS_DATA) / "sounds";
    const auto pop = bl::Synth::Load(sounds / "pop.json", log);
    const auto chime = bl::Synth::Load(sounds / "capture.json", log);
    EXPECT_GT(BestMatch(battle, *pop), 0.9) << "the send's pop";
    // The chime's last, ringing note: units still arriving may hit the node under its first two.
    EXPECT_GT(BestMatch(battle, *chime, 0.18), 0.9) << "the capture's chime";
    // A tone the game never plays matches nothing that well.
    bl::AudioSamples other{"other", {}};
    for (int i = 0; i < bl::c_audio_rate / 4; ++i) {
        other.samples.push_back(
            static_cast<float>(std::sin(2 * std::numbers::pi * 2500.0 * i / bl::c_audio_rate)));
    }
    EXPECT_LT(BestMatch(battle, other), 0.5);
}

// Two minutes of the menu, recorded faster than real time: the music is heard from its first
// note on, never repeats within a minute, and never clips, its loud moments held by the mix's
// limiter; the battle's music does not clip either, under the nodes' voices.
TEST(WindowSound, TheMenuMusicDoesNotRepeatWithinAMinuteAndNothingClips) {
    if (!DiskAudioAvailable()) {
        GTEST_SKIP() << "this SDL has no disk audio driver";
    }
    TempDir dir;
    constexpr double c_heard = 130;  // seconds of music analysed
    std::vector<WindowRun> runs(2);
    runs[0].Name = "menu-long";
    runs[0].Prefs = Prefs(0, 1);
    runs[0].Until = R"("piece":"menu.json")";
    runs[0].DiskDelay = 2;
    runs[0].SoundAfter = c_heard + 10;
    runs[1].Name = "battle-all-sounds";
    runs[1].Prefs = Prefs(0, 0);
    runs[1].Args = {"--start", "Gameplay", "--autoplay", "1"};
    runs[1].Until = R"(,"to":0})";
    runs[1].SecondsAfter = 3;
    RunAll(runs, dir.Path());
    for (const auto& r : runs) {
        SCOPED_TRACE(r.Name);
        ASSERT_TRUE(r.Seen) << "the trace never showed " << r.Until;
    }
    std::vector<float> menu = LeftChannel(runs[0].Dir / "mix.raw");
    auto first =
        std::find_if(menu.begin(), menu.end(), [](float s) { return std::abs(s) > 1e-3f; });
    ASSERT_NE(first, menu.end()) << "the menu music is heard";
    menu.erase(menu.begin(), first);
    ASSERT_GE(menu.size(), static_cast<std::size_t>(c_heard * bl::c_audio_rate))
        << "the recording holds two minutes of music";
    menu.resize(static_cast<std::size_t>(c_heard * bl::c_audio_rate));
    EXPECT_LT(Peak(menu), 0.9f) << "the menu never clips";
    EXPECT_GT(Peak(menu), 0.1f);
    // A loop of a few seconds correlates fully with itself one loop on; the piece must not.
    EXPECT_LT(MostRepeating(menu, 0.5, 60), 0.8) << "the menu music repeats within a minute";
    const std::vector<float> battle = LeftChannel(runs[1].Dir / "mix.raw");
    ASSERT_GT(battle.size(), static_cast<std::size_t>(bl::c_audio_rate));
    EXPECT_LT(Peak(battle), 0.9f) << "the battle, its music and its voices never clip";
}

}  // namespace
}  // namespace gametest
