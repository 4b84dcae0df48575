// Content files checked against their schemas: the shipped files pass, and a bad value is
// reported in one wording, taken out, and leaves the loader's default in place.

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ads/AdSettings.h"
#include "battle/BattleSettings.h"
#include "platform/audio/Synth.h"
#include "platform/services/analytics/AnalyticsSettings.h"
#include "platform/store/DataFile.h"
#include "scenes/MenuSettings.h"
#include "scenes/RateUsWindow.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Feeds JSON, shipped or written inline, to bl::DataFile and to the settings loaders, and judges
// the outcome from two sides: the log lines and the document or settings that come back. A
// LogCapture is opened before the call it watches, and Errors reduces it to the lines above Info,
// which the tests compare in order. Check reports into a log and returns a document without the
// bad members, while Problems only returns a list of findings. The table of Case rows goes one
// step further and runs real loaders on files written to disk, so the schema's wording and the
// loader's defaults are tested together.
const fs::path c_data = BLOBLANDS_DATA;

// Reads in binary so that line endings arrive unchanged and the text can be compared byte for
// byte. A file that cannot be opened gives an empty string, not an exception.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the order of the log, because the tests compare whole lists: an extra, repeated or
// reordered line fails just as a wrong wording does.
std::vector<std::string> Errors(const bl::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) {
        if (line.level != bl::LogLevel::Info) {
            out.push_back(line.text);
        }
    }
    return out;
}

TEST(DataSchema, EverySchemaIsBuiltInAndParses) {
    // Counted so that an empty schema folder fails the test instead of passing with nothing
    // checked.
    int schemas = 0;
    for (const auto& entry : fs::directory_iterator(c_data / "schemas")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++schemas;
        // The built-in text must equal the file on disk, so an edit to a schema that did not reach
        // the built-in copy shows up here.
        EXPECT_EQ(bl::DataFile::SchemaText(name), ReadText(entry.path()));
        bl::Log log;
        log.SetEcho(false);
        // An empty object may lack required members, but those findings go to the log. An
        // exception here would mean that the schema itself cannot be used.
        EXPECT_NO_THROW(bl::DataFile::Check(json::object(), name, log, name));
    }
    EXPECT_GT(schemas, 0);
    bl::Log log;
    // An unknown schema name is a mistake in the calling code, not in the content, so it is thrown
    // and not logged.
    EXPECT_THROW(bl::DataFile::Check(json::object(), "nothing.schema.json", log, "x"),
                 std::logic_error);
}

// Each shipped content file names its schema (for editors) and passes it untouched.
TEST(DataSchema, ShippedFilesNameTheirSchemaAndPassIt) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(c_data)) {
        const fs::path rel = fs::relative(entry.path(), c_data);
        // The first part of the relative path: "schemas" for everything in the schema folder,
        // which is skipped because schemas are not content, and the file's own name for a file
        // directly in the data folder.
        const std::string top = rel.begin()->string();
        if (entry.path().extension() != ".json" || top == "schemas") {
            continue;
        }
        SCOPED_TRACE(rel.string());
        ++files;
        json root = json::parse(ReadText(entry.path()));
        // Stops the test here, because reading an absent member as a string on the next step would
        // throw a JSON type error that names no file.
        ASSERT_TRUE(root.contains("$schema"));
        // The reference is resolved from the folder of the content file, as an editor does it, so
        // a file in a subfolder has to climb out of it first. Check is then given only the file
        // name, since it looks schemas up by name.
        fs::path schema = entry.path().parent_path() / root["$schema"].get<std::string>();
        ASSERT_TRUE(fs::exists(schema)) << schema;
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        auto checked = bl::DataFile::Check(root, schema.filename().string(), log, rel.string());
        EXPECT_TRUE(checked.Checked());
        EXPECT_EQ(Errors(capture), std::vector<std::string>{});
        // Equality with the input shows that nothing was taken out, and that the "$schema" member
        // itself is accepted and stays.
        EXPECT_EQ(checked.Root(), root);
    }
    EXPECT_GT(files, 5);
}

// A required member that is absent is named, at any depth; the values around it stay.
TEST(DataSchema, AbsentRequiredMembersAreNamed) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    // Holds three faults of different kinds: a list with a negative index, a top-level member left
    // out (ScreenSize) and one left out inside the second state. The expected lines follow the
    // order of their paths, not the order in the text.
    json stage = json::parse(R"({"CamaraPos": [0, 0, -10], "FractionPosition": [-1],
        "States": [{"position": [0, 0], "polygon": [[0, 1], [1, 0], [0, 0]]},
                   {"position": [1, 1]},
                   {"position": [2, 2], "polygon": [[0, 1], [1, 0], [0, 0]]}]})");
    auto f = bl::DataFile::Check(stage, "stage.schema.json", log, "stage_01.json");
    EXPECT_EQ(Errors(capture),
              (std::vector<std::string>{
                  "stage_01.json: FractionPosition: must be a list of state indices: the "
                  "player's start, then each enemy's; default kept",
                  "stage_01.json: ScreenSize: missing; default kept",
                  "stage_01.json: States[1].polygon: missing; default kept"}));
    // A bad value is taken out of the document, but a state that merely lacks a member keeps its
    // place. All three states remain, so the indices of the later ones do not shift.
    EXPECT_FALSE(f.Root().contains("FractionPosition"));
    EXPECT_EQ(f.Root()["States"].size(), 3u);
    // Reported answers by the same path that the log line shows, for an absent member as well as
    // for a bad one.
    EXPECT_TRUE(f.Reported("ScreenSize"));
    EXPECT_FALSE(f.Reported("CamaraPos"));
}

// The sound schema holds a clip to what the synthesiser plays: what it refuses, the schema
// reports, and a clip it plays passes.
TEST(DataSchema, TheSoundSchemaAgreesWithTheSynthesiser) {
    struct Clip {
        const char* text;
        bool plays;
    };
    // The refused clips cover an unknown wave, an unknown member, values out of range, a missing
    // duration, two forms at once, no form at all and a "$schema" that is a number. A rule changed
    // in the synthesiser or the schema alone breaks the agreement for its row.
    const std::vector<Clip> clips{
        {R"({"wave": "sine", "from": "C#5", "to": 300, "duration": 0.1, "volume": 0.5})", true},
        {R"({"mix": [{"rest": 0.1}, {"sequence": [{"wave": "noise", "from": 20,
             "duration": 0.001}], "repeat": 3, "volume": 0}]})",
         true},
        {R"({"wave": "saw", "from": 440, "duration": 1})", false},
        {R"({"wave": "sine", "from": 440, "duration": 1, "pitch": 2})", false},
        {R"({"wave": "sine", "from": 20001, "duration": 1})", false},
        {R"({"wave": "sine", "from": "H4", "duration": 1})", false},
        {R"({"wave": "sine", "from": 440})", false},
        {R"({"wave": "sine", "from": 440, "duration": 0})", false},
        {R"({"sequence": [{"rest": 1}], "mix": [{"rest": 1}]})", false},
        {R"({"mix": []})", false},
        {R"({"volume": 1})", false},
        {R"({"sequence": [{"wave": "sine", "from": 440, "duration": 1, "decay": 11}]})", false},
        {R"({"sequence": [{"rest": 1}], "repeat": 65})", false},
        {R"({"rest": 1, "$schema": 2})", false},
    };
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.text);
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        json clip = json::parse(c.text);
        // A refused clip comes back as an object without samples. Playing means that samples
        // exist, not that they can be heard: the second clip has volume 0 and must still produce
        // some.
        EXPECT_EQ(bl::Synth::Parse(clip, "pop.json", log)->samples.empty(), !c.plays);
        // Both checks write to the same log, so the lines Parse has left are counted first and
        // only the growth after them is credited to the schema.
        const std::size_t synthLines = Errors(capture).size();
        bl::DataFile::Check(clip, "sound.schema.json", log, "pop.json");
        EXPECT_EQ(Errors(capture).size() > synthLines, !c.plays)
            << testing::PrintToString(Errors(capture));
    }
}

// A document no form of its schema fits fails as a whole: that is said once, of the root, and
// nothing of it is read, so every default is kept.
TEST(DataSchema, ADocumentThatFailsAsAWholeIsReportedAtItsRootAndReadAsEmpty) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    // Neither member is at fault by itself: volume and repeat appear in clips that play. What is
    // missing is the member that picks the form, so there is no single path to blame.
    const auto f = bl::DataFile::Check(json::parse(R"({"volume": 1, "repeat": 2})"),
                                       "sound.schema.json", log, "pop.json");
    EXPECT_EQ(Errors(capture), (std::vector<std::string>{
                                   "pop.json: (root): must be exactly one of a tone (\"wave\"), "
                                   "\"sequence\", \"mix\" or \"rest\"; default kept"}));
    // Checked says that the check took place, not that the document passed.
    EXPECT_TRUE(f.Checked());
    EXPECT_TRUE(f.Root().empty());
    EXPECT_TRUE(f.Reported("(root)"));
}

// A member the schema does not know is that member's problem: it alone is reported and taken
// out, and the rest of the file is read.
TEST(DataSchema, AMemberNotAllowedIsReportedByItsNameAndTheRestIsRead) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    const auto f = bl::DataFile::Check(
        json::parse(R"({"menu": "menu.json", "battle": ["reef.json"], "tempo": 2})"),
        "soundtrack.schema.json", log, "soundtrack.json");
    EXPECT_EQ(Errors(capture),
              (std::vector<std::string>{"soundtrack.json: tempo: not allowed here; default kept"}));
    EXPECT_EQ(f.Root(), json::parse(R"({"menu": "menu.json", "battle": ["reef.json"]})"));
}

// One content file with the lines and settings it must lead to. The file name is used twice: to
// write the file where the loader looks, and to find where the comparable part of a log line
// begins.
struct Case {
    const char* file;
    const char* text;
    // Every warning and error line: the schema's in the order of their paths, then the
    // loader's own.
    std::vector<std::string> want;
    // Checks what the loader made of the file: defaults kept, good neighbours taken.
    std::function<void(const fs::path&, bl::Log&)> check;
};

TEST(DataSchema, BadValuesAreReportedOnceInOneWordingAndKeepTheirDefaults) {
    const std::vector<Case> cases{
        {"battle.json",
         R"({"Pool": {"UnitCount": 0}, "Node": {"CountLabel": {"Offset": [1, "up"], "Size": 0.5}},
             "Region": {"Outline": "red"}, "Unit": 3})",
         {"battle.json: Node.CountLabel.Offset: must be a point [x, y]; default kept",
          "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept",
          "battle.json: Region.Outline: must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"; default "
          "kept",
          "battle.json: Unit: must be an object; default kept"},
         [](const fs::path& p, bl::Log& log) {
             // Compares with a default-constructed object where it can, so a changed default needs
             // no change here. Size stands beside the bad Offset and is still taken, while the
             // number given for Unit leaves the settings inside it at their defaults.
             BattleSettings defaults;
             auto s = BattleSettings::Load(p, log);
             EXPECT_EQ(s.PoolUnitCount, defaults.PoolUnitCount);
             EXPECT_EQ(s.CountOffset.y, defaults.CountOffset.y);
             EXPECT_EQ(s.CountSize, 0.5f);
             EXPECT_EQ(s.RegionOutline.a, defaults.RegionOutline.a);
             EXPECT_EQ(s.UnitColliderRadius, defaults.UnitColliderRadius);
         }},
        {"battle.json",
         R"({"Pool": {"UnitCount": 60.5}, "Node": {"PickMargin": 201}})",
         {"battle.json: Node.PickMargin: must be a number from 0 to 200 (screen pixels); default "
          "kept",
          "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept"},
         [](const fs::path& p, bl::Log& log) {
             auto s = BattleSettings::Load(p, log);
             // The default is 60, which is also what 60.5 cut to a whole number would give. The
             // expected log line is what tells a refusal from a rounding.
             EXPECT_EQ(s.PoolUnitCount, 60);
             EXPECT_EQ(s.NodePickMargin, 10);
         }},
        // A list with one bad entry keeps the whole default list; a member named "0" is a name.
        {"ads.json",
         R"({"local_network": {"networks": ["Alpha", 7], "fill_rate": 0.5},
             "publisher": {"ReachabilityUrl": "https://host/a b", "CustomSettings": {"SDKKey": "k"}}})",
         {"ads.json: local_network.networks: must be a list of network names; default kept",
          "ads.json: publisher.ReachabilityUrl: must be an http or https address; default kept"},
         [](const fs::path& p, bl::Log& log) {
             AdsSettings defaults;
             auto s = AdsSettings::Load(p, log);
             EXPECT_EQ(s.Network.Networks, defaults.Network.Networks);
             EXPECT_EQ(s.Network.FillRate, 0.5);
             EXPECT_EQ(s.Publisher.ReachabilityUrl, defaults.Publisher.ReachabilityUrl);
         }},
        {"menu.json",
         R"({"texts": {"0": 5, "title": "HELLO"}, "privacy_link": "ftp://x"})",
         {"menu.json: texts.0: must be a text; default kept",
          "menu.json: privacy_link: must be an http or https address or a file name in "},
         [](const fs::path& p, bl::Log& log) {
             auto s = MenuSettings::Load(p, log);
             // The refused text is gone from the table, so the lookup falls back to the caller's
             // own "none", while its neighbour "title" is found.
             EXPECT_EQ(s.Text("0", "none"), "none");
             EXPECT_EQ(s.Text("title", ""), "HELLO");
             EXPECT_EQ(s.PrivacyLink, "");
         }},
        {"analytics.json",
         R"({"appmetrica": {"max_buffered_events": 0}, "manager": []})",
         {"analytics.json: appmetrica.max_buffered_events: must be a whole number of 1 or "
          "more; default kept",
          "analytics.json: manager: must be an object; default kept"},
         [](const fs::path& p, bl::Log& log) {
             // This loader takes the folder and adds the file name itself, unlike the others in
             // the table, which take the path of the file.
             auto s = bl::LoadAnalyticsSettings(p.parent_path(), log);
             EXPECT_EQ(s.AppMetrica.MaxBufferedEvents, 50);
             EXPECT_TRUE(s.Manager.StartOnCreation);
         }},
        // A bad store page is one problem, not also a missing one.
        {"rateus.json",
         R"({"store_page": 5})",
         {"rateus.json: store_page: must be an http or https address; default kept"},
         [](const fs::path& p, bl::Log& log) {
             EXPECT_EQ(RateUsSettings::Load(p, log).StorePage, "");
         }},
        {"rateus.json",
         R"({})",
         {"rateus.json: store_page: missing; the store page stays unset"},
         [](const fs::path& p, bl::Log& log) { RateUsSettings::Load(p, log); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Built anew for each row, so no row sees the files or log lines of the one before.
        bl::test::HeadlessWorld world;
        const fs::path path = world.DataDir() / c.file;
        // The temporary stream is closed at the end of this statement, which puts the text on disk
        // before the loader opens the file.
        std::ofstream(path) << c.text;
        bl::LogCapture capture(world.GetEngine().Log());
        c.check(path, world.GetEngine().Log());
        std::vector<std::string> lines = Errors(capture);
        // Messages name the file as the loader was given it; compare from the file name on.
        for (std::string& line : lines) {
            // Cuts off the folder, so "/some/folder/battle.json: Unit: ..." becomes "battle.json:
            // Unit: ...". A line without the file name stays whole and fails the comparison below.
            auto at = line.find(c.file);
            line = at == std::string::npos ? line : line.substr(at);
        }
        // Holds each problem to a single line and keeps the index into want within its bounds in
        // the loop below.
        ASSERT_EQ(lines.size(), c.want.size()) << testing::PrintToString(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A rule of the loader's own may go on with details (the menu names its folder).
            EXPECT_EQ(lines[i].substr(0, c.want[i].size()), c.want[i]);
        }
    }
}

// The report-only check of loaders with their own outcome: it names list entries where the
// schema describes them, takes nothing out of the document, and finds a path's schema.
TEST(DataSchema, ProblemsNameTheEntryAndLeaveTheDocumentWhole) {
    const nlohmann::json stage = nlohmann::json::parse(R"({"ScreenSize": 1, "CamaraPos": [0, 0, 0],
        "FractionPosition": [0, -1],
        "States": [{"position": [0, "x"], "polygon": [[0, 0], [1, 0], [0, 1]]},
                   {"position": [1, 1], "polygon": [[0, 0], [1, 0], [0, 1]]},
                   {"position": [2, 2], "polygon": [[0, 0], [1, 0], [0, 1]]}]})");
    const nlohmann::json before = stage;
    const auto problems = bl::DataFile::Problems(stage, "stage.schema.json");
    EXPECT_EQ(stage, before);
    ASSERT_EQ(problems.size(), 2u);
    // Here the entry is named, while Check reports a bad entry of the same list as a fault of the
    // whole FractionPosition. Code that needs the exact entry has to ask Problems.
    EXPECT_EQ(problems[0].Path, "FractionPosition[1]");
    EXPECT_EQ(problems[0].Text, "must be a state index, a whole number from 0");
    // A point is described as one value, so the "x" in it is reported for the position and not for
    // its second number.
    EXPECT_EQ(problems[1].Path, "States[0].position");
    EXPECT_EQ(problems[1].Text, "must be a point [x, y]");

    const auto root = bl::DataFile::Problems(nlohmann::json::array(), "stage.schema.json");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].Path, "(root)");

    struct Case {
        const char* path;
        bool found;
    };
    // An index stands for any entry, so 123 is found without a list of that length. A malformed
    // path, or an index too large for an integer type, must give null and not an exception.
    for (const Case& c : std::vector<Case>{{"Levels[0].EnemyStartUnits", true},
                                           {"Levels[123].CanKillPlayer", true},
                                           {"Levels", true},
                                           {"Levels[0].NoSuchField", false},
                                           {"Levels[x].EnemyReaction", false},
                                           {"Levels[", false},
                                           {"Levels..EnemyReaction", false},
                                           {"Levels[99999999999999999999999]", false}}) {
        EXPECT_EQ(bl::DataFile::SchemaOf("balance.schema.json", c.path) != nullptr, c.found)
            << c.path;
    }
}

}  // namespace
