#pragma once
// Web requests (HEAD and GET over HTTP and HTTPS) on libcurl.
//
// Each request runs on a worker thread of its own; its completion is posted to a main-thread queue
// and runs there when the queue is drained (step 3 of the frame), so callbacks may touch game state.
// By default that is the queue of the engine running when the request is sent; tests pass their own.
//
// Shutdown: CancelAll() aborts every transfer in flight, joins the workers and makes sure no
// completion of a cancelled request runs afterwards, even one already waiting in a queue. Requests
// that deliver to an engine's queue are cancelled that way when the engine shuts down (a shutdown
// hook). Closing a request's queue by any other path also aborts its transfer and drops its
// completion.
//
// TLS certificates and host names are always verified; only http and https are allowed, also on
// redirects.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/main_thread_queue.h"

namespace engine {

// Orders header names without regard to ASCII case, so lookups find "date" under "Date".
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using WebHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

struct WebResponse {
    // True when no answer came (no connection, timeout, TLS failure, bad request) or the server
    // answered with a status of 400 or more. `error` then says why.
    bool isError = false;
    std::string error;
    long status = 0;  // HTTP status; 0 when no answer came
    // Headers of the final answer (after redirects). A header sent more than once is joined with
    // ", " in the order received.
    WebHeaders headers;
    std::string body;  // raw bytes (images are binary); empty for HEAD

    // The header's value, or "" when the answer has no such header.
    std::string GetHeader(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct WebRequestOptions {
    static constexpr double kDefaultTimeoutSeconds = 10.0;

    // Request headers as name and value; names must be HTTP tokens and values may not contain line
    // breaks (such a request fails without being sent).
    std::vector<std::pair<std::string, std::string>> headers;
    // Whole-request limit, connection included. Zero or less means the default.
    double timeoutSeconds = kDefaultTimeoutSeconds;
    // A body larger than this fails the request instead of filling memory.
    size_t maxBodyBytes = 32u << 20;
};

class WebRequest {
public:
    using Callback = std::function<void(const WebResponse&)>;

    // Sends the request; `done` runs on the main thread once, unless the request is cancelled or
    // its queue is closed first. Without a queue the running engine's queue is used; with no engine
    // running the request is dropped with a logged error.
    static void Head(std::string url, WebRequestOptions options, Callback done,
                     std::shared_ptr<MainThreadQueue> queue = nullptr);
    static void Get(std::string url, WebRequestOptions options, Callback done,
                    std::shared_ptr<MainThreadQueue> queue = nullptr);

    // Sends a POST with `body` on the calling thread and waits for its answer. For a service's own
    // worker thread, which hands the answer to the main thread itself (never call it on the main
    // thread). The same checks as the other requests: verified TLS, http and https only, the limits.
    static WebResponse PostNow(const std::string& url, const std::string& body, const WebRequestOptions& options);
    // Aborts every request in flight and joins their workers; returns once all have stopped. No
    // completion of a request sent before this call runs afterwards. Requests sent later run normally.
    static void CancelAll();
    // The same for the requests that deliver to `queue` only; others carry on.
    static void CancelAll(const MainThreadQueue& queue);

    // Number of requests whose worker has not finished yet.
    static int InFlight();
};

}  // namespace engine
