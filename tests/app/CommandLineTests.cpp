// The command line and the scenario runner, as a player or a test script uses them.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "app/Scenario.h"
#include "platform/backend/headless/HeadlessBackend.h"

namespace app {
namespace {

// Gives argument lists to the option parser, short scripts to the scenario runner and complete
// headless sessions to the application, then checks exit codes, messages and written files. Parse
// puts the program's name in front, so the tests list only the arguments proper. The sessions work
// in temporary folders named after the process, which they remove at the end. In the replay test
// one played session supplies both the replay to watch and the trace it is compared with.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "bloblands");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, BadArgumentsExitWithCodeTwo) {
    struct Case {
        std::vector<const char*> args;
        int code;
    };
    for (const Case& c : std::vector<Case>{
             {{"--frames", "x"}, 2},
             {{"--frames", "-3"}, 2},
             {{"--seed", "-1"}, 2},
             {{"--autoplay", "0"}, 2},
             {{"--bogus"}, 2},
             {{"--data-dir", ""}, 2},
             {{"--script", "/nonexistent/scenario.txt"}, 2},
             {{"--help"}, 0},
             {{"--version"}, 0},
         }) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ParseResult r = Parse(c.args);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        // Missing options mean that the program should exit with the given code. That holds for
        // help and version too, which end with 0 and need no message on the error stream.
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_EQ(r.exitCode, c.code) << c.args[0];
        if (c.code == 2) {
            EXPECT_NE(err.find("bloblands:"), std::string::npos) << c.args[0];
        }
    }
}

TEST(CommandLine, GoodArgumentsAreTakenAndTheDataDirectoryDefaultsToXdg) {
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    ParseResult r = Parse({"--headless", "--frames", "12", "--seed", "7", "--trace", "t.jsonl"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->frames, 12);
    EXPECT_EQ(r.options->seed, 7u);
    EXPECT_TRUE(r.options->seedGiven);
    EXPECT_EQ(r.options->dataDir, "/tmp/xdg-test/bloblands");
    // Without XDG_DATA_HOME the default is built from HOME, with .local/share put between it and
    // the program's folder.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/tmp/home-test", 1);
    EXPECT_EQ(DefaultDataDir(), "/tmp/home-test/.local/share/bloblands");
}

// Log lines are quiet by default (warnings and errors); --log-level, else BLOBLANDS_LOG, raises
// or lowers that. An environment value that names no level is reported and the default kept.
TEST(CommandLine, TheLogLevelComesFromTheOptionThenTheEnvironment) {
    struct Case {
        std::vector<const char*> args;
        const char* env;  // nullptr: unset
        bl::LogLevel want;
        bool complaint;
    };
    // The fifth case sets both sources, and the option's "error" beats the environment's "info".
    // An unknown level in the environment falls back to Warning with a complaint, while an empty
    // value counts as unset and is passed over silently.
    for (const Case& c : std::vector<Case>{
             {{}, nullptr, bl::LogLevel::Warning, false},
             {{"--log-level", "info"}, nullptr, bl::LogLevel::Info, false},
             {{"--log-level", "error"}, nullptr, bl::LogLevel::Error, false},
             {{}, "info", bl::LogLevel::Info, false},
             {{"--log-level", "error"}, "info", bl::LogLevel::Error, false},
             {{}, "loud", bl::LogLevel::Warning, true},
             {{}, "", bl::LogLevel::Warning, false},
         }) {
        if (c.env) {
            setenv("BLOBLANDS_LOG", c.env, 1);
        } else {
            unsetenv("BLOBLANDS_LOG");
        }
        std::vector<const char*> args = c.args;
        args.insert(args.end(), {"--data-dir", "/tmp/unused"});
        testing::internal::CaptureStderr();
        ParseResult r = Parse(args);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(r.options) << (c.env ? c.env : "-");
        EXPECT_EQ(r.options->logLevel, c.want) << (c.env ? c.env : "-");
        // Compares presence with the expected flag, so the message must appear for "loud" and must
        // be absent in the other cases.
        EXPECT_EQ(err.find("BLOBLANDS_LOG='loud' is not a log level") != std::string::npos,
                  c.complaint)
            << err;
    }
    unsetenv("BLOBLANDS_LOG");
    testing::internal::CaptureStderr();
    // On the command line the same unknown word is refused with code 2, where the environment's
    // value only drew a complaint.
    EXPECT_EQ(Parse({"--log-level", "loud"}).exitCode, 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--log-level"), std::string::npos);
}

// The help names what each option takes once: "--frames N", not "--frames N:N".
TEST(CommandLine, HelpShowsWhatEachOptionTakes) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Parse({"--help"}).exitCode, 0);
    std::string help = testing::internal::GetCapturedStdout();
    // The space at the end of each text is part of the check: "--frames N:N" doesn't contain
    // "--frames N ".
    for (const char* shown : {"--seed N ", "--frames N ", "--autoplay N ", "--script FILE ",
                              "--start SCENE ", "--log-level LEVEL "}) {
        EXPECT_NE(help.find(shown), std::string::npos) << shown << " in\n" << help;
    }
    for (const char* doubled : {"N:N", "FILE:FILE", "SCENE:{", "LEVEL:{"}) {
        EXPECT_EQ(help.find(doubled), std::string::npos) << doubled << " in\n" << help;
    }
}

TEST(Scenario, ProblemsAreReportedWithFileAndLineBeforeAnythingRuns) {
    struct Case {
        const char* text;
        const char* wantError;
    };
    for (const Case& c : std::vector<Case>{
             {"frames 2\nfly 1 2\n", "s.txt:2: unknown command 'fly'"},
             {"# comment\n\ntap 10\n", "s.txt:3: tap takes 2 arguments, not 1"},
             {"frames 1\nframes x\n", "s.txt:line 2: frames: 'x' is not a number"},
             {"text \"open\n", "s.txt:1: unterminated quote"},
         }) {
        int ran = 0;
        ScenarioRunner runner;
        runner.Register("frames", 1, 1, [&](const ScenarioCommand& cmd) {
            // The value isn't used; reading it is what turns "x" into an error.
            cmd.Integer(0);
            ++ran;
        });
        runner.Register("tap", 2, 2, [&](const ScenarioCommand&) { ++ran; });
        runner.Register("text", 1, 1, [&](const ScenarioCommand&) { ++ran; });
        std::string error;
        auto scenario = Scenario::Parse(c.text, "s.txt", error);
        bool ok = scenario && runner.Run(*scenario, error);
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(error, c.wantError);
        // Only the unknown command is held to running nothing: "frames 2" stands before it and is
        // valid, yet must not have been carried out.
        if (std::string(c.wantError).find("unknown") != std::string::npos) {
            EXPECT_EQ(ran, 0) << "a scenario with an unknown command runs nothing";
        }
    }
}

TEST(Scenario, QuotedWordsKeepTheirSpaces) {
    std::string error;
    auto s = Scenario::Parse("text \"money 500\"  # console\n", "s", error);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->commands.size(), 1u);
    // The quotes are removed, the two words stay one argument, and the comment after them is
    // dropped.
    EXPECT_EQ(s->commands[0].args, (std::vector<std::string>{"money 500"}));
}

TEST(HeadlessRun, AScriptedTapOnTheDemoButtonPlaysItsSoundAndWritesATrace) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bloblands-app-" + std::to_string(getpid()));
    fs::create_directories(dir);
    { std::ofstream(dir / "s.txt") << "frames 5\ntap 270 180\nframes 2\n"; }
    Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.script = (dir / "s.txt").string();
    o.trace = (dir / "trace.jsonl").string();
    o.seedGiven = true;
    o.seed = 3;
    o.demo = true;
    {
        // The game saves as it closes, so it closes before the folder goes.
        Application application(o);
        ASSERT_EQ(application.Run(), 0);
        // The history belongs to the application, so it is read before the scope closes. The size
        // is asserted before the first entry is used.
        auto& played = application.Headless()->Recorded().History();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, "capture");
    }
    // Opened after the application has closed, when the trace is completely written.
    std::ifstream trace(dir / "trace.jsonl");
    std::string first;
    std::getline(trace, first);
    EXPECT_NE(first.find("\"event\":\"scene_loaded\""), std::string::npos) << first;
    fs::remove_all(dir);
}

// Returns the trace from the first stage_start on, without the scene_loaded lines, so that the way
// into the stage and the scene changes stay out of the comparison. A trace that is missing or
// never reaches a stage gives an empty list.
std::vector<std::string> StageLines(const std::filesystem::path& trace) {
    std::vector<std::string> lines;
    std::ifstream in(trace);
    bool started = false;
    for (std::string line; std::getline(in, line);) {
        started = started || line.find("\"event\":\"stage_start\"") != std::string::npos;
        if (started && line.find("scene_loaded") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(HeadlessRun, AStagesReplayGivesTheSameTraceAndAnOtherBuildsReplaySaysSo) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bloblands-replay-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, so that the replay found
    // below can only come from this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Options o;
        o.headless = true;
        o.dataDir = (dir / "data").string();
        o.autoplay = 1;
        o.trace = (dir / "played.jsonl").string();
        o.seedGiven = true;
        o.seed = 5;
        Application application(o);
        ASSERT_EQ(application.Run(), 0);
    }
    const fs::path replay = dir / "data" / "replays" / "replay-000001.json";
    ASSERT_TRUE(fs::exists(replay));
    std::string text;
    {
        std::ifstream in(replay);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Writes the contents to a file of their own, watches them in a new session and returns its
    // exit code. No data directory is given, so the parser supplies a scratch one. Its path is
    // copied first and looked up after the inner scope has destroyed the application, by which
    // time the directory must be gone.
    auto watch = [&](const std::string& contents, const std::string& traceName) {
        fs::path file = dir / (traceName + ".json");
        { std::ofstream(file) << contents; }
        const std::string trace = (dir / (traceName + ".jsonl")).string();
        ParseResult parsed =
            Parse({"--headless", "--replay", file.c_str(), "--trace", trace.c_str()});
        EXPECT_TRUE(parsed.options && parsed.options->replayScratchDir);
        const std::string scratch = parsed.options->dataDir;
        int code = 0;
        {
            Application application(*parsed.options);
            code = application.Run();
        }
        EXPECT_FALSE(fs::exists(scratch)) << "watching leaves no progress behind";
        return code;
    };
    ASSERT_EQ(watch(text, "same"), 0);
    std::vector<std::string> played = StageLines(dir / "played.jsonl");
    std::vector<std::string> again = StageLines(dir / "same.jsonl");
    // Requires more than five lines, so that two nearly empty traces can't count as equal.
    ASSERT_GT(again.size(), 5u);
    ASSERT_LE(again.size(), played.size());
    // The played session may go on after the point where watching stops, so its trace is cut to
    // the same length. Up to there the lines must match exactly.
    played.resize(again.size());
    EXPECT_EQ(again, played);

    // Recorded by another build: refused before anything plays.
    std::string otherBuild = text;
    // The searched text is 9 characters long, so the offset lands on the first letter of the build
    // name. Changing that one letter keeps the file well formed and makes only the build differ.
    otherBuild.replace(otherBuild.find("\"build\":\"") + 9, 1, "x");
    EXPECT_EQ(watch(otherBuild, "other"), 1);
    EXPECT_TRUE(StageLines(dir / "other.jsonl").empty());
    // Same build name but the battle no longer arrives where it did: stops and says so.
    std::string drifted = text;
    // The key with its quotes and colon takes 12 characters, so this changes the first digit of
    // the first recorded time: 12.5 would become 92.5. The build still matches, and the mismatch
    // shows only once the battle is played.
    drifted.replace(drifted.find("\"timeAfter\":") + 12, 1, "9");
    EXPECT_EQ(watch(drifted, "drifted"), 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace app
