/*
 * Exercises file writing and reading in throwaway folders: replacing a file as a whole, keeping
 * its previous copy, moving a bad file aside, clearing leftover temporary files and calling a hook
 * after a replace. Results are checked on the disk itself, by listing folders and reading contents
 * back, so a stray temporary file fails a test as surely as wrong contents. The flush switch, the
 * file-size limit with its signal handler, and the replace hook belong to the whole process, so a
 * test that changes one sets it back for those that follow.
 */
#include "platform/base/AtomicFile.h"

#include <sys/resource.h>

#include <csignal>

#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

TEST(AtomicFileTest, WriteCreatesTheFolderAndReplacesTheFileLeavingNoTemporaryFile) {
    // Flushed to the disk or not (a throwaway folder), a replace ends the same way.
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flushed" : "not flushed");
        // Restores flushing in its destructor, because a failed ASSERT returns from the test at
        // once and would skip a plain call at the end.
        struct FlushGuard {
            explicit FlushGuard(bool on) { SetFlushToDisk(on); }
            ~FlushGuard() { SetFlushToDisk(true); }
        } guard(flush);
        TempDir dir;
        const auto path = dir.Path() / "deep" / "er" / "save.json";
        ASSERT_TRUE(WriteFileAtomically(path, "first"));
        // The length 7 is given because a string built from the bare literal would stop at the
        // zero byte after "se". Reading all 7 bytes back shows that contents are handled by
        // length.
        ASSERT_TRUE(WriteFileAtomically(path, std::string("se\0cond", 7), KeepPrevious::Yes));
        const FileRead read = ReadFile(path);
        ASSERT_TRUE(read.Contents);
        EXPECT_EQ(*read.Contents, std::string("se\0cond", 7));
        EXPECT_EQ(ReadFile(PreviousOf(path)).Contents, "first");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"deep"});
        // Two entries are the file and its kept previous copy; a leftover temporary file would
        // make three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

TEST(AtomicFileTest, AFailedWriteReportsWhyAndLeavesTheOldFile) {
    TempDir dir;
    dir.Write("save.json", "old");
    dir.Write("notafolder", "x");
    // A plain file stands where the parent folder should be, so the folder cannot be created,
    // whatever rights the test runs with.
    const FileWrite blocked = WriteFileAtomically(dir.Path() / "notafolder" / "save.json", "new");
    EXPECT_FALSE(blocked);
    EXPECT_FALSE(blocked.Error.empty());

    // A folder in the target's place cannot be renamed over: the write fails, nothing leaks.
    std::filesystem::create_directory(dir.Path() / "taken");
    // This failure comes late, at the rename, when the temporary file already exists; the listing
    // below shows that it was removed.
    const FileWrite onFolder = WriteFileAtomically(dir.Path() / "taken", "new");
    EXPECT_FALSE(onFolder);
    EXPECT_NE(onFolder.Error.find("rename"), std::string::npos) << onFolder.Error;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"notafolder", "save.json", "taken"}));
    EXPECT_EQ(dir.Read("save.json"), "old");
}

// A screenshot cut short by a full disk (here a file-size limit, which fails the same way)
// leaves no empty or torn picture, and an older one of the same name stays whole.
TEST(AtomicFileTest, AnOutputThatCannotBeWrittenWholeLeavesNoCutFile) {
    TempDir dir;
    dir.Write("old.png", "old picture");
    const std::string picture(4096, 'p');
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write call returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, since a process without special rights could not raise a
    // lowered hard limit again.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked only after the limit is lifted, because it applies to every
    // file the process writes.
    const FileWrite fresh = WriteOutputFile(dir.Path() / "shot.png", picture);
    const FileWrite over = WriteOutputFile(dir.Path() / "old.png", picture);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(fresh);
    EXPECT_FALSE(over);
    EXPECT_NE(fresh.Error.find("cannot write"), std::string::npos) << fresh.Error;
    // Neither a cut shot.png nor a temporary file may remain beside the old picture.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"old.png"});
    EXPECT_EQ(dir.Read("old.png"), "old picture");
    // Without the limit the same picture is written whole.
    ASSERT_TRUE(WriteOutputFile(dir.Path() / "shot.png", picture));
    EXPECT_EQ(dir.Read("shot.png"), picture);
}

TEST(AtomicFileTest, ReadTellsAMissingFileFromAnUnreadableOne) {
    TempDir dir;
    const FileRead missing = ReadFile(dir.Path() / "absent.json");
    EXPECT_TRUE(missing.Missing);
    EXPECT_FALSE(missing.Contents);
    // Absence is told by the Missing flag alone and leaves the error text empty.
    EXPECT_TRUE(missing.Error.empty());

    // A folder exists but cannot be read as a file, so this is an error and not a missing file.
    const FileRead folder = ReadFile(dir.Path());
    EXPECT_FALSE(folder.Missing);
    EXPECT_FALSE(folder.Contents);
    EXPECT_FALSE(folder.Error.empty());

    dir.Write("empty.json", "");
    const FileRead empty = ReadFile(dir.Path() / "empty.json");
    // The check is for presence, not length: an empty file gives an empty string, unlike the two
    // failures above.
    ASSERT_TRUE(empty.Contents);
    EXPECT_EQ(*empty.Contents, "");
}

TEST(AtomicFileTest, MoveAsideTakesTheLeastFreeNameAndOverwritesNothing) {
    TempDir dir;
    dir.Write("save.json.corrupt-1", "one");
    dir.Write("save.json.corrupt-3", "three");
    dir.Write("save.json", "bad");
    std::string error;
    // Numbers 1 and 3 are taken, so the gap at 2 is used, not the number after the highest.
    const auto aside = MoveAside(dir.Path() / "save.json", "corrupt", &error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(*aside, dir.Path() / "save.json.corrupt-2");
    EXPECT_EQ(dir.Read("save.json.corrupt-1"), "one");
    EXPECT_EQ(dir.Read("save.json.corrupt-2"), "bad");
    EXPECT_EQ(dir.Read("save.json.corrupt-3"), "three");
    EXPECT_FALSE(dir.Exists("save.json"));

    // The first call moved the file away, so there is nothing left to move and the call fails with
    // a reason.
    EXPECT_FALSE(MoveAside(dir.Path() / "save.json", "corrupt", &error));
    EXPECT_FALSE(error.empty());
}

TEST(AtomicFileTest, OnlyThisFilesLeftoverTemporaryFilesAreRemoved) {
    TempDir dir;
    // The two names with six characters after ".tmp-" go; the ones with none or eight stay, and so
    // does the temporary file of prefs.json.
    for (const char* name :
         {"save.json", "save.json.tmp-a1B2c3", "save.json.tmp-zzzzzz", "prefs.json.tmp-a1B2c3",
          "save.json.tmp-", "save.json.tmp-toolong1", "save.json.corrupt-1"}) {
        dir.Write(name, "x");
    }
    RemoveStaleTempFiles(dir.Path() / "save.json");
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"prefs.json.tmp-a1B2c3", "save.json", "save.json.corrupt-1",
                                        "save.json.tmp-", "save.json.tmp-toolong1"}));
}

// What the replace hook saw: the browser build copies the data folder to its storage from it,
// so it must run once the new contents are in place, and never for a failed write.
std::filesystem::path g_watched;
// The hook's lambda captures nothing, so it reaches the watched path and this list through
// namespace variables.
std::vector<std::string> g_seen;

TEST(AtomicFileTest, TheReplaceHookRunsOnceTheNewFileIsInPlaceAndNotForAFailedWrite) {
    TempDir dir;
    g_watched = dir.Path() / "prefs.json";
    g_seen.clear();
    SetFileReplacedHook([] { g_seen.push_back(ReadFile(g_watched).Contents.value_or("<none>")); });
    EXPECT_TRUE(WriteFileAtomically(g_watched, "one"));
    EXPECT_TRUE(WriteFileAtomically(g_watched, "two"));
    std::filesystem::create_directory(dir.Path() / "taken");
    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "taken", "refused"));
    // Cleared before the third write, which therefore must not appear in the list, and so that
    // later tests run without the hook.
    SetFileReplacedHook(nullptr);
    EXPECT_TRUE(WriteFileAtomically(g_watched, "three"));
    EXPECT_EQ(g_seen, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace bl::test
