/*
 * Answers a time request either over HTTP or from the device clock, in the same response form, so
 * callers need not tell them apart. The address checks and the date format used for that are here
 * too.
 */
#include "platform/net/time_request.h"

#include <cctype>
#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace engine {

bool IsDeviceClockTimeSource(std::string_view url) {
    return url == kDeviceClockTimeSource;
}

bool IsAbsoluteUri(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    // Other schemes need nothing after the colon, which is how "device-clock:" passes.
    if (scheme != "http" && scheme != "https") return true;
    const std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return false;
    // For "//a.b/date" the slash is found at 5, and 5 - 2 gives the three characters "a.b".
    // Without a delimiter the count is huge and substr stops at the end.
    const std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    return !host.empty();
}

// Does no time zone conversion, so the value must already be UTC. The names come from tables, so
// the locale cannot change them.
std::string FormatHttpDate(DateTime utc) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.DayOfWeek()], utc.Day(),
                  months[utc.Month() - 1], utc.Year(), utc.Hour(), utc.Minute(), utc.Second());
    return buf;
}

void RequestServerTime(const std::string& url, TimeRequestMethod method, WebRequestOptions options,
                       WebRequest::Callback done, std::shared_ptr<MainThreadQueue> queue) {
    if (IsDeviceClockTimeSource(url)) {
        WebResponse response;
        response.status = 200;
        // The clock is read when the request is made, not when the callback runs.
        response.headers["Date"] = FormatHttpDate(DeviceClock::UtcNow());
        auto answer = [done = std::move(done), response = std::move(response)] { done(response); };
        if (!queue) queue = MainThreadQueue::Current();
        // With no queue given and none current, `done` is dropped without being called.
        if (!queue) {
            Log::Error("RequestServerTime: no engine runs to answer the device clock's time");
            return;
        }
        queue->Enqueue(std::move(answer));
        return;
    }
    if (method == TimeRequestMethod::Head)
        WebRequest::Head(url, std::move(options), std::move(done), std::move(queue));
    else
        WebRequest::Get(url, std::move(options), std::move(done), std::move(queue));
}

}  // namespace engine
