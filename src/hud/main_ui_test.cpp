#include "hud/main_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/touch_block_test_support.h"
#include "foundation/widgets.h"
#include "platform/app/application.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"
#include "world/touch_blocker.h"

namespace {

// The windows the HUD's buttons asked for, in order.
struct RecordedHudWindows final : HudWindows {
    // Grows with every request until a test clears it, so a button that opens its window twice
    // shows up as two entries.
    std::vector<HudWindow> opened;
    void Open(HudWindow window) override { opened.push_back(window); }
};

// The HUD's sources as values a test sets.
struct SetHudSources final : HudSources {
    // The income line asks for 10 seconds of earnings, so 2 per second reads as "+20".
    double earningPerSecond = 2;
    // A fraction, shown as a whole percentage: 0.25 reads as "25 %".
    double catBonus = 0.25;
    bool canTransfer = false;
    bool season = false;
    bool search = false;
    bool invite = false;
    // Three states: empty means not known yet and shows neither the offer nor the coin, false
    // shows the offer, true shows the coin in its place.
    std::optional<bool> goldBuff = false;
    bool marinaIdle = false;
    bool marinaReady = false;
    bool seasonOpen = false;
    // Empty and 0 both count as a locked atelier; the decoration buttons need at least level 1 in
    // these tests.
    std::optional<int> atelier;
    int offlineAsked = 0;

    double GoldEarning(int seconds) override { return seconds * earningPerSecond; }
    double TotalCatGoldBonus() override { return catBonus; }
    bool CanMakeResidentCat() override { return false; }
    bool IsInviteItemCollected() override { return invite; }
    bool CanTransferIsland() override { return canTransfer; }
    bool SeasonEventShowNoti() override { return season; }
    bool IsSeasonEventOpen() override { return seasonOpen; }
    bool ResourceSearchIdleOrFinished() override { return search; }
    std::optional<bool> GoldBuff() override { return goldBuff; }
    bool IsMarinaIdle() override { return marinaIdle; }
    bool IsMarinaVisitReady() override { return marinaReady; }
    // Fixed at false, so when the marina button appears here it is because the marina is idle or a
    // visit is ready.
    bool IsMarinaAdAvailable() override { return false; }
    void UpdateShopButton() override {}
    void UpdateMarinaButton() override {}
    std::optional<int> AtelierLevel() override { return atelier; }
    void TryGetAdditionalOfflineGold() override { ++offlineAsked; }
};

// The HUD over a loaded new save, the popup layers and an event system; every source of the HUD is
// a value the test sets.
class MainUITest : public PopupSceneTest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        HudSourcesPort::Install(sources);
        HudWindowsPort::Install(windows);
        hud = MainUI::Build();
        ASSERT_NE(hud, nullptr);
        hud->Init();
        // The HUD's blocker installed itself; the test records the blocks instead.
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
        Step();
    }
    void CompleteTutorial() { Progress::SetTutorialComplete(TutorialProgress::Complete); }
    // Runs just past the next refresh.
    void NextRefresh() { Seconds(1.05f); }
    bool Dot(int i) const { return hud->notiIcons[i]->notiObject->activeSelf(); }
    float Alpha(int group) const { return hud->UICanvasGroups[group]->alpha(); }

    MainUI* hud = nullptr;
    // Shared with the port, so a value changed here is what the HUD reads next. It must stay
    // declared above the references below, which bind into it as members are initialised in order.
    std::shared_ptr<SetHudSources> sources = std::make_shared<SetHudSources>();
    double& earningPerSecond = sources->earningPerSecond;
    double& catBonus = sources->catBonus;
    bool& canTransfer = sources->canTransfer;
    std::optional<bool>& goldBuff = sources->goldBuff;
    std::optional<int>& atelier = sources->atelier;
    std::shared_ptr<RecordedHudWindows> windows = std::make_shared<RecordedHudWindows>();
    std::vector<HudWindow>& opened = windows->opened;
};

TEST_F(MainUITest, TheCountersFollowGoldAndGems) {
    Wallet::SetGold(1234);
    Wallet::SetGem(56);
    Step();
    EXPECT_EQ(ui->TextOf("GoldText"), Numbers::NumberFormat(1234, false));
    EXPECT_EQ(ui->TextOf("GemText"), "56");
    Wallet::AddGold(1000);
    EXPECT_EQ(ui->TextOf("GoldText"), Numbers::NumberFormat(2234, false));
}

TEST_F(MainUITest, TheIncomeLineShowsAtOnceThenRefreshesOnceASecond) {
    // The first frame already holds the income line, with its unit and the cat bonus.
    EXPECT_EQ(ui->TextOf("IncomeGoldsText"), "+20");
    // The 10 is the same number of seconds the amount was asked for; the two must agree or the
    // line states a wrong rate.
    EXPECT_EQ(ui->TextOf("IncomeGoldsPerSecondText"),
              Locale::Get("facilityUpgradePopup.goldEarning.desc2", 10));
    EXPECT_EQ(ui->TextOf("CatGoldBonusText"), "25 %");
    earningPerSecond = 150;
    // Chosen to need rounding: 12.6 percent must read as 13, not be cut to 12.
    catBonus = 0.126;
    Seconds(0.5f);
    EXPECT_EQ(ui->TextOf("IncomeGoldsText"), "+20") << "no refresh before its second";
    NextRefresh();
    EXPECT_EQ(ui->TextOf("IncomeGoldsText"), "+" + Numbers::NumberFormat(1500, false));
    EXPECT_EQ(ui->TextOf("CatGoldBonusText"), "13 %");
}

TEST_F(MainUITest, TheDotsWaitForTheTutorialThenFollowTheirFeatures) {
    canTransfer = true;
    Wallet::set_GotNewItem(true);
    NextRefresh();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Dot(i)) << i;
    CompleteTutorial();
    bool& season = sources->season;
    bool& search = sources->search;
    bool& invite = sources->invite;
    NextRefresh();
    EXPECT_FALSE(Dot(0));
    EXPECT_FALSE(Dot(1));
    EXPECT_TRUE(Dot(2));
    EXPECT_TRUE(Dot(3));
    EXPECT_FALSE(Dot(4));
    EXPECT_FALSE(Dot(5));
    season = search = invite = true;
    canTransfer = false;
    Wallet::set_GotNewItem(false);
    NextRefresh();
    EXPECT_TRUE(Dot(1));
    EXPECT_FALSE(Dot(2));
    EXPECT_FALSE(Dot(3));
    EXPECT_TRUE(Dot(4));
    EXPECT_TRUE(Dot(5));
}

TEST_F(MainUITest, TheFirstFrameShowsOnlyWhatIsKnown) {
    // Before any refresh second has passed: online, no gold on offer, no boost running.
    EXPECT_FALSE(ui->IsVisible("NoInternet"));
    EXPECT_FALSE(ui->IsVisible("OfflineRewardButton"));
    EXPECT_FALSE(ui->IsVisible("GoldBuffIcon"));
    EXPECT_FALSE(ui->IsVisible("SeasonEventButton")) << "no season event is known";
    EXPECT_TRUE(ui->IsVisible("GoldBuffButton"));
    EXPECT_EQ(ui->TextOf("IncomeGoldsText"), "+" + Numbers::NumberFormat(20, false));
    // Set up again while offline, with gold on offer: the marker at once, the offer not at all.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    PlayData::Data()->additionalRewardGold = 4200;
    // No step follows, so the checks below see what Init itself sets rather than what a later
    // refresh would.
    hud->Init();
    EXPECT_TRUE(hud->noInternetGO->activeSelf());
    EXPECT_FALSE(hud->offlineRewardButton->gameObject()->activeSelf());
}

TEST_F(MainUITest, TheGoldBoostShowsNothingBeforeItsStateIsKnown) {
    // Init has to run again because SetUp already initialised the HUD with the boost known to be
    // off.
    goldBuff = std::nullopt;
    hud->Init();
    Step();
    EXPECT_FALSE(ui->IsVisible("GoldBuffButton")) << "no offer before the boost is known";
    EXPECT_FALSE(ui->IsVisible("GoldBuffIcon")) << "no coin before the boost is known";
    NextRefresh();
    EXPECT_FALSE(ui->IsVisible("GoldBuffButton"));
    EXPECT_FALSE(ui->IsVisible("GoldBuffIcon"));
    goldBuff = false;
    NextRefresh();
    EXPECT_TRUE(ui->IsVisible("GoldBuffButton")) << "the offer once the boost is known to be off";
}

TEST_F(MainUITest, TheStatusButtonsFollowTheirRules) {
    NextRefresh();
    // No gold buff: the offer shows, the running icon does not.
    EXPECT_TRUE(ui->IsVisible("GoldBuffButton"));
    EXPECT_FALSE(ui->IsVisible("GoldBuffIcon"));
    // Nothing waiting at the marina, no atelier, nothing on offer.
    EXPECT_FALSE(ui->IsVisible("MarinaButton"));
    EXPECT_FALSE(ui->IsVisible("ResourceSearchButton"));
    EXPECT_FALSE(ui->IsVisible("OfflineRewardButton"));
    EXPECT_FALSE(ui->IsVisible("NoInternet"));

    goldBuff = true;
    PlayData::Data()->additionalRewardGold = 4200;
    bool& marinaReady = sources->marinaReady;
    // A ready visit is enough without the marina being idle; the window test below covers the
    // opposite case.
    marinaReady = true;
    NextRefresh();
    EXPECT_FALSE(ui->IsVisible("GoldBuffButton"));
    EXPECT_TRUE(ui->IsVisible("GoldBuffIcon"));
    EXPECT_TRUE(ui->IsVisible("MarinaButton"));
    EXPECT_TRUE(ui->IsVisible("OfflineRewardButton"));
    EXPECT_EQ(ui->TextOf("OfflineRewardButton"), Numbers::NumberFormat(4200, false));

    // Offline the reward button hides even with gold waiting, and the marker shows.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    NextRefresh();
    EXPECT_FALSE(ui->IsVisible("OfflineRewardButton"));
    EXPECT_TRUE(ui->IsVisible("NoInternet"));
}

TEST_F(MainUITest, ALockedAtelierKeepsTheDecorationButtonsHidden) {
    PlayData::Data()->canResourceSearch = true;
    PlayData::Data()->canInstallDeco = true;
    struct Case {
        std::optional<int> level;
        bool shown;
    };
    // Both save flags are on throughout the loop, so only the atelier's level decides the result.
    for (const Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}}) {
        atelier = c.level;
        NextRefresh();
        EXPECT_EQ(ui->IsVisible("ResourceSearchButton"), c.shown);
        EXPECT_EQ(ui->IsVisible("EditDecoButton"), c.shown);
    }
    // With the atelier open, each button answers to its own save flag: this one takes away the
    // edit button and leaves the search.
    PlayData::Data()->canInstallDeco = false;
    NextRefresh();
    EXPECT_TRUE(ui->IsVisible("ResourceSearchButton"));
    EXPECT_FALSE(ui->IsVisible("EditDecoButton"));
}

TEST_F(MainUITest, BeforeTheTutorialShowUIHidesTheHUDUnlessForced) {
    // Asking to show the HUD before the tutorial is done hides the lower groups instead; the
    // fourth argument overrides that.
    hud->ShowUI(true, 0);
    Step(2);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);  // the top bar is left alone
    EXPECT_FLOAT_EQ(Alpha(1), 0.0f);
    EXPECT_FALSE(hud->UICanvasGroups[1]->blocksRaycasts);
    hud->ShowUI(true, 0, false, true);
    Step(2);
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);
    EXPECT_TRUE(hud->UICanvasGroups[1]->interactable);

    CompleteTutorial();
    // The third argument brings the top bar into the fade. Input goes off at the start while alpha
    // falls over one second, so halfway it is between 0 and 1, and after 1.1 seconds it is 0.
    hud->ShowUI(false, 1.0f, true);
    Seconds(0.5f);
    EXPECT_GT(Alpha(0), 0.0f);
    EXPECT_LT(Alpha(0), 1.0f);
    EXPECT_FALSE(hud->UICanvasGroups[0]->interactable);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.0f);
    EXPECT_FALSE(ui->IsVisible("QuestButton"));
    // Brings back group 0 alone; the feature row stays faded out.
    hud->ShowTopUI(true, 0);
    Step(2);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(1), 0.0f);
}

TEST_F(MainUITest, TheOverlayTurnsTransparentAndLetsTouchesThroughAtOnce) {
    // The builder stores only the overlay object, so this confirms its CanvasGroup was found
    // before the checks dereference it.
    ASSERT_TRUE(hud->canvasOverlayCanvasGroup);
    hud->ShowCanvasOverlay(false);
    EXPECT_FLOAT_EQ(hud->canvasOverlayCanvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(hud->canvasOverlayCanvasGroup->blocksRaycasts);
    hud->ShowCanvasOverlayCanvasGroup(true);
    EXPECT_FLOAT_EQ(hud->canvasOverlayCanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(hud->canvasOverlayCanvasGroup->interactable);
}

TEST_F(MainUITest, TheSkipButtonRunsEveryActionGivenAndNoneRemovesThem) {
    EXPECT_FALSE(ui->IsVisible("CameraEventSkipButton"));
    hud->ShowCameraEventSkipButton(true);
    int first = 0;
    int second = 0;
    // Setting an action adds to those already there rather than replacing them; passing null is
    // the way to drop them all.
    hud->SetCameraEventSkipButtonEvent([&] { ++first; });
    hud->SetCameraEventSkipButtonEvent([&] { ++second; });
    ASSERT_TRUE(ui->Tap("CameraEventSkipButton"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Each action is followed by a touch block of 10 frames.
    EXPECT_EQ(blocks, (std::vector<int>{10, 10}));
    hud->SetCameraEventSkipButtonEvent(nullptr);
    ui->Step(2);
    ASSERT_TRUE(ui->Tap("CameraEventSkipButton"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(MainUITest, TheButtonsOpenTheirWindows) {
    CompleteTutorial();
    hud->ShowUI(true, 0, true);
    atelier = 1;
    PlayData::Data()->canResourceSearch = true;
    PlayData::Data()->canInstallDeco = true;
    sources->marinaIdle = true;
    sources->seasonOpen = true;
    NextRefresh();
    struct Case {
        const char* button;
        HudWindow window;
    };
    for (const Case c :
         {Case{"QuestButton", HudWindow::Quests}, Case{"CatsButton", HudWindow::Cats},
          Case{"IslandButton", HudWindow::IslandInfo}, Case{"TradeButton", HudWindow::Trade},
          Case{"GiftButton", HudWindow::Gift}, Case{"ShopButton", HudWindow::Shop},
          Case{"MarinaButton", HudWindow::Marina}, Case{"SeasonEventButton", HudWindow::SeasonEvent},
          Case{"ResourceSearchButton", HudWindow::DecoResourceSearch},
          Case{"EditDecoButton", HudWindow::EditMode}, Case{"InventoryButton", HudWindow::Inventory},
          Case{"CostumeBookButton", HudWindow::CostumeBook}}) {
        opened.clear();
        ASSERT_TRUE(ui->Tap(c.button)) << c.button;
        EXPECT_EQ(opened, std::vector<HudWindow>{c.window}) << c.button;
    }
    // None of them blocks touches.
    EXPECT_TRUE(blocks.empty());
}

TEST_F(MainUITest, TheOfflineRewardButtonAsksForTheOffer) {
    // The button calls the sources port directly instead of opening a window, so the count is the
    // only trace of the tap.
    const int& asked = sources->offlineAsked;
    CompleteTutorial();
    hud->ShowUI(true, 0, true);
    PlayData::Data()->additionalRewardGold = 90;
    NextRefresh();
    ASSERT_TRUE(ui->Tap("OfflineRewardButton"));
    EXPECT_EQ(asked, 1);
}

TEST_F(MainUITest, TheHUDsBlockerSwallowsTapsForItsFrames) {
    CompleteTutorial();
    hud->ShowUI(true, 0, true);
    Step(2);
    ASSERT_TRUE(hud->touchBlocker);
    // SetUp put a recorder in place of the shared touch block, so this has to reach the HUD's own
    // blocker.
    hud->PreventTouch(10);
    EXPECT_TRUE(hud->touchBlocker->IsBlocking());
    // Tap succeeds even while blocked, so the empty list is what proves the button never got the
    // touch.
    ASSERT_TRUE(ui->Tap("QuestButton"));
    EXPECT_TRUE(opened.empty());
    // Two frames more than the block of 10, so it has surely run out.
    ui->Step(12);
    EXPECT_FALSE(hud->touchBlocker->IsBlocking());
    ASSERT_TRUE(ui->Tap("QuestButton"));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MainUITest, TheAdminButtonShowsOnlyInDevelopmentBuilds) {
    EXPECT_EQ(hud->adminButton->activeSelf(), engine::Application::isDevelopmentBuild());
    // Flips the runtime flag and initialises again, so both the shown and the hidden state are
    // checked whichever build runs the test.
    engine::Application::Facts().isDevelopmentBuild = !engine::Application::isDevelopmentBuild();
    hud->Init();
    EXPECT_EQ(hud->adminButton->activeSelf(), engine::Application::isDevelopmentBuild());
}

}  // namespace
