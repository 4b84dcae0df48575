/*
 * Registers the "clock" verb, which moves or sets the device's date and time from a script. Each
 * command is checked in full before Manual is called, so a refused one leaves the device on the
 * clock it had. The handler then calls Set or Advance on the manual clock.
 */
#include "app/AnalyticsScenario.h"

#include <charconv>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace app {

namespace {
ScenarioError Bad(const ScenarioCommand& c, const std::string& why) {
    return c.Error(why);
}

bl::ManualClock& Manual(bl::Engine& engine, bool& switched) {
    bl::Device& device = engine.Services().Device();
    // The flag lives in the registered handler, so later commands keep the time already set. Now()
    // is read before the switch, so time carries on from there.
    if (!switched) {
        device.UseManualClock(device.Now());
        switched = true;
    }
    return device.Manual();
}
}  // namespace

void RegisterAnalyticsScenarioVerbs(ScenarioRunner& runner, bl::Engine& engine) {
    runner.Register("clock", 1, 2, [&engine, switched = false](const ScenarioCommand& c) mutable {
        const std::string& first = c.args[0];
        if (first == "set") {
            if (c.args.size() != 2) {
                throw Bad(c, "set needs a date-time \"MM/dd/yyyy HH:mm:ss\"");
            }
            auto when = bl::DateTime::Parse(c.args[1]);
            if (!when) {
                throw Bad(c, "'" + c.args[1] + "' is not a date-time \"MM/dd/yyyy HH:mm:ss\"");
            }
            Manual(engine, switched).Set(*when);
            return;
        }
        // Two characters at least, so that the digit check below has one to read after the sign.
        if (c.args.size() != 1 || first.size() < 2 || (first[0] != '+' && first[0] != '-')) {
            throw Bad(c, "expected +SECONDS, -SECONDS or set \"MM/dd/yyyy HH:mm:ss\"");
        }
        std::int64_t seconds = 0;
        const char* begin = first.data() + 1;
        const char* end = first.data() + first.size();
        auto [stop, ec] = std::from_chars(begin, end, seconds);
        // Digits only after the sign: "+-5" is refused, and the value can be negated.
        if (ec != std::errc() || stop != end || *begin < '0' || *begin > '9') {
            throw Bad(c, "'" + first + "' is not a whole number of seconds");
        }
        // "-90" was parsed as 90 and moves the clock by -90.
        Manual(engine, switched).Advance(first[0] == '-' ? -seconds : seconds);
    });
}

}  // namespace app
