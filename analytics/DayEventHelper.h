#pragma once
// DayEventHelper: once per start of the game reports the retention day since installation
// ("RR{0}"), the number of distinct days played ("Day_spend{0}") and the run of consecutive days
// played ("Day_row{0}"), and keeps the installation moment and the last start-up day. The boot
// calls LogTime once the analytics service's dependency check has finished.
//
// A start counts as "the same day" (no day event) when the day-of-month of the last start-up
// equals today's, and also when today is not after the last start-up day: a clock set back must
// not count a day again, and moving it forward again must not repeat a report.

#include <array>

#include "analytics/EventSender.h"
#include "platform/base/DateTime.h"
#include "platform/runtime/Component.h"

class DayEventHelper : public bl::Component {
public:
    static constexpr std::int64_t c_seconds_per_day = 86400;

    bool DayReportDone = false;

    // The installation moment; written with now on the first read.
    static bl::DateTime InstallDay(bl::Engine& engine);
    static void SetInstallDay(bl::Engine& engine, bl::DateTime value);
    // The day (at midnight) of the previous start; now when there was none (not written).
    static bl::DateTime LastStartupDay(bl::Engine& engine);
    static void SetLastStartupDay(bl::Engine& engine, bl::DateTime value);
    // Fewer than one whole day since installation (true also with the clock before it).
    static bool IsInstallDate(bl::Engine& engine);
    // Whole days since installation; 0 with the clock before it.
    static int DaysScineInstall(bl::Engine& engine);
    // Whole days since the last start-up day; 0 with the clock before it.
    static int DaysScinceLastStartup(bl::Engine& engine);
    // Whether today counts as the day of the last start (see above).
    static bool IsSameDay(bl::Engine& engine);

    // Reports the three day events, stores today as the start-up day, sets DayReportDone.
    void LogTime();
};

// The retention days that are reported, and the counts of days played that are.
inline constexpr std::array<int, 9> c_important_days{1, 2, 3, 5, 7, 10, 14, 21, 30};

class RetentionEvent : public EventSender {
public:
    using EventSender::EventSender;
    static constexpr const std::array<int, 9>& ImportantDays = c_important_days;
    void ReportEvent() override;
};

class DaySpendEvent : public EventSender {
public:
    using EventSender::EventSender;
    static constexpr const std::array<int, 9>& ImportantDays = c_important_days;
    void ReportEvent() override;
};

class DayRowEvent : public EventSender {
public:
    using EventSender::EventSender;
    // Runs longer than this keep counting but are no longer reported.
    static constexpr int c_max_reported_row = 10;
    void ReportEvent() override;
};
