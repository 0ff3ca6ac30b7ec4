#include "quests/quest_popup.h"
#include "player/wallet.h"

#include <memory>

#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/widgets.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/saved_cooldowns.h"
#include "quests/quest_manager.h"
#include "quests/quest_ports.h"
#include "quests/quest_test_support.h"
#include "records/quest_status.h"

namespace {

// Keeps the guide last asked for apart from the current one: StartGuide does not change what
// CurrentGuideType returns, so a test can tell a start from a set.
struct GuideRecorder final : QuestGuide {
    GuideType started = GuideType::none;
    GuideType guide = GuideType::none;
    void StartGuide(GuideType g) override { started = g; }
    GuideType CurrentGuideType() const override { return guide; }
    void SetGuideType(GuideType g) override { guide = g; }
};

class QuestPopupTest : public QuestTest {
protected:
    QuestPopupTest() {
        PopupManager::Build();
        // The countdowns read the save's cooldowns, as in the game.
        InstallSavedCooldowns();
        PlayData::Data()->tutorialProgress = 2047;
        NetworkTimeSynchronizer::set_Synced(true);
        manager = engine::GameObject::Create("QuestManager")->AddComponent<QuestManager>();
        guides = std::make_shared<GuideRecorder>();
        QuestGuidePort::Install(guides);
    }
    ~QuestPopupTest() override { QuestGuidePort::Reset(); }

    static SaveData& Save() { return *PlayData::Data(); }
    QuestPopup* Open() {
        QuestPopup* window = QuestPopup::Open();
        // Gives the window frames to run its start and opening before a test reads or presses
        // anything.
        Step(20);
        return window;
    }
    // The day's dailies as the test rows: an ad, a petting and a share quest.
    void UnlockDailies() {
        // Marks the dailies as open, then has the manager make the daily records, the all-clear
        // record and the reset cooldown. The countdown test depends on that last step for time
        // that is still left.
        Save().canShowDailyQuest = true;
        manager->RefreshDailyQuests();
        manager->RefreshDailyAllQuest(true);
        manager->ResetDailyQuestTimer();
    }

    QuestManager* manager = nullptr;
    std::shared_ptr<GuideRecorder> guides;
};

TEST_F(QuestPopupTest, TheWindowShowsTheMainRowAndTheDailiesOnceUnlocked) {
    manager->Init();
    QuestPopup* window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(QuestPopup::Current(), window);
    EXPECT_EQ(QuestPopup::Current(), window);
    EXPECT_EQ(window->titleText->text(), Locale::Get("ui.popup.quest.title"));
    ASSERT_TRUE(window->mainQuestItem);
    EXPECT_EQ(window->mainQuestItem->Data, Save().mainQuest);
    EXPECT_FALSE(window->dailyQuestGroup->activeSelf());
    EXPECT_TRUE(window->notReayYetText->gameObject()->activeSelf());
    window->Close();
    Step(30);
    EXPECT_EQ(QuestPopup::Current(), nullptr);
    EXPECT_FALSE(QuestPopup::IsOpen());

    UnlockDailies();
    window = Open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->dailyQuestGroup->activeSelf());
    EXPECT_FALSE(window->notReayYetText->gameObject()->activeSelf());
    ASSERT_EQ(window->dailyQuestItems.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(window->dailyQuestItems[i]->Data, Save().dailyQuests[i]);
        // Each row drew into its own parts, not into the template's.
        EXPECT_EQ(window->dailyQuestItems[i]->questName->text(),
                  QuestItem::QuestTitle(*Save().dailyQuests[i]));
        EXPECT_TRUE(window->dailyQuestItems[i]->questName->transform()->IsChildOf(
            window->dailyQuestItems[i]->transform()));
        // Each row is named after its quest, whatever place the day's draw gave it.
        EXPECT_EQ(window->dailyQuestItems[i]->gameObject()->name(),
                  QuestItem::DailyRowName(Save().dailyQuests[i]->questId));
    }
    EXPECT_NE(window->dailyQuestItems[0]->gameObject()->name(), window->dailyQuestItems[1]->gameObject()->name());
}

TEST(QuestItemNames, ADailysRowIsNamedAfterItsQuestWithoutACommentSign) {
    EXPECT_EQ(QuestItem::DailyRowName("hairBall"), "DailyQuest_hairBall");
    EXPECT_EQ(QuestItem::DailyRowName("facilityLevelUp#daily"), "DailyQuest_facilityLevelUp_daily");
    EXPECT_EQ(QuestItem::DailyRowName("a/b#c"), "DailyQuest_a_b_c");
}

TEST_F(QuestPopupTest, ClaimingTheMainRowPaysOnceAndShowsTheNextLink) {
    manager->Init();
    Save().mainQuest->UpdateQuest(1);
    QuestPopup* window = Open();
    MainQuestItem* row = window->mainQuestItem.get();
    ASSERT_TRUE(row->getRewardButton->interactable());
    const int gems = Wallet::Gems().Value();
    const std::shared_ptr<QuestStatus> claimed = row->Data;
    row->getRewardButton->Press();
    row->getRewardButton->Press();
    EXPECT_EQ(Wallet::Gems().Value(), gems + 5);
    EXPECT_EQ(claimed->questPhase, QuestPhase::Completed);
    EXPECT_EQ(Save().mainQuest->questId, "main_invite");
    EXPECT_EQ(row->Data, Save().mainQuest);
    EXPECT_FALSE(row->getRewardButton->interactable());
}

TEST_F(QuestPopupTest, TheThirdDailyClaimArmsTheAllClearClaimAtOnce) {
    UnlockDailies();
    for (const auto& q : Save().dailyQuests) q->UpdateQuest(5);
    QuestPopup* window = Open();
    ASSERT_EQ(window->dailyQuestItems.size(), 3u);
    DailyAllQuestItem* allClear = window->dailyAllQuestItem.get();
    EXPECT_FALSE(allClear->getRewardButton->interactable());
    const int gems = Wallet::Gems().Value();
    for (auto& row : window->dailyQuestItems) {
        ASSERT_TRUE(row->getRewardButton->interactable());
        row->getRewardButton->Press();
        EXPECT_TRUE(row->completed->activeSelf());
    }
    EXPECT_EQ(Wallet::Gems().Value(), gems + 15);
    // Armed by the refresh after the third claim, without reopening.
    EXPECT_EQ(Save().dailyAllQuest->questPhase, QuestPhase::WaitForReward);
    ASSERT_TRUE(allClear->getRewardButton->interactable());
    const int beforeAllClear = Wallet::Gems().Value();
    allClear->getRewardButton->Press();
    allClear->getRewardButton->Press();
    EXPECT_EQ(Save().dailyAllQuest->questPhase, QuestPhase::Completed);
    const std::optional<RewardBoxData> box = RewardBoxData::Find("DailyQuestReward_completeAll");
    EXPECT_EQ(Wallet::Gems().Value(), beforeAllClear + (box ? box->gem : 0));
    EXPECT_TRUE(allClear->completed->activeSelf());
}

TEST_F(QuestPopupTest, TitlesProgressAndPictures) {
    // A second row for the same kind of daily has an id with "#2" at its end, and its title must
    // match that of the plain id.
    AddRow(Row(QuestType::daily, "daily_ad#2", GoalType::watchAd, "", 5, "gems5"));
    QuestStatus a("daily_ad");
    QuestStatus b("daily_ad#2");
    EXPECT_EQ(QuestItem::QuestTitle(a), QuestItem::QuestTitle(b));
    AddRow(Row(QuestType::main, "main_cafe", GoalType::facilityUnlock, "cafe", 1, "gems5"));
    // The facility's own name is put into the title, so the expected text is built from two locale
    // entries.
    EXPECT_EQ(QuestItem::QuestTitle(QuestStatus("main_cafe")),
              Locale::Get("quest.title.main_cafe", Locale::Get("facilityName.cafe")));
    struct Case {
        GoalType goal;
        std::string params, key;
    };
    // The same "any" gives a cat picture for an invite but a general one for a level goal, while a
    // named cat gives that cat's picture. An ad quest has no picture, so its key is empty.
    for (const Case& c :
         {Case{GoalType::catInvite, "any", "Cat.any"}, Case{GoalType::catLevelMet, "any", "Etc.catLevelMet"},
          Case{GoalType::catLevelMet, "nabi", "Cat.nabi"},
          Case{GoalType::transferIsland, "velmora02", "Island.velmora02"},
          Case{GoalType::giveChuru, "", "Resource.churu"}, Case{GoalType::watchAd, "", ""}}) {
        // Goal number and params together keep the ids apart; the two catLevelMet cases share the
        // number and differ only in "any" and "nabi".
        const std::string id = "thumb_" + std::to_string(static_cast<int>(c.goal)) + c.params;
        AddRow(Row(QuestType::main, id, c.goal, c.params, 1, "gems5"));
        EXPECT_EQ(MainQuestItem::ThumbnailKey(QuestStatus(id)), c.key) << id;
    }

    // Progress above the goal reads as the goal, with a full bar.
    UnlockDailies();
    // Written straight into the record, so the row itself has to limit what it shows. With a goal
    // of 5 it would read "5/5", not "7/5".
    Save().dailyQuests[0]->questProgress = 7;
    QuestPopup* window = Open();
    QuestItem* row = window->dailyQuestItems[0].get();
    const int goal = Save().dailyQuests[0]->questData->goalCount;
    EXPECT_EQ(row->questProgressText->text(), std::to_string(goal) + "/" + std::to_string(goal));
    EXPECT_FLOAT_EQ(row->questProgressImage->fillAmount(), 1.0f);
}

TEST_F(QuestPopupTest, AGuidedDailysGuideButtonStartsItsGuideAndClosesTheWindow) {
    UnlockDailies();
    QuestPopup* window = Open();
    QuestItem* guided = nullptr;
    for (auto& row : window->dailyQuestItems)
        if (row->Data->IsDailyGuidedQuest()) guided = row.get();
    ASSERT_TRUE(guided);
    ASSERT_TRUE(guided->guideButton->gameObject()->activeSelf());
    guided->guideButton->Press();
    // The expected guide comes from the manager's own mapping, so this checks that the button uses
    // it and not which guide a goal has.
    EXPECT_EQ(guides->started, QuestManager::Goal2Guide(guided->Data->GetGoalType()));
    EXPECT_TRUE(window->tutorialDailyQuestGuideStarted);
    // Read without a step after the press: closing has begun by then but need not be finished.
    EXPECT_TRUE(window->IsClosing());
}

TEST_F(QuestPopupTest, TheResetRowCountsDownOnlyOnceTheDailiesAreOpen) {
    // Before the dailies open nothing is due: no caption, an empty bar.
    QuestPopup* window = Open();
    DailyAllQuestItem* allClear = window->dailyAllQuestItem.get();
    ASSERT_TRUE(allClear && allClear->resetCaption);
    EXPECT_FALSE(allClear->resetCaption->activeSelf());
    EXPECT_FLOAT_EQ(allClear->questProgressImage->fillAmount(), 0.0f);
    EXPECT_EQ(allClear->questProgressText->text(), "");
    window->Close();
    Step(30);
    // Open, with the reset counted down: the caption and a bar as full as the day has gone.
    UnlockDailies();
    window = Open();
    allClear = window->dailyAllQuestItem.get();
    ASSERT_GT(PlayData::LeftCooldown(QuestManager::DailyAllQuestId).TotalMinutes(), 0.0);
    EXPECT_TRUE(allClear->resetCaption->activeSelf());
    const double left = PlayData::LeftCooldown(QuestManager::DailyAllQuestId).TotalMinutes();
    // The bar shows the part of 1440 minutes that has passed: with 720 left it is at 0.5. The
    // tolerance of 0.01 is a little over 14 minutes.
    EXPECT_NEAR(allClear->questProgressImage->fillAmount(), (24 * 60 - left) / (24 * 60), 0.01);
    // The caption stands over its time, as the countdown writes it.
    const std::string shown = allClear->questProgressText->text();
    EXPECT_EQ(shown, CooldownTimer::FormatLeftTime(PlayData::LeftCooldown(QuestManager::DailyAllQuestId).ticks,
                                                   CooldownTimeFormat::Hours));
    EXPECT_NE(shown, "00:00:00");
    // Offline the row falls back to its default, which keeps the bar and the time as the reset
    // stands: no full bar over "00:00:00".
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    // Called directly so that the row takes up the lost connection now; the two steps then let a
    // running countdown write its text before it is read.
    allClear->CheckCooldown();
    Step(2);
    EXPECT_TRUE(allClear->resetCaption->activeSelf());
    EXPECT_NE(allClear->questProgressText->text(), "00:00:00");
    EXPECT_NE(allClear->questProgressText->text(), "");
    EXPECT_LT(allClear->questProgressImage->fillAmount(), 1.0f);
}

}  // namespace
