#pragma once
// Web requests: a header-only request (HEAD) to an http or https address with a time-out, the
// least the ad manager's reachability check needs. The answer arrives later: poll Done().
//
// Without a network (the default, and every headless run) the answer comes at once from the
// device's reachability, so tests and simulations never touch the network and a script's
// `network off|on` decides. UseNetwork() sends real requests (libcurl), each on a worker thread
// that only fills its own response; the service waits for running requests when it is
// destroyed.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bl {

class Device;

// How a request ended; Success also covers a server that answered at all below 400.
enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

class WebResponse {
public:
    bool Done() const { return _done.load(std::memory_order_acquire); }
    // InProgress until Done.
    WebResult Result() const;
    // The HTTP status (0 without an answer) and the error text (empty on success).
    long Status() const;
    std::string Error() const;

    // Called once by whoever carries out the request.
    void Finish(WebResult result, long status, std::string error);

private:
    mutable std::mutex _mutex;
    WebResult _result = WebResult::InProgress;
    long _status = 0;
    std::string _error;
    std::atomic<bool> _done{false};
};

class WebRequests {
public:
    explicit WebRequests(Device& device) : _device(device) {}
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Whether this build can send real requests (it was built with libcurl); without it a
    // request is answered from the device's reachability, as without a network.
    static bool CanSend();
    // Sends real requests from now on (the window game).
    void UseNetwork(bool use) { _useNetwork = use; }
    bool UsesNetwork() const { return _useNetwork; }

    // A header-only request to `url`, ending after `timeoutSeconds` at the latest. An address
    // that is not http or https ends at once with a connection error.
    std::shared_ptr<const WebResponse> Head(const std::string& url, double timeoutSeconds);

private:
    void ForgetFinishedWorkers();

    struct Worker {
        std::thread Thread;
        std::shared_ptr<WebResponse> Response;
    };

    Device& _device;
    bool _useNetwork = false;
    std::vector<Worker> _workers;
};

}  // namespace bl
