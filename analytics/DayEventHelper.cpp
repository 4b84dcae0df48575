/*
 * Works out day-based play statistics from two stored moments, the installation and the last
 * start-up day, and sends them as numbered events. LogTime runs the three event objects first and
 * stores today afterwards, because each of them asks IsSameDay about the stored day. On the very
 * first start nothing is stored, the last day reads as now, and no event goes out; the counters
 * begin to move on a later day.
 */
#include "analytics/DayEventHelper.h"

#include <algorithm>
#include <limits>

#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace {
bl::DateTime Now(bl::Engine& engine) {
    return engine.Services().Device().Now();
}

// Division drops the part day: 172799 s gives 1, 172800 s gives 2. A negative span becomes 0, and
// one too long for int is capped.
int WholeDays(std::int64_t seconds) {
    std::int64_t days = seconds / DayEventHelper::c_seconds_per_day;
    return static_cast<int>(std::clamp<std::int64_t>(days, 0, std::numeric_limits<int>::max()));
}

int Increment(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

bool Important(int n) {
    return std::find(c_important_days.begin(), c_important_days.end(), n) != c_important_days.end();
}
}  // namespace

bl::DateTime DayEventHelper::InstallDay(bl::Engine& engine) {
    if (!Keys::InstallDate.Has(engine)) {
        Keys::InstallDate.Write(engine, Now(engine));
    }
    return Keys::InstallDate.Read(engine, Now(engine));
}

void DayEventHelper::SetInstallDay(bl::Engine& engine, bl::DateTime value) {
    Keys::InstallDate.Write(engine, value);
}

bl::DateTime DayEventHelper::LastStartupDay(bl::Engine& engine) {
    return Keys::LastStartupDate.Read(engine, Now(engine));
}

void DayEventHelper::SetLastStartupDay(bl::Engine& engine, bl::DateTime value) {
    Keys::LastStartupDate.Write(engine, value);
}

bool DayEventHelper::IsInstallDate(bl::Engine& engine) {
    // Measured as 24 hours from the stored moment, not by calendar date: after an install at 20:00
    // this still holds at 10:00 the next morning.
    return Now(engine) - InstallDay(engine) < c_seconds_per_day;
}

int DayEventHelper::DaysScineInstall(bl::Engine& engine) {
    return WholeDays(Now(engine) - InstallDay(engine));
}

int DayEventHelper::DaysScinceLastStartup(bl::Engine& engine) {
    return WholeDays(Now(engine) - LastStartupDay(engine));
}

bool DayEventHelper::IsSameDay(bl::Engine& engine) {
    bl::DateTime last = LastStartupDay(engine).Date();
    bl::DateTime today = Now(engine).Date();
    return last.Civil().Day == today.Civil().Day || today <= last;
}

void DayEventHelper::LogTime() {
    bl::Engine& engine = GetEngine();
    RetentionEvent(engine).ReportEvent();
    DaySpendEvent(engine).ReportEvent();
    DayRowEvent(engine).ReportEvent();
    // Never moved back: a later start with the clock set back again stays "the same day".
    bl::DateTime today = Now(engine).Date();
    bl::DateTime stored = Keys::LastStartupDate.Read(engine, today);
    SetLastStartupDay(engine, std::max(today, stored.Date()));
    DayReportDone = true;
    GetLog().Info("Last startup day: " + LastStartupDay(engine).ToString());
    GetLog().Info("Days since last startup: " + std::to_string(DaysScinceLastStartup(engine)));
    GetLog().Info("Days since install: " + std::to_string(DaysScineInstall(engine)));
    GetLog().Info("Install day: " + InstallDay(engine).ToString());
    GetLog().Info(std::string("Is install date: ") + (IsInstallDate(engine) ? "True" : "False"));
}

void RetentionEvent::ReportEvent() {
    bl::Engine& engine = GetEngine();
    int d = DayEventHelper::DaysScineInstall(engine);
    if (DayEventHelper::IsSameDay(engine)) {
        return;
    }
    // Day 0 is not in the list, so a start on the next calendar date but within 24 hours of
    // installation sends nothing.
    if (Important(d)) {
        SendEvent(NumberedEventName("RR", d), d);
    }
}

void DaySpendEvent::ReportEvent() {
    bl::Engine& engine = GetEngine();
    if (DayEventHelper::IsSameDay(engine)) {
        return;
    }
    // Written back before the check, so days that are not reported, such as the 4th, still count.
    int count = Increment(Keys::DaysSpendCount.Read(engine));
    Keys::DaysSpendCount.Write(engine, count);
    if (Important(count)) {
        SendEvent(NumberedEventName("Day_spend", count), count);
    }
}

void DayRowEvent::ReportEvent() {
    bl::Engine& engine = GetEngine();
    if (DayEventHelper::IsSameDay(engine)) {
        return;
    }
    // LogTime stores a midnight, so a moment on the following day is less than 48 hours later and
    // gives 1; a skipped day gives 2 or more.
    if (DayEventHelper::DaysScinceLastStartup(engine) <= 1) {
        int row = Increment(Keys::DayRow.Read(engine));
        Keys::DayRow.Write(engine, row);
        if (row > c_max_reported_row) {
            return;
        }
        SendEvent(NumberedEventName("Day_row", row), row);
    } else {
        // The run starts over at 0, without an event; playing on the day after that makes it 1.
        Keys::DayRow.Write(engine, 0);
    }
}
