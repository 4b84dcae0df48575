/*
 * Hashes and describes a simulation run, writes its result files, and reads such files or a
 * journal back. MakeHeading fills a heading from a plan, HeadingText prints it, and
 * ReadHeadingLine parses exactly that wording, so the two must change together. PlanOf leads back
 * from heading to plan; reading a journal needs it to tell which job each record belongs to.
 * Functions that can fail return false with a message in `error`, and their outputs may then be
 * partly filled.
 */
#include "app/SimulationFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/BalanceReport.h"
#include "platform/base/AtomicFile.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The standard offset basis and prime of 64-bit FNV-1a. Changing either changes every Build and
// Content hash, so headings already on disk would no longer compare equal.
constexpr std::uint64_t c_fnv_offset = 14695981039346656037ULL;
constexpr std::uint64_t c_fnv_prime = 1099511628211ULL;

// Carries the hash on from where it stands, so feeding data in chunks gives the same result as
// feeding it in one piece.
void Mix(std::uint64_t& hash, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
        // flip the upper bits too, making the hash depend on the platform.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= c_fnv_prime;
    }
}

bool MixFile(std::uint64_t& hash, const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet its bytes count. A file of 100000 bytes
    // gives 65536, then a failed read with 34464 that gcount() still lets in, then 0, which ends
    // the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        Mix(hash, buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets the fail and eof bits as well; only the bad bit means that reading
    // itself broke.
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

std::string Hex(std::uint64_t hash) {
    // Sixteen digits and the closing zero. The format pads with zeros, so every hash has the same
    // width.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ParseInt(std::string_view text, int& value) {
    // At most nine digits, so the largest value is 999999999 and std::stoi can neither overflow
    // nor throw. Signs, spaces and empty text are refused.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    value = std::stoi(std::string(text));
    return true;
}

// Records in a stable order: level, kind, seed; a career's replays of a level stay in the order
// they were played. Records of one job keep their order, so the order does not depend on how
// jobs were spread or interleaved.
void SortRecords(std::vector<GameRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const GameRecord& a, const GameRecord& b) {
        if (a.Level != b.Level) {
            return a.Level < b.Level;
        }
        if (a.Kind != b.Kind) {
            return a.Kind < b.Kind;
        }
        return a.Seed < b.Seed;
    });
}

}  // namespace

// Joins neighbours into ranges: for 1, 2, 3, 7 the inner loop moves j to index 2 and writes "1-3",
// then i goes on at index 3 and adds ",7". An empty list gives empty text.
std::string LevelsText(const std::vector<int>& levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) {
            ++j;
        }
        text += (text.empty() ? "" : ",") + std::to_string(levels[i]);
        if (j > i) {
            text += "-" + std::to_string(levels[j]);
        }
        i = j + 1;
    }
    return text;
}

bool HashFile(const std::string& path, std::string& hex, std::string& error) {
    std::uint64_t hash = c_fnv_offset;
    if (!MixFile(hash, path, error)) {
        return false;
    }
    hex = Hex(hash);
    return true;
}

bool HashFolder(const std::string& path, std::string& hex, std::string& error) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened or walked further ends the loop instead
    // of throwing, and the check below reports it.
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            // Relative paths keep the hash the same wherever the content folder lies.
            files.push_back(it->path().lexically_relative(path));
        }
    }
    if (ec) {
        error = "cannot read the content folder " + path + ": " + ec.message();
        return false;
    }
    // A directory is walked in no particular order; without the sort, equal folders could hash
    // differently.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = c_fnv_offset;
    for (const fs::path& file : files) {
        // The name and its end, then the bytes: moving bytes between files changes the hash.
        std::string name = file.generic_string();
        // The size plus one takes in the closing zero. Without it, a file "a" holding "bc" and a
        // file "ab" holding "c" would feed the same bytes.
        Mix(hash, name.c_str(), name.size() + 1);
        if (!MixFile(hash, fs::path(path) / file, error)) {
            return false;
        }
        Mix(hash, "\n", 1);
    }
    hex = Hex(hash);
    return true;
}

bool MakeHeading(const SimulationPlan& plan, RunHeading& heading, std::string& error) {
    heading = {};
    heading.Version = BLOBLANDS_VERSION;
    // The hashes read the whole program and every content file, so a call costs as much as reading
    // them all.
    if (!HashFile(plan.Program, heading.Build, error) ||
        !HashFolder(plan.ContentDir, heading.Content, error)) {
        return false;
    }
    heading.Levels = LevelsText(plan.Levels);
    heading.FirstSeed = plan.SeedBase;
    // The last seed is included: a base of 100 with 50 seeds gives 149. PlanOf adds the 1 back.
    heading.LastSeed = plan.SeedBase + plan.Seeds - 1;
    for (PlayerKind kind : plan.Kinds) {
        heading.Players += (heading.Players.empty() ? "" : ",") + std::string(KindName(kind));
    }
    heading.Shard = plan.Shard;
    heading.Shards = plan.Shards;
    return true;
}

// The column names come last because the reader takes them as the end of the heading.
std::string HeadingText(const RunHeading& h) {
    std::string text = "# bloblands " + h.Version + ", build " + h.Build + ", content " +
                       h.Content + "\n# levels " + h.Levels + ", seeds " +
                       std::to_string(h.FirstSeed) + "-" + std::to_string(h.LastSeed) +
                       ", players " + h.Players + "\n";
    // A run in one piece has no shard line; reading it back then leaves Shard and Shards at their
    // default of 1.
    if (h.Shards > 1) {
        text += "# shard " + std::to_string(h.Shard) + "/" + std::to_string(h.Shards) + "\n";
    }
    return text + CsvHeader() + "\n";
}

namespace {

// Reads one heading line into `h`; false when the line is not one.
bool ReadHeadingLine(std::string_view line, RunHeading& h, int& seen) {
    if (StartsWith(line, "# bloblands ")) {
        line.remove_prefix(12);
        auto build = line.find(", build ");
        auto content = line.find(", content ");
        // Both marks must be present and in this order; with content first, the unsigned length
        // computed below would wrap around.
        if (build == std::string_view::npos || content == std::string_view::npos ||
            content < build) {
            return false;
        }
        h.Version = std::string(line.substr(0, build));
        // The 8 and 10 are the lengths of the marks. In "1.2, build ab, content cd" they start at
        // 3 and 13, so the build has 13 - 3 - 8 = 2 characters.
        h.Build = std::string(line.substr(build + 8, content - build - 8));
        h.Content = std::string(line.substr(content + 10));
        // Bit 1 stands for this line and bit 2 for the levels line; the caller requires both. The
        // shard line sets no bit because it is optional.
        seen |= 1;
        return true;
    }
    if (StartsWith(line, "# levels ")) {
        line.remove_prefix(9);
        auto seeds = line.find(", seeds ");
        auto players = line.find(", players ");
        if (seeds == std::string_view::npos || players == std::string_view::npos ||
            players < seeds) {
            return false;
        }
        h.Levels = std::string(line.substr(0, seeds));
        std::string_view range = line.substr(seeds + 8, players - seeds - 8);
        auto dash = range.find('-');
        // The first dash splits the range and ParseInt takes digits only, so a heading can carry
        // no negative seed.
        if (dash == std::string_view::npos || !ParseInt(range.substr(0, dash), h.FirstSeed) ||
            !ParseInt(range.substr(dash + 1), h.LastSeed)) {
            return false;
        }
        h.Players = std::string(line.substr(players + 10));
        seen |= 2;
        return true;
    }
    // Only the form is checked here; PlanOf checks that the shard lies between 1 and the number of
    // shards.
    if (StartsWith(line, "# shard ")) {
        line.remove_prefix(8);
        auto slash = line.find('/');
        if (slash == std::string_view::npos || !ParseInt(line.substr(0, slash), h.Shard) ||
            !ParseInt(line.substr(slash + 1), h.Shards)) {
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

// Replaces the levels, seeds, kinds and shard of `plan` and leaves its other fields, such as
// Program and ContentDir, as they were.
bool PlanOf(const RunHeading& heading, SimulationPlan& plan, std::string& error) {
    if (!ParseLevels(heading.Levels, plan.Levels, error)) {
        return false;
    }
    plan.SeedBase = heading.FirstSeed;
    plan.Seeds = heading.LastSeed - heading.FirstSeed + 1;
    plan.Kinds.clear();
    std::string_view players = heading.Players;
    while (!players.empty()) {
        auto comma = players.find(',');
        // Without a comma the position is npos, and substr then takes the whole rest, which is the
        // last name.
        auto kind = ParseKind(players.substr(0, comma));
        if (!kind) {
            error = "'" + std::string(players.substr(0, comma)) + "' is not a kind of player";
            return false;
        }
        plan.Kinds.push_back(*kind);
        players.remove_prefix(comma == std::string_view::npos ? players.size() : comma + 1);
    }
    plan.Shard = heading.Shard;
    plan.Shards = heading.Shards;
    // Catches numbers that parse but make no sense together: seeds 20-10 give a count of -9, and a
    // shard 3/2 lies outside its run.
    if (plan.Seeds < 1 || plan.Kinds.empty() || plan.Shards < 1 || plan.Shard < 1 ||
        plan.Shard > plan.Shards) {
        error = "its heading names no games";
        return false;
    }
    return true;
}

// With a last level of 50, a career's record of level 12 belongs to the job for level 50, the same
// as its record of level 13. Other kinds have a job for each level.
SimJob JobOf(const GameRecord& record, int lastLevel) {
    if (IsCareer(record.Kind)) {
        return {record.Kind, lastLevel, record.Seed};
    }
    return {record.Kind, record.Level, record.Seed};
}

bool ReadSimulationFile(const std::string& path, bool journal, SimulationFile& file,
                        std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    // A run stopped while writing leaves its last line cut short: only whole lines count.
    text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    // Reset only once the text has been read, so a file that cannot be read leaves the caller's
    // `file` untouched.
    file = {};
    int seen = 0;
    bool header = false;
    std::vector<GameRecord> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!header) {
            // The exact column names switch from heading to records. A changed column makes older
            // files fail here, since their line is no heading line either.
            if (line == CsvHeader()) {
                header = true;
            } else if (!ReadHeadingLine(line, file.Heading, seen)) {
                error = path + " is not a file of the balance simulator (it opens with '" +
                        line.substr(0, 60) + "')";
                return false;
            }
            continue;
        }
        if (journal && StartsWith(line, "# done ")) {
            if (auto job = ParseJob(std::string_view(line).substr(7))) {
                // The job is stored as JobArgument writes it, not as the line spells it, because
                // the records are looked up by that same text below.
                file.Done.insert(JobArgument(*job));
                continue;
            }
        }
        auto record = ParseCsv(line);
        if (!record) {
            error = path + ": '" + line.substr(0, 60) + "' is not a record";
            return false;
        }
        records.push_back(*record);
    }
    // An empty file, or one cut off within its heading, ends up here too; 3 means that both
    // required heading lines were read.
    if (!header || seen != 3) {
        error = path + " has no heading naming its build, content and games";
        return false;
    }
    // The filter has to wait for the whole file, since a job's "# done" line comes after its
    // records. Records of an unfinished job are left out, so playing it again does not count them
    // twice.
    if (journal) {
        SimulationPlan plan;
        if (!PlanOf(file.Heading, plan, error)) {
            error = path + ": " + error;
            return false;
        }
        const int lastLevel = plan.Levels.back();
        for (const GameRecord& r : records) {
            if (file.Done.count(JobArgument(JobOf(r, lastLevel)))) {
                file.Records.push_back(r);
            }
        }
    } else {
        file.Records = std::move(records);
    }
    return true;
}

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    bl::FileWrite written = bl::WriteFileAtomically(path, text);
    if (!written) {
        error = "cannot write " + path + ": " + written.Error;
        return false;
    }
    return true;
}

bool WriteRunFiles(const std::string& dir, const RunHeading& heading,
                   std::vector<GameRecord>& records, std::string& summary, std::string& error) {
    // Sorting comes first so that the CSV and the curve are both built from the same order,
    // whatever order the games ended in.
    SortRecords(records);
    std::string csv = HeadingText(heading);
    for (const GameRecord& r : records) {
        csv += ToCsv(r) + "\n";
    }
    const fs::path folder = dir;
    if (heading.Shards > 1) {
        // A share of a run is only ever read by --merge.
        summary.clear();
        return WriteWhole((folder / c_csv_name).string(), csv, error);
    }
    CurveByKind curve = Aggregate(records);
    summary = Summary(curve, CheckCurve(curve));
    // Stops at the first file that fails; those written before it stay, and `summary` is already
    // filled.
    return WriteWhole((folder / c_csv_name).string(), csv, error) &&
           WriteWhole((folder / c_chart_name).string(), ChartSvg(curve), error) &&
           WriteWhole((folder / c_summary_name).string(), summary, error);
}

}  // namespace app
