#pragma once
// The balance simulator ("--simulate"): plays chosen levels headless with several kinds of
// player over several seeds in worker processes of this program (each game from a clean state,
// as in a process of its own), and writes what happened as a CSV, a chart and a short summary.
// The same plan gives the same files, however its games are spread over processes, shards and
// machines, and a run stopped halfway is resumed by running it again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Who plays the player's side. The bots make a move every few seconds, each game on a fresh save
// (no upgrades); the strong bot keeps the fast bot's rules and pace, answers every enemy
// send at once and picks each move by playing its candidates forward in forked copies of the
// battle (battle/PlayerBot.h, battle/BattleFutures.h). A career ("career:KIND", "career" being the medium bot's) is that bot playing levels 1, 2, … in
// a row with one save, buying upgrades in the menu between stages (app/Autoplay.h says how).
// Each kind is one row of the table in Simulation.cpp.
enum class PlayerKind {
    idle,
    slow,
    medium,
    fast,
    career,
    strong,
    career_slow,
    career_fast,
    career_strong
};

inline constexpr PlayerKind c_all_kinds[] = {
    PlayerKind::idle,        PlayerKind::slow,        PlayerKind::medium,
    PlayerKind::fast,        PlayerKind::career,      PlayerKind::strong,
    PlayerKind::career_slow, PlayerKind::career_fast, PlayerKind::career_strong};

std::string_view KindName(PlayerKind kind);
// A kind's name; "career:medium" is also read as "career".
std::optional<PlayerKind> ParseKind(std::string_view name);
// Seconds between two moves of the kind's bot; 0 for the idle player.
double BotInterval(PlayerKind kind);
// Whether the kind plays the strong bot (PlayerBot::Strong).
bool IsStrong(PlayerKind kind);
// Whether the kind plays a career (levels in a row, buying upgrades).
bool IsCareer(PlayerKind kind);
// The kind's colour in the chart, "#RRGGBB".
const char* KindColour(PlayerKind kind);
// Game seconds after which a stage counts as a draw.
double StageTimeout(PlayerKind kind);
// The career player skips a level after losing it this many times in a row.
inline constexpr int c_career_retries = 3;

// One played stage, as a CSV row.
struct GameRecord {
    int Level = 1;  // as the player sees it, from 1
    int Stage = 1;  // from 1
    int Row = 1;    // difficulty row, from 1
    PlayerKind Kind = PlayerKind::idle;
    int Seed = 0;
    std::string Result;  // "win", "loss" or "draw"
    double Seconds = 0;  // game time
    int UnitsSent = 0;   // by the player
    int EnemySends = 0;  // moves the AI carried out
    int Captures = 0;    // nodes that changed hands
};

std::string CsvHeader();
std::string ToCsv(const GameRecord& r);
// Nothing for a line that is not a record (the header, a stray line).
std::optional<GameRecord> ParseCsv(std::string_view line);
// Every record of a CSV file; false when the file cannot be read.
bool ReadCsv(const std::string& path, std::vector<GameRecord>& out, std::string& error);

// One child's work: a single game at a level, or a career from level 1 up to `Level`.
struct SimJob {
    PlayerKind Kind = PlayerKind::idle;
    int Level = 1;
    int Seed = 0;
};
std::string JobArgument(const SimJob& job);  // "medium:12:3"
std::optional<SimJob> ParseJob(std::string_view text);
// The engine seed of a job: the same level and seed give the same map draws for every kind.
unsigned long long EngineSeed(const SimJob& job);

// "1-200", "7" or a comma list of both ("1-10,50,190-200"): sorted, without repeats.
bool ParseLevels(std::string_view text, std::vector<int>& levels, std::string& error);

// "2/3": the second of three shares of a run.
bool ParseShard(std::string_view text, int& shard, int& shards, std::string& error);

struct SimulationPlan {
    std::vector<int> Levels;  // from 1
    int Seeds = 8;
    int SeedBase = 0;  // seeds SeedBase … SeedBase + Seeds - 1
    std::vector<PlayerKind> Kinds;
    int Jobs = 1;                // worker processes at once
    int Shard = 1, Shards = 1;   // play only the Shard-th of Shards shares of the games
    double GameWallLimit = 120;  // wall seconds a game may take before its worker is stopped
    int GamesPerProcess = 0;     // games a worker plays before it is replaced; 0: no limit
    std::string OutDir = "simulation";
    std::string Program;     // this program, started as the workers
    std::string ContentDir;  // the content the games read (named by the CSV's hash); empty:
                             // ContentDirectory()
};

// The content the game reads: BLOBLANDS_CONTENT, else the source tree's data folder.
std::string ContentDirectory();

// The plan's jobs, careers (the longest) first; with shards, only this shard's share.
std::vector<SimJob> PlanJobs(const SimulationPlan& plan);

// Runs the plan and writes OutDir/simulation.csv, simulation.svg and summary.txt (a shard only
// its CSV); prints the summary. Resumes the run OutDir/simulation.partial.csv holds when it is
// this plan's. Returns the process exit code (1 when a game could not be played or a file not
// written, 2 for a bad plan).
int RunSimulation(const SimulationPlan& plan);

// Joins the CSVs of every shard of one run (each folder holds one) into OutDir's files, the
// same bytes one run of the whole plan writes.
int MergeSimulation(const std::vector<std::string>& shardDirs, const std::string& outDir);

// Where the games' throwaway data folders go: TMPDIR when set, else memory (/dev/shm) when it
// can be written, else /tmp. A game's saves are never read again.
std::string ScratchBase();

}  // namespace app
