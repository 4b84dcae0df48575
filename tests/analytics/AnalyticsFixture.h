#pragma once
// A headless world with the analytics of a start of the game: a manual device clock, the
// publisher's analytics manager, and readers of the three service logs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdAnalytics.h"
#include "analytics/AnalyticEventDispatcher.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/TimeEventHelper.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace analytics_test {

namespace fs = std::filesystem;

// A folder removed at the end of the test; worlds opened on it in turn are starts of the game.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bloblands-analytics-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            _path = made;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

inline bl::DateTime At(int year, int month, int day, int hour = 10, int minute = 0) {
    return *bl::DateTime::FromCivil({year, month, day, hour, minute, 0});
}

// One start of the game on `dir` at `now`.
class AnalyticsWorld {
public:
    struct Options {
        bool WithManager = true;
        double FrameSeconds = 1.0 / 60;
        std::optional<fs::path> ContentDir;  // another content folder (other settings)
    };

    AnalyticsWorld(const fs::path& dir, bl::DateTime now) : AnalyticsWorld(dir, now, Options{}) {}
    AnalyticsWorld(const fs::path& dir, bl::DateTime now, Options options)
        : _world(options.FrameSeconds, 1, dir) {
        if (options.ContentDir) {
            Engine().Services().Open(dir, *options.ContentDir);
        }
        Engine().Services().Device().UseManualClock(now);
        if (options.WithManager) {
            AnalyticsManager::Create(Engine());
        }
    }

    bl::Engine& Engine() { return _world.GetEngine(); }
    bl::test::HeadlessWorld& World() { return _world; }
    bl::ManualClock& Clock() { return Engine().Services().Device().Manual(); }
    bl::AnalyticsClients& Clients() { return bl::AnalyticsClients::Of(Engine()); }

    // What each service has written so far (AppMetrica's buffer is sent first).
    std::vector<bl::AnalyticsRecord> AppMetrica() {
        Clients().AppMetrica().SendEventsBuffer();
        return Read(bl::AppMetrica::c_file_name);
    }
    std::vector<bl::AnalyticsRecord> Firebase() { return Read(bl::FirebaseAnalytics::c_file_name); }
    std::vector<bl::AnalyticsRecord> AppsFlyer() { return Read(bl::AppsFlyer::c_file_name); }
    std::vector<bl::AnalyticsRecord> Read(std::string_view file) {
        return bl::ReadAnalyticsLog(_world.DataDir() / file).Records;
    }
    // The log lines written so far, in order.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> out;
        for (const auto& line : const_cast<bl::test::HeadlessWorld&>(_world).Logged().Lines()) {
            out.push_back(line.text);
        }
        return out;
    }

private:
    bl::test::HeadlessWorld _world;
};

inline std::vector<std::string> Names(const std::vector<bl::AnalyticsRecord>& records,
                                      const std::string& type = "event") {
    std::vector<std::string> out;
    for (const auto& r : records) {
        if (r.Type == type) {
            out.push_back(r.Name);
        }
    }
    return out;
}

// The records written after the first `skip`.
inline std::vector<bl::AnalyticsRecord> After(std::vector<bl::AnalyticsRecord> records,
                                              std::size_t skip) {
    records.erase(records.begin(),
                  records.begin() + static_cast<std::ptrdiff_t>(std::min(skip, records.size())));
    return records;
}

}  // namespace analytics_test
