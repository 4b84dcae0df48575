/*
 * Answers HEAD requests either at once, from the device's reachability, or later, through libcurl
 * on one thread per request. Head returns a shared WebResponse that the caller polls; the worker
 * fills it by calling Finish, which sets the fields under the mutex and then raises _done.
 * Finished threads are joined on the next networked Head, the rest in the destructor.
 */
#include "platform/services/WebRequest.h"

#include <algorithm>
#include <cmath>

#include "platform/services/Device.h"

#ifdef BLOBLANDS_HAVE_CURL
#include <curl/curl.h>
#endif

namespace bl {

namespace {

#ifdef BLOBLANDS_HAVE_CURL

// curl's global set-up, once per process, before the first request.
void InitCurlOnce() {
    static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)ready;
}

// Carries out one HEAD request on the calling (worker) thread.
void SendHead(const std::string& url, double timeoutSeconds, WebResponse& response) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.Finish(WebResult::ConnectionError, 0, "cannot start a request");
        return;
    }
    // curl reads a time-out of 0 as no limit, so the lower bound turns 0 seconds into 1 ms; at the
    // other end, 1000 seconds becomes 600000 ms.
    const long timeoutMs = static_cast<long>(std::clamp(timeoutSeconds, 0.001, 600.0) * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for time-outs, which are unsuited to a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses, also after a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Has to come before the cleanup, which frees the handle; status stays 0 when no response
    // arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // A 404 still counts as CURLE_OK, because curl is not told to fail on HTTP errors, so the
    // status needs its own test.
    if (code != CURLE_OK) {
        response.Finish(WebResult::ConnectionError, status,
                        error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
    } else if (status >= 400) {
        response.Finish(WebResult::ProtocolError, status, "HTTP " + std::to_string(status));
    } else {
        response.Finish(WebResult::Success, status, "");
    }
}

#endif

}  // namespace

WebResult WebResponse::Result() const {
    std::lock_guard lock(_mutex);
    return _result;
}

long WebResponse::Status() const {
    std::lock_guard lock(_mutex);
    return _status;
}

std::string WebResponse::Error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

void WebResponse::Finish(WebResult result, long status, std::string error) {
    {
        std::lock_guard lock(_mutex);
        if (_done.load(std::memory_order_relaxed)) {
            return;
        }
        _result = result;
        _status = status;
        _error = std::move(error);
    }
    // Released only after the fields are set, so a poller that sees Done() as true reads the final
    // result.
    _done.store(true, std::memory_order_release);
}

// Destroying a thread that is still joinable ends the process, so each one is joined, which can
// block until its request finishes or times out.
WebRequests::~WebRequests() {
    for (Worker& worker : _workers) {
        if (worker.Thread.joinable()) {
            worker.Thread.join();
        }
    }
}

std::shared_ptr<const WebResponse> WebRequests::Head(const std::string& url,
                                                     double timeoutSeconds) {
    auto response = std::make_shared<WebResponse>();
    if (!Device::IsOpenableUrl(url)) {
        response->Finish(WebResult::ConnectionError, 0, "not an http or https address");
        return response;
    }
    if (!_useNetwork || !CanSend()) {
        if (_device.Reachable()) {
            response->Finish(WebResult::Success, 200, "");
        } else {
            response->Finish(WebResult::ConnectionError, 0, "the device has no network");
        }
        return response;
    }
#ifdef BLOBLANDS_HAVE_CURL
    ForgetFinishedWorkers();
    InitCurlOnce();
    // The worker holds its own share of the response and copies of what it reads.
    std::shared_ptr<WebResponse> mine = response;
    _workers.push_back(
        {std::thread([mine, url, timeoutSeconds] { SendHead(url, timeoutSeconds, *mine); }),
         response});
#else
    (void)timeoutSeconds;
#endif
    return response;
}

bool WebRequests::CanSend() {
#ifdef BLOBLANDS_HAVE_CURL
    return true;
#else
    return false;
#endif
}

void WebRequests::ForgetFinishedWorkers() {
    std::erase_if(_workers, [](Worker& worker) {
        if (!worker.Response->Done()) {
            return false;
        }
        // Hardly waits, since Finish is the last real work the thread does.
        worker.Thread.join();
        return true;
    });
}

}  // namespace bl
