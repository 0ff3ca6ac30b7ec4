/*
 * Checks the query helpers and the asynchronous short link request. The first test calls the
 * helpers directly; the second sends one request online and one offline, and reads each answer
 * only after WaitForIdle.
 */
#include "platform/services/dynamic_links.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

using ShortLinkTest = engine::testing::EngineTest;

TEST_F(ShortLinkTest, QueryValuesAreReadByKeyAndDecoded) {
    // An absent key, or a URL with no query at all, reads as an empty string, and a fragment ends
    // the value: "q#frag" gives "q".
    const std::pair<const char*, const char*> table[] = {
        {"https://x.test/p?id=a&invitedby=abc", "abc"},
        {"https://x.test/p?invitedby=a%20b%2Fc&id=z", "a b/c"},
        {"https://x.test/p?id=a", ""},
        {"https://x.test/p", ""},
        {"https://x.test/p?invitedby=q#frag", "q"},
    };
    for (const auto& [url, value] : table) EXPECT_EQ(QueryValue(url, "invitedby"), value) << url;
    // The slash must be escaped but the dots stay as they are, so "/../" becomes "%2F..%2F".
    EXPECT_EQ(UrlEncode("a b/../c&d"), "a%20b%2F..%2Fc%26d");
}

TEST_F(ShortLinkTest, TheAnswerComesOnAWorkerAndFailsOffline) {
    ShortLinkComponents c;
    c.link = "https://store.test/details?id=app&invitedby=abc";
    c.domainPrefix = "https://velmora.page.link/";
    std::atomic<bool> done{false};
    ShortLinkResult got;
    std::thread::id worker;
    ShortLinkService::RequestShortLink(c, [&](ShortLinkResult r) {
        got = r;
        worker = std::this_thread::get_id();
        done = true;
    });
    // The callback writes to locals of this test by reference, so the wait must come before they
    // are read.
    ShortLinkService::WaitForIdle();
    ASSERT_TRUE(done);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(got.failed);
    EXPECT_EQ(got.shortLink, ShortLinkService::ShortLinkFor(c));
    // rfind with position 0 can match only at the start, so a result of 0 means the link begins
    // with the prefix.
    EXPECT_EQ(got.shortLink.rfind("https://velmora.page.link/", 0), 0u);

    // The same components succeeded above, so reachability alone makes the second request fail.
    Application::Facts().internetReachability = NetworkReachability::NotReachable;
    ShortLinkService::RequestShortLink(c, [&](ShortLinkResult r) { got = r; });
    ShortLinkService::WaitForIdle();
    EXPECT_TRUE(got.failed);
    EXPECT_TRUE(got.shortLink.empty());
}

}  // namespace
