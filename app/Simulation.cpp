#include "app/Simulation.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "app/SimulationFiles.h"

extern char** environ;

namespace app {

namespace {

struct KindRow {
    PlayerKind Kind;
    std::string_view Name;
    double Interval;  // seconds between two moves; 0: never moves
    bool Strong;
    bool Career;
    const char* Colour;
};

// Every kind of player, one row each.
constexpr KindRow c_kind_table[] = {
    {PlayerKind::idle, "idle", 0, false, false, "#7F8C8D"},
    {PlayerKind::slow, "slow", 8, false, false, "#2980B9"},
    {PlayerKind::medium, "medium", 4, false, false, "#E67E22"},
    {PlayerKind::fast, "fast", 1.5, false, false, "#27AE60"},
    {PlayerKind::career, "career", 4, false, true, "#8E44AD"},
    {PlayerKind::strong, "strong", 1.5, true, false, "#C0392B"},
    {PlayerKind::career_slow, "career:slow", 8, false, true, "#5DADE2"},
    {PlayerKind::career_fast, "career:fast", 1.5, false, true, "#82E0AA"},
    {PlayerKind::career_strong, "career:strong", 1.5, true, true, "#F1948A"},
};

const KindRow& RowOf(PlayerKind kind) {
    for (const KindRow& row : c_kind_table) {
        if (row.Kind == kind) {
            return row;
        }
    }
    return c_kind_table[0];
}

}  // namespace

std::string_view KindName(PlayerKind kind) {
    return RowOf(kind).Name;
}

std::optional<PlayerKind> ParseKind(std::string_view name) {
    if (name == "career:medium") {
        return PlayerKind::career;
    }
    for (const KindRow& row : c_kind_table) {
        if (row.Name == name) {
            return row.Kind;
        }
    }
    return std::nullopt;
}

double BotInterval(PlayerKind kind) {
    return RowOf(kind).Interval;
}

bool IsStrong(PlayerKind kind) {
    return RowOf(kind).Strong;
}

bool IsCareer(PlayerKind kind) {
    return RowOf(kind).Career;
}

const char* KindColour(PlayerKind kind) {
    return RowOf(kind).Colour;
}

double StageTimeout(PlayerKind kind) {
    // An idle player that has not lost in five minutes never will; the bots get ten.
    return kind == PlayerKind::idle ? 300 : 600;
}

namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one, so callers can rely
// on the count to check a format. The parts point into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

}  // namespace

std::string CsvHeader() {
    return "level,stage,row,player,seed,result,seconds,units_sent,enemy_sends,captures";
}

std::string ToCsv(const GameRecord& r) {
    char line[200];
    // The order must match CsvHeader and the field indexes in ParseCsv. Seconds are rounded to two
    // decimals, so a record of 12.3456 s reads back as 12.35.
    std::snprintf(line, sizeof line, "%d,%d,%d,%s,%d,%s,%.2f,%d,%d,%d", r.Level, r.Stage, r.Row,
                  std::string(KindName(r.Kind)).c_str(), r.Seed, r.Result.c_str(), r.Seconds,
                  r.UnitsSent, r.EnemySends, r.Captures);
    return line;
}

std::optional<GameRecord> ParseCsv(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    auto f = Split(line, ',');
    if (f.size() != 10) {
        return std::nullopt;
    }
    GameRecord r;
    auto kind = ParseKind(f[3]);
    if (!kind || !ParseNumber(f[0], r.Level) || !ParseNumber(f[1], r.Stage) ||
        !ParseNumber(f[2], r.Row) || !ParseNumber(f[4], r.Seed) || !ParseNumber(f[6], r.Seconds) ||
        !ParseNumber(f[7], r.UnitsSent) || !ParseNumber(f[8], r.EnemySends) ||
        !ParseNumber(f[9], r.Captures)) {
        return std::nullopt;
    }
    if (f[5] != "win" && f[5] != "loss" && f[5] != "draw") {
        return std::nullopt;
    }
    r.Kind = *kind;
    r.Result = std::string(f[5]);
    return r;
}

bool ReadCsv(const std::string& path, std::vector<GameRecord>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Lines that do not parse are skipped without an error, which is how the header line is
        // passed over. Records are added to what the vector already holds.
        if (auto r = ParseCsv(line)) {
            out.push_back(*r);
        }
    }
    return true;
}

std::string JobArgument(const SimJob& job) {
    return std::string(KindName(job.Kind)) + ":" + std::to_string(job.Level) + ":" +
           std::to_string(job.Seed);
}

std::optional<SimJob> ParseJob(std::string_view text) {
    // The kind may hold a colon itself ("career:strong:12:3"): level and seed are the last two.
    auto f = Split(text, ':');
    SimJob job;
    if (f.size() < 3) {
        return std::nullopt;
    }
    const std::size_t kindLength =
        static_cast<std::size_t>(f[f.size() - 2].data() - text.data()) - 1;
    auto kind = ParseKind(text.substr(0, kindLength));
    f = {f[f.size() - 3], f[f.size() - 2], f[f.size() - 1]};
    if (!kind || !ParseNumber(f[1], job.Level) || !ParseNumber(f[2], job.Seed) || job.Level < 1 ||
        job.Level > 100000 || job.Seed < 0) {
        return std::nullopt;
    }
    job.Kind = *kind;
    return job;
}

unsigned long long EngineSeed(const SimJob& job) {
    // A career is one long run per seed; a single game mixes in its level.
    unsigned long long seed = static_cast<unsigned long long>(job.Seed) + 1;
    if (!IsCareer(job.Kind)) {
        seed = seed * 1000003ULL + static_cast<unsigned long long>(job.Level);
    }
    return seed;
}

bool ParseLevels(std::string_view text, std::vector<int>& levels, std::string& error) {
    levels.clear();
    for (std::string_view part : Split(text, ',')) {
        auto ends = Split(part, '-');
        int from = 0, to = 0;
        // A single level becomes a range of one: the comma expression copies from into to and
        // yields true. "-3" splits into an empty part and "3", so it fails as a number instead of
        // passing as a negative level.
        bool ok = ends.size() == 1   ? ParseNumber(ends[0], from) && (to = from, true)
                  : ends.size() == 2 ? ParseNumber(ends[0], from) && ParseNumber(ends[1], to)
                                     : false;
        if (!ok || from < 1 || to < from || to > 100000) {
            error = "'" + std::string(part) + "' is not a level or a range A-B of levels from 1";
            return false;
        }
        for (int l = from; l <= to; ++l) {
            levels.push_back(l);
        }
    }
    // "5,1-3,2" ends as 1, 2, 3, 5. RunSimulation needs the order, as it takes the last level for
    // the highest and searches the list by halves; a level named twice must not be played twice.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return true;
}

bool ParseShard(std::string_view text, int& shard, int& shards, std::string& error) {
    auto parts = Split(text, '/');
    if (parts.size() != 2 || !ParseNumber(parts[0], shard) || !ParseNumber(parts[1], shards) ||
        shards < 1 || shards > 100000 || shard < 1 || shard > shards) {
        error = "'" + std::string(text) + "' is not K/N, the K-th of N shares (1 <= K <= N)";
        return false;
    }
    return true;
}

std::vector<SimJob> PlanJobs(const SimulationPlan& plan) {
    std::vector<SimJob> all;
    if (plan.Levels.empty()) {
        return all;
    }
    const int lastLevel = plan.Levels.back();
    for (PlayerKind kind : plan.Kinds) {
        if (IsCareer(kind)) {
            for (int s = 0; s < plan.Seeds; ++s) {
                all.push_back({kind, lastLevel, plan.SeedBase + s});
            }
        }
    }
    for (int level : plan.Levels) {
        for (PlayerKind kind : plan.Kinds) {
            if (IsCareer(kind)) {
                continue;
            }
            for (int s = 0; s < plan.Seeds; ++s) {
                all.push_back({kind, level, plan.SeedBase + s});
            }
        }
    }
    if (plan.Shards <= 1) {
        return all;
    }
    // Every N-th job from the K-th: each shard gets its share of the long careers.
    std::vector<SimJob> share;
    for (std::size_t i = static_cast<std::size_t>(plan.Shard - 1); i < all.size();
         i += static_cast<std::size_t>(plan.Shards)) {
        share.push_back(all[i]);
    }
    return share;
}

std::string ContentDirectory() {
    const char* content = std::getenv("BLOBLANDS_CONTENT");
    return content && *content ? content : BLOBLANDS_SOURCE_DATA;
}

std::string ScratchBase() {
    // TMPDIR when one is set (a batch system's node-local folder), else memory.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        return tmp;
    }
    if (access("/dev/shm", W_OK | X_OK) == 0) {
        return "/dev/shm";
    }
    return "/tmp";
}

namespace {

// How far the run is: a bar on a terminal, otherwise a line every few percent (a batch job's
// log, a pipe).
class Progress {
public:
    Progress(long total, long done)
        : _total(std::max(1L, total)),
          _done(std::min(done, _total)),
          _terminal(isatty(STDERR_FILENO)),
          _start(std::chrono::steady_clock::now()),
          _first(_done) {
        _lastStep = Step();
    }
    void Advance(long by) {
        _done = std::min(_total, _done + std::max(0L, by));
        Show(false);
    }
    void Done() {
        if (_terminal) {
            Show(true);
            std::fputc('\n', stderr);
        }
    }

private:
    static constexpr int c_step_percent = 5;

    long Step() const { return _done * 100 / _total / c_step_percent; }

    void Show(bool force) {
        auto now = std::chrono::steady_clock::now();
        if (_terminal ? !force && now - _drawn < std::chrono::milliseconds(100)
                      : Step() == _lastStep) {
            return;
        }
        _drawn = now;
        _lastStep = Step();
        double elapsed = std::chrono::duration<double>(now - _start).count();
        double share = static_cast<double>(_done) / static_cast<double>(_total);
        // The time left from the pace of this session only (a resumed run starts part done).
        double played = static_cast<double>(_done - _first);
        double left = played > 0 ? elapsed * static_cast<double>(_total - _done) / played : 0;
        if (_terminal) {
            constexpr int width = 40;
            std::string bar(static_cast<std::size_t>(share * width), '#');
            bar.resize(width, '.');
            std::fprintf(stderr, "\r[%s] %3.0f %%  %ld/%ld  %4.0f s, about %4.0f s left ",
                         bar.c_str(), share * 100, _done, _total, elapsed, left);
        } else {
            std::fprintf(stderr,
                         "bloblands: %3.0f %% (%ld of %ld stages), %.0f s, about %.0f s left\n",
                         share * 100, _done, _total, elapsed, left);
        }
        std::fflush(stderr);
    }

    long _total;
    long _done;
    bool _terminal;
    std::chrono::steady_clock::time_point _start, _drawn;
    long _first;
    long _lastStep = 0;
};

// The stages a job plays, for the progress: a career one a level.
long Weight(const SimJob& job) {
    return IsCareer(job.Kind) ? job.Level : 1;
}

// A worker process: it reads jobs on its standard input, one a line, plays each from a clean
// state in a throwaway folder under its scratch folder, prints each stage's record as it ends,
// then "done JOB" (or "failed JOB").
struct Worker {
    pid_t Pid = -1;
    int In = -1;                                  // the worker's standard input: jobs
    int Out = -1;                                 // its standard output: records
    std::string Pending;                          // output not yet ended by a newline
    std::string Scratch;                          // made for it, removed when it ends
    std::optional<SimJob> Job;                    // the job it plays
    std::optional<SimJob> Next;                   // the one waiting in its input, played after it
    long JobStagesSeen = 0;                       // the job's stages reported so far (careers)
    int Given = 0;                                // jobs sent
    std::chrono::steady_clock::time_point Since;  // the job's start or its last record
};

bool StartWorker(const std::string& program, Worker& worker, std::string& error) {
    std::string pattern = ScratchBase() + "/bloblands-sim-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a scratch folder in " + ScratchBase() + ": " + std::strerror(errno);
        return false;
    }
    worker.Scratch = pattern;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> args = {program, "--simulate-worker", worker.Scratch};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int rc = posix_spawn(&worker.Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        worker.Pid = -1;
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    worker.In = in[1];
    worker.Out = out[0];
    return true;
}

void CloseInput(Worker& worker) {
    if (worker.In >= 0) {
        close(worker.In);
        worker.In = -1;
    }
}

// Ends a worker (killed when `kill`), waits for it and removes its scratch folder; its exit
// status.
int EndWorker(Worker& worker, bool kill) {
    CloseInput(worker);
    if (worker.Out >= 0) {
        close(worker.Out);
        worker.Out = -1;
    }
    int status = 0;
    if (worker.Pid > 0) {
        if (kill) {
            ::kill(worker.Pid, SIGKILL);
        }
        while (waitpid(worker.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.Pid = -1;
    }
    if (!worker.Scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(worker.Scratch, ignored);
        worker.Scratch.clear();
    }
    return status;
}

// Ctrl-C (SIGINT, sent to the workers too) or SIGTERM: the simulation stops its workers, whose
// folders are removed, and writes no results; the journal keeps the finished games for the
// same command to resume.
volatile std::sig_atomic_t g_simulationStop = 0;

void OnSimulationStop(int signal) {
    g_simulationStop = signal;
}

void CatchSimulationStop() {
    g_simulationStop = 0;
    struct sigaction action {};
    action.sa_handler = OnSimulationStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Asks every worker to stop (each game then removes its folder), waits for them and removes
// their scratch folders.
void StopWorkers(std::vector<Worker>& workers) {
    for (const Worker& w : workers) {
        if (w.Pid > 0) {
            kill(w.Pid, SIGTERM);
        }
    }
    for (Worker& w : workers) {
        EndWorker(w, false);
    }
    workers.clear();
}

bool SendJob(Worker& worker, const SimJob& job) {
    std::string line = JobArgument(job) + "\n";
    // A pipe takes a short line whole.
    ssize_t n;
    do {
        n = write(worker.In, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(line.size())) {
        return false;
    }
    ++worker.Given;
    if (worker.Job) {
        worker.Next = job;
        return true;
    }
    worker.Job = job;
    worker.JobStagesSeen = 0;
    worker.Since = std::chrono::steady_clock::now();
    return true;
}

// The worker goes on to the job waiting in its input, if any.
void NextJob(Worker& worker) {
    worker.Job = worker.Next;
    worker.Next.reset();
    worker.JobStagesSeen = 0;
    worker.Since = std::chrono::steady_clock::now();
}

// Whether `worker` should be sent the queue's next job now, while it still plays one: it then
// starts it without waiting for this process to be woken and answer, which on a busy machine
// takes milliseconds a game. Only short games go behind short games, and only while the queue
// holds a job for every worker, so that no worker sits idle at the end while another one still
// has a game waiting.
bool QueueBehind(const Worker& worker, const std::deque<SimJob>& queue, std::size_t workers,
                 int gamesPerProcess) {
    return worker.Job && !worker.Next && worker.In >= 0 && !IsCareer(worker.Job->Kind) &&
           !queue.empty() && !IsCareer(queue.front().Kind) && queue.size() >= workers &&
           (gamesPerProcess <= 0 || worker.Given < gamesPerProcess);
}

// The unfinished run's journal: records and finished jobs are added as they come, each line
// flushed, so that a run killed at any point loses at most the jobs it was playing.
class Journal {
public:
    ~Journal() {
        if (_file) {
            std::fclose(_file);
        }
    }
    bool Open(const std::string& path, std::string& error) {
        _path = path;
        _file = std::fopen(path.c_str(), "ab");
        if (!_file) {
            error = "cannot write " + path + ": " + std::strerror(errno);
        }
        return _file != nullptr;
    }
    bool Add(const std::string& line, std::string& error) {
        if (std::fputs(line.c_str(), _file) < 0 || std::fputc('\n', _file) == EOF ||
            std::fflush(_file) != 0) {
            error = "cannot write " + _path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    bool Remove(std::string& error) {
        std::fclose(_file);
        _file = nullptr;
        std::error_code ec;
        std::filesystem::remove(_path, ec);
        if (ec) {
            error = "cannot remove " + _path + ": " + ec.message();
        }
        return !ec;
    }

private:
    std::string _path;
    std::FILE* _file = nullptr;
};

// Starts the journal of `heading`'s run in `dir`, or takes up the one there: `resumed` gets the
// finished jobs' records. Refuses the journal of another run.
bool PrepareJournal(const std::filesystem::path& dir, const RunHeading& heading,
                    SimulationFile& resumed, std::string& error) {
    const std::filesystem::path path = dir / c_journal_name;
    std::error_code ec;
    resumed = {};
    if (std::filesystem::exists(path, ec)) {
        if (!ReadSimulationFile(path.string(), true, resumed, error)) {
            error += "; remove it to start the run afresh";
            return false;
        }
        if (!(resumed.Heading == heading)) {
            error = path.string() + " is an unfinished run of other games or of another build (" +
                    HeadingText(resumed.Heading).substr(2, 70) +
                    "…): run that command again to finish it, or remove the file";
            return false;
        }
        // Rewritten with only what counts: the records of finished jobs, then their marks.
        std::string text = HeadingText(heading);
        for (const GameRecord& r : resumed.Records) {
            text += ToCsv(r) + "\n";
        }
        for (const std::string& job : resumed.Done) {
            text += "# done " + job + "\n";
        }
        return WriteWhole(path.string(), text, error);
    }
    // Files of an earlier run would look like this run's results while it plays.
    for (const char* name : {c_csv_name, c_chart_name, c_summary_name}) {
        std::filesystem::remove(dir / name, ec);
    }
    return WriteWhole(path.string(), HeadingText(heading), error);
}

}  // namespace

int RunSimulation(const SimulationPlan& given) {
    SimulationPlan plan = given;
    if (plan.ContentDir.empty()) {
        plan.ContentDir = ContentDirectory();
    }
    if (plan.Levels.empty() || plan.Kinds.empty() || plan.Seeds < 1) {
        std::cerr << "bloblands: nothing to simulate\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(plan.OutDir, ec);
    if (ec) {
        std::cerr << "bloblands: cannot create " << plan.OutDir << ": " << ec.message() << "\n";
        return 1;
    }
    // A worker that died leaves its input closed: the write reports it rather than killing us.
    std::signal(SIGPIPE, SIG_IGN);
    CatchSimulationStop();
    const std::filesystem::path dir = plan.OutDir;
    std::string error;
    // The workers start (load the program, open their folders) while the build and the content
    // are hashed for the heading; they wait for their first job.
    std::vector<Worker> workers;
    const std::size_t planned = PlanJobs(plan).size();
    bool started = true;
    while (started &&
           workers.size() < std::min(planned, static_cast<std::size_t>(std::max(1, plan.Jobs)))) {
        Worker w;
        started = StartWorker(plan.Program, w, error);
        if (started) {
            workers.push_back(std::move(w));
        } else {
            EndWorker(w, true);
        }
    }
    RunHeading heading;
    SimulationFile resumed;
    Journal journal;
    if (!started || !MakeHeading(plan, heading, error) ||
        !PrepareJournal(dir, heading, resumed, error) ||
        !journal.Open((dir / c_journal_name).string(), error)) {
        for (Worker& w : workers) {
            EndWorker(w, true);
        }
        std::cerr << "bloblands: " << error << "\n";
        return 1;
    }

    const std::vector<int>& wanted = plan.Levels;
    std::deque<SimJob> queue;
    long total = 0, done = 0;
    for (const SimJob& job : PlanJobs(plan)) {
        total += Weight(job);
        if (resumed.Done.count(JobArgument(job))) {
            done += Weight(job);
        } else {
            queue.push_back(job);
        }
    }
    if (!resumed.Done.empty()) {
        std::cerr << "bloblands: resuming " << (dir / c_journal_name).string() << ": "
                  << resumed.Done.size() << " jobs already played, " << queue.size()
                  << " to play\n";
    }
    std::vector<GameRecord> records = std::move(resumed.Records);
    Progress progress(total, done);
    int failures = 0;
    bool fatal = false;
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(plan.GameWallLimit);

    auto fail = [&](Worker& w, const std::string& why) {
        ++failures;
        std::cerr << "\nbloblands: the game " << JobArgument(*w.Job) << " " << why << "\n";
        progress.Advance(Weight(*w.Job) - w.JobStagesSeen);
        NextJob(w);
    };
    // A worker that is gone leaves the job waiting in its input to another one.
    auto lost = [&](Worker& w, const std::string& why) {
        if (w.Job) {
            fail(w, why);
        }
        if (w.Job) {
            queue.push_front(*w.Job);
            w.Job.reset();
        }
    };
    auto take = [&](Worker& w, const std::string& line) {
        if (!w.Job) {
            return;
        }
        if (line.rfind("done ", 0) == 0 || line.rfind("failed ", 0) == 0) {
            if (line[0] == 'f') {
                fail(w, "could not be played");
                return;
            }
            fatal = fatal || !journal.Add("# done " + JobArgument(*w.Job), error);
            progress.Advance(Weight(*w.Job) - w.JobStagesSeen);
            NextJob(w);
            return;
        }
        auto r = ParseCsv(line);
        if (!r) {
            std::cerr << "\nbloblands: a worker said '" << line << "'\n";
            return;
        }
        w.Since = std::chrono::steady_clock::now();
        if (IsCareer(w.Job->Kind)) {
            if (r->Level > w.JobStagesSeen) {
                progress.Advance(r->Level - w.JobStagesSeen);
                w.JobStagesSeen = r->Level;
            }
            if (!std::binary_search(wanted.begin(), wanted.end(), r->Level)) {
                return;
            }
        } else {
            progress.Advance(1 - w.JobStagesSeen);
            w.JobStagesSeen = 1;
        }
        fatal = fatal || !journal.Add(line, error);
        records.push_back(*r);
    };

    while (!fatal && (!queue.empty() || !workers.empty())) {
        if (g_simulationStop != 0) {
            StopWorkers(workers);
            progress.Done();
            std::cerr << "\nbloblands: stopped by signal " << g_simulationStop
                      << "; the games were stopped and no results were written; "
                      << (dir / c_journal_name).string()
                      << " keeps the finished ones: the same command resumes the run\n";
            return 128 + g_simulationStop;
        }
        // Hand out jobs; a worker past its share of games, or with nothing left to play, is
        // told so by the end of its input.
        auto give = [&](Worker& w) {
            if (SendJob(w, queue.front())) {
                queue.pop_front();
            } else {
                CloseInput(w);
            }
        };
        for (Worker& w : workers) {
            if (w.In < 0) {
                continue;
            }
            if (!w.Job) {
                if (queue.empty() ||
                    (plan.GamesPerProcess > 0 && w.Given >= plan.GamesPerProcess)) {
                    CloseInput(w);
                    continue;
                }
                give(w);
            }
            // Its next game at once, while it starts this one.
            if (QueueBehind(w, queue, workers.size(), plan.GamesPerProcess)) {
                give(w);
            }
        }
        long serving = std::count_if(workers.begin(), workers.end(),
                                     [](const Worker& w) { return w.Job || w.In >= 0; });
        while (!queue.empty() && serving < std::max(1, plan.Jobs)) {
            Worker w;
            if (!StartWorker(plan.Program, w, error)) {
                EndWorker(w, true);
                fatal = true;
                break;
            }
            if (SendJob(w, queue.front())) {
                queue.pop_front();
            }
            workers.push_back(std::move(w));
            ++serving;
        }
        if (fatal) {
            break;
        }

        // Wait for output, no longer than the first game's wall-clock limit, and briefly, so
        // that a stop signal between two polls is seen soon.
        auto now = std::chrono::steady_clock::now();
        double wait = 0.25;
        for (const Worker& w : workers) {
            if (w.Job) {
                wait = std::min(wait, (limit - (now - w.Since)).count());
            }
        }
        std::vector<pollfd> fds;
        for (const Worker& w : workers) {
            fds.push_back({w.Out, POLLIN, 0});
        }
        int timeout = static_cast<int>(std::ceil(std::max(0.0, wait) * 1000));
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            error = std::string("poll failed: ") + std::strerror(errno);
            fatal = true;
            break;
        }
        now = std::chrono::steady_clock::now();
        for (std::size_t i = workers.size(); i-- > 0;) {
            Worker& w = workers[i];
            bool ended = false;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                ssize_t n = read(w.Out, buffer, sizeof buffer);
                if (n > 0) {
                    w.Pending.append(buffer, static_cast<std::size_t>(n));
                    std::size_t at;
                    while ((at = w.Pending.find('\n')) != std::string::npos) {
                        std::string line = w.Pending.substr(0, at);
                        w.Pending.erase(0, at + 1);
                        take(w, line);
                    }
                } else if (n == 0 || errno != EINTR) {
                    ended = true;
                }
            }
            if (ended) {
                int status = EndWorker(w, false);
                lost(w, "ended its worker with status " + std::to_string(status));
            } else if (w.Job && now - w.Since > limit) {
                EndWorker(w, true);
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", plan.GameWallLimit);
                lost(w, std::string("took more than ") + seconds +
                            " s of wall-clock time and was stopped");
                ended = true;
            }
            if (ended) {
                workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (Worker& w : workers) {
        EndWorker(w, true);
    }
    progress.Done();
    if (fatal) {
        std::cerr << "\nbloblands: " << error << "\n";
        return 1;
    }
    if (failures) {
        std::cerr << "bloblands: " << failures << " games could not be played; "
                  << (dir / c_journal_name).string()
                  << " keeps the others: run the same command again to play the rest\n";
        return 1;
    }
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string summary;
    if (!WriteRunFiles(plan.OutDir, heading, records, summary, error) || !journal.Remove(error)) {
        std::cerr << "bloblands: " << error << "\n";
        return 1;
    }
    std::cout << records.size() << " stages played in " << std::lround(elapsed) << " s with "
              << plan.Jobs << " processes; ";
    if (plan.Shards > 1) {
        std::cout << "shard " << plan.Shard << "/" << plan.Shards << " in "
                  << (dir / c_csv_name).string() << "; join the shards with --merge\n";
    } else {
        std::cout << (dir / c_csv_name).string() << ", " << (dir / c_chart_name).string() << ", "
                  << (dir / c_summary_name).string() << "\n"
                  << summary;
    }
    return 0;
}

int MergeSimulation(const std::vector<std::string>& shardDirs, const std::string& outDir) {
    std::string error;
    std::vector<SimulationFile> shards;
    for (const std::string& d : shardDirs) {
        const std::filesystem::path folder = d;
        SimulationFile file;
        std::error_code ec;
        if (!std::filesystem::exists(folder / c_csv_name, ec) &&
            std::filesystem::exists(folder / c_journal_name, ec)) {
            std::cerr << "bloblands: --merge: " << d
                      << " holds an unfinished shard: run its command again to finish it\n";
            return 1;
        }
        if (!ReadSimulationFile((folder / c_csv_name).string(), false, file, error)) {
            std::cerr << "bloblands: --merge: " << error << "\n";
            return 1;
        }
        shards.push_back(std::move(file));
    }
    if (shards.empty()) {
        std::cerr << "bloblands: --merge: no folders given\n";
        return 2;
    }
    RunHeading whole = shards.front().Heading;
    const int count = whole.Shards;
    whole.Shard = whole.Shards = 1;
    if (count < 1 || count > 100000) {
        std::cerr << "bloblands: --merge: " << shardDirs[0] << " names no shard count\n";
        return 1;
    }
    std::vector<const SimulationFile*> byShard(static_cast<std::size_t>(count), nullptr);
    for (std::size_t i = 0; i < shards.size(); ++i) {
        RunHeading h = shards[i].Heading;
        const int k = h.Shard;
        h.Shard = h.Shards = 1;
        if (!(h == whole) || shards[i].Heading.Shards != count || k < 1 || k > count) {
            std::cerr << "bloblands: --merge: " << shardDirs[i]
                      << " holds a share of another run (another build, content or plan) than "
                      << shardDirs[0] << "\n";
            return 1;
        }
        if (byShard[static_cast<std::size_t>(k - 1)]) {
            std::cerr << "bloblands: --merge: shard " << k << "/" << count << " is given twice\n";
            return 1;
        }
        byShard[static_cast<std::size_t>(k - 1)] = &shards[i];
    }
    std::string missing;
    for (int k = 1; k <= count; ++k) {
        if (!byShard[static_cast<std::size_t>(k - 1)]) {
            missing +=
                (missing.empty() ? "" : ", ") + std::to_string(k) + "/" + std::to_string(count);
        }
    }
    if (!missing.empty()) {
        std::cerr << "bloblands: --merge: shards " << missing << " are missing\n";
        return 1;
    }
    // Each shard holds exactly its own jobs' games, each of them.
    std::vector<GameRecord> records;
    for (int k = 1; k <= count; ++k) {
        const SimulationFile& file = *byShard[static_cast<std::size_t>(k - 1)];
        SimulationPlan plan;
        if (!PlanOf(file.Heading, plan, error)) {
            std::cerr << "bloblands: --merge: " << error << "\n";
            return 1;
        }
        std::set<std::string> expected, seen;
        for (const SimJob& job : PlanJobs(plan)) {
            expected.insert(JobArgument(job));
        }
        for (const GameRecord& r : file.Records) {
            std::string job = JobArgument(JobOf(r, plan.Levels.back()));
            if (!expected.count(job)) {
                std::cerr << "bloblands: --merge: shard " << k << "/" << count
                          << " holds a game that is not its own: " << ToCsv(r) << "\n";
                return 1;
            }
            seen.insert(job);
            records.push_back(r);
        }
        if (seen.size() != expected.size()) {
            std::cerr << "bloblands: --merge: shard " << k << "/" << count << " lacks "
                      << expected.size() - seen.size() << " of its games\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::string summary;
    if (ec || !WriteRunFiles(outDir, whole, records, summary, error)) {
        std::cerr << "bloblands: --merge: "
                  << (ec ? "cannot create " + outDir + ": " + ec.message() : error) << "\n";
        return 1;
    }
    const std::filesystem::path out = outDir;
    std::cout << records.size() << " stages from " << count << " shards; "
              << (out / c_csv_name).string() << ", " << (out / c_chart_name).string() << ", "
              << (out / c_summary_name).string() << "\n"
              << summary;
    return 0;
}

}  // namespace app
