// The helper every test that starts the game uses: what it hands the child (arguments, the
// environment, the working folder) arrives as given, what the child writes comes back, and a
// child that hangs is killed at its limit with a failure that says so.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/fixtures/ChildProcess.h"
#include "tests/game/GameRun.h"

namespace bl::test {
namespace {

namespace fs = std::filesystem;

// Builds the options for a child that runs one shell line; tests then adjust the fields and pass
// the result to RunChild or ChildProcess. The last "sh" fills the script's $0, so arguments
// appended to Args start at $1 and show up in "$@".
ChildOptions Shell(const std::string& script) {
    ChildOptions options;
    options.Args = {"/bin/sh", "-c", script, "sh"};
    return options;
}

TEST(ChildProcess, HandsTheChildItsArgumentsEnvironmentAndFolderAndReturnsWhatItWrote) {
    gametest::TempDir dir;
    struct Case {
        std::string name;
        ChildOptions options;
        // A child that exits has its status here and 0 in signal; one ended by a signal has -1
        // here and the signal's number there.
        int code;
        int signal;
        std::string output;
        std::string errors;
    };
    // printf repeats its format for each argument, so every one gets its own brackets: an empty
    // argument reads [], and a split "two words" would read [two][words].
    ChildOptions args = Shell("printf '[%s]' \"$@\"");
    args.Args.insert(args.Args.end(), {"two words", "", "--x=*"});
    // ${BL_B-unset} prints "unset" only when the variable is absent; one set to empty would print
    // nothing, so removal and emptying stay distinct.
    ChildOptions env = Shell("printf '%s/%s/%s' \"$BL_A\" \"${BL_B-unset}\" \"$BL_C\"");
    env.Set = {{"BL_A", "a b"}, {"BL_C", "replaced"}};
    env.Unset = {"BL_B"};
    ChildOptions cwd = Shell("pwd");
    cwd.Cwd = dir.Path();
    // Output and Errors are expected to hold the text even when the streams go to files.
    ChildOptions files = Shell("echo out; echo err >&2; exit 3");
    files.OutFile = dir.Path() / "out.txt";
    files.ErrFile = dir.Path() / "err.txt";
    const std::vector<Case> cases = {
        {"arguments", args, 0, 0, "[two words][][--x=*]", ""},
        {"environment", env, 0, 0, "a b/unset/replaced", ""},
        {"folder", cwd, 0, 0, fs::canonical(dir.Path()).string() + "\n", ""},
        {"streams apart, exit status", Shell("echo out; echo err >&2; exit 7"), 7, 0, "out\n",
         "err\n"},
        {"streams to files", files, 3, 0, "out\n", "err\n"},
        {"ended by a signal", Shell("kill -TERM $$"), -1, SIGTERM, "", ""},
    };
    ::setenv("BL_B", "inherited", 1);
    ::setenv("BL_C", "inherited", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult result = RunChild(c.options);
        EXPECT_TRUE(result.Started);
        EXPECT_FALSE(result.TimedOut);
        EXPECT_EQ(result.Code, c.code) << result.Describe();
        EXPECT_EQ(result.Signal, c.signal) << result.Describe();
        EXPECT_EQ(result.Output, c.output);
        EXPECT_EQ(result.Errors, c.errors);
    }
    ::unsetenv("BL_B");
    ::unsetenv("BL_C");
}

TEST(ChildProcess, MuchOutputOnBothStreamsComesBackWhole) {
    // More than a pipe holds, on both streams at once: neither side waits on the other.
    const ChildResult result =
        RunChild(Shell("head -c 300000 /dev/zero | tr '\\0' a; "
                       "head -c 200000 /dev/zero | tr '\\0' b >&2"));
    EXPECT_EQ(result.Code, 0) << result.Describe();
    EXPECT_EQ(result.Output, std::string(300000, 'a'));
    EXPECT_EQ(result.Errors, std::string(200000, 'b'));
}

TEST(ChildProcess, AChildPastItsLimitIsKilledAndTheTestFailsSayingSo) {
    // exec puts sleep in the shell's own process, so the kill reaches it directly and no
    // grandchild keeps the error stream open.
    ChildOptions options = Shell("echo started >&2; exec sleep 30");
    options.Limit = std::chrono::milliseconds(300);
    ChildResult result;
    // The macro catches the failure that RunChild reports, so this test passes only if exactly
    // that one occurs.
    EXPECT_NONFATAL_FAILURE(result = RunChild(options), "still ran after its limit of 300 ms");
    EXPECT_TRUE(result.TimedOut);
    EXPECT_EQ(result.Signal, SIGKILL);
    EXPECT_EQ(result.Errors, "started\n");
    EXPECT_EQ(result.Describe(), "killed after its wall-clock limit");
}

TEST(ChildProcess, AChildNeverOutlivesItsObjectAndAMissingProgramDoesNotStart) {
    pid_t pid = -1;
    {
        // The inner scope ends the object's life while sleep still runs.
        ChildProcess child(Shell("exec sleep 30"));
        ASSERT_TRUE(child.Started());
        pid = child.Pid();
        EXPECT_FALSE(child.Poll().has_value());
    }
    errno = 0;
    // Signal 0 delivers nothing and only checks that the pid exists. An unreaped child would still
    // count, so ESRCH shows it was both ended and waited for.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);

    ChildOptions missing;
    missing.Args = {"/nonexistent/bloblands"};
    const ChildResult result = RunChild(missing);
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Describe(), "did not start");
}

}  // namespace
}  // namespace bl::test
