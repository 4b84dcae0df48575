#pragma once
// The balance simulator's files. Every CSV it writes opens with a heading that names the build
// and the content that played it and the games it plans (levels, seeds, kinds of player, and
// the share of a shard), so that shards can be checked before they are joined and a run can be
// resumed only by the games it belongs to.
//
// While a run plays, its records go to `simulation.partial.csv` as they come, each job closed by
// a "# done" line; a run started again with the same arguments keeps the finished jobs and
// plays the others. A finished run leaves `simulation.csv` (sorted records), `simulation.svg`
// and `summary.txt`, the same bytes however the games were spread over processes or machines.

#include <set>
#include <string>
#include <vector>

#include "app/Simulation.h"

namespace app {

inline constexpr const char* c_csv_name = "simulation.csv";
inline constexpr const char* c_journal_name = "simulation.partial.csv";
inline constexpr const char* c_chart_name = "simulation.svg";
inline constexpr const char* c_summary_name = "summary.txt";

struct RunHeading {
    std::string Version;  // the program's version
    std::string Build;    // hash of the program's bytes, 16 hex digits
    std::string Content;  // hash of the content folder's files, 16 hex digits
    std::string Levels;   // "1-10,50,190-200"
    int FirstSeed = 0, LastSeed = 0;
    std::string Players;  // kind names, comma-separated, in the order of the kinds
    int Shard = 1, Shards = 1;
    bool operator==(const RunHeading&) const = default;
};

// The heading of `plan`'s files, with the hashes of its program and content.
bool MakeHeading(const SimulationPlan& plan, RunHeading& heading, std::string& error);
// The comment lines ("# …"), the shard line only for a share of a run, then the column names.
std::string HeadingText(const RunHeading& heading);
// The plan a heading names (levels, seeds, kinds, shard); false when it does not name one.
bool PlanOf(const RunHeading& heading, SimulationPlan& plan, std::string& error);

// "1-10,50,190-200" for those levels (sorted, without repeats).
std::string LevelsText(const std::vector<int>& levels);
// FNV-1a over a file's bytes, or over a folder's relative paths and bytes (all files, sorted).
bool HashFile(const std::string& path, std::string& hex, std::string& error);
bool HashFolder(const std::string& path, std::string& hex, std::string& error);

// What a CSV or a journal holds: its heading, its records and (journal) the jobs finished.
// Records of jobs a journal does not mark finished, and a last line cut short, are dropped.
struct SimulationFile {
    RunHeading Heading;
    std::vector<GameRecord> Records;
    std::set<std::string> Done;  // JobArgument of each finished job
};
bool ReadSimulationFile(const std::string& path, bool journal, SimulationFile& file,
                        std::string& error);

// The job that played a record: a career's records all belong to its one run to `lastLevel`.
SimJob JobOf(const GameRecord& record, int lastLevel);

// Writes `text` to `path` through a temporary file and a rename: a reader never sees half.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error);

// The finished run's files in `dir`: the sorted CSV, the chart and the summary (returned in
// `summary`). `records` are sorted in place.
bool WriteRunFiles(const std::string& dir, const RunHeading& heading,
                   std::vector<GameRecord>& records, std::string& summary, std::string& error);

}  // namespace app
