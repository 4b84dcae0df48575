#pragma once
// The device queries of the game: the local date and time, network reachability, the
// application version, and opening a web address (or a page shipped with the game) in the
// user's browser.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/base/Log.h"

namespace bl {

// A clock that moves only when told; tests and the headless runner drive it.
class ManualClock {
public:
    DateTime Now() const { return _now; }
    void Set(DateTime now) { _now = now; }
    // Moves the clock by `seconds` (a negative value sets it back).
    void Advance(std::int64_t seconds) { _now = _now.AddSeconds(seconds); }

private:
    DateTime _now;
};

class Device {
public:
    using Clock = std::function<DateTime()>;
    // Opens a checked web address; answers whether it was handed to the browser.
    using Opener = std::function<bool(const std::string& url)>;

    explicit Device(Log& log);
    // Not copyable: the manual clock's reader refers to this device.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The local date and time from the current clock (the system's local time by default).
    DateTime Now() const;
    // Reads the time from `clock`; an empty function restores the system clock.
    void SetClock(Clock clock);
    // Switches to the device's own manual clock, set to `start`, and returns it.
    ManualClock& UseManualClock(DateTime start);
    // The device's manual clock (valid for the device's life, used after UseManualClock).
    ManualClock& Manual() { return _manual; }

    // Whether the network counts as reachable (true until changed).
    bool Reachable() const { return _reachable; }
    void SetReachable(bool reachable) { _reachable = reachable; }

    // The application's version string, such as "0.1.0".
    static std::string_view AppVersion();

    // Opens an http:// or https:// address; anything else is refused with a warning (false).
    bool OpenURL(std::string_view url);
    // Whether `url` is an address OpenURL accepts.
    static bool IsOpenableUrl(std::string_view url);
    // Opens a page shipped with the game (an existing regular file) in the user's browser as a
    // file:// address; anything else is refused with a warning (false).
    bool OpenLocalPage(const std::filesystem::path& file);
    // The file:// address of an absolute path, with every byte outside the unreserved set and
    // "/" percent-encoded.
    static std::string FileUrl(const std::filesystem::path& file);
    // Replaces the opener; an empty function restores the default (xdg-open, not waited for).
    void SetOpener(Opener opener);
    // The default opener: runs `xdg-open url` without a shell, without waiting for it.
    static bool OpenWithXdgOpen(const std::string& url);

private:
    Log& _log;
    Clock _clock;
    ManualClock _manual;
    Opener _opener;
    bool _reachable = true;
};

// The system's local date and time.
DateTime SystemLocalNow();

}  // namespace bl
