#include "platform/services/cloud_account.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/log.h"
#include "testing/test_support.h"

namespace engine {
namespace {

class CloudAccountTest : public testing::EngineTest {
protected:
    CloudAccount& cloud() { return CloudAccount::Instance(); }

    std::string SignIn() {
        std::optional<CloudSignInResult> got;
        cloud().SignInAnonymouslyAsync([&](const CloudSignInResult& r) { got = r; });
        EXPECT_FALSE(got) << "answers come through the queue";
        Step();
        EXPECT_TRUE(got && !got->IsFaulted);
        return got ? got->user.UserId : std::string();
    }
    CloudDocumentResult Read(const std::string& id) {
        std::optional<CloudDocumentResult> got;
        cloud().GetDocumentAsync(CloudAccount::kUsers, id, [&](const CloudDocumentResult& r) { got = r; });
        Step();
        EXPECT_TRUE(got);
        return got.value_or(CloudDocumentResult{});
    }
    CloudWriteResult Write(const std::string& id, CloudJson fields, bool update = false, bool merge = false) {
        std::optional<CloudWriteResult> got;
        auto done = [&](const CloudWriteResult& r) { got = r; };
        if (update)
            cloud().UpdateDocumentAsync(CloudAccount::kUsers, id, std::move(fields), done);
        else
            cloud().SetDocumentAsync(CloudAccount::kUsers, id, std::move(fields), done, merge);
        Step();
        EXPECT_TRUE(got);
        return got.value_or(CloudWriteResult{});
    }
};

TEST_F(CloudAccountTest, TheAnonymousUserIsStablePerDataFolderAcrossRuns) {
    const std::string uid = SignIn();
    ASSERT_EQ(uid.size(), 28u);
    EXPECT_EQ(cloud().CurrentUser()->UserId, uid);
    // A new run (a fresh engine) on the same data folder is the same user.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    EXPECT_FALSE(cloud().CurrentUser());
    EXPECT_EQ(SignIn(), uid);
}

TEST_F(CloudAccountTest, AUserReadsAndWritesOnlyTheirOwnDocument) {
    // Nobody signed in: refused.
    EXPECT_EQ(Read("anyone").code, CloudErrorCode::Unauthenticated);
    const std::string uid = SignIn();
    // Missing: not found is no error.
    CloudDocumentResult missing = Read(uid);
    EXPECT_FALSE(missing.IsFaulted);
    EXPECT_FALSE(missing.Exists);

    EXPECT_FALSE(Write(uid, {{"save_data", "{\"gems\":1}"}, {"gift_box", "[]"}}).IsFaulted);
    CloudDocumentResult mine = Read(uid);
    ASSERT_TRUE(mine.Exists);
    EXPECT_EQ(mine.fields["save_data"], "{\"gems\":1}");

    ASSERT_TRUE(cloud().OperatorWrite(CloudAccount::kUsers, "someone-else", {{"save_data", "theirs"}}));
    EXPECT_EQ(Read("someone-else").code, CloudErrorCode::PermissionDenied);
    EXPECT_EQ(Write("someone-else", {{"save_data", "mine"}}).code, CloudErrorCode::PermissionDenied);
    EXPECT_EQ(cloud().OperatorRead(CloudAccount::kUsers, "someone-else")->at("save_data"), "theirs");
}

TEST_F(CloudAccountTest, UpdatesKeepOtherFieldsAndAMissingDocumentCannotBeUpdated) {
    const std::string uid = SignIn();
    EXPECT_EQ(Write(uid, {{"save_data", "a"}}, /*update=*/true).code, CloudErrorCode::NotFound);
    Write(uid, {{"save_data", "a"}, {"gift_box", "gifts"}});
    EXPECT_FALSE(Write(uid, {{"save_data", "b"}}, /*update=*/true).IsFaulted);
    EXPECT_EQ(Read(uid).fields, (CloudJson{{"save_data", "b"}, {"gift_box", "gifts"}}));
    // A plain set replaces the document, a merged set keeps the rest.
    Write(uid, {{"save_data", "c"}}, false, /*merge=*/true);
    EXPECT_EQ(Read(uid).fields["gift_box"], "gifts");
    Write(uid, {{"save_data", "d"}});
    EXPECT_FALSE(Read(uid).fields.contains("gift_box"));
}

TEST_F(CloudAccountTest, InjectedFailuresFailTheNextCallsAndChangeNothing) {
    const std::string uid = SignIn();
    Write(uid, {{"save_data", "kept"}});
    cloud().InjectFailure(CloudErrorCode::Unavailable, 2);
    EXPECT_EQ(Write(uid, {{"save_data", "lost"}}).code, CloudErrorCode::Unavailable);
    EXPECT_EQ(Read(uid).code, CloudErrorCode::Unavailable);
    EXPECT_EQ(Read(uid).fields["save_data"], "kept");
    cloud().InjectFailure(CloudErrorCode::Unavailable);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Read(uid).IsFaulted);
    cloud().InjectFailure(CloudErrorCode::None);
    EXPECT_FALSE(Read(uid).IsFaulted);
}

TEST_F(CloudAccountTest, HeldAnswersWaitUntilReleasedInOrder) {
    const std::string uid = SignIn();
    cloud().HoldAnswers(true);
    std::vector<int> order;
    cloud().GetDocumentAsync(CloudAccount::kUsers, uid,
                             [&](const CloudDocumentResult&) { order.push_back(1); });
    cloud().SetDocumentAsync(CloudAccount::kUsers, uid, {{"save_data", "x"}},
                             [&](const CloudWriteResult&) { order.push_back(2); });
    Step(5);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(cloud().heldAnswers(), 2u);
    cloud().HoldAnswers(false);
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine
