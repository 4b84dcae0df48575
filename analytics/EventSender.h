#pragma once
// Counted analytics events (day streaks, retention days, ad view counters) and the sinks they
// go out through. An event object decides whether and under which name to report; its base
// hands the name and parameters to its own three sinks, in order: the publisher's analytics
// manager, Firebase Analytics, the developer log.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/analytics/AnalyticsLog.h"

namespace bl {
class Engine;
}

using AnalyticParameters = bl::AnalyticsParameters;

// A sink: forwards one event to one analytics service or to the developer log.
class IAnalyticEventSender {
public:
    virtual ~IAnalyticEventSender() = default;
    // The sink's class name, written to the log before each forward.
    virtual std::string_view Name() const = 0;
    virtual void SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                                   const AnalyticParameters& parameters) = 0;
};

// To the publisher's analytics manager (AppMetrica), without a buffer flush.
class TarnwellEventSender : public IAnalyticEventSender {
public:
    std::string_view Name() const override { return "TarnwellEventSender"; }
    void SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                           const AnalyticParameters& parameters) override;
};

// To Firebase Analytics: one event per parameter, each with that parameter as text.
class FirebaseEventSender : public IAnalyticEventSender {
public:
    std::string_view Name() const override { return "FirebaseEventSender"; }
    void SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                           const AnalyticParameters& parameters) override;
};

// To the developer log: one line "key : value" per parameter.
class DebugEventSender : public IAnalyticEventSender {
public:
    std::string_view Name() const override { return "DebugEventSender"; }
    void SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                           const AnalyticParameters& parameters) override;
};

// Straight to AppMetrica with the whole map; not in the default list.
class AppMetricaEventSender : public IAnalyticEventSender {
public:
    std::string_view Name() const override { return "AppMetricaEventSender"; }
    void SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                           const AnalyticParameters& parameters) override;
};

class EventSender {
public:
    explicit EventSender(bl::Engine& engine);
    virtual ~EventSender() = default;
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Decides what to send, and sends it.
    virtual void ReportEvent() = 0;

    // Sends `eventName` with the one parameter "count" = `param`.
    void SendEvent(std::string_view eventName, int param);
    // Sends `eventName` with `parameters` to every sink, in list order.
    void SendEvent(std::string_view eventName, const AnalyticParameters& parameters);

protected:
    bl::Engine& GetEngine() const { return _engine; }

private:
    bl::Engine& _engine;
    std::array<std::unique_ptr<IAnalyticEventSender>, 3> _analyticEventSenders;
};

// "Name{0}" with {0} replaced by `n` in decimal.
std::string NumberedEventName(std::string_view prefix, int n, std::string_view suffix = {});
