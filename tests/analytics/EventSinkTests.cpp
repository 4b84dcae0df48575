// Counted events reach their three sinks in order: the publisher's manager (AppMetrica), one
// Firebase event per parameter, and the developer log.

#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/EventSender.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

// A sender whose own report does nothing, so the events in these tests come only from their direct
// SendEvent calls.
class Probe : public EventSender {
public:
    using EventSender::EventSender;
    void ReportEvent() override {}
};

// The log lines from "Boop" on.
std::vector<std::string> FromBoop(const std::vector<std::string>& lines) {
    // Opening the world may log lines of its own. Cutting at "Boop", the line that opens a send,
    // leaves just the trace of the event.
    auto it = std::find(lines.begin(), lines.end(), "Boop");
    return {it, lines.end()};
}

TEST(EventSinks, ACountOfThreeGoesToEachSinkInOrder) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
    Probe(w.Engine()).SendEvent("RR3", 3);

    // Each sink logs its name as its turn comes, so the order of these lines is the order of
    // delivery. The last line is the debug sink printing the parameter.
    EXPECT_EQ(FromBoop(w.LogLines()),
              (std::vector<std::string>{"Boop", "TarnwellEventSender", "FirebaseEventSender",
                                        "DebugEventSender", "count : 3"}));
    auto metrica = w.AppMetrica();
    ASSERT_EQ(metrica.size(), 1u);
    EXPECT_EQ(metrica[0].Name, "RR3");
    // The same count stays a number for AppMetrica but becomes text for Firebase: 3 here, "3"
    // below.
    EXPECT_EQ(metrica[0].Parameters.dump(), R"({"count":3})");
    auto firebase = w.Firebase();
    ASSERT_EQ(firebase.size(), 1u);
    EXPECT_EQ(firebase[0].Name, "RR3");
    EXPECT_EQ(firebase[0].Parameters.dump(), R"({"count":"3"})");
    // The time comes from the manual device clock, which At sets to 10:00 by default, not from the
    // clock of the machine running the test.
    EXPECT_EQ(firebase[0].Time, "12/01/2026 10:00:00");
}

TEST(EventSinks, FirebaseGetsOneEventPerParameterAndTheManagerTheWholeMap) {
    struct Case {
        AnalyticParameters parameters;
        std::vector<std::string> firebase;  // parameters of each Firebase event
        std::vector<std::string> debug;
    };
    // With no parameters Firebase gets no event at all, while two parameters make two events under
    // the same name. An empty string is still a parameter: it makes one Firebase event and one
    // debug line.
    const std::vector<Case> cases{
        {{}, {}, {}},
        {{{"count", 2}, {"days", -4}},
         {R"({"count":"2"})", R"({"days":"-4"})"},
         {"count : 2", "days : -4"}},
        {{{"note", std::string()}}, {R"({"note":""})"}, {"note : "}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
        Probe(w.Engine()).SendEvent("Day_row2", c.parameters);
        auto metrica = w.AppMetrica();
        ASSERT_EQ(metrica.size(), 1u) << "the publisher library receives even an empty map";
        EXPECT_EQ(metrica[0].Parameters.size(), c.parameters.size());
        std::vector<std::string> firebase;
        for (const auto& r : w.Firebase()) {
            EXPECT_EQ(r.Name, "Day_row2");
            firebase.push_back(r.Parameters.dump());
        }
        EXPECT_EQ(firebase, c.firebase);
        auto lines = FromBoop(w.LogLines());
        // The first four lines are "Boop" and the three sink names, as the test above pins down.
        // What follows is one debug line for each parameter.
        std::vector<std::string> debug(lines.begin() + 4, lines.end());
        EXPECT_EQ(debug, c.debug);
    }
}

TEST(EventSinks, WithoutAManagerTheManagersSinkReportsAndDropsTheEvent) {
    TempDir dir;
    AnalyticsWorld::Options bare;
    bare.WithManager = false;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 1), bare);
    // A missing manager must cost only the manager's own sink. The event still goes on to
    // Firebase, and the loss is logged once.
    Probe(w.Engine()).SendEvent("RR1", 1);
    EXPECT_TRUE(w.AppMetrica().empty());
    EXPECT_EQ(w.Firebase().size(), 1u);
    EXPECT_EQ(w.World().Logged().Count("[Tarnwell] Analytics Manager doesn't exist!"), 1);
}

TEST(EventSinks, CustomEventsWaitInAppMetricasBufferUntilItIsSentOrTheRunEnds) {
    TempDir dir;
    {
        AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
        Probe(w.Engine()).SendEvent("RR1", 1);
        // Reads the file directly, because w.AppMetrica() sends the buffer first and would hide
        // that the event is still waiting.
        EXPECT_TRUE(w.Read(bl::AppMetrica::c_file_name).empty())
            << "custom events go out without a buffer flush";
        EXPECT_EQ(w.Clients().AppMetrica().BufferedCount(), 1u);
    }
    // The world is gone by now, and closing it sent the buffer. The log is therefore read straight
    // from the folder.
    EXPECT_EQ(Names(bl::ReadAnalyticsLog(dir.Path() / bl::AppMetrica::c_file_name).Records),
              std::vector<std::string>{"RR1"});
}

}  // namespace
}  // namespace analytics_test
