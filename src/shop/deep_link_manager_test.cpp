// Invite links: the long link carries id, then invitedby; the short link answers on a worker and the
// routine reads it once a frame; a failed request shares nothing; a received inviter is only logged,
// escaped.
#include "shop/deep_link_manager.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/services/sharing.h"
#include "testing/test_support.h"

namespace {

class DeepLinkTest : public engine::testing::ShippedContentTest {
protected:
    DeepLinkTest() { links = engine::GameObject::Create("DeepLinkManager")->AddComponent<DeepLinkManager>(); }
    static int SharesLogged() {
        std::ifstream in(std::filesystem::path(engine::NativeShare::OutboxFolder()) / "shares.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.empty() ? 0 : 1;
        return n;
    }
    // The link service's worker has answered; the routine reads the answer in the next frame.
    void StepUntilAnswered() {
        engine::ShortLinkService::WaitForIdle();
        Step();
    }
    DeepLinkManager* links = nullptr;
};

TEST_F(DeepLinkTest, TheLongLinksQueryEndsWithInvitedbyAfterId) {
    const std::string link = DeepLinkManager::LongLink("abc");
    const size_t q = link.find('?');
    ASSERT_NE(q, std::string::npos);
    EXPECT_EQ(link.substr(q), "?id=com.orlevak.velmora&invitedby=abc");
    EXPECT_EQ(engine::QueryValue(link, "invitedby"), "abc");
    // An id with the query's own characters stays one value.
    EXPECT_EQ(engine::QueryValue(DeepLinkManager::LongLink("a&id=x"), "invitedby"), "a&id=x");
}

TEST_F(DeepLinkTest, TheShortLinkIsSharedWithTheInvitationText) {
    links->StartRoutine(links->CreateLink("abc"));
    StepUntilAnswered();
    EXPECT_FALSE(links->state()->error);
    EXPECT_TRUE(links->state()->complete);
    EXPECT_EQ(links->sharedCount(), 1);
    EXPECT_EQ(SharesLogged(), 1);
    EXPECT_FALSE(DeepLinkManager::InvitationText().empty());
}

TEST_F(DeepLinkTest, AFailedRequestEndsWithinAFrameOfItsAnswerAndSharesNothing) {
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    links->StartRoutine(links->CreateLink("abc"));
    engine::ShortLinkService::WaitForIdle();
    EXPECT_TRUE(links->state()->error);
    Step();
    EXPECT_EQ(links->sharedCount(), 0);
    EXPECT_EQ(SharesLogged(), 0);
}

TEST_F(DeepLinkTest, AReceivedInviterIsLoggedEscapedAndNothingElse) {
    engine::LogCapture log;
    DeepLinkManager::OnDynamicLink("https://velmora.page.link/x?invitedby=..%2F..%2Fsave%0A%22%3B%20DROP");
    EXPECT_TRUE(log.Contains("Received dynamic link ../../save%0A%22; DROP"));
    EXPECT_FALSE(log.Contains("\n")) << "no line break reaches the log";
    DeepLinkManager::OnDynamicLink("https://velmora.page.link/x");
    EXPECT_TRUE(log.Contains("Received dynamic link https://velmora.page.link/x"));
    EXPECT_EQ(DeepLinkManager::EscapeForLog("a\"b\\c\x01"), "a%22b%5Cc%01");
}

}  // namespace
