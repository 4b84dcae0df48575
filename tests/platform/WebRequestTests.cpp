// Header-only web requests: answered from the device's reachability without a network, and
// for real (against a small server on the loopback address) with one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/Log.h"
#include "platform/services/Device.h"
#include "platform/services/WebRequest.h"
#include "tests/fixtures/LoopbackServer.h"

namespace bl {
namespace {

using bl::test::LoopbackServer;
using bl::test::WithoutProxies;

// Waits (up to 10 s) for the response.
void AwaitAnswer(const WebResponse& response) {
    // Sleeps 10 ms at a time, at most 1000 times, and leaves as soon as the response is done, so a
    // request that never ends fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !response.Done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A failed assertion returns from this helper only; the calling test goes on to its own
    // checks.
    ASSERT_TRUE(response.Done());
}

// UseNetwork is not called here, so the answer follows the device, which starts out reachable.
// Done is checked without waiting: the response must be complete when Head returns.
TEST(WebRequests, WithoutANetworkTheDeviceReachabilityAnswersAtOnce) {
    Log log;
    Device device(log);
    WebRequests web(device);
    auto online = web.Head("https://www.example.com", 3);
    ASSERT_TRUE(online->Done());
    EXPECT_EQ(online->Result(), WebResult::Success);
    device.SetReachable(false);
    auto offline = web.Head("https://www.example.com", 3);
    ASSERT_TRUE(offline->Done());
    EXPECT_EQ(offline->Result(), WebResult::ConnectionError);
}

TEST(WebRequests, OnlyWebAddressesAreRequested) {
    Log log;
    Device device(log);
    WebRequests web(device);
    // With the network on and the device reachable, the errors below must come from the addresses
    // themselves. There is no skip without libcurl, so this has to hold in either build.
    web.UseNetwork(true);
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "", "http://a b/"}) {
        auto response = web.Head(url, 1);
        ASSERT_TRUE(response->Done()) << url;
        EXPECT_EQ(response->Result(), WebResult::ConnectionError) << url;
    }
}

TEST(WebRequests, RealRequestsTellSuccessProtocolAndConnectionErrorsApart) {
    if (!WebRequests::CanSend()) {
        GTEST_SKIP() << "built without libcurl";
    }
    WithoutProxies();
    Log log;
    Device device(log);
    WebRequests web(device);
    web.UseNetwork(true);
    struct Case {
        const char* what;
        std::string reply;
        WebResult want;
        long status;
    };
    for (const Case& c : std::vector<Case>{
             {"ok", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
              WebResult::Success, 200},
             {"not found",
              "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
              WebResult::ProtocolError, 404},
             {"server error", "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
              WebResult::ProtocolError, 503},
             {"no answer", "", WebResult::ConnectionError, 0},
         }) {
        // Adds the case's name to every failure in this pass, those inside AwaitAnswer included.
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.reply);
        auto response = web.Head(server.Url(), 0.5);
        AwaitAnswer(*response);
        // An error status such as 404 still means that a server answered, so it counts as a
        // protocol error and keeps its number. A connection error has no answer to take a status
        // from and reports 0.
        EXPECT_EQ(response->Result(), c.want) << response->Error();
        EXPECT_EQ(response->Status(), c.status);
    }
    // A port nobody listens on: refused at once.
    int port = 0;
    {
        // The server lives only to the end of this block, so its port has to be copied out before
        // then.
        LoopbackServer gone("HTTP/1.1 200 OK\r\n\r\n");
        port = std::stoi(gone.Url().substr(17));
    }
    auto refused = web.Head("http://127.0.0.1:" + std::to_string(port) + "/", 2);
    AwaitAnswer(*refused);
    EXPECT_EQ(refused->Result(), WebResult::ConnectionError);
}

TEST(WebRequests, RequestsStillRunningAreWaitedForWhenTheServiceGoes) {
    if (!WebRequests::CanSend()) {
        GTEST_SKIP() << "built without libcurl";
    }
    WithoutProxies();
    Log log;
    Device device(log);
    LoopbackServer silent("");
    // Declared outside the block so that the response can still be read once the service is gone.
    std::shared_ptr<const WebResponse> response;
    {
        WebRequests web(device);
        web.UseNetwork(true);
        response = web.Head(silent.Url(), 0.3);
    }
    // There is no AwaitAnswer here on purpose: the response is done at this point only if
    // destroying the service waited for the request to end.
    EXPECT_TRUE(response->Done());
    EXPECT_EQ(response->Result(), WebResult::ConnectionError);
}

}  // namespace
}  // namespace bl
