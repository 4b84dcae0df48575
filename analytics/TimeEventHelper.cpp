/*
 * Adds the real time played to a saved total and records which minute marks that total has passed.
 * Start launches the Tally coroutine, which calls LogTime at intervals; LogTime moves the session
 * mark, writes the new total and then has the run's TimeSpendEvent compare it with the marks. The
 * total is written before ReportEvent because that reads it back through the save key.
 */
#include "analytics/TimeEventHelper.h"

#include <algorithm>
#include <cmath>

#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/analytics/AnalyticsClients.h"

void TimeSpendEvent::Load() {
    _spendedTimeData = Keys::TimeSpentList.Read(GetEngine());
    _loaded = true;
}

void TimeSpendEvent::Save() {
    Keys::TimeSpentList.Write(GetEngine(), _spendedTimeData);
}

void TimeSpendEvent::ReportEvent() {
    if (!_loaded) {
        Load();
    }
    // The stored total is in seconds and the test below is strict: 300 s gives 5.0, which passes
    // mark 1 but not yet mark 5.
    double minutes = TimeEventHelper::AllTimeSpend(GetEngine()) / 60.0;
    bool appended = false;
    for (int mark : _timeStamps) {
        bool passed = minutes > mark;
        if (passed && std::find(_spendedTimeData.begin(), _spendedTimeData.end(), mark) ==
                          _spendedTimeData.end()) {
            _spendedTimeData.push_back(mark);
            appended = true;
        } else if (!passed && mark > minutes) {
            // The marks ascend, so the first one not passed ends the search.
            break;
        }
    }
    if (appended) {
        Save();
    }
}

double TimeEventHelper::AllTimeSpend(bl::Engine& engine) {
    return Keys::AllTimeSpend.Read(engine);
}

void TimeEventHelper::SetAllTimeSpend(bl::Engine& engine, double seconds) {
    Keys::AllTimeSpend.Write(engine, static_cast<float>(seconds));
}

void TimeEventHelper::ResetStatics() {
    _sessionTimeSpend = 0;
    _timeSpendEvent = {};
}

void TimeEventHelper::LogTime() {
    bl::Engine& engine = GetEngine();
    double now = engine.Time().RealtimeSinceStartup();
    // A new run starts its real time at 0 again: its first tally counts from there.
    if (now < _sessionTimeSpend) {
        _sessionTimeSpend = 0;
    }
    double delta = now - _sessionTimeSpend;
    // The mark now stands at the current time: tallies at 60 s and 125 s add 60 and then 65.
    _sessionTimeSpend += delta;
    double total = AllTimeSpend(engine) + delta;
    // A NaN or infinite total is not written, so the stored value stays as it was.
    if (std::isfinite(total)) {
        SetAllTimeSpend(engine, total);
    }
    bl::LifeWatch run = bl::AnalyticsClients::Of(engine).Life();
    // Neither watch ordering before the other means both have the same owner. A different or ended
    // run gets a new recorder, since the old one refers to its own engine.
    if (!_timeSpendEvent.Event || _timeSpendEvent.Run.owner_before(run) ||
        run.owner_before(_timeSpendEvent.Run) || _timeSpendEvent.Run.expired()) {
        _timeSpendEvent = {run, std::make_unique<TimeSpendEvent>(engine)};
    }
    _timeSpendEvent.Event->ReportEvent();
}

void TimeEventHelper::Start() {
    if (!GetGameObject().Parent()) {
        GetEngine().DontDestroyOnLoad(GetGameObject());
    }
    StartCoroutine(Tally());
}

bl::Routine TimeEventHelper::Tally() {
    co_await bl::NextFrame{};
    for (;;) {
        co_await bl::NextFrame{};
        LogTime();
        co_await bl::WaitForSeconds{c_tally_interval};
    }
}
