#include "platform/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

enum class Method { Head, Get, Post };

const char* MethodName(Method m) {
    return m == Method::Head ? "HEAD" : m == Method::Get ? "GET" : "POST";
}

// Shared between a worker, its completion and the cancelling thread. It lives as long as either the
// worker runs or the completion waits in its queue, which is exactly as long as cancelling matters.
struct RequestState {
    const MainThreadQueue* queue = nullptr;  // identity only, for cancelling one queue's requests
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    CURLM* multi = nullptr;  // set while the transfer runs

    bool IsCancelled() const { return cancelled.load(std::memory_order_acquire); }
    // Marks the request cancelled and wakes its worker's poll at once.
    void Cancel() {
        cancelled.store(true, std::memory_order_release);
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

// Keeps every worker thread so that none outlives a CancelAll or the program, and every request not
// yet delivered so that cancelling reaches completions already queued. Workers never touch the
// registry themselves: they only mark their state finished.
class Registry {
public:
    ~Registry() { CancelAll(); }

    void Track(const std::shared_ptr<RequestState>& state) {
        std::lock_guard lock(mutex_);
        std::erase_if(live_, [](const std::weak_ptr<RequestState>& w) { return w.expired(); });
        live_.push_back(state);
    }

    bool Launch(std::shared_ptr<RequestState> state, std::function<void()> body) {
        std::vector<std::thread> done;
        bool launched = false;
        {
            std::lock_guard lock(mutex_);
            TakeFinished(done);
            try {
                workers_.push_back({state, std::thread(std::move(body))});
                launched = true;
            } catch (const std::system_error& e) {
                Log::Error(std::string("Web request: could not start a worker thread: ") + e.what());
            }
        }
        for (auto& t : done) t.join();
        return launched;
    }

    void CancelAll() {
        Cancel([](const RequestState&) { return true; });
    }

    void CancelQueue(const MainThreadQueue* queue) {
        Cancel([queue](const RequestState& s) { return s.queue == queue; });
    }

    int InFlight() {
        std::vector<std::thread> done;
        int running = 0;
        {
            std::lock_guard lock(mutex_);
            TakeFinished(done);
            running = static_cast<int>(workers_.size());
        }
        for (auto& t : done) t.join();
        return running;
    }

private:
    struct Worker {
        std::shared_ptr<RequestState> state;
        std::thread thread;
    };

    template <class Pred>
    void Cancel(Pred matches) {
        std::vector<Worker> chosen;
        {
            std::lock_guard lock(mutex_);
            for (auto& weak : live_)
                if (auto state = weak.lock(); state && matches(*state)) state->Cancel();
            auto it = std::stable_partition(workers_.begin(), workers_.end(),
                                            [&](const Worker& w) { return !matches(*w.state); });
            std::move(it, workers_.end(), std::back_inserter(chosen));
            workers_.erase(it, workers_.end());
        }
        for (auto& w : chosen) w.thread.join();
    }

    // Moves out the threads of finished workers; they are joined outside the lock (a finished
    // worker is only returning, so the join is immediate).
    void TakeFinished(std::vector<std::thread>& out) {
        auto it = std::partition(workers_.begin(), workers_.end(),
                                 [](const Worker& w) { return !w.state->finished.load(); });
        for (auto i = it; i != workers_.end(); ++i) out.push_back(std::move(i->thread));
        workers_.erase(it, workers_.end());
    }

    std::mutex mutex_;
    std::vector<Worker> workers_;
    std::vector<std::weak_ptr<RequestState>> live_;
};

Registry& Workers() {
    static Registry registry;
    return registry;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The URL without query or fragment, for logs: those may carry tokens.
std::string LoggableUrl(std::string_view url) {
    if (url.empty()) return "(no URL)";
    return std::string(url.substr(0, std::min(url.find('?'), url.find('#'))));
}

bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Checks request headers so that no outside text can add headers or split the request.
std::string ValidateHeaders(const WebRequestOptions& options) {
    for (const auto& [name, value] : options.headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); }))
            return "invalid request header name (must be a non-empty HTTP token)";
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "request header \"" + name + "\" has a line break or NUL in its value";
    }
    return {};
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

struct Transfer {
    WebResponse response;
    size_t maxBody = 0;
    bool bodyTooLarge = false;
    std::string lastHeader;  // for folded continuation lines
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->maxBody) {
        t->bodyTooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->response.body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new status line: an earlier answer (a redirect, "100 Continue") is over.
        t->response.headers.clear();
        t->lastHeader.clear();
        return n;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        auto it = t->response.headers.find(t->lastHeader);
        if (it != t->response.headers.end()) {
            std::string_view more = Trim(line);
            if (!more.empty()) it->second += " " + std::string(more);
        }
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return n;  // the blank line ending the block
    std::string name(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    auto [it, inserted] = t->response.headers.try_emplace(name, value);
    if (!inserted) it->second += ", " + value;
    t->lastHeader = std::move(name);
    return n;
}

struct CurlEasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string FormatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// The transfer's settings: the address, the timeouts, verified TLS, redirects, the headers and
// where the answer goes.
void SetTransferOptions(CURL* e, Method method, const std::string& url, long timeoutMs, char* errorBuffer,
                        curl_slist* headers, Transfer& t, const std::string& body) {
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
    // Never switched off: a game must not trust whoever answers on the way.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "velmora");
    if (headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    if (method == Method::Head) {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method == Method::Post) {
        // The body is the caller's and outlives the transfer; it may hold zero bytes.
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
}

// Runs the transfer to its end; true when it was cancelled or its queue closed first.
bool RunTransfer(RequestState& state, CURLM* multi, const MainThreadQueue& queue, CURLMcode& multiCode) {
    {
        std::lock_guard lock(state.mutex);
        state.multi = multi;
    }
    // The multi interface lets CancelAll wake the poll at once; the bounded wait also notices a
    // closed queue, which has no way to wake us.
    bool aborted = false;
    for (;;) {
        if (state.IsCancelled() || queue.IsClosed()) {
            aborted = true;
            break;
        }
        int running = 0;
        multiCode = curl_multi_perform(multi, &running);
        if (multiCode != CURLM_OK || running == 0) break;
        multiCode = curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        if (multiCode != CURLM_OK) break;
    }
    {
        std::lock_guard lock(state.mutex);
        state.multi = nullptr;
    }
    return aborted;
}

// Runs the transfer on the calling (worker) thread. Returns false when it was cancelled or its
// queue closed, in which case nothing is to be delivered.
bool Perform(RequestState& state, Method method, const std::string& url, const WebRequestOptions& options,
             const MainThreadQueue& queue, WebResponse& out, const std::string& requestBody = {}) {
    Transfer t;
    t.maxBody = options.maxBodyBytes;
    auto fail = [&](std::string error) {
        out = WebResponse{};
        out.isError = true;
        out.error = std::move(error);
        return true;
    };

    std::unique_ptr<CURL, CurlEasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return fail("could not set up the transfer");

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto& [name, value] : options.headers) {
        // "Name;" is curl's way to send a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (!next) return fail("could not set up the request headers");
        headers.release();
        headers.reset(next);
    }

    const double timeout =
        options.timeoutSeconds > 0 ? options.timeoutSeconds : WebRequestOptions::kDefaultTimeoutSeconds;
    const long timeoutMs = std::max(1L, std::lround(timeout * 1000.0));
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    CURL* e = easy.get();
    SetTransferOptions(e, method, url, timeoutMs, errorBuffer, headers.get(), t, requestBody);

    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return fail("could not start the transfer");

    CURLMcode multiCode = CURLM_OK;
    const bool aborted = RunTransfer(state, multi.get(), queue, multiCode);

    CURLcode result = CURLE_OK;
    bool gotResult = false;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
            result = msg->data.result;
            gotResult = true;
        }
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), e);

    if (aborted) return false;
    if (multiCode != CURLM_OK) return fail(std::string("transfer failed: ") + curl_multi_strerror(multiCode));
    if (!gotResult) return fail("transfer ended without a result");

    if (result != CURLE_OK) {
        const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        if (result == CURLE_OPERATION_TIMEDOUT)
            return fail("timed out after " + FormatSeconds(timeout) + " s (" + detail + ")");
        if (result == CURLE_WRITE_ERROR && t.bodyTooLarge)
            return fail("the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes");
        return fail(detail);
    }

    out = std::move(t.response);
    out.status = status;
    if (status >= 400) {
        out.isError = true;
        out.error = "HTTP status " + std::to_string(status);
    }
    return true;
}

// Posts a completion that runs `done` unless the request was cancelled meanwhile.
void Deliver(MainThreadQueue& queue, std::shared_ptr<RequestState> state, std::string description,
             WebRequest::Callback done, WebResponse response) {
    queue.Enqueue([state = std::move(state), description = std::move(description), done = std::move(done),
                   response = std::move(response)]() {
        if (state->IsCancelled()) return;
        if (response.isError) Log::Warning("Web request " + description + " failed: " + response.error);
        if (done) done(response);
    });
}

// Requests that deliver to the running engine's queue are cancelled, and their workers joined, when
// that engine shuts down. One hook per engine; the hook forgets its engine when it runs, so a later
// engine at the same address gets its own.
void CancelOnEngineShutdown(const std::shared_ptr<MainThreadQueue>& queue) {
    Engine* engine = Engine::Current();
    if (!engine || engine->queue() != queue) return;
    static std::mutex mutex;
    static std::set<Engine*> hooked;
    {
        std::lock_guard lock(mutex);
        if (!hooked.insert(engine).second) return;
    }
    engine->AddShutdownHook([engine, q = queue.get()] {
        WebRequest::CancelAll(*q);
        std::lock_guard lock(mutex);
        hooked.erase(engine);
    });
}

void Send(Method method, std::string url, WebRequestOptions options, WebRequest::Callback done,
          std::shared_ptr<MainThreadQueue> queue) {
    std::string description = std::string(MethodName(method)) + " " + LoggableUrl(url);
    if (!queue) queue = MainThreadQueue::Current();
    if (!queue) {
        Log::Error("Web request " + description + " dropped: no engine is running to deliver its answer");
        return;
    }
    auto state = std::make_shared<RequestState>();
    state->queue = queue.get();
    Workers().Track(state);
    CancelOnEngineShutdown(queue);

    std::string invalid = url.empty() ? "empty URL" : ValidateHeaders(options);
    if (!invalid.empty()) {
        WebResponse r;
        r.isError = true;
        r.error = std::move(invalid);
        Deliver(*queue, state, std::move(description), std::move(done), std::move(r));
        return;
    }

    InitCurlOnce();
    // The worker owns everything it uses: nothing it touches belongs to the caller.
    auto body = [state, method, url = std::move(url), options = std::move(options), done, queue,
                 description]() mutable {
        WebResponse response;
        if (Perform(*state, method, url, options, *queue, response) && !state->IsCancelled())
            Deliver(*queue, state, std::move(description), std::move(done), std::move(response));
        state->finished.store(true);
    };
    if (!Workers().Launch(state, std::move(body))) {
        WebResponse r;
        r.isError = true;
        r.error = "could not start the request";
        Deliver(*queue, state, std::move(description), std::move(done), std::move(r));
    }
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string WebResponse::GetHeader(std::string_view name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

bool WebResponse::HasHeader(std::string_view name) const {
    return headers.find(name) != headers.end();
}

void WebRequest::Head(std::string url, WebRequestOptions options, Callback done,
                      std::shared_ptr<MainThreadQueue> queue) {
    Send(Method::Head, std::move(url), std::move(options), std::move(done), std::move(queue));
}

void WebRequest::Get(std::string url, WebRequestOptions options, Callback done,
                     std::shared_ptr<MainThreadQueue> queue) {
    Send(Method::Get, std::move(url), std::move(options), std::move(done), std::move(queue));
}

WebResponse WebRequest::PostNow(const std::string& url, const std::string& body, const WebRequestOptions& options) {
    WebResponse response;
    std::string invalid = url.empty() ? "empty URL" : ValidateHeaders(options);
    if (!invalid.empty()) {
        response.isError = true;
        response.error = std::move(invalid);
        return response;
    }
    InitCurlOnce();
    // Nobody cancels a call that its own service's worker waits for; the queue is only the
    // transfer's "still wanted" flag and stays open.
    RequestState state;
    MainThreadQueue open;
    if (!Perform(state, Method::Post, url, options, open, response, body)) {
        response = WebResponse{};
        response.isError = true;
        response.error = "the transfer was stopped";
    }
    return response;
}

void WebRequest::CancelAll() {
    Workers().CancelAll();
}

void WebRequest::CancelAll(const MainThreadQueue& queue) {
    Workers().CancelQueue(&queue);
}

int WebRequest::InFlight() {
    return Workers().InFlight();
}

}  // namespace engine
