// The skin loaders against small fixtures: load order, ids, and bad files skipped with a message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "skins/SkinData.h"

namespace {

const std::string c_skins = std::string(BLOBLANDS_TEST_FIXTURES) + "/skins";

}  // namespace

TEST(SkinData, LoadsInFileNameOrderAndSkipsBadFilesNamingFileAndField) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    SkinCatalogData c = LoadSkinCatalog(c_skins, log);

    // The three faulty Bodes files named in the error list leave no gap, so 10_blue.json takes
    // index 1 although 01, 02 and 03 sort before it. The size is asserted first because the
    // indexing below would run past a shorter list.
    ASSERT_EQ(c.Flags.size(), 2u);
    EXPECT_EQ(c.Flags[0].File, "00_red.json");
    EXPECT_EQ(c.Flags[1].File, "10_blue.json") << "sorted by name, bad files left out";
    EXPECT_EQ(c.Flags[0].FractionColor, (bl::Color{1, 0, 0, 1}));
    EXPECT_EQ(c.Flags[1].FractionColor, (bl::Color{0, 0, 1, 1})) << "colour as [r, g, b, a]";
    EXPECT_TRUE(c.Flags[0].Flag["shapes"].is_array());
    ASSERT_EQ(c.Hats.size(), 1u);
    ASSERT_EQ(c.Faces.size(), 1u);
    EXPECT_TRUE(c.Faces[0].Mouth["shapes"].is_array());

    ASSERT_EQ(c.Packs.size(), 1u);
    // Id 1 stands for Flags[1], so the number depends on which files loaded: had
    // 01_bad_colour.json been accepted, 10_blue.json would have moved on to 2.
    EXPECT_EQ(c.Packs[0].BodyPackSkin, 1) << "file names become ids into the loaded lists";
    EXPECT_EQ(c.Packs[0].HatPackSkin, 0);
    EXPECT_EQ(c.Packs[0].FacePackSkin, 0);
    ASSERT_TRUE(c.Neutral);
    EXPECT_EQ(c.Neutral->Body.FractionColor.ToHex(), "#BBBBBBFF");

    // The pack error follows from a hat error: 01_not_sprite.json was refused, so a pack naming it
    // has nothing to point to and is skipped too.
    const std::vector<std::string> errors = {
        "Bodes/01_bad_colour.json: FractionColor: must be a colour \"#RRGGBB\", \"#RRGGBBAA\" or "
        "[r, g, b] or [r, g, b, a] in 0 … 1; skin skipped",
        "Bodes/02_no_flag.json: Flag: missing; skin skipped",
        "Bodes/03_colour_out_of_range.json: FractionColor: must be a colour \"#RRGGBB\", "
        "\"#RRGGBBAA\" or [r, g, b] or [r, g, b, a] in 0 … 1; skin skipped",
        "Hats/01_not_sprite.json: Hat: must be a sprite: an object with a list of \"shapes\"; "
        "skin skipped",
        "Hats/02_shape_not_object.json: Hat.shapes[1]: must be a shape, an object; skin skipped",
        "Faces/01_no_mouth.json: Mouth: missing; skin skipped",
        "Faces/02_broken.json: (root): not valid JSON",
        "Packs/01_missing_hat.json: HatPackSkin: no loaded skin named \"01_not_sprite.json\"; "
        "skin skipped",
    };
    for (const auto& e : errors) {
        EXPECT_EQ(capture.Count(e), 1) << e;
    }
    // With one hit for each message, the total of 8 rules out errors that are not listed; a new
    // broken fixture needs its line above.
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), static_cast<int>(errors.size()));
}

TEST(SkinData, MissingFoldersAndNeutralFileAreErrorsNotCrashes) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    // The Bodes folder serves as a catalogue root that exists but lacks what is expected inside
    // it.
    SkinCatalogData c = LoadSkinCatalog(c_skins + "/Bodes", log);
    EXPECT_TRUE(c.Hats.empty());
    EXPECT_TRUE(c.Packs.empty());
    EXPECT_FALSE(c.Neutral);
    // Four skin folders (Bodes, Hats, Faces, Packs) and the neutral file give one error each: 4 +
    // 1 = 5.
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 5);
}

// A folder with one corrupt flag among good ones: the corrupt file names each of its faults once
// in the one wording and is skipped; the good files load in their order. A bad value in a field
// a flag never reads (its name, a hat picture) is warned about and the flag still loads.
TEST(SkinData, ACorruptSkinNamesEveryFaultInOneWordingAndTheGoodOnesLoad) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at once out of each other's files. The last part
    // has to be Bodes because the expected messages begin with the folder's name.
    const fs::path dir =
        fs::temp_directory_path() / ("bloblands-skins-" + std::to_string(::getpid())) / "Bodes";
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader reads it.
    auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    const char* flag = R"({"shapes": [{"circle": {"center": [0, 0], "radius": 5}}]})";
    write("00_good.json",
          (std::string(R"({"FractionColor": "#FF0000", "Flag": )") + flag + "}").c_str());
    write("01_bad.json", R"({"FractionColor": [0, 0], "Flag": {"shapes": [3]}})");
    write(
        "02_named.json",
        (std::string(R"({"Name": 5, "Hat": 1, "FractionColor": "#00FF00", "Flag": )") + flag + "}")
            .c_str());

    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    std::vector<BodySkinData> flags = LoadBodySkins(dir, log);
    // Cleaning up comes before the assertions because a failed ASSERT returns from the test at
    // once and would leave the folder behind.
    fs::remove_all(dir.parent_path());

    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].File, "00_good.json");
    EXPECT_EQ(flags[1].File, "02_named.json");
    EXPECT_EQ(flags[1].FractionColor, (bl::Color{0, 1, 0, 1}));
    // Order is checked too. Within a file the faults come by field name, not as written:
    // 02_named.json has Name before Hat, yet Hat is reported first.
    const std::vector<std::pair<bl::LogLevel, std::string>> want = {
        {bl::LogLevel::Error,
         "Bodes/01_bad.json: Flag.shapes[0]: must be a shape, an object; "
         "skin skipped"},
        {bl::LogLevel::Error,
         "Bodes/01_bad.json: FractionColor: must be a colour \"#RRGGBB\", "
         "\"#RRGGBBAA\" or [r, g, b] or [r, g, b, a] in 0 … 1; skin skipped"},
        {bl::LogLevel::Warning,
         "Bodes/02_named.json: Hat: must be a sprite: an object with a "
         "list of \"shapes\"; ignored"},
        {bl::LogLevel::Warning, "Bodes/02_named.json: Name: must be a text; ignored"},
    };
    ASSERT_EQ(capture.Lines().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(capture.Lines()[i].level, want[i].first) << want[i].second;
        EXPECT_EQ(capture.Lines()[i].text, want[i].second);
    }
}
