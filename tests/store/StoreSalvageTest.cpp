// A store file with a few damaged entries keeps every good one: only the bad entries are
// dropped, the original is kept aside, the player is told once where, and the good entries are
// on disk again at once. A file that cannot be read at all is left as it is and not saved over.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/base/AtomicFile.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

namespace fs = std::filesystem;

// One of the two stores, opened on a folder: what it holds and what it tells the player.
struct Opened {
    bool hasBad = false;  // key "Bad" was kept
    int good = 0;         // key "Good" (an int), 0 when absent
    std::vector<std::string> notices;
    bool saved = false;  // a change saved after opening
};

struct StoreKind {
    std::string file;
    std::function<Opened(const fs::path& dir, Log& log)> open;
};

const std::vector<StoreKind>& Kinds() {
    static const std::vector<StoreKind> kinds = {
        {"prefs.json",
         [](const fs::path& d, Log& log) {
             PlayerPrefs prefs(d, log);
             Opened o{prefs.HasKey("Bad"), prefs.GetInt("Good"), prefs.TakeNotices(), false};
             prefs.SetInt("Later", 1);
             o.saved = prefs.Save();
             return o;
         }},
        {"save.json",
         [](const fs::path& d, Log& log) {
             SaveFile save(d, log);
             Opened o{save.HasKey("Bad"), save.Get("Good", 0), save.TakeNotices(), false};
             save.Set("Later", 1);
             o.saved = save.Save();
             return o;
         }},
    };
    return kinds;
}

std::string WithGoodKey(const std::string& badEntry) {
    return R"({"version": 1, "keys": {"Good": {"int": 4400}, "Bad": )" + badEntry +
           R"(, "Zed": {"int": 1}}})";
}

TEST(StoreSalvageTest, OnlyTheDamagedEntryIsDroppedAndTheRestIsKeptAndWrittenBack) {
    struct Case {
        std::string what;
        std::string badEntry;
        std::string store;   // "" for both stores, else the one it is damaged for
        std::string reason;  // part of the log line
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const StoreKind& kind : Kinds()) {
        for (const Case& c : std::vector<Case>{
                 {"int above 32 bits", R"({"int": 2147483648})", "", "not a 32-bit integer"},
                 {"int below 32 bits", R"({"int": -2147483649})", "", "not a 32-bit integer"},
                 {"int with a fraction", R"({"int": 1.5})", "", "not a 32-bit integer"},
                 {"int as text", R"({"int": "5"})", "", "not a 32-bit integer"},
                 {"float beyond float range", R"({"float": 1e300})", "", "not a float"},
                 {"untyped value", "5", "", "not a single {type: value} pair"},
                 {"two types", R"({"int": 5, "float": 1.0})", "", "not a single"},
                 {"unknown type", R"({"double": 1.0})", "", "unknown type \"double\""},
                 {"nested a hundred thousand deep", R"({"int": )" + deep + "}", "",
                  "nested deeper than 64 levels"},
                 {"text that is not UTF-8", "{\"string\": \"a\xff\xfe b\"}", "prefs.json",
                  "not UTF-8"},
                 {"string not text", R"({"string": 7})", "prefs.json", "not a string"},
                 {"bool as a number", R"({"bool": 1})", "save.json", "not a boolean"},
                 {"impossible date", R"({"datetime": "02/30/2026 00:00:00"})", "save.json",
                  "not a date-time"},
                 {"list with text", R"({"ints": [1, "2"]})", "save.json", "list item \"2\""},
                 {"list nested deep", R"({"ints": )" + deep + "}", "save.json",
                  "nested deeper than 64 levels"},
             }) {
            if (!c.store.empty() && c.store != kind.file) {
                continue;
            }
            SCOPED_TRACE(kind.file + ": " + c.what);
            TempDir dir;
            Log log;
            log.SetEcho(false);
            LogCapture captured(log);
            const std::string original = WithGoodKey(c.badEntry);
            dir.Write(kind.file, original);

            const Opened o = kind.open(dir.Path(), log);
            EXPECT_FALSE(o.hasBad);
            EXPECT_EQ(o.good, 4400);
            EXPECT_EQ(dir.Read(kind.file + ".corrupt-1"), original);
            ASSERT_EQ(captured.Count(LogLevel::Warning), 1);
            EXPECT_EQ(captured.Count("entry \"Bad\""), 1);
            EXPECT_EQ(captured.Count(c.reason), 1);
            ASSERT_EQ(o.notices.size(), 1u);
            EXPECT_NE(o.notices[0].find("Part of your progress could not be read"),
                      std::string::npos);
            EXPECT_NE(o.notices[0].find((dir.Path() / kind.file).string() + ".corrupt-1"),
                      std::string::npos);
            // Good entries are on disk again: a second start reads them without a word.
            const Opened again = kind.open(dir.Path(), log);
            EXPECT_EQ(again.good, 4400);
            EXPECT_TRUE(again.notices.empty());
            EXPECT_EQ(captured.Count(LogLevel::Warning), 1);
        }
    }
}

TEST(StoreSalvageTest, ManyBadEntriesAreNamedInOneBoundedLine) {
    std::string keys;
    for (int i = 0; i < 40; ++i) {
        keys += "\"K" + std::to_string(i) + "\": {\"int\": \"" + std::string(1000, 'x') + "\"}, ";
    }
    TempDir dir;
    Log log;
    log.SetEcho(false);
    LogCapture captured(log);
    dir.Write("prefs.json", R"({"version": 1, "keys": {)" + keys + R"("Good": {"int": 3}}})");
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_EQ(prefs.GetInt("Good"), 3);
    ASSERT_EQ(captured.Count(LogLevel::Warning), 1);
    EXPECT_EQ(captured.Count("and 35 more"), 1);
    EXPECT_LT(captured.Lines()[0].text.size(), 1000u);
}

// A store file that cannot be opened or read as a file is no damaged store: it is not kept
// aside, not saved over, and the player is told that nothing is saved.
TEST(StoreSalvageTest, AFileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
    struct Case {
        std::string what;
        std::function<void(const fs::path& file)> place;
    };
    std::vector<Case> cases = {
        {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }},
        {"a pipe in its place", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
    };
    // Permissions do not stop root, so the unreadable file is only tried as another user.
    if (::geteuid() != 0) {
        cases.push_back({"no read permission", [](const fs::path& f) {
                             std::ofstream(f) << R"({"version": 1, "keys": {}})";
                             fs::permissions(f, fs::perms::none);
                         }});
    }
    for (const StoreKind& kind : Kinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kind.file + ": " + c.what);
            TempDir dir;
            Log log;
            log.SetEcho(false);
            LogCapture captured(log);
            const fs::path file = dir.Path() / kind.file;
            c.place(file);
            const auto before = fs::symlink_status(file).type();

            const Opened o = kind.open(dir.Path(), log);
            EXPECT_FALSE(o.saved);
            EXPECT_EQ(fs::symlink_status(file).type(), before);
            EXPECT_EQ(dir.Names().size(), 1u);
            EXPECT_EQ(captured.Count("cannot be read"), 1);
            ASSERT_EQ(o.notices.size(), 1u);
            EXPECT_NE(o.notices[0].find("Nothing is saved"), std::string::npos);
            EXPECT_NE(o.notices[0].find(file.string()), std::string::npos);
        }
    }
}

TEST(StoreSalvageTest, AFileLargerThanAnyStoreIsKeptAsideUnread) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    LogCapture captured(log);
    const fs::path file = dir.Path() / "prefs.json";
    std::ofstream(file) << "{";
    fs::resize_file(file, c_max_store_bytes + 1);
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_EQ(captured.Count("larger than"), 1);
    EXPECT_TRUE(dir.Exists("prefs.json.corrupt-1"));
    prefs.SetInt("Money", 5);
    EXPECT_TRUE(prefs.Save());
}

TEST(StoreSalvageTest, ASaveThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    fs::create_directory(dir.Path() / "real");
    fs::create_directory(dir.Path() / "data");
    dir.Write("real/save.json", R"({"version": 1, "keys": {"Good": {"int": 1}}})");
    fs::create_symlink("../real/save.json", dir.Path() / "data/save.json");
    {
        SaveFile save(dir.Path() / "data", log);
        EXPECT_EQ(save.Get("Good", 0), 1);
        save.Set("Good", 2);
        ASSERT_TRUE(save.Save());
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "data/save.json"));
    EXPECT_EQ(SaveFile(dir.Path() / "real", log).Get("Good", 0), 2);
    EXPECT_EQ(SaveFile(dir.Path() / "data", log).Get("Good", 0), 2);
}

// A disk that takes no saves (full, read-only, its folder gone) is reported once, the change is
// kept and saved quietly once the disk takes it again.
TEST(StoreSalvageTest, ASaveThatKeepsFailingIsReportedOnceAndRetriedQuietly) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    LogCapture captured(log);
    const fs::path data = dir.Path() / "data";
    PlayerPrefs prefs(data, log);
    dir.Write("data", "a file where the data folder should be");
    for (int i = 0; i < 5; ++i) {
        prefs.SetInt("Money", i);
        EXPECT_FALSE(prefs.Save());
    }
    EXPECT_EQ(captured.Count(LogLevel::Error), 1);
    const auto notices = prefs.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("cannot be saved in " + data.string()), std::string::npos);
    EXPECT_TRUE(prefs.TakeNotices().empty());

    fs::remove(data);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(captured.Count("saved again"), 1);
    EXPECT_EQ(PlayerPrefs(data, log).GetInt("Money"), 4);
}

}  // namespace
}  // namespace bl::test
