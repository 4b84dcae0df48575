/*
 * Tells the local time and hands addresses to the user's browser. Time comes from a replaceable
 * clock function, with the system clock used while none is set. A web address is checked for
 * scheme and characters, while a local page must be an existing file and is turned into a
 * percent-encoded address. Both then end in the same step: the replaceable opener if one is set,
 * else xdg-open run in a detached grandchild process. A refusal or a failed open is logged and
 * comes back as false.
 */
#include "platform/services/Device.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace bl {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The address as it may appear in a log line: control bytes masked, length bounded, so that a
// refused address cannot forge log lines.
std::string Printable(std::string_view url) {
    constexpr std::size_t c_max_shown = 200;
    std::string shown;
    for (char c : url.substr(0, c_max_shown)) {
        // As a plain signed char, the bytes of a non-ASCII character would be negative and be
        // masked as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (url.size() > c_max_shown) {
        shown += "...";
    }
    return shown;
}

}  // namespace

DateTime SystemLocalNow() {
    const std::time_t now = std::time(nullptr);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become January 2024 below.
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return DateTime::FromSeconds(static_cast<std::int64_t>(now));
    }
    // A leap second (tm_sec 60) is held at 59.
    const CivilTime civil{local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday,        local.tm_hour,
                          local.tm_min,         local.tm_sec > 59 ? 59 : local.tm_sec};
    return DateTime::FromCivil(civil).value_or(DateTime::FromSeconds(now));
}

Device::Device(Log& log) : _log(log) {}

DateTime Device::Now() const {
    return _clock ? _clock() : SystemLocalNow();
}

void Device::SetClock(Clock clock) {
    _clock = std::move(clock);
}

ManualClock& Device::UseManualClock(DateTime start) {
    _manual.Set(start);
    // The function reads _manual at each call, so moving the returned clock changes Now() at once.
    _clock = [this] { return _manual.Now(); };
    return _manual;
}

std::string_view Device::AppVersion() {
    return BLOBLANDS_VERSION;
}

bool Device::IsOpenableUrl(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else {
        return false;
    }
    // Spaces, tabs, line breaks and other control bytes refuse the whole address; bytes above 0x7f
    // pass.
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    // There must be a host right after the scheme.
    const std::string_view rest = url.substr(schemeLength);
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

bool Device::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        _log.Warning("OpenURL refused \"" + Printable(url) +
                     "\": only http:// and https:// addresses are opened");
        return false;
    }
    const std::string address(url);
    const bool opened = _opener ? _opener(address) : OpenWithXdgOpen(address);
    if (!opened) {
        _log.Warning("OpenURL could not open \"" + Printable(url) + "\"");
    }
    return opened;
}

std::string Device::FileUrl(const std::filesystem::path& file) {
    static constexpr char c_hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : file.string()) {
        // Unsigned, so that the shift below gives an index from 0 to 15 into c_hex even for bytes
        // above 0x7f.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            url += c;
        } else {
            // The high half of the byte comes first: a space (0x20) becomes "%20".
            url += '%';
            url += c_hex[byte >> 4];
            url += c_hex[byte & 0x0f];
        }
    }
    return url;
}

bool Device::OpenLocalPage(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    // A failed type query also answers false, so a missing or unreadable path is refused here.
    if (ec || !std::filesystem::is_regular_file(absolute, ec)) {
        _log.Warning("OpenLocalPage refused \"" + Printable(file.string()) +
                     "\": not a file shipped with the game");
        return false;
    }
    // Normalizing works on the text alone: "/a/./b/../c" becomes "/a/c".
    const std::string address = FileUrl(absolute.lexically_normal());
    const bool opened = _opener ? _opener(address) : OpenWithXdgOpen(address);
    if (!opened) {
        _log.Warning("OpenLocalPage could not open \"" + Printable(address) + "\"");
    }
    return opened;
}

void Device::SetOpener(Opener opener) {
    _opener = std::move(opener);
}

bool Device::OpenWithXdgOpen(const std::string& url) {
    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are made.
    char program[] = "xdg-open";
    // execvp takes pointers to non-const characters, hence the writable copies.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once, so the browser is not our child and never
        // becomes a zombie, and the caller does not wait for it.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            close(report[0]);
            execvp(program, argv);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
            // _exit skips the exit handlers and stream buffers copied from the parent, which must
            // run and be flushed only there.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The parent must give up its own write end, or the read below would never reach the end of
    // the pipe.
    close(report[1]);
    int status = 0;
    // Reaps the intermediate child; a signal arriving during the wait only restarts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got = 0;
    do {
        // Blocks until the exec is decided: 0 bytes mean that all write ends closed without a
        // report, while a failed exec delivers its errno.
        got = read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // Both tests are needed: when the second fork fails the pipe also ends empty, and only the
    // exit status 1 tells.
    const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return forked && got == 0;
}

}  // namespace bl
