#pragma once
// Possible futures of the running battle, each played in a forked copy of this process. The
// copy starts from the battle exactly as it stands (its memory is the parent's, copied on
// write), plays one move forward with the game's own code, writes one number, its outlook, to a
// pipe and ends; the battle it came from goes on untouched. A copy holds every write (no store,
// suspended battle, replay, analytics line, trace or output line comes from it), answers the
// stop signals by dying, and is killed when it overruns its wall-clock limit.
//
// The strong bot's look-ahead uses it in the simulator's headless games. The browser build has
// no fork; a process with a second thread running cannot be forked safely either (the copy has
// only the forking thread, and could wait forever on a lock another one held): Available()
// then answers false and the caller decides without looking ahead.

#include <cstddef>
#include <cstdint>
#include <vector>

class BattleFutures {
public:
    // What Branch answers, in the battle and in each of its copies.
    struct Branch {
        // In a copy: the move to play, the future it is (0 … futures - 1) and the pipe its
        // outlook goes to (Report). Copies of the same future share their dice, so that moves
        // are compared on the same luck.
        bool InCopy = false;
        std::size_t Move = 0;
        int Future = 0;
        int Pipe = -1;
        // In the battle: the mean outlook of each move over the futures that reported, and how
        // many did; a move none reported for has Reported 0.
        std::vector<double> Mean;
        std::vector<int> Reported;
    };

    // Whether futures can be played here and now.
    static bool Available();
    // Plays `futures` copies of each of `moves` moves at once and waits for their outlooks, at
    // most `wallLimit` seconds (copies still running then are killed and count as unreported).
    // Returns in the battle and in every copy.
    static Branch Play(std::size_t moves, int futures, double wallLimit);
    // Ends a copy: writes its outlook and leaves at once, running no destructor or exit handler.
    [[noreturn]] static void Report(int pipe, double outlook);
    // Ends a copy without an outlook (its battle ended some other way).
    [[noreturn]] static void Abandon();
};
