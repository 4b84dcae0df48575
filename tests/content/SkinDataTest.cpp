// The skin loaders against small fixtures: load order, ids, and bad files skipped with a message.

#include <gtest/gtest.h>

#include "skins/SkinData.h"

namespace {

const std::string c_skins = std::string(BLOBLANDS_TEST_FIXTURES) + "/skins";

}  // namespace

TEST(SkinData, LoadsInFileNameOrderAndSkipsBadFilesNamingFileAndField) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    SkinCatalogData c = LoadSkinCatalog(c_skins, log);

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
    EXPECT_EQ(c.Packs[0].BodyPackSkin, 1) << "file names become ids into the loaded lists";
    EXPECT_EQ(c.Packs[0].HatPackSkin, 0);
    EXPECT_EQ(c.Packs[0].FacePackSkin, 0);
    ASSERT_TRUE(c.Neutral);
    EXPECT_EQ(c.Neutral->Body.FractionColor.ToHex(), "#BBBBBBFF");

    const std::vector<std::string> errors = {
        "Bodes/01_bad_colour.json: FractionColor: expected \"#RRGGBB\" or \"#RRGGBBAA\"",
        "Bodes/02_no_flag.json: Flag: missing",
        "Bodes/03_colour_out_of_range.json: FractionColor: colour parts must lie in 0 … 1",
        "Hats/01_not_sprite.json: Hat: expected a sprite with a shapes array",
        "Hats/02_shape_not_object.json: Hat.shapes[1]: expected an object",
        "Faces/01_no_mouth.json: Mouth: missing",
        "Faces/02_broken.json: (root): not valid JSON",
        "Packs/01_missing_hat.json: HatPackSkin: no loaded skin named \"01_not_sprite.json\"",
    };
    for (const auto& e : errors) {
        EXPECT_EQ(capture.Count(e), 1) << e;
    }
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), static_cast<int>(errors.size()));
}

TEST(SkinData, MissingFoldersAndNeutralFileAreErrorsNotCrashes) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    SkinCatalogData c = LoadSkinCatalog(c_skins + "/Bodes", log);
    EXPECT_TRUE(c.Hats.empty());
    EXPECT_TRUE(c.Packs.empty());
    EXPECT_FALSE(c.Neutral);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 5);
}
