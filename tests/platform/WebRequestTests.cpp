// Header-only web requests: answered from the device's reachability without a network, and
// for real (against a small server on the loopback address) with one.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/services/WebRequest.h"

namespace bl {
namespace {

// A server on 127.0.0.1 that answers every connection with `reply` (or, when empty, reads the
// request and never answers), until it is destroyed.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply) : _reply(std::move(reply)) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_socket, 4);
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        _stop = true;
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    void Serve() {
        while (!_stop) {
            int client = ::accept(_socket, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char buffer[2048];
            (void)::recv(client, buffer, sizeof buffer, 0);
            if (_reply.empty()) {
                // Hold the connection without answering until the client gives up.
                while (!_stop && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            } else {
                (void)::send(client, _reply.data(), _reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::string _reply;
    int _socket = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// The loopback requests go straight to the test's server, whatever proxy the machine sets.
void WithoutProxies() {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(name);
    }
}

// Waits (up to 10 s) for the response.
void AwaitAnswer(const WebResponse& response) {
    for (int i = 0; i < 1000 && !response.Done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(response.Done());
}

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
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.reply);
        auto response = web.Head(server.Url(), 0.5);
        AwaitAnswer(*response);
        EXPECT_EQ(response->Result(), c.want) << response->Error();
        EXPECT_EQ(response->Status(), c.status);
    }
    // A port nobody listens on: refused at once.
    int port = 0;
    {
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
    std::shared_ptr<const WebResponse> response;
    {
        WebRequests web(device);
        web.UseNetwork(true);
        response = web.Head(silent.Url(), 0.3);
    }
    EXPECT_TRUE(response->Done());
    EXPECT_EQ(response->Result(), WebResult::ConnectionError);
}

}  // namespace
}  // namespace bl
