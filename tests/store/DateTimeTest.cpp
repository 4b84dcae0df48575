/*
 * Checks a date-time counted in signed seconds from the start of 1970 and written as
 * month/day/year with a 24-hour clock. Text, second count and civil parts are views of one value,
 * so the tests convert between them and compare with fixed results. Parse and FromCivil answer bad
 * input with an empty result, while FromSeconds and AddSeconds clamp to the years 1 to 9999
 * instead.
 */
#include <limits>

#include "platform/base/DateTime.h"
#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

TEST(DateTimeTest, FormatAndParseRoundTripWithKnownEpochSeconds) {
    struct Case {
        const char* text;
        std::int64_t seconds;
    };
    for (const Case& c : std::vector<Case>{
             {"01/01/1970 00:00:00", 0},
             {"12/22/2026 22:08:11", 1797977291},
             {"02/29/2024 12:00:00", 1709208000},
             {"02/29/2000 23:59:59", 951868799},
             {"12/31/1969 23:59:59", -1},
             {"01/01/0001 00:00:00", -62135596800},
             {"12/31/9999 23:59:59", 253402300799},
         }) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed);
        // The fixed count anchors the round trip: a reader and a writer sharing one wrong offset
        // would still agree with each other. Noon on 02/29/2024 is 19782.5 days of 86400 seconds,
        // so 1709208000.
        EXPECT_EQ(parsed->Seconds(), c.seconds);
        EXPECT_EQ(parsed->ToString(), c.text);
        EXPECT_EQ(DateTime::FromSeconds(c.seconds).ToString(), c.text);
    }
}

TEST(DateTimeTest, ParseRefusesBadTextAndOutOfRangeParts) {
    for (const char* text : {
             "",
             "12/22/2026",
             "12/22/2026 22:08",
             "12/22/2026 22:08:11 ",
             " 12/22/2026 22:08:11",
             "12/22/2026T22:08:11",
             "12-22-2026 22:08:11",
             "2026/12/22 22:08:11",
             "1/2/2026 3:04:05",
             "+1/22/2026 22:08:11",
             "-1/22/2026 22:08:11",
             "ab/cd/efgh ij:kl:mn",
             "00/10/2026 00:00:00",
             "13/01/2026 00:00:00",
             "12/00/2026 00:00:00",
             "12/32/2026 00:00:00",
             "04/31/2026 00:00:00",
             "02/29/2023 00:00:00",
             "02/29/1900 00:00:00",
             "02/30/2024 00:00:00",
             "12/22/2026 24:00:00",
             "12/22/2026 23:60:00",
             "12/22/2026 23:59:60",
             "01/01/0000 00:00:00",
         }) {
        EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
    }
    // The explicit length keeps the zero byte in the view; 18 visible characters plus that byte
    // make 19, the length of a good text, so a length check alone does not refuse it.
    EXPECT_FALSE(DateTime::Parse(std::string_view("12/22/2026 22:08:1\0", 19)));
}

TEST(DateTimeTest, CivilPartsAreCheckedAndReadBack) {
    EXPECT_FALSE(DateTime::FromCivil({2025, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(DateTime::FromCivil({10000, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(DateTime::FromCivil({2026, 1, 1, -1, 0, 0}));
    // The six parts all differ, so two swapped fields would show up in the comparison.
    const auto t = DateTime::FromCivil({2028, 2, 29, 7, 6, 5});
    ASSERT_TRUE(t);
    const CivilTime c = t->Civil();
    EXPECT_EQ((std::vector<int>{c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second}),
              (std::vector<int>{2028, 2, 29, 7, 6, 5}));
}

TEST(DateTimeTest, ArithmeticCrossesLeapDaysAndYearEnds) {
    const DateTime leapEve = *DateTime::Parse("02/28/2024 23:59:59");
    EXPECT_EQ(leapEve.AddSeconds(1).ToString(), "02/29/2024 00:00:00");
    // One second reaches midnight on the 29th, and the other 86400 cross the whole leap day.
    EXPECT_EQ(leapEve.AddSeconds(86401).ToString(), "03/01/2024 00:00:00");
    EXPECT_EQ(DateTime::Parse("02/28/2023 12:00:00")->AddSeconds(86400).ToString(),
              "03/01/2023 12:00:00");
    EXPECT_EQ(DateTime::Parse("12/31/2026 23:59:59")->AddSeconds(1).ToString(),
              "01/01/2027 00:00:00");
    EXPECT_EQ(DateTime::Parse("01/01/1970 00:00:00")->AddSeconds(-1).ToString(),
              "12/31/1969 23:59:59");

    const DateTime a = *DateTime::Parse("12/22/2026 22:08:11");
    const DateTime b = *DateTime::Parse("12/23/2026 22:08:10");
    EXPECT_EQ(b - a, 86399);
    EXPECT_EQ(a - b, -86399);
    EXPECT_LT(a, b);
    EXPECT_EQ(a.AddSeconds(86399), b);
    EXPECT_EQ(b.Date().ToString(), "12/23/2026 00:00:00");
    // Counts calendar days, not spans of 24 hours: these two times are only 86399 seconds apart.
    EXPECT_EQ(b.Days() - a.Days(), 1);
    // Days must round down: -1 / 86400 in plain integer division gives 0, which would put this
    // moment on 01/01/1970.
    EXPECT_EQ(DateTime::Parse("12/31/1969 23:59:59")->Days(), -1);
}

TEST(DateTimeTest, ArithmeticSaturatesAtTheRepresentableYears) {
    const DateTime t = *DateTime::Parse("12/22/2026 22:08:11");
    const auto big = std::numeric_limits<std::int64_t>::max();
    const auto small = std::numeric_limits<std::int64_t>::min();
    // The plain sum would overflow a signed 64-bit integer, which is undefined in C++, so the
    // limit has to be applied without first computing it.
    EXPECT_EQ(t.AddSeconds(big).ToString(), "12/31/9999 23:59:59");
    EXPECT_EQ(t.AddSeconds(small).ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::FromSeconds(big).AddSeconds(big).ToString(), "12/31/9999 23:59:59");
    EXPECT_EQ(DateTime::FromSeconds(small).AddSeconds(small).ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::FromSeconds(big) - DateTime::FromSeconds(small),
              DateTime::c_max_seconds - DateTime::c_min_seconds);
}

}  // namespace
}  // namespace bl::test
