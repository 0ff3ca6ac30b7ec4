/*
 * Checks the date text, the address rule and the device clock's answer, the last through a real
 * engine frame and without a network.
 */
#include "platform/net/time_request.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/clock.h"
#include "platform/core/engine.h"

namespace engine {
namespace {

TEST(TimeRequestTest, HttpDatesAreFixedWidth) {
    // Day 6 and hour 8 must be padded to "06" and "08" to keep the width.
    EXPECT_EQ(FormatHttpDate(DateTime::FromParts(1994, 11, 6, 8, 49, 37)), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(FormatHttpDate(DateTime::FromParts(2026, 1, 1, 0, 0, 0)), "Thu, 01 Jan 2026 00:00:00 GMT");
    EXPECT_EQ(FormatHttpDate(DateTime::FromParts(2024, 2, 29, 23, 59, 59)).size(), 29u);
}

TEST(TimeRequestTest, AbsoluteAddressesNeedASchemeAndForWebAHost) {
    struct Case {
        const char* url;
        bool absolute;
    } cases[] = {{"https://time.example.net", true},
                 {"http://127.0.0.1:8080/date", true},
                 {"device-clock:", true},
                 {"https://", false},
                 {"http:/relative", false},
                 {"www.google.com", false},
                 {"not a url", false},
                 {"", false},
                 {"1http://x", false}};
    for (const auto& c : cases) EXPECT_EQ(IsAbsoluteUri(c.url), c.absolute) << c.url;
}

TEST(TimeRequestTest, TheDeviceClockAnswersLikeATimeServerOnTheNextFrame) {
    // The engine must exist before the request, as no queue is passed and the current one is used.
    Engine engine;
    DeviceClock::SetUtcNow(DateTime::FromParts(2026, 7, 4, 9, 8, 7, 0, DateTimeKind::Utc));
    std::optional<WebResponse> got;
    RequestServerTime(kDeviceClockTimeSource, TimeRequestMethod::Head, {},
                      [&](const WebResponse& r) { got = r; });
    // Still empty here, which shows the callback does not run inside the request itself.
    EXPECT_FALSE(got);
    engine.Step(1.0f / 60);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError);
    EXPECT_EQ(got->status, 200);
    // The header is stored as "Date"; asking for "date" also covers the lookup that ignores case.
    EXPECT_EQ(got->GetHeader("date"), "Sat, 04 Jul 2026 09:08:07 GMT");
}

}  // namespace
}  // namespace engine
