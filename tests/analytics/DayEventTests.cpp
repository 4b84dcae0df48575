// Day-based events across starts of the game on moved clocks: once per start, no negative day
// numbers, no report repeated when the clock goes back and forth.

#include <gtest/gtest.h>

#include "analytics/DayEventHelper.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

// Starts the game once at `now` on `dir` and returns the day events it reported.
std::vector<std::string> StartAt(const fs::path& dir, bl::DateTime now) {
    // `dir` keeps the stored days and the service logs between calls, so successive calls act as
    // successive starts of one installation. The world closes when the function returns, before
    // the next start opens the folder.
    AnalyticsWorld w(dir, now);
    // The logs still hold what earlier starts wrote, so both sizes are taken before the helper
    // runs and After cuts that many records off. Without this a later start would return the
    // events of the earlier ones too.
    std::size_t before = w.Firebase().size();
    std::size_t beforeMetrica = w.AppMetrica().size();
    auto& helper = w.Engine().CreateObject("Day").AddComponent<DayEventHelper>();
    helper.LogTime();
    // The flag must be set even on a start that reports nothing, since the cases with an empty
    // list pass through here as well.
    EXPECT_TRUE(helper.DayReportDone);
    std::vector<std::string> names = Names(After(w.AppMetrica(), beforeMetrica));
    // Firebase gets the same events (one parameter each), AppMetrica through the manager.
    EXPECT_EQ(Names(After(w.Firebase(), before)), names);
    return names;
}

using Names_ = std::vector<std::string>;

TEST(DayEvents, StartsOnMovedClocksReportEachDayOnce) {
    struct Start {
        bl::DateTime at;
        Names_ want;
    };
    struct Case {
        const char* what;
        std::vector<Start> starts;
    };
    const bl::DateTime d = At(2026, 12, 1, 10);
    // Counts from midnight of the install day, not from 10:00. day(1) is 86400 + 11 * 3600 seconds
    // after it, so 2 December 11:00, and day(-3) is 28 November 11:00.
    auto day = [&](int n, int hour = 11) { return d.Date().AddSeconds(n * 86400 + hour * 3600); };
    // RR carries the days since the install, Day_spend the number of counted days with a start,
    // and Day_row the run of consecutive days. In the gap case, day 4 is the third counted day, so
    // Day_spend3 is due, while RR4 is not a reported number and the broken run gives no Day_row.
    // Day 5 then reports RR5 and Day_row1, but its fourth counted day stays silent. In the month
    // case 1 January is not counted at all, which is why 2 January still gives Day_spend2.
    const std::vector<Case> cases{
        {"next day, then the day after",
         {{d, {}},
          {day(1), {"RR1", "Day_spend2", "Day_row1"}},
          {day(2), {"RR2", "Day_spend3", "Day_row2"}}}},
        {"a second start on the same day",
         {{d, {}}, {day(1), {"RR1", "Day_spend2", "Day_row1"}}, {day(1, 20), {}}}},
        {"a gap resets the run silently; the next day starts it again",
         {{d, {}},
          {day(1), {"RR1", "Day_spend2", "Day_row1"}},
          {day(4), {"Day_spend3"}},
          {day(5), {"RR5", "Day_row1"}}}},
        {"clock set back, then forward again: nothing counted twice",
         {{d, {}},
          {day(1), {"RR1", "Day_spend2", "Day_row1"}},
          {day(0), {}},
          {day(-3), {}},
          {day(1, 15), {}},
          {day(2), {"RR2", "Day_spend3", "Day_row2"}}}},
        {"exactly a month later the day-of-month matches: no event",
         {{d, {}}, {At(2027, 1, 1, 11), {}}, {At(2027, 1, 2, 11), {"Day_spend2", "Day_row1"}}}},
        {"the clock before the install day",
         {{d, {}}, {day(-5), {}}, {day(1), {"RR1", "Day_spend2", "Day_row1"}}}},
    };
    for (const auto& c : cases) {
        // One folder for each case: its starts build on each other's stored days, and nothing
        // carries over into the next case.
        TempDir dir;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(StartAt(dir.Path(), c.starts[i].at), c.starts[i].want)
                << c.what << ", start " << i << " at " << c.starts[i].at.ToString();
        }
    }
}

TEST(DayEvents, ALongRunKeepsCountingButReportsOnlyTheFirstTenDaysAndImportantCounts) {
    TempDir dir;
    const bl::DateTime d = At(2026, 12, 1, 10);
    Names_ all;
    // Thirteen starts, exactly 24 hours apart, on days 0 to 12. That takes each of the three
    // counts past 10, the last number expected in the lists below.
    for (int n = 0; n <= 12; ++n) {
        for (auto& name : StartAt(dir.Path(), d.AddSeconds(n * 86400))) {
            all.push_back(name);
        }
    }
    Names_ rows, spends, retention;
    // A name with neither prefix lands in `retention`, so an unexpected event would fail that
    // comparison instead of going unnoticed.
    for (auto& name : all) {
        (name.starts_with("Day_row")     ? rows
         : name.starts_with("Day_spend") ? spends
                                         : retention)
            .push_back(name);
    }
    EXPECT_EQ(rows, (Names_{"Day_row1", "Day_row2", "Day_row3", "Day_row4", "Day_row5", "Day_row6",
                            "Day_row7", "Day_row8", "Day_row9", "Day_row10"}));
    EXPECT_EQ(spends,
              (Names_{"Day_spend2", "Day_spend3", "Day_spend5", "Day_spend7", "Day_spend10"}));
    EXPECT_EQ(retention, (Names_{"RR1", "RR2", "RR3", "RR5", "RR7", "RR10"}));
    // This world adds no DayEventHelper, so the two reads show what the thirteenth start stored.
    // The install day counts as a day spent but not as a step in the run, hence 13 against 12.
    AnalyticsWorld w(dir.Path(), d.AddSeconds(12 * 86400));
    EXPECT_EQ(Keys::DayRow.Read(w.Engine()), 12);
    EXPECT_EQ(Keys::DaysSpendCount.Read(w.Engine()), 13);
}

TEST(DayEvents, TheFirstStartFixesTheInstallMomentAndTheStartupDay) {
    TempDir dir;
    const bl::DateTime d = At(2026, 12, 1, 10, 30);
    EXPECT_TRUE(StartAt(dir.Path(), d).empty());
    // One second short of 24 hours: 2 December 10:29:59. The calendar day has already changed, yet
    // it is still the install date, because the span is measured from the install moment. The next
    // second ends it.
    AnalyticsWorld w(dir.Path(), d.AddSeconds(86400 - 1));
    EXPECT_EQ(Keys::InstallDate.Read(w.Engine(), {}), d);
    EXPECT_EQ(Keys::LastStartupDate.Read(w.Engine(), {}), d.Date());
    EXPECT_TRUE(DayEventHelper::IsInstallDate(w.Engine()));
    w.Clock().Advance(1);
    EXPECT_FALSE(DayEventHelper::IsInstallDate(w.Engine()));
    // Ten days before the install the difference is negative. It must still read as the install
    // date, and both day counts must stop at 0.
    w.Clock().Set(d.AddSeconds(-10 * 86400));
    EXPECT_TRUE(DayEventHelper::IsInstallDate(w.Engine()));
    EXPECT_EQ(DayEventHelper::DaysScineInstall(w.Engine()), 0) << "never a negative day";
    EXPECT_EQ(DayEventHelper::DaysScinceLastStartup(w.Engine()), 0);
}

// Writing the install moment moves every count made from it.
TEST(DayEvents, AWrittenInstallMomentIsTheOneTheDaysAreCountedFrom) {
    TempDir dir;
    const bl::DateTime now = At(2026, 12, 20, 9, 0);
    AnalyticsWorld w(dir.Path(), now);
    // Three days and one minute back is 17 December 08:59. The extra minute does not make a fourth
    // day, as only whole days are counted.
    DayEventHelper::SetInstallDay(w.Engine(), now.AddSeconds(-3 * 86400 - 60));
    EXPECT_EQ(DayEventHelper::InstallDay(w.Engine()), now.AddSeconds(-3 * 86400 - 60));
    EXPECT_EQ(DayEventHelper::DaysScineInstall(w.Engine()), 3);
    EXPECT_FALSE(DayEventHelper::IsInstallDate(w.Engine()));
}

}  // namespace
}  // namespace analytics_test
