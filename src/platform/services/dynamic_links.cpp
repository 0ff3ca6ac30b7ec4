/*
 * Makes short links on detached worker threads and holds the helpers for URL text. A request reads
 * the network state and the data folder on the caller's thread, then hands copies to a worker,
 * which derives the short link from a digest of the long one, logs it as a line of JSON and runs
 * the completion. A counter under a mutex tracks requests in flight, and WaitForIdle blocks until
 * it reaches zero.
 */
#include "platform/services/dynamic_links.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/log.h"

namespace engine {

namespace {

std::mutex& InFlightMutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& InFlightDone() {
    static std::condition_variable cv;
    return cv;
}
// Read or change this only while holding InFlightMutex; the workers and the waiting thread share
// it.
int& InFlight() {
    static int n = 0;
    return n;
}

// FNV-1a of the text: the same long link always gives the same short one.
uint64_t Digest(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // Bytes are taken as unsigned, so text beyond ASCII gives the same digest whether or not char
    // is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Gives exactly `length` digits: small values are padded with zeros and higher digits are dropped.
// With length 4, 37 becomes "0011".
std::string Base36(uint64_t v, size_t length) {
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    while (out.size() < length) {
        out.insert(out.begin(), digits[v % 36]);
        v /= 36;
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string UrlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // A percent sign without two hex digits after it is kept as it stands. "%41" gives 4 *
            // 16 + 1 = 65, the letter A.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string UrlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the ending NUL; a space becomes "%20".
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string QueryValue(const std::string& url, const std::string& key) {
    const size_t q = url.find('?');
    if (q == std::string::npos) return {};
    std::string query = url.substr(q + 1);
    if (const size_t hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const size_t eq = pair.find('=');
        // Pairs are split before decoding, so an encoded "&" or "=" stays part of its value:
        // "b=x%26y" gives "x&y". The first match wins.
        if (UrlDecode(pair.substr(0, eq)) == key) return eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1));
        at = end + 1;
    }
    return {};
}

std::string ShortLinkService::ShortLinkFor(const ShortLinkComponents& components) {
    std::string prefix = components.domainPrefix;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return prefix + "/" + Base36(Digest(components.link), components.shortPath ? 4 : 17);
}

void ShortLinkService::RequestShortLink(ShortLinkComponents components, std::function<void(ShortLinkResult)> onComplete) {
    const bool offline = Application::internetReachability() == NetworkReachability::NotReachable;
    const std::string logPath =
        (std::filesystem::path(Application::persistentDataPath()) / "short_links.jsonl").string();
    {
        // Counted before the thread starts, so a WaitForIdle right after the request cannot find
        // zero too early.
        std::lock_guard<std::mutex> lock(InFlightMutex());
        ++InFlight();
    }
    std::thread([components = std::move(components), onComplete = std::move(onComplete), offline, logPath] {
        ShortLinkResult result;
        if (offline) {
            result.failed = true;
            result.error = "the device is offline";
        } else if (components.domainPrefix.empty() || components.link.empty()) {
            result.failed = true;
            result.error = "no link domain or no long link";
        } else {
            result.shortLink = ShortLinkFor(components);
            std::ofstream out(logPath, std::ios::app);
            out << nlohmann::json{{"short", result.shortLink}, {"long", components.link}, {"title", components.socialTitle}}.dump()
                << "\n";
        }
        // Runs before the count drops, so WaitForIdle returns only after the completion has
        // finished. A completion must not call WaitForIdle itself: its own request is still
        // counted and it would wait forever.
        if (onComplete) onComplete(result);
        {
            std::lock_guard<std::mutex> lock(InFlightMutex());
            --InFlight();
        }
        InFlightDone().notify_all();
    }).detach();
}

void ShortLinkService::WaitForIdle() {
    std::unique_lock<std::mutex> lock(InFlightMutex());
    InFlightDone().wait(lock, [] { return InFlight() == 0; });
}

}  // namespace engine
