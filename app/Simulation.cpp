#include "app/Simulation.h"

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
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/BalanceReport.h"
#include "platform/store/AtomicFile.h"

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
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return true;
}

namespace {

// One running child: its job, its pid and the read end of its output.
struct Child {
    SimJob Job;
    pid_t Pid = -1;
    int Fd = -1;
    std::string Pending;  // output not yet ended by a newline
};

class ProgressBar {
public:
    ProgressBar(long total) : _total(std::max(1L, total)), _shown(isatty(STDERR_FILENO)) {
        _start = std::chrono::steady_clock::now();
    }
    void Advance(long by = 1) {
        _done = std::min(_total, _done + by);
        Draw();
    }
    void Done() {
        if (_shown) {
            Draw(true);
            std::fputc('\n', stderr);
        }
    }

private:
    void Draw(bool force = false) {
        if (!_shown) {
            return;
        }
        auto now = std::chrono::steady_clock::now();
        if (!force && now - _drawn < std::chrono::milliseconds(100)) {
            return;
        }
        _drawn = now;
        double elapsed = std::chrono::duration<double>(now - _start).count();
        double share = static_cast<double>(_done) / static_cast<double>(_total);
        constexpr int width = 40;
        int filled = static_cast<int>(share * width);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(width, '.');
        double left = _done > 0 ? elapsed * (1 - share) / share : 0;
        std::fprintf(stderr, "\r[%s] %3.0f %%  %ld/%ld  %4.0f s, about %4.0f s left ", bar.c_str(),
                     share * 100, _done, _total, elapsed, left);
        std::fflush(stderr);
    }

    long _total;
    long _done = 0;
    bool _shown;
    std::chrono::steady_clock::time_point _start, _drawn;
};

bool Spawn(const std::string& program, const SimJob& job, Child& child, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string arg = JobArgument(job);
    std::vector<std::string> args = {program, "--simulate-game", arg};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    child.Job = job;
    child.Pid = pid;
    child.Fd = fds[0];
    return true;
}

// Records in a stable order: level, kind, seed; a career's replays of a level stay in the order
// they were played.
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

// Written aside and renamed into place: a run stopped half-way leaves no file that looks whole.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    bl::FileWrite written = bl::WriteFileAtomically(path, text);
    if (!written) {
        error = "cannot write " + path.string() + ": " + written.Error;
        return false;
    }
    return true;
}

// Ctrl-C (SIGINT, sent to the games too) or SIGTERM: the simulation stops its games, which
// remove their folders, and writes no results.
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

void StopGames(std::vector<Child>& running) {
    for (const Child& child : running) {
        kill(child.Pid, SIGTERM);
    }
    for (const Child& child : running) {
        close(child.Fd);
        int status = 0;
        while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running.clear();
}

}  // namespace

int RunSimulation(const SimulationPlan& plan) {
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
    // Careers are the longest jobs: they go first.
    std::deque<SimJob> queue;
    long total = 0;
    const int lastLevel = plan.Levels.back();
    for (PlayerKind kind : plan.Kinds) {
        if (IsCareer(kind)) {
            for (int s = 0; s < plan.Seeds; ++s) {
                queue.push_back({kind, lastLevel, s});
                total += lastLevel;
            }
        }
    }
    for (int level : plan.Levels) {
        for (PlayerKind kind : plan.Kinds) {
            if (IsCareer(kind)) {
                continue;
            }
            for (int s = 0; s < plan.Seeds; ++s) {
                queue.push_back({kind, level, s});
                ++total;
            }
        }
    }

    const std::vector<int>& wanted = plan.Levels;
    std::vector<GameRecord> records;
    std::vector<Child> running;
    std::map<int, int> careerLevel;  // seed -> highest level reported, for the progress bar
    ProgressBar progress(total);
    int failures = 0;
    auto start = std::chrono::steady_clock::now();

    auto take = [&](Child& child, std::string_view line) {
        auto r = ParseCsv(line);
        if (!r) {
            return;
        }
        if (IsCareer(child.Job.Kind)) {
            int& seen = careerLevel[child.Job.Seed];
            if (r->Level > seen) {
                progress.Advance(r->Level - seen);
                seen = r->Level;
            }
            if (!std::binary_search(wanted.begin(), wanted.end(), r->Level)) {
                return;
            }
        }
        records.push_back(*r);
    };

    CatchSimulationStop();
    while (!queue.empty() || !running.empty()) {
        if (g_simulationStop != 0) {
            StopGames(running);
            progress.Done();
            std::cerr << "bloblands: stopped by signal " << g_simulationStop
                      << "; the games were stopped and no results were written\n";
            return 128 + g_simulationStop;
        }
        while (!queue.empty() && static_cast<int>(running.size()) < std::max(1, plan.Jobs)) {
            Child child;
            std::string error;
            if (!Spawn(plan.Program, queue.front(), child, error)) {
                std::cerr << "\nbloblands: " << error << "\n";
                return 1;
            }
            queue.pop_front();
            running.push_back(std::move(child));
        }
        std::vector<pollfd> fds;
        for (const Child& c : running) {
            fds.push_back({c.Fd, POLLIN, 0});
        }
        // A short wait, so that a stop signal between two polls is seen soon.
        if (poll(fds.data(), fds.size(), 250) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::cerr << "\nbloblands: poll failed: " << std::strerror(errno) << "\n";
            return 1;
        }
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            Child& child = running[i];
            char buffer[4096];
            ssize_t n = read(child.Fd, buffer, sizeof buffer);
            if (n > 0) {
                child.Pending.append(buffer, static_cast<std::size_t>(n));
                std::size_t at;
                while ((at = child.Pending.find('\n')) != std::string::npos) {
                    take(child, std::string_view(child.Pending).substr(0, at));
                    child.Pending.erase(0, at + 1);
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            close(child.Fd);
            int status = 0;
            waitpid(child.Pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++failures;
                std::cerr << "\nbloblands: the game " << JobArgument(child.Job)
                          << " ended with status " << status << "\n";
            }
            if (IsCareer(child.Job.Kind)) {
                // A career that ended early still fills its share of the bar.
                progress.Advance(lastLevel - careerLevel[child.Job.Seed]);
            } else {
                progress.Advance();
            }
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    progress.Done();
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    SortRecords(records);
    std::string csv = CsvHeader() + "\n";
    for (const GameRecord& r : records) {
        csv += ToCsv(r) + "\n";
    }
    CurveByKind curve = Aggregate(records);
    std::vector<Criterion> checks = CheckCurve(curve);
    std::filesystem::path dir = plan.OutDir;
    std::string error;
    if (!WriteFile(dir / "simulation.csv", csv, error) ||
        !WriteFile(dir / "simulation.svg", ChartSvg(curve), error)) {
        std::cerr << "bloblands: " << error << "\n";
        return 1;
    }
    std::cout << records.size() << " stages played in " << std::lround(elapsed) << " s with "
              << plan.Jobs << " processes; " << (dir / "simulation.csv").string() << ", "
              << (dir / "simulation.svg").string() << "\n"
              << Summary(curve, checks);
    return failures ? 1 : 0;
}

}  // namespace app
