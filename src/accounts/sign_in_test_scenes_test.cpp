// The sign-in test scenes of development builds: what their buttons show, and that they keep to
// their own test store.
#include "accounts/sign_in_test_scenes.h"

#include <gtest/gtest.h>

#include "platform/app/development_build.h"
#include "testing/test_support.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <filesystem>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/cloud_account.h"

namespace {

using engine::CloudAccount;

class SignInTestScenesTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        RegisterSignInTestScenes();
        // The player's own account and store, with a save and a gift box in it.
        CloudAccount::Instance().SignInAnonymouslyAsync(
            [this](const engine::CloudSignInResult& r) { playerUid = r.user.UserId; });
        Step();
        ASSERT_TRUE(CloudAccount::Instance().OperatorWrite("users", playerUid,
                                                           {{"save_data", "{}"}, {"gift_data", "[]"}}));
        CloudAccount::Instance().WaitIdle();
        playerStore = engine::testing::FileBytes(CloudAccount::Instance().storePath());
        ASSERT_FALSE(playerStore.empty());
    }
    template <class T>
    T* Open(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        Step(2);
        engine::GameObject* go = engine::GameObject::Find(scene);
        return go ? go->GetComponent<T>() : nullptr;
    }
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            CloudAccount::TestInstance().WaitIdle();
            Step();
        }
    }
    void ExpectPlayerStoreUnchanged() {
        CloudAccount::Instance().WaitIdle();
        EXPECT_EQ(engine::testing::FileBytes(CloudAccount::Instance().storePath()), playerStore);
        EXPECT_EQ(CloudAccount::Instance().CurrentUser()->UserId, playerUid);
    }
    std::string playerUid;
    std::string playerStore;
};

TEST_F(SignInTestScenesTest, AnAnonymousSignInShowsItsLineAndKeepsNoUser) {
    AuthSampleTest* test = Open<AuthSampleTest>("AuthSampleTest");
    ASSERT_TRUE(test);
    auto* gui = test->gameObject()->GetComponent<engine::ImmediateGui>();
    EXPECT_EQ(gui->Shown().size(), 14u) << "twelve buttons and two text areas";
    // Signing out with nobody signed in changes nothing, not even the text.
    test->outputString = "untouched";
    ASSERT_TRUE(gui->Press("로그아웃"));
    Step();
    EXPECT_EQ(test->outputString, "untouched");

    ASSERT_TRUE(gui->Press("익명 로그인"));
    Step();
    Settle();
    const auto signedIn = CloudAccount::TestInstance().CurrentUser();
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(test->outputString, "User signed in successfully:  (" + signedIn->UserId + ")");
    EXPECT_NE(signedIn->UserId, playerUid) << "the test store has users of its own";
    EXPECT_FALSE(test->user);
    const std::string before = test->outputString;
    test->PrintProviders();
    EXPECT_EQ(test->outputString, before) << "no kept user: nothing listed";
    ExpectPlayerStoreUnchanged();
}

TEST_F(SignInTestScenesTest, TheErrorAnalysisFindsTheSignInServicesCode) {
    engine::CloudSignInResult failure;
    failure.IsFaulted = true;
    failure.error = "in use";
    failure.causes = {
        {false, 0, "One or more errors occurred."}, {false, 0, "a network cause"}, {true, 10, "in use"}};
    std::string out;
    EXPECT_EQ(GetSignInTestExceptionType(&failure, out), 10);
    EXPECT_EQ(
        out,
        "\r\n authException : in use\r\n innerException Count : 2\r\n zzz : a network cause\r\n zzz : in use"
        "\r\n ttt2 : a network cause\r\n ttt : CredentialAlreadyInUse");
    std::string none;
    EXPECT_EQ(GetSignInTestExceptionType(nullptr, none), 0);
    EXPECT_EQ(none, "\r\n authException :  null");
}

TEST_F(SignInTestScenesTest, AnEmptyTokenStillTriesTheTokenSignInAndShowsItsError) {
    AuthTest* test = Open<AuthTest>("AuthTest");
    ASSERT_TRUE(test);
    test->AnonyLoginWithToken(test->annoyToken);
    Settle();
    EXPECT_EQ(test->outputString.rfind("SignInAnonymouslyAsync encountered an error: ", 0), 0u)
        << test->outputString;
    EXPECT_FALSE(CloudAccount::TestInstance().CurrentUser());
}

TEST_F(SignInTestScenesTest, TheUserDocumentTestKeepsTheDocumentsOtherFields) {
    AuthTest* test = Open<AuthTest>("AuthTest");
    ASSERT_TRUE(test);
    test->InitFirestore();  // no kept user: it does not start
    test->AnonyLogin();
    Settle();
    ASSERT_TRUE(test->user);
    const std::string uid = test->user->UserId;
    ASSERT_TRUE(
        CloudAccount::TestInstance().OperatorWrite("users", uid, {{"save_data", "s"}, {"gift_data", "g"}}));
    test->FirestoreTest();
    Settle();
    const auto doc = CloudAccount::TestInstance().OperatorRead("users", uid);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->at("save_data"), "s");
    EXPECT_EQ(doc->at("gift_data"), "g");
    EXPECT_EQ(doc->at("userInfo"),
              R"({"Name":"Heheheab","Color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"Resource":3346})");
    test->ShowCurrentUser();
    EXPECT_EQ(test->outputString, uid) << "display name (none) and id without a separator";
    ExpectPlayerStoreUnchanged();
}

TEST_F(SignInTestScenesTest, TheDocumentTestLeavesThePlayersStoreUnchanged) {
    FirebaseTest* test = Open<FirebaseTest>("FirebaseTest");
    ASSERT_TRUE(test);
    Settle();
    ExpectPlayerStoreUnchanged();
    EXPECT_FALSE(CloudAccount::Instance().OperatorRead("users", "info"));

    int raised = 0;
    test->OnPlayerUpdated.Add([&] { ++raised; });
    PlayerDataFirestoreTest same = test->PlayerData();
    test->UpdatePlayer(same);
    EXPECT_EQ(raised, 0);
    same.Color[2] = 0.5f;
    test->UpdatePlayer(same);
    EXPECT_EQ(raised, 1);
    test->SetResource(same.Resource);
    EXPECT_EQ(raised, 1);
    test->SetResource(7);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(test->Resource(), 7);
}

}  // namespace
#endif
