// The gift box played on the main scene over the cloud stand-in: the operators put gifts into the
// player's cloud document (the operators' path, not the client's), the HUD's gift button shows its
// dot, the gift window lists them, and a claim grants each gift once: a gift the operators add
// meanwhile stays, and two clients claiming one gift at the same moment grant it once.
#include <gtest/gtest.h>

#include <memory>

#include "accounts/authentication_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/services/cloud_account.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/wallet.h"
#include "quests/gift_manager.h"
#include "quests/gift_popup.h"
#include "testing/ui_driver.h"

using engine::DateTime;
using engine::testing::UIDriver;

namespace {

const DateTime kNow = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);

const GiftData kWelcome{"Welcome gift from the harbour", "100", "", "", "", ""};
const GiftData kBasket{"A spring basket for your cats", "25", "", "churu#2", "", "2099-12-31 23:59:59"};

class GiftPlayTest : public MainSceneTest {
protected:
    bool Start(const std::vector<GiftData>& gifts) {
        engine::Screen::SetResolution(1080, 1920);
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        engine::DeviceClock::SetUtcNow(kNow);
        StoreSave(Veteran({"ashort", "butter"}));
        AuthenticationManager* account = AuthenticationManager::Instance();
        account->Init();
        Step(3);
        uid = account->UserId();
        if (uid.empty()) return false;
        Operator(gifts);
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance()->SetOnlineTime(kNow);
        NetworkTimeSynchronizer::set_Synced(true);
        if (!LoadMainScene(2)) return false;
        ui = std::make_unique<UIDriver>(*engine_);
        return GiftManager::HasInstance();
    }
    // The operators' tool: the document's gift box replaced, the rest of the document kept.
    void Operator(const std::vector<GiftData>& gifts) {
        auto& cloud = engine::CloudAccount::Instance();
        engine::CloudJson doc =
            cloud.OperatorRead(engine::CloudAccount::kUsers, uid).value_or(engine::CloudJson::object());
        GiftBoxData box;
        box.gifts = gifts;
        doc["gift_data"] = box.ToJson();
        ASSERT_TRUE(cloud.OperatorWrite(engine::CloudAccount::kUsers, uid, doc));
    }
    std::vector<GiftData> Stored() {
        auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
        if (!doc || !doc->contains("gift_data")) return {};
        auto box = GiftBoxData::FromJson((*doc)["gift_data"].get<std::string>());
        return box ? box->gifts : std::vector<GiftData>{};
    }
    static bool DotShown() {
        GiftManager* gifts = GiftManager::Instance();
        return gifts->giftNotiIcon && gifts->giftNotiIcon->notiObject &&
               gifts->giftNotiIcon->notiObject->activeSelf();
    }
    GiftPopup* OpenFromTheHud() {
        EXPECT_TRUE(ui->Tap("GiftButton"));
        Step(30);
        auto windows = engine::FindObjectsOfType<GiftPopup>();
        return windows.empty() ? nullptr : windows.front();
    }
    void CloseRewardWindows() {
        for (int i = 0; i < 10 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
            PopupManager::Instance()->CurrentRewardPopup->Close();
            Step(40);
        }
    }

    std::string uid;
    std::unique_ptr<UIDriver> ui;
};

TEST_F(GiftPlayTest, AnOperatorsGiftShowsTheDotAndIsClaimedOnceWhileAGiftAddedMeanwhileStays) {
    ASSERT_TRUE(Start({kWelcome}));
    EXPECT_TRUE(DotShown()) << "the opening session read the box";
    EXPECT_EQ(GiftManager::Instance()->Count(), 1);

    GiftPopup* window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->RowCount(), 1);
    EXPECT_FALSE(window->noListLabel->activeSelf());

    // The operators add a second gift while the window shows the first.
    Operator({kWelcome, kBasket});
    const int gems = Wallet::Gems().Value();
    const int churu = Wallet::ChuruData()->value;
    EXPECT_TRUE(ui->Tap("GiftItem/button"));
    Step(10);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 100);
    EXPECT_EQ(Wallet::ChuruData()->value, churu) << "only the claimed gift is granted";
    EXPECT_EQ(Stored(), std::vector<GiftData>{kBasket}) << "the gift added meanwhile stays in the document";
    // The window lists what the document holds now.
    EXPECT_EQ(window->RowCount(), 1);
    EXPECT_EQ(GiftManager::Instance()->giftBox.gifts, std::vector<GiftData>{kBasket});
    CloseRewardWindows();

    // A refresh that read the document before the claim's write cannot bring the gift back.
    GiftManager::Instance()->RefreshGift({});
    Step(5);
    EXPECT_EQ(GiftManager::Instance()->giftBox.gifts, std::vector<GiftData>{kBasket});
    EXPECT_EQ(Wallet::Gems().Value(), gems + 100);
    window->Close();
    Step(30);
    EXPECT_TRUE(DotShown()) << "one gift still waits";
}

// Two clients of one account (two devices sharing one store) claim the same gift in the same frame: one
// write goes through, the other finds the document changed, reads again, finds the gift gone and
// grants nothing.
TEST_F(GiftPlayTest, TwoClientsClaimingOneGiftAtOnceGrantItOnce) {
    ASSERT_TRUE(Start({kWelcome, kBasket}));
    GiftManager* first = GiftManager::Instance();
    auto second = std::make_shared<GiftClient>();
    second->RefreshGift({});
    Step(5);
    ASSERT_EQ(second->Count(), 2);
    const int gems = Wallet::Gems().Value();
    engine::LogCapture log;
    std::optional<bool> a, b;
    first->GetGift(kWelcome, [&](bool ok) { a = ok; });
    second->GetGift(kWelcome, [&](bool ok) { b = ok; });
    for (int i = 0; i < 30 && !(a && b); ++i) Step();
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b) << "exactly one of the two claims granted";
    EXPECT_EQ(Wallet::Gems().Value(), gems + 100);
    EXPECT_EQ(Stored(), std::vector<GiftData>{kBasket});
    EXPECT_GE(
        log.Count(engine::LogLevel::Warning, "GetGift: the gift box changed meanwhile; reading it again"), 1);
    EXPECT_EQ(first->giftBox.gifts, std::vector<GiftData>{kBasket});
    EXPECT_EQ(second->giftBox.gifts, std::vector<GiftData>{kBasket});
}

// The operators' tool removed the gift (another device claimed it) after the window listed it.
TEST_F(GiftPlayTest, AGiftGoneFromTheDocumentIsNotGrantedAndTheWindowCatchesUp) {
    ASSERT_TRUE(Start({kWelcome}));
    GiftPopup* window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->RowCount(), 1);
    Operator({});
    const int gems = Wallet::Gems().Value();
    EXPECT_TRUE(ui->Tap("GiftItem/button"));
    Step(10);
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(window->RowCount(), 0);
    EXPECT_TRUE(window->noListLabel->activeSelf());
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
}

TEST_F(GiftPlayTest, AFailedWritePutsTheGiftBackAndItCanBeClaimedLater) {
    ASSERT_TRUE(Start({kWelcome}));
    GiftPopup* window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    const int gems = Wallet::Gems().Value();
    // The read goes through; the write after it fails.
    auto& cloud = engine::CloudAccount::Instance();
    std::optional<bool> done;
    GiftManager::Instance()->GetGift(kWelcome, [&](bool ok) { done = ok; });
    // The claim's read is asked already: the next call, its write, fails.
    cloud.InjectFailure(engine::CloudErrorCode::Unavailable, 1);
    for (int i = 0; i < 10 && !done; ++i) Step();
    ASSERT_TRUE(done);
    EXPECT_FALSE(*done);
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(GiftManager::Instance()->giftBox.gifts, std::vector<GiftData>{kWelcome});
    EXPECT_EQ(Stored(), std::vector<GiftData>{kWelcome});
    PopupManager::Instance()->HideWaitingPopup();
    done.reset();
    GiftManager::Instance()->GetGift(kWelcome, [&](bool ok) { done = ok; });
    for (int i = 0; i < 10 && !done; ++i) Step();
    EXPECT_EQ(done, true);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 100);
}

TEST_F(GiftPlayTest, ReceiveAllGrantsEveryGiftButTheExpiredOneAndEmptiesTheBox) {
    const GiftData expired{"Last winter's gift", "999", "", "", "", "2021-10-31 00:00:02"};
    ASSERT_TRUE(Start({kWelcome, expired, kBasket}));
    GiftPopup* window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->RowCount(), 3);
    const int gems = Wallet::Gems().Value();
    const int churu = Wallet::ChuruData()->value;
    EXPECT_TRUE(ui->Tap("receiveAllButton"));
    Step(10);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 125);
    EXPECT_EQ(Wallet::ChuruData()->value, churu + 2);
    EXPECT_TRUE(Stored().empty()) << "the expired gift is taken out with the others";
    EXPECT_EQ(window->RowCount(), 0);
}

// Nobody signed in: the window refuses on its first frame, and a claim answers at once instead of
// leaving the waiting window up.
TEST_F(GiftPlayTest, WithoutASignedInUserTheWindowRefusesAndAClaimAnswersFalse) {
    ASSERT_TRUE(Start({kWelcome}));
    AuthenticationManager::Instance()->SignOut();
    engine::CloudAccount::Instance().SignOut();
    GiftPopup* window = OpenFromTheHud();
    EXPECT_EQ(window, nullptr) << "closed on its first frame";
    std::optional<bool> done;
    GiftManager::Instance()->GetGift(kWelcome, [&](bool ok) { done = ok; });
    for (int i = 0; i < 10 && !done; ++i) Step();
    EXPECT_EQ(done, false);
}

// A document written before the gift box had its present name keeps it under "gift_box": the first
// read moves it, once, and keeps the save beside it.
TEST_F(GiftPlayTest, AnOldDocumentsGiftBoxIsMovedOnceToItsNewName) {
    ASSERT_TRUE(Start({}));
    auto& cloud = engine::CloudAccount::Instance();
    engine::CloudJson doc = *cloud.OperatorRead(engine::CloudAccount::kUsers, uid);
    doc.erase("gift_data");
    GiftBoxData box;
    box.gifts = {kWelcome};
    doc["gift_box"] = box.ToJson();
    ASSERT_TRUE(cloud.OperatorWrite(engine::CloudAccount::kUsers, uid, doc));
    const bool hadSave = doc.contains("save_data");
    GiftManager::Instance()->RefreshGift({});
    Step(5);
    EXPECT_EQ(GiftManager::Instance()->giftBox.gifts, std::vector<GiftData>{kWelcome});
    const engine::CloudJson moved = *cloud.OperatorRead(engine::CloudAccount::kUsers, uid);
    EXPECT_FALSE(moved.contains("gift_box"));
    EXPECT_EQ(moved.contains("save_data"), hadSave);
    EXPECT_EQ(Stored(), std::vector<GiftData>{kWelcome});
    const int64_t version = cloud.OperatorVersion(engine::CloudAccount::kUsers, uid);
    GiftManager::Instance()->RefreshGift({});
    Step(5);
    EXPECT_EQ(cloud.OperatorVersion(engine::CloudAccount::kUsers, uid), version) << "moved once";
}

}  // namespace
