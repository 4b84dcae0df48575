/*
 * Forks one child process for every pairing of move and future, lets each child return from Play
 * to carry the battle on, and averages the single number each one sends back through its own pipe.
 * In the battle itself, Play forks all copies first, then polls their pipes until each has
 * finished or the wall limit passes, then kills the stragglers, reaps every child and divides the
 * sums. A copy leaves through Report or Abandon, which end the process. The browser build has no
 * copies: Play answers at once with nothing reported, and the two exits abort.
 */
#include "battle/BattleFutures.h"

#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/base/AtomicFile.h"
#endif

#ifdef __EMSCRIPTEN__

bool BattleFutures::Available() {
    return false;
}

// Both vectors still get one entry per move, so a caller can index them as usual; the zeros in
// Reported say that no mean is valid.
BattleFutures::Branch BattleFutures::Play(std::size_t moves, int, double) {
    Branch none;
    none.Mean.assign(moves, 0.0);
    none.Reported.assign(moves, 0);
    return none;
}

void BattleFutures::Report(int, double) {
    std::abort();
}

void BattleFutures::Abandon() {
    std::abort();
}

#else

namespace {

// The threads of this process, from /proc; 0 when it cannot be read.
int ThreadCount() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) {
        return 0;
    }
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        // Leaves out "." and ".."; the other entries are one per thread.
        count += entry->d_name[0] != '.';
    }
    closedir(dir);
    return count;
}

// One copy as the battle sees it.
struct Copy {
    pid_t Pid = -1;
    int Pipe = -1;  // the read end
    std::size_t Move = 0;
    double Outlook = 0;
    std::size_t Got = 0;  // bytes of the outlook read so far
    bool Done = false;
};

// Makes this process a copy that leaves no trace: only its own pipe stays open of those the
// battle made, its output goes nowhere, its writes are held and a stop signal kills it.
void BecomeCopy(const std::vector<Copy>& siblings) {
    for (const Copy& c : siblings) {
        // These read ends came along with the fork. O_CLOEXEC does not drop them, because a copy
        // never calls exec.
        if (c.Pipe >= 0) {
            close(c.Pipe);
        }
    }
    bl::HoldWrites();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::signal(signal, SIG_DFL);
    }
    // The parent's unwritten output is still in this copy's buffers: whatever flushes them
    // here reaches nothing.
    if (int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

}  // namespace

bool BattleFutures::Available() {
    // The 0 for an unreadable /proc fails this test too, so an unknown thread count means no
    // forking.
    return ThreadCount() == 1;
}

BattleFutures::Branch BattleFutures::Play(std::size_t moves, int futures, double wallLimit) {
    Branch branch;
    branch.Mean.assign(moves, 0.0);
    branch.Reported.assign(moves, 0);
    std::vector<Copy> copies;
    for (std::size_t m = 0; m < moves; ++m) {
        for (int f = 0; f < futures; ++f) {
            int ends[2];
            // A failed pipe or fork costs one future, not the whole call: the mean is then taken
            // over fewer copies.
            if (pipe2(ends, O_CLOEXEC) != 0) {
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(ends[0]);
                BecomeCopy(copies);
                // The copy goes back to Play's caller from inside the loops, so it neither forks
                // copies of its own nor reaches the waiting below.
                branch.InCopy = true;
                branch.Move = m;
                branch.Future = f;
                branch.Pipe = ends[1];
                return branch;
            }
            // The parent must drop its write end before the next fork. A read reports end of file
            // only when no process holds that end, and this is how a copy that ended without an
            // outlook is noticed.
            close(ends[1]);
            if (pid < 0) {
                close(ends[0]);
                continue;
            }
            fcntl(ends[0], F_SETFL, O_NONBLOCK);
            copies.push_back({pid, ends[0], m});
        }
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallLimit);
    std::size_t open = copies.size();
    while (open > 0) {
        const auto left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        std::vector<pollfd> fds;
        std::vector<Copy*> of;
        for (Copy& c : copies) {
            if (!c.Done) {
                fds.push_back({c.Pipe, POLLIN, 0});
                of.push_back(&c);
            }
        }
        // Rounded up: with 0.4 ms left, a timeout cut to 0 would make this loop spin until the
        // deadline.
        const int timeout = static_cast<int>(std::ceil(left.count() * 1000));
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            Copy& c = *of[i];
            // An outlook may arrive in pieces, so each read continues after the bytes already
            // held.
            char* into = reinterpret_cast<char*>(&c.Outlook) + c.Got;
            const ssize_t n = read(c.Pipe, into, sizeof c.Outlook - c.Got);
            if (n > 0) {
                c.Got += static_cast<std::size_t>(n);
            }
            // Finished means end of file, a real error or all bytes in; only the last can count as
            // a report below.
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN) ||
                c.Got == sizeof c.Outlook) {
                c.Done = true;
                --open;
            }
        }
    }
    for (Copy& c : copies) {
        // A copy that overran its limit (or went quiet) is stopped; every one is waited for.
        if (!c.Done) {
            kill(c.Pid, SIGKILL);
        }
        close(c.Pipe);
        int status = 0;
        while (waitpid(c.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A partial outlook, a NaN or an infinity is left out, since one would spoil the sum. With
        // outlooks 0.2 and 0.6 and a third copy killed, Reported is 2 and the mean 0.4.
        if (c.Got == sizeof c.Outlook && std::isfinite(c.Outlook)) {
            branch.Mean[c.Move] += c.Outlook;
            ++branch.Reported[c.Move];
        }
    }
    for (std::size_t m = 0; m < moves; ++m) {
        if (branch.Reported[m] > 0) {
            branch.Mean[m] /= branch.Reported[m];
        }
    }
    return branch;
}

void BattleFutures::Report(int pipe, double outlook) {
    const char* from = reinterpret_cast<const char*>(&outlook);
    std::size_t left = sizeof outlook;
    while (left > 0) {
        const ssize_t n = write(pipe, from, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The copy ends even when the write fails; the parent then finds too few bytes and does
        // not count it.
        if (n <= 0) {
            break;
        }
        from += n;
        left -= static_cast<std::size_t>(n);
    }
    _exit(0);
}

void BattleFutures::Abandon() {
    _exit(0);
}

#endif
