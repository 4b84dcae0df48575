// Both stores treat a file that is not a store document alike: kept aside under a fresh name,
// reported once, defaults used, and the next save writes a good file without touching the aside
// copy. (Single bad entries are dropped alone: StoreSalvageTest.)

#include <functional>

#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

// Reduces a store to steps both kinds share, so one test body can run on either. Each call opens
// its own instance, so what a later call sees has come through the disk.
struct StoreKind {
    std::string file;
    // Opens the store in `dir`, answers whether key "A" is there, then sets "B" = 1 and saves.
    std::function<bool(const std::filesystem::path& dir, Log& log)> openCheckAndSave;
    // Reads "B" from a fresh instance (0 when absent).
    std::function<int(const std::filesystem::path& dir, Log& log)> readB;
};

// Built on the first call and kept for the whole run, so the reference stays valid for the loops
// over it.
const std::vector<StoreKind>& Kinds() {
    static const std::vector<StoreKind> kinds = {
        {"prefs.json",
         [](const std::filesystem::path& d, Log& log) {
             PlayerPrefs prefs(d, log);
             const bool hasA = prefs.HasKey("A");
             prefs.SetInt("B", 1);
             prefs.Save();
             return hasA;
         },
         [](const std::filesystem::path& d, Log& log) { return PlayerPrefs(d, log).GetInt("B"); }},
        {"save.json",
         [](const std::filesystem::path& d, Log& log) {
             SaveFile save(d, log);
             const bool hasA = save.HasKey("A");
             save.Set("B", 1);
             save.Save();
             return hasA;
         },
         [](const std::filesystem::path& d, Log& log) { return SaveFile(d, log).Get("B", 0); }},
    };
    return kinds;
}

// Wraps entries in a valid header, so a case built with it is damaged in its keys or by where it
// is cut, not by its version.
std::string Document(const std::string& keys) {
    return R"({"version": 1, "keys": )" + keys + "}";
}

struct CorruptCase {
    std::string what;
    std::string contents;
};

// Several cases hold a complete entry "A" that must still not be used, because the document around
// it is broken. The truncated one is cut at 40 characters: 23 of header, then 17 that end right
// after the comma behind "A". The garbage needs its explicit length, since it starts with a zero
// byte that would otherwise end the string at once.
const std::vector<CorruptCase> c_corrupt_cases = {
    {"garbage", std::string("\x00\xff garbage \x01", 13)},
    {"empty", ""},
    {"whitespace", " \n"},
    {"truncated", Document(R"({"A": {"int": 5}, "C": {"int")").substr(0, 40)},
    {"torn in the middle of a value", R"({"version": 1, "keys": {"A": {"int": 12)"},
    {"array at the top", "[1, 2, 3]"},
    {"no version", R"({"keys": {"A": {"int": 5}}})"},
    {"unknown version", R"({"version": 2, "keys": {"A": {"int": 5}}})"},
    {"keys not an object", R"({"version": 1, "keys": [["A", 5]]})"},
    {"a number beyond any double", Document(R"({"A": {"int": 1e400}})")},
};

TEST(StoreCorruptionTest, AnUnreadableFileIsKeptAsideReportedOnceAndDefaultsAreUsed) {
    for (const StoreKind& kind : Kinds()) {
        for (const CorruptCase& c : c_corrupt_cases) {
            SCOPED_TRACE(kind.file + ": " + c.what);
            TempDir dir;
            Log log;
            log.SetEcho(false);
            // Attached before the store opens, because the report comes while the file is being
            // read.
            LogCapture captured(log);
            dir.Write(kind.file, c.contents);

            // The same call goes on to save "B", so the checks below see the folder after both the
            // damaged read and the next write.
            EXPECT_FALSE(kind.openCheckAndSave(dir.Path(), log));
            EXPECT_EQ(dir.Read(kind.file + ".corrupt-1"), c.contents);
            ASSERT_EQ(captured.Count(LogLevel::Warning), 1);
            const std::string& warning = captured.Lines().front().text;
            EXPECT_NE(warning.find((dir.Path() / kind.file).string()), std::string::npos);
            EXPECT_NE(warning.find(kind.file + ".corrupt-1"), std::string::npos);

            // The new file is good: read without any further report, the aside copy untouched.
            EXPECT_EQ(kind.readB(dir.Path(), log), 1);
            EXPECT_EQ(captured.Lines().size(), 1u);
            // The exact list also shows that no temporary file stays behind and that the damaged
            // text was not kept as a .prev file.
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{kind.file, kind.file + ".corrupt-1"}));
        }
    }
}

// One bad byte outside any value leaves nothing readable; the save before it is still whole.
TEST(StoreCorruptionTest, AFileOfWhichNothingReadsGivesWayToThePreviousSaveWithANotice) {
    struct Damage {
        std::string what;
        std::function<std::string(std::string)> apply;
    };
    // The last '}' closes the document, so text inserted before it lands at the top level, outside
    // "keys", where no single entry can be dropped to save the rest. The version case relies on
    // the store writing "version": 1 with exactly one space, 12 characters in all; if that text
    // were not found, replace would throw.
    const std::vector<Damage> damages = {
        {"a bare -Infinity", [](std::string t) { return t.insert(t.rfind('}'), ", -Infinity"); }},
        {"a byte that is not UTF-8 after a quote",
         [](std::string t) { return t.insert(t.find('"') + 1, "\xff"); }},
        {"a wrong version",
         [](std::string t) { return t.replace(t.find("\"version\": 1"), 12, "\"version\": 7"); }},
        {"a second keys", [](std::string t) { return t.insert(t.rfind('}'), ", \"keys\": 0"); }},
        {"a number beyond any double",
         [](std::string t) { return t.insert(t.rfind('}'), ", \"x\": 1e400"); }},
        {"cut short", [](std::string t) { return t.substr(0, t.size() / 2); }},
    };
    for (const StoreKind& kind : Kinds()) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(kind.file + ": " + d.what);
            TempDir dir;
            Log log;
            log.SetEcho(false);
            // Two saves: B = 1, then A and B = 1; the first is kept as the previous one.
            kind.openCheckAndSave(dir.Path(), log);
            {
                // Nothing calls Save here: leaving the block has to write both changes, and that
                // second write is what turns the first file into .prev.
                PlayerPrefs prefs(dir.Path(), log);
                SaveFile save(dir.Path(), log);
                prefs.SetInt("A", 1);
                save.Set("A", 1);
            }
            ASSERT_TRUE(dir.Exists(kind.file + ".prev"));
            const std::string last = dir.Read(kind.file);
            dir.Write(kind.file, d.apply(last));

            // Attached only after the healthy saves, so the counts below cover the damaged open
            // and what follows it.
            LogCapture captured(log);
            std::vector<std::string> notices;
            if (kind.file == "prefs.json") {
                PlayerPrefs prefs(dir.Path(), log);
                EXPECT_EQ(prefs.GetInt("B"), 1);
                // "B" is in both saves but "A" only in the last one, so a missing "A" proves that
                // the values came from the previous save.
                EXPECT_FALSE(prefs.HasKey("A"));
                notices = prefs.TakeNotices();
            } else {
                SaveFile save(dir.Path(), log);
                EXPECT_EQ(save.Get("B", 0), 1);
                EXPECT_FALSE(save.HasKey("A"));
                notices = save.TakeNotices();
            }
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0],
                      "Your progress could not be read, so your previous save was "
                      "restored (" +
                          kind.file + ".prev). The damaged file is kept as " + kind.file +
                          ".corrupt-1.");
            EXPECT_EQ(dir.Read(kind.file + ".corrupt-1"), d.apply(last));
            EXPECT_EQ(captured.Count(LogLevel::Warning), 1);
            // What was restored is written back at once: the next start reads it quietly.
            EXPECT_EQ(kind.readB(dir.Path(), log), 1);
            // Still the one warning from the damaged open: reading the restored file adds no line
            // of any level.
            EXPECT_EQ(captured.Lines().size(), 1u);
        }
    }
}

// Reset progress wipes the previous save as well: a damaged file later never brings it back.
TEST(StoreCorruptionTest, WipedProgressLeavesNoPreviousSaveBehind) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    // Two passes are needed: the first finds no older file to keep, so a .prev appears only with
    // the second write.
    for (int i = 0; i < 2; ++i) {
        PlayerPrefs prefs(dir.Path(), log);
        SaveFile save(dir.Path(), log);
        prefs.SetInt("Level", 7);
        save.Set("Level", 7);
    }
    ASSERT_TRUE(dir.Exists("prefs.json.prev"));
    ASSERT_TRUE(dir.Exists("save.json.prev"));
    {
        PlayerPrefs prefs(dir.Path(), log);
        prefs.DeleteAll();
        prefs.Save();
        // The temporary store is gone at the end of this statement, so the wipe must have reached
        // the disk by then without a call to Save.
        SaveFile(dir.Path(), log).DeleteAll();
    }
    dir.Write("prefs.json", "damaged");
    // With no previous save to fall back on, the answer is the default 0; a 7 would mean the wiped
    // progress had come back.
    EXPECT_EQ(PlayerPrefs(dir.Path(), log).GetInt("Level"), 0);
    EXPECT_FALSE(dir.Exists("save.json.prev"));
}

TEST(StoreCorruptionTest, TheReasonIsNamedInTheReport) {
    struct Case {
        std::string contents;
        std::string reason;
    };
    // The reasons come from different depths: some condemn the whole file, while the text in
    // "Money" condemns one entry and names it. The brackets are balanced, so only their depth is
    // wrong, and a parser that recursed without a limit could exhaust the stack on them. The
    // number -1e400 sits inside an entry but is still reported as a fault of the number itself.
    for (const Case& c : std::vector<Case>{
             {"", "empty file"},
             {"{nope", "not valid JSON"},
             {Document(R"({"Money": {"int": "lots"}})"), "entry \"Money\": not a 32-bit integer"},
             {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64 levels"},
             {Document(R"({"Money": {"int": -1e400}})"), "a number beyond the range of a double"},
         }) {
        TempDir dir;
        Log log;
        log.SetEcho(false);
        LogCapture captured(log);
        dir.Write("prefs.json", c.contents);
        // Constructing the store is enough to read the file and report on it; no key has to be
        // asked for.
        PlayerPrefs prefs(dir.Path(), log);
        EXPECT_EQ(captured.Count(c.reason), 1) << c.contents;
    }
}

TEST(StoreCorruptionTest, ASecondUnreadableFileDoesNotOverwriteTheFirstAsideCopy) {
    for (const StoreKind& kind : Kinds()) {
        SCOPED_TRACE(kind.file);
        TempDir dir;
        Log log;
        log.SetEcho(false);
        LogCapture captured(log);

        dir.Write(kind.file, "first bad file");
        // Each round ends with a good file saved under the store's name, so the next bad text has
        // to be written over it before opening again.
        kind.openCheckAndSave(dir.Path(), log);
        dir.Write(kind.file, "second bad file");
        kind.openCheckAndSave(dir.Path(), log);
        // An aside copy made by hand (or by another tool) is not replaced either.
        dir.Write(kind.file + ".corrupt-3", "someone's copy");
        dir.Write(kind.file, "third bad file");
        kind.openCheckAndSave(dir.Path(), log);
        dir.Write(kind.file, "fourth bad file");
        kind.openCheckAndSave(dir.Path(), log);

        EXPECT_EQ(dir.Read(kind.file + ".corrupt-1"), "first bad file");
        EXPECT_EQ(dir.Read(kind.file + ".corrupt-2"), "second bad file");
        EXPECT_EQ(dir.Read(kind.file + ".corrupt-3"), "someone's copy");
        // The third bad file skips the occupied number 3 and takes 4, and the fourth then takes 5.
        EXPECT_EQ(dir.Read(kind.file + ".corrupt-4"), "third bad file");
        EXPECT_EQ(dir.Read(kind.file + ".corrupt-5"), "fourth bad file");
        // One warning for each bad file; the copy placed by hand causes none.
        EXPECT_EQ(captured.Count(LogLevel::Warning), 4);
        EXPECT_EQ(kind.readB(dir.Path(), log), 1);
    }
}

TEST(StoreCorruptionTest, AWriteThatDiedBeforeItsRenameLeavesTheLastGoodData) {
    for (const StoreKind& kind : Kinds()) {
        SCOPED_TRACE(kind.file);
        TempDir dir;
        Log log;
        log.SetEcho(false);
        LogCapture captured(log);
        kind.openCheckAndSave(dir.Path(), log);
        const std::string good = dir.Read(kind.file);

        // What a write killed halfway leaves: a torn temporary file; the target never replaced.
        dir.Write(kind.file + ".tmp-Xy12Zq", good.substr(0, good.size() / 2));
        // Not a leftover of this store: kept.
        dir.Write(kind.file + ".tmp-notes", "mine");

        // Merely opening the store for a read clears away its torn temporary file, and the check
        // after this one shows that it does so without a log line.
        EXPECT_EQ(kind.readB(dir.Path(), log), 1);
        EXPECT_EQ(captured.Lines().size(), 0u);
        // Both extra names begin with ".tmp-", so the cleanup must look at what follows that
        // prefix: "Xy12Zq" goes and "notes" stays.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{kind.file, kind.file + ".tmp-notes"}));
        EXPECT_EQ(dir.Read(kind.file), good);
    }
}

}  // namespace
}  // namespace bl::test
