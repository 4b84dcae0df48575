/*
 * Fans one analytics event out to several services. A derived event calls SendEvent, which walks
 * the sinks in list order and logs each sink's name before handing it the event. Each event object
 * builds and owns its sinks, which hold no state and work through the engine passed to them on
 * every send.
 */
#include "analytics/EventSender.h"

#include "analytics/AnalyticsManager.h"
#include "platform/runtime/Engine.h"
#include "platform/services/analytics/AnalyticsClients.h"

void TarnwellEventSender::SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                                            const AnalyticParameters& parameters) {
    AnalyticsManager::CustomEvent(engine, eventName, parameters, false);
}

void FirebaseEventSender::SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                                            const AnalyticParameters& parameters) {
    auto& firebase = bl::AnalyticsClients::Of(engine).Firebase();
    // The parameter loop is also what sends the event: two parameters make two events of the same
    // name, and an empty map sends none.
    for (const auto& [key, value] : parameters) {
        firebase.LogEvent(eventName, key, bl::AnalyticsValueText(value));
    }
}

void DebugEventSender::SendAnalyticEvent(bl::Engine& engine, std::string_view /*eventName*/,
                                         const AnalyticParameters& parameters) {
    for (const auto& [key, value] : parameters) {
        engine.Log().Info(key + " : " + bl::AnalyticsValueText(value));
    }
}

void AppMetricaEventSender::SendAnalyticEvent(bl::Engine& engine, std::string_view eventName,
                                              const AnalyticParameters& parameters) {
    bl::AnalyticsClients::Of(engine).AppMetrica().ReportEvent(eventName, parameters);
}

// The array's size is fixed at three in the class, so a further sink needs that number changed
// too.
EventSender::EventSender(bl::Engine& engine)
    : _engine(engine),
      _analyticEventSenders{std::make_unique<TarnwellEventSender>(),
                            std::make_unique<FirebaseEventSender>(),
                            std::make_unique<DebugEventSender>()} {}

void EventSender::SendEvent(std::string_view eventName, int param) {
    SendEvent(eventName, AnalyticParameters{{"count", param}});
}

void EventSender::SendEvent(std::string_view eventName, const AnalyticParameters& parameters) {
    _engine.Log().Info("Boop");
    for (auto& sender : _analyticEventSenders) {
        _engine.Log().Info(sender->Name());
        sender->SendAnalyticEvent(_engine, eventName, parameters);
    }
}

// "IT", 10 and "d0" give "IT10d0"; with the default empty suffix the name ends at the number.
std::string NumberedEventName(std::string_view prefix, int n, std::string_view suffix) {
    std::string name(prefix);
    name += std::to_string(n);
    name += suffix;
    return name;
}
