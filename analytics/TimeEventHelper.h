#pragma once
// TimeEventHelper: tallies the real time played over every start of the game into
// "ALL_TIME_SPEND" (once at start, then every 60 s of game time) and records which play-time
// marks (1, 5, 10, 20, 40 minutes) have been passed. Passing a mark sends no event. Kept across
// scene loads for the whole run.

#include <array>
#include <memory>
#include <vector>

#include "analytics/EventSender.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class TimeSpendEvent : public EventSender {
public:
    using EventSender::EventSender;
    static constexpr std::array<int, 5> _timeStamps{1, 5, 10, 20, 40};

    // Records the marks that the total play time has passed.
    void ReportEvent() override;
    // Reads the passed marks ("SPENDED_TIME_LIST").
    void Load();
    // Writes them back.
    void Save();

private:
    std::vector<int> _spendedTimeData;
    bool _loaded = false;
};

class TimeEventHelper : public bl::Component {
public:
    // Seconds between tallies, in game time.
    static constexpr double c_tally_interval = 60;

    // The real-time mark of the last tally in this run (0 at start-up).
    static double SessionTimeSpend() { return _sessionTimeSpend; }
    // The real time played since installation, in seconds.
    static double AllTimeSpend(bl::Engine& engine);
    static void SetAllTimeSpend(bl::Engine& engine, double seconds);
    // Forgets the run's state (tests; a new engine is a new run).
    static void ResetStatics();

    // Adds the real time since the last tally to the total and records passed marks.
    void LogTime();

protected:
    void Start() override;

private:
    bl::Routine Tally();

    static inline double _sessionTimeSpend = 0;
    // The one mark recorder of the run; a run is told apart by its analytics clients.
    struct Recorder {
        bl::LifeWatch Run;
        std::unique_ptr<TimeSpendEvent> Event;
    };
    static inline Recorder _timeSpendEvent;
};
