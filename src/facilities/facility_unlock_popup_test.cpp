#include "facilities/facility_unlock_popup.h"
#include "player/progress.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "facilities/facility_window_test_support.h"
#include "facilities/facility_window_names.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "world/world_ports.h"
#include "player/wallet.h"

using namespace engine;

namespace {

using FacilityUnlockCountdown = engine::testing::ShippedContentTest;

// The expected texts come from the same locale lookups as the window's, so the string table and
// the language must be set before the cases are built.
TEST_F(FacilityUnlockCountdown, TwoDaysOrMoreShowTheRoundedDaysAndHideTheGroup) {
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    Locale::SetLocale(SystemLanguage::English);
    const double day = 86400;
    // The cases sit on the edges. At exactly 2 days the group is already hidden, and 2.5 days
    // reads as 3. One second less than 2 days is 172799 seconds, which splits into 1 day, 23
    // hours, 59 minutes and 59 seconds. A fraction of a second is dropped, so 61.9 gives 1 minute
    // 1 second, and a negative time reads as zero.
    struct Case {
        double seconds;
        bool shown;
        std::string text;
    } cases[] = {
        {2 * day, false, "2" + Locale::Get("ui.popup.unlockfacility.days")},
        {2.5 * day, false, "3" + Locale::Get("ui.popup.unlockfacility.days")},
        {2 * day - 1, true, Locale::Get("ui.left_time_overday", 1, 23, 59, 59)},
        {61.9, true, Locale::Get("ui.left_time_overday", 0, 0, 1, 1)},
        {0, true, Locale::Get("ui.left_time_overday", 0, 0, 0, 0)},
        {-500, true, Locale::Get("ui.left_time_overday", 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value makes the case fail if LeftTimeText
        // leaves the flag unwritten.
        bool shown = !c.shown;
        EXPECT_EQ(FacilityUnlockPopup::LeftTimeText(c.seconds, &shown), c.text) << c.seconds;
        EXPECT_EQ(shown, c.shown) << c.seconds;
    }
}

class FacilityUnlockPopupTest : public FacilityWindowTest {
protected:
    void SetUp() override {
        FacilityWindowTest::SetUp();
        // The size is asserted before the keys are indexed, since the island below needs both of
        // them. Their order matters too: the sign test expects keys[0] to be offered before
        // keys[1].
        keys = OrdinaryKeys(2);
        ASSERT_EQ(keys.size(), 2u);
        BuildIsland({keys[0], keys[1], "tubelent", "atelier"});
        SuggestionShopPort::Install(shop);
    }
    double UnlockCost(const std::string& key) const { return FacilityBaseData::Find(key)->unlockCost; }
    // Searches afresh on each call, so a null result is how a test sees that the window has gone.
    FacilityUnlockPopup* Window() const { return FindObjectOfType<FacilityUnlockPopup>(); }
    // Opens the window directly, without the sign, and steps 0.3 seconds before handing it over. A
    // window closed later needs a new call, because the old pointer belongs to the closed one.
    FacilityUnlockPopup* OpenFor(const std::string& key) {
        FacilityUnlockPopup* w = FacilityUnlockPopup::Open(Find(key));
        Seconds(0.3f);
        return w;
    }
    // The assertion leaves only this helper when the tap finds nothing; the calling test records
    // the failure and goes on. The stepped time lets the close and the offer that follows it
    // finish before the test counts calls.
    void CloseWindow() {
        ASSERT_TRUE(ui->Tap(facility_window_names::kUnlockClose));
        Seconds(0.4f);
        ui->Step(12);
    }

    // The shop's offers as a test sets them, recording what was offered and opened.
    struct RecordedShop final : SuggestionShop {
        std::set<std::string> limitReached;
        // Starting an offer and opening its window are recorded apart, so a test can tell whether
        // both happened.
        std::vector<std::string> registered;
        std::vector<std::string> opened;
        bool IsShopProductLimitReached(const std::string& id) override { return limitReached.count(id) > 0; }
        void AddSuggestionShopItem(const std::string& id) override { registered.push_back(id); }
        void OpenSuggestionPopup(const std::string& id) override { opened.push_back(id); }
    };

    std::vector<std::string> keys;
    std::shared_ptr<RecordedShop> shop = std::make_shared<RecordedShop>();
    // These references are bound to the shop's own containers, so they must stay declared after
    // it: members are initialised in declaration order. Inserting into limitReached therefore
    // changes what the installed shop answers.
    std::set<std::string>& limitReached = shop->limitReached;
    std::vector<std::string>& registered = shop->registered;
    std::vector<std::string>& opened = shop->opened;
};

TEST_F(FacilityUnlockPopupTest, TheSignStandsOverTheNextFacilityAndATapBuildsItThroughTheWindow) {
    Wallet::SetGold(UnlockCost(keys[0]) + 5);
    facilities->ShowNextUnlockableFacility();
    Step();
    UnlockFacilityUI* sign = UnlockFacilityUI::Instance();
    ASSERT_TRUE(sign->IsShown());
    EXPECT_EQ(sign->facility.get(), Find(keys[0]));
    EXPECT_EQ(sign->costText->text(), Numbers::NumberFormat(UnlockCost(keys[0])));
    ASSERT_TRUE(ui->Tap("UnlockFacilityUI/Sign/Plate"));
    Seconds(0.3f);
    FacilityUnlockPopup* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(manager->CurrentFacilityUnlockPopup.get(), w);
    EXPECT_EQ(w->titleText->text(), Locale::Get("ui.popup.unlockfacility.title"));
    EXPECT_EQ(w->facilityNameText->text(), Locale::Get("facilityName." + keys[0]));
    EXPECT_EQ(w->messageText->text(), Locale::Get("facilityName." + keys[0] + ".desc"));
    EXPECT_EQ(w->unlockButton->costText->text(), Numbers::NumberFormat(UnlockCost(keys[0])));
    // Gold already covers the price: no time to wait is shown, and the button is on.
    EXPECT_FALSE(w->leftTimeRoot->activeSelf());
    EXPECT_TRUE(w->unlockButton->IsButtonEnabled());
    EXPECT_FALSE(w->requestQuestComplete->activeSelf());
    ui->Step(12);
    ASSERT_TRUE(ui->Tap(facility_window_names::kUnlockBuild));
    Seconds(0.4f);
    EXPECT_EQ(Find(keys[0])->data->level, 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 5);
    EXPECT_EQ(Window(), nullptr);
    // The sign moved on to the next facility in table order.
    EXPECT_TRUE(sign->IsShown());
    EXPECT_EQ(sign->facility.get(), Find(keys[1]));
}

TEST_F(FacilityUnlockPopupTest, ShortOfGoldTheCountdownRunsAtOneGoldASecondAndTheButtonIsOff) {
    const double cost = UnlockCost(keys[0]);
    ASSERT_GT(cost, 100);
    Wallet::SetGold(cost - 100);
    FacilityUnlockPopup* w = OpenFor(keys[0]);
    // Nothing earns yet: 100 gold at 1 gold a second.
    EXPECT_EQ(w->leftTimeText->text(), Locale::Get("ui.left_time_overday", 0, 0, 1, 40));
    EXPECT_EQ(w->leftTimeTitleText->text(), Locale::Get("ui.popup.unlockfacility.remaining_time") + ": ");
    EXPECT_TRUE(w->leftTimeRoot->activeSelf());
    EXPECT_FALSE(w->unlockButton->IsButtonEnabled());
    // A click that still reaches the unlock is refused and the window stays.
    w->unlockButton->button->onClick.Invoke();
    EXPECT_EQ(Find(keys[0])->data->level, 0);
    // The countdown steps once a second and follows the gold.
    Wallet::AddGold(40);
    Seconds(1.1f);
    EXPECT_EQ(w->leftTimeText->text(), Locale::Get("ui.left_time_overday", 0, 0, 1, 0));
    Wallet::AddGold(60);
    Seconds(1.1f);
    EXPECT_TRUE(w->unlockButton->IsButtonEnabled());
}

TEST_F(FacilityUnlockPopupTest, TheAtelierWaitsForItsQuest) {
    FacilityUnlockPopup* w = OpenFor("atelier");
    // The quest notice and the build button trade places: while the quest is open the button is
    // hidden, not just disabled.
    EXPECT_TRUE(w->requestQuestComplete->activeSelf());
    EXPECT_FALSE(w->unlockButton->gameObject()->activeSelf());
    CloseWindow();
    struct AtelierQuestDone final : QuestBoard {
        void Init() override {}
        bool IsQuestCompleted(const std::string& id) override {
            // Answers yes for the atelier's quest alone, so the window passes only if it asks for
            // that very id.
            return id == FacilityUnlockPopup::AtelierQuestId;
        }
    };
    QuestBoardPort::Install(std::make_shared<AtelierQuestDone>());
    w = OpenFor("atelier");
    EXPECT_FALSE(w->requestQuestComplete->activeSelf());
    EXPECT_TRUE(w->unlockButton->gameObject()->activeSelf());
    // Other facilities never wait.
    CloseWindow();
    // With the finished quest taken away again, the ordinary facility's window must still show no
    // notice, which proves that the gate depends on the facility.
    QuestBoardPort::Reset();
    EXPECT_FALSE(OpenFor(keys[0])->requestQuestComplete->activeSelf());
}

TEST_F(FacilityUnlockPopupTest, WithoutTheQuestManagerTheSavesMainQuestChainDecides) {
    // A chain of three main quests with the atelier's in the middle.
    auto& chain = GameData::Instance()->mainQuests;
    chain.clear();
    for (const std::string& id :
         {std::string("buildFacility"), FacilityUnlockPopup::AtelierQuestId, std::string("inviteCat")}) {
        QuestData q;
        q.id = id;
        q.questType = QuestType::main;
        chain.push_back(q);
    }
    const auto at = chain.begin() + 1;
    PlayData::Data()->mainQuest = std::make_shared<QuestStatus>(at->id);
    EXPECT_FALSE(FacilityUnlockPopup::IsQuestCompleted(at->id));  // the current one is not done
    PlayData::Data()->mainQuest = std::make_shared<QuestStatus>((at + 1)->id);
    EXPECT_TRUE(FacilityUnlockPopup::IsQuestCompleted(at->id));
    Progress::ResetTutorial();
    EXPECT_FALSE(FacilityUnlockPopup::IsQuestCompleted(at->id));
}

TEST_F(FacilityUnlockPopupTest, ClosingTheTubelentWindowOffersItsProductOncePerCloseUntilTheLimit) {
    OpenFor("tubelent");
    CloseWindow();
    EXPECT_EQ(registered, std::vector<std::string>{"suggestion_tubelent"});
    EXPECT_EQ(opened, std::vector<std::string>{"suggestion_tubelent"});
    OpenFor("tubelent");
    CloseWindow();
    EXPECT_EQ(opened.size(), 2u);
    // From here the count must stay at 2: a product at its limit is neither registered nor opened.
    limitReached.insert("suggestion_tubelent");
    OpenFor("tubelent");
    CloseWindow();
    EXPECT_EQ(opened.size(), 2u);
    // Other facilities offer nothing.
    OpenFor(keys[0]);
    CloseWindow();
    EXPECT_EQ(registered.size(), 2u);
}

// Fault: an offer whose product the shop table lacks was looked up and used without a check. The
// close now skips the offer and says so.
TEST_F(FacilityUnlockPopupTest, AnOfferWithoutItsProductRowIsSkipped) {
    auto& products = GameData::Instance()->shopProducts;
    // Only the product row goes; the facility keeps its suggestion id, so the close still tries to
    // make the offer.
    std::erase_if(products, [](const ShopProductData& p) { return p.ID == "suggestion_tubelent"; });
    LogCapture log;
    OpenFor("tubelent");
    CloseWindow();
    EXPECT_TRUE(registered.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "no shop product suggestion_tubelent"), 1);
    // The skipped offer must not keep the window itself from closing.
    EXPECT_FALSE(ui->IsVisible("FacilityUnlockPopup(Clone)"));
}

}  // namespace
