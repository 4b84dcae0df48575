/*
 * Exercises the listing and loading of JSON assets from one folder under a root directory. The
 * fixture lays out a small tree with good assets and decoys, List answers the matching paths in
 * order, and LoadAll turns the readable ones into named documents. An entry that cannot be loaded
 * costs one warning and leaves the others in place, and a folder outside the root yields nothing
 * but a warning.
 */
#include "platform/services/Resources.h"

#include <sys/stat.h>

#include <functional>

#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

class ResourcesTest : public StoreTest {
protected:
    ResourcesTest() {
        // Lies beside the root, not in it, so a listing of ".." that got through would not be
        // empty.
        dir.Write("secret.json", R"({"outside": true})");
        // Written out of order, so a sorted result cannot come from the order of creation.
        for (const char* name : {"b.json", "a.json", "B.json", "a10.json", "a2.json", "_x.json",
                                 "\xc3\xa9t\xc3\xa9.json"}) {
            dir.Write(std::string("Resources/Skins/Hats/") + name, R"({"name": "hat"})");
        }
        dir.Write("Resources/Skins/Hats/notes.txt", "not an asset");
        // Decoys: the extension is matched with its case, and subfolders are not searched.
        dir.Write("Resources/Skins/Hats/upper.JSON", "{}");
        dir.Write("Resources/Skins/Hats/nested/deep.json", "{}");
        std::filesystem::create_directories(dir.Path() / "Resources/Skins/Hats/folder.json");
    }

    static std::vector<std::string> Names(const std::vector<std::filesystem::path>& paths) {
        std::vector<std::string> names;
        for (const auto& p : paths) {
            names.push_back(p.filename().string());
        }
        return names;
    }

    // Built before the constructor body writes the tree, so List has to look at the disk when
    // called and not rely on what was there at construction.
    Resources resources{dir.Path() / "Resources", log};
};

TEST_F(ResourcesTest, ListsTheJsonEntriesOfOneFolderInByteOrderOfTheirNames) {
    // The folder under a .json name is listed too, for its reader to refuse aloud.
    const std::vector<std::string> want = {
        "B.json",  "_x.json", "a.json",      "a10.json",
        "a2.json", "b.json",  "folder.json", "\xc3\xa9t\xc3\xa9.json"};
    // Bytes decide, not letters or numbers: 'B' (0x42) < '_' (0x5F) < 'a' (0x61) < 0xC3, and "a10"
    // precedes "a2" because '1' < '2'.
    EXPECT_EQ(Names(resources.List("Skins/Hats/")), want);
    EXPECT_EQ(Names(resources.List("Skins/Hats")), want);
    EXPECT_EQ(Names(resources.List("./Skins//Hats/")), want);
    // A folder that does not exist is empty without a report, unlike one outside the root, which
    // is warned about.
    EXPECT_TRUE(resources.List("Skins/Missing/").empty());
    EXPECT_EQ(captured.Lines().size(), 0u);
}

TEST_F(ResourcesTest, LoadAllNamesEachAssetAndSkipsAndReportsOneThatDoesNotParse) {
    dir.Write("Resources/Skins/Hats/a2.json", R"({"name": "broken")");
    const auto loaded = resources.LoadAll("Skins/Hats/");
    std::vector<std::string> names;
    for (const auto& file : loaded) {
        names.push_back(file.Name);
        EXPECT_EQ(file.Json["name"], "hat");
        EXPECT_EQ(file.Path.parent_path(), dir.Path() / "Resources/Skins/Hats");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "_x", "a", "a10", "b", "\xc3\xa9t\xc3\xa9"}));
    ASSERT_EQ(captured.Count(LogLevel::Warning), 2);
    EXPECT_EQ(captured.Count((dir.Path() / "Resources/Skins/Hats/a2.json").string()), 1);
    EXPECT_EQ(captured.Count((dir.Path() / "Resources/Skins/Hats/folder.json").string()), 1);
}

// An asset that is not a file (a pipe, a device, a link to nothing) is said, never passed over
// unseen: the ids of the assets after it would shift without a word.
TEST_F(ResourcesTest, AJsonNameThatIsNoFileIsReportedNotSkippedUnseen) {
    const std::filesystem::path hats = dir.Path() / "Resources/Skins/Hats";
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
    };
    for (const Case& c : std::vector<Case>{
             {"pipe.json", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
             {"device.json",
              [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }},
             {"nowhere.json",
              [](const auto& p) { std::filesystem::create_symlink("missing/none.json", p); }},
         }) {
        SCOPED_TRACE(c.name);
        // Opening a pipe with no writer blocks and /dev/zero has no end, so a loader that simply
        // opened and read these would hang the test.
        c.make(hats / c.name);
        EXPECT_EQ(resources.List("Skins/Hats").size(), 9u);
        const int before = captured.Count((hats / c.name).string());
        // Of the nine listed, folder.json and the case's own entry drop out, which leaves the
        // seven assets of the fixture.
        EXPECT_EQ(resources.LoadAll("Skins/Hats").size(), 7u);
        EXPECT_EQ(captured.Count((hats / c.name).string()), before + 1);
        // Removes a link itself, not its target, so the next round starts from eight entries
        // again.
        std::filesystem::remove(hats / c.name);
    }
}

TEST_F(ResourcesTest, AFolderThatLeavesTheRootIsRefused) {
    // Joining an absolute path to a root with the / operator of std::filesystem discards the root,
    // so absolute folders need refusing just like those with too many "..".
    for (const std::string& folder :
         std::vector<std::string>{"..", "../", "Skins/../..", "Skins/Hats/../../../", "/", "/tmp",
                                  dir.Path().string()}) {
        SCOPED_TRACE(folder);
        const int warnings = captured.Count(LogLevel::Warning);
        EXPECT_TRUE(resources.List(folder).empty());
        EXPECT_TRUE(resources.LoadAll(folder).empty());
        EXPECT_EQ(captured.Count(LogLevel::Warning), warnings + 2);
    }
    EXPECT_TRUE(resources.List(std::string("Skins\0/../..", 12)).empty());
}

}  // namespace
}  // namespace bl::test
