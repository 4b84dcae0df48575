/*
 * Exercises the device services: opening web addresses, the replaceable clock, the reachability
 * setting and the haptics record. Most address tests swap the opener for a recorder, so they can
 * tell an address that was refused beforehand from one that was handed over and failed. The last
 * tests run the real opener against a fake xdg-open, found through a PATH that is changed for the
 * whole process and put back afterwards.
 */
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/services/Device.h"
#include "platform/services/Haptics.h"
#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

class DeviceTest : public StoreTest {
protected:
    DeviceTest() {
        // The recorder reads openerAnswer when it is called, so a test may change the answer after
        // the fixture is built.
        device.SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return openerAnswer;
        });
    }

    Device device{log};
    std::vector<std::string> opened;
    bool openerAnswer = true;
};

TEST_F(DeviceTest, OnlyWebAddressesWithoutSpacesOrControlCharactersAreOpened) {
    // The scheme matches in any letter case, and shell characters and non-ASCII bytes are let
    // through. Each address must reach the opener unchanged, without being normalised or escaped.
    for (const char* url : {"http://example.com", "https://example.com/privacy?lang=en#top",
                            "HTTPS://Example.COM/Policy", "hTtP://a", "http://a/$(x);`y`|z&w",
                            "https://xn--blb-1na.example/\xc3\xa9"}) {
        SCOPED_TRACE(url);
        opened.clear();
        EXPECT_TRUE(device.OpenURL(url));
        EXPECT_EQ(opened, std::vector<std::string>{url});
    }
    EXPECT_EQ(captured.Count(LogLevel::Warning), 0);

    // These fail for different reasons: no scheme or another one, an empty host (also when a
    // slash, ? or # follows directly), something before the scheme, or a space or control
    // character, including the delete byte 0x7f.
    for (const char* url : {"",
                            "example.com",
                            "ftp://example.com",
                            "file:///etc/passwd",
                            "javascript:alert(1)",
                            "mailto:blob@example.com",
                            "http:/example.com",
                            "httpx://example.com",
                            "http://",
                            "https://",
                            "http:///etc/passwd",
                            "https://?q",
                            "https://#x",
                            " http://example.com",
                            "-http://example.com",
                            "http://exa mple.com",
                            "http://example.com\n",
                            "http://a\tb",
                            "http://a\rb",
                            "http://a\x7f",
                            "http://a\x1b[31m"}) {
        SCOPED_TRACE(url);
        opened.clear();
        // The captured log keeps growing through the loop, so each refusal is measured as one more
        // warning than before.
        const int warnings = captured.Count(LogLevel::Warning);
        EXPECT_FALSE(device.OpenURL(url));
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(captured.Count(LogLevel::Warning), warnings + 1);
    }
    // The length of 10 takes in the zero byte and the letter after it; a plain C string would end
    // at an acceptable address.
    EXPECT_FALSE(device.OpenURL(std::string_view("http://a\0b", 10)));
    EXPECT_TRUE(opened.empty());
}

TEST_F(DeviceTest, ARefusedAddressCannotForgeLogLines) {
    device.OpenURL("javascript:x\nerror: forged line\r");
    // One refusal gives one log entry, and its text may hold no line breaks, or the address could
    // pass for a second entry.
    ASSERT_EQ(captured.Lines().size(), 1u);
    const std::string& text = captured.Lines()[0].text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(DeviceTest, AnOpenerThatFailsIsReportedAsAFailure) {
    openerAnswer = false;
    EXPECT_FALSE(device.OpenURL("https://example.com"));
    // The opener was really asked, so this false comes from its answer and not from the address
    // check.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(captured.Count("could not open"), 1);
}

TEST_F(DeviceTest, TheManualClockMovesOnlyWhenTold) {
    const DateTime start = *DateTime::Parse("12/22/2026 22:08:11");
    ManualClock& clock = device.UseManualClock(start);
    EXPECT_EQ(device.Now(), start);
    clock.Advance(24 * 3600);
    EXPECT_EQ(device.Now().ToString(), "12/23/2026 22:08:11");
    // Advance also takes negative steps: from the 23rd, 48 hours back gives the 21st.
    clock.Advance(-48 * 3600);
    EXPECT_EQ(device.Now().ToString(), "12/21/2026 22:08:11");

    // Setting a clock function replaces the manual clock as the source of Now.
    device.SetClock([] { return *DateTime::Parse("01/02/2030 03:04:05"); });
    EXPECT_EQ(device.Now().ToString(), "01/02/2030 03:04:05");
}

TEST_F(DeviceTest, ReachabilityIsASetting) {
    EXPECT_TRUE(device.Reachable());
    device.SetReachable(false);
    EXPECT_FALSE(device.Reachable());
}

TEST(HapticsTest, KeepsTheLatestPatternsInOrder) {
    Haptics haptics;
    EXPECT_FALSE(haptics.Last());
    haptics.Play(HapticPattern::RigidImpact);
    haptics.Play(HapticPattern::LightImpact);
    EXPECT_EQ(haptics.Played(),
              (std::deque<HapticPattern>{HapticPattern::RigidImpact, HapticPattern::LightImpact}));
    // This many warnings push out the two impacts played earlier. The success that follows pushes
    // out the oldest warning, so the size stays at the limit and a warning is still in front.
    for (std::size_t i = 0; i < Haptics::c_kept_patterns; ++i) {
        haptics.Play(HapticPattern::Warning);
    }
    haptics.Play(HapticPattern::Success);
    EXPECT_EQ(haptics.Played().size(), Haptics::c_kept_patterns);
    EXPECT_EQ(haptics.Played().front(), HapticPattern::Warning);
    EXPECT_EQ(haptics.Last(), HapticPattern::Success);
}

// Points PATH at a folder of the test's own for the life of the guard.
class PathGuard {
public:
    explicit PathGuard(const std::filesystem::path& path) {
        if (const char* old = std::getenv("PATH")) {
            _old = old;
        }
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathGuard() { ::setenv("PATH", _old.c_str(), 1); }

private:
    std::string _old;
};

TEST(DefaultOpenerTest, RunsXdgOpenWithTheAddressAsOneArgumentAndNoShell) {
    TempDir dir;
    const std::string out = (dir.Path() / "args").string();
    const std::string pwned = (dir.Path() / "pwned").string();
    // The fake prints its argument count and first argument to a .part file and then renames it,
    // so the waiting test never reads a half-written result. It calls mv by its full path because
    // PATH will hold only the test's folder.
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " + out +
                                  ".part && /bin/mv " + out + ".part " + out + "\n");
    ::chmod((dir.Path() / "bin/xdg-open").c_str(), 0755);
    PathGuard path(dir.Path() / "bin");

    // If a shell read this address, either substitution would create the second file. ${IFS}
    // stands in for the space, so the address itself contains none.
    const std::string url =
        "https://example.com/?a=1&b=$(touch${IFS}" + pwned + ");`touch${IFS}" + pwned + "`|x";
    ASSERT_TRUE(Device::OpenWithXdgOpen(url));
    // The opener does not wait for the browser; wait here for the fake one to report.
    for (int i = 0; i < 500 && !dir.Exists("args"); ++i) {
        // Waits at most 500 times 10 ms, about 5 seconds, and stops as soon as the result appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The leading 1 is the argument count, which proves that the address was not split.
    EXPECT_EQ(dir.Read("args"), "1\n" + url + "\n");
    EXPECT_FALSE(dir.Exists("pwned"));
}

TEST(DefaultOpenerTest, AMissingXdgOpenIsAFailure) {
    TempDir dir;
    // The folder is empty, so no xdg-open can be found, and the call must report that itself.
    PathGuard path(dir.Path());
    EXPECT_FALSE(Device::OpenWithXdgOpen("https://example.com"));
}

}  // namespace
}  // namespace bl::test
