// The poses in the cat's detail window: the slots a level opens and the price a gem slot shows, a
// free slot opened by a tap, a gem slot bought through its confirmation (and refused when the gems
// went meanwhile), and a learned pose played from the list with the quest's goal.
#include "costumes/cat_pose_ui.h"

#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

// The detail window's host as the game has it: the window's refresh shows the poses again.
struct PoseHost final : NullCatWindowHost {
    std::function<void(const std::string&)> onShort;
    void ShowPoseList(Cat& cat) override {
        if (CatInfoPopup* window = CatInfoPopup::Current())
            if (CatPoseUI* poses = CatPoseUI::ShowIn(*window, cat)) {
                poses->notEnoughResourceCallback = onShort;
                poses->UpdateUI();
            }
    }
};

class CatPoseUITest : public CatWindowTest {
protected:
    CatPoseUITest() {
        GameData::Instance()->poseSlots = {{"pose01", "level", 5}, {"pose02", "level", 10}, {"pose04", "gem", 100}};
        QuestEvents::Get().onStartPose.Subscribe([this] { ++posesStarted; });
        auto host = std::make_shared<PoseHost>();
        host->onShort = [this](const std::string& resource) { shortOf.push_back(resource); };
        CatWindowHostPort::Install(host);
    }
    CatPoseUI* Show(int level) {
        cat = LiveCat("ashort");
        cat->data->level = level;
        PlayData::Data()->residentCatDatas.push_back(cat->data);
        window = Open(cat);
        return window ? CatPoseUI::Of(*window) : nullptr;
    }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
    static ConfirmPopup* OpenConfirm() {
        for (ConfirmPopup* popup : FindObjectsOfType<ConfirmPopup>())
            if (!popup->IsClosing()) return popup;
        return nullptr;
    }
    Cat* cat = nullptr;
    CatInfoPopup* window = nullptr;
    std::vector<std::string> shortOf;
    int posesStarted = 0;
};

TEST_F(CatPoseUITest, ALevelSlotShowsItsLevelBelowItAndOpensForFreeAtIt) {
    CatPoseUI* poses = Show(9);
    ASSERT_NE(poses, nullptr);
    ASSERT_EQ(poses->poses.size(), 3u);
    PoseItem* five = poses->poses[0].get();
    PoseItem* ten = poses->poses[1].get();
    PoseItem* gems = poses->poses[2].get();
    EXPECT_TRUE(Shown(five->addPose));
    EXPECT_TRUE(Shown(ten->levelLock));
    EXPECT_EQ(ten->levelText->text(), "Lv.10");
    EXPECT_TRUE(Shown(gems->resourceLock));
    EXPECT_EQ(gems->resourceText->text(), "100");
    ten->OnClickButton();
    EXPECT_TRUE(cat->data->poseDatas.empty()) << "a locked slot ignores taps";
    EXPECT_TRUE(poses->poseRows.empty());
    EXPECT_TRUE(Shown(poses->noPoseText));
    cat->data->level = 10;
    poses->UpdateUI();
    ten = poses->poses[1].get();
    EXPECT_TRUE(Shown(ten->addPose));
    ten->OnClickButton();
    Step(2);
    ASSERT_EQ(cat->data->poseDatas.size(), 1u);
    EXPECT_EQ(cat->data->poseDatas[0].poseSlotInfo.key, "pose02");
    poses = CatPoseUI::Of(*window);
    ASSERT_EQ(poses->poseRows.size(), 1u) << "the window rebuilt its poses";
    EXPECT_TRUE(Shown(poses->poses[1]->pose));
    EXPECT_EQ(poses->FirstPoseSlot(), poses->poses[0]->transform());
}

TEST_F(CatPoseUITest, AGemSlotAsksFirstTakesExactlyItsPriceAndIsRefusedWhenTheGemsWent) {
    CatPoseUI* poses = Show(1);
    Wallet::SetGem(99);
    poses->poses[2]->OnClickButton();
    EXPECT_EQ(shortOf, std::vector<std::string>{"gem"});
    EXPECT_EQ(OpenConfirm(), nullptr) << "no window with too few gems";
    Wallet::SetGem(250);
    poses->poses[2]->OnClickButton();
    ConfirmPopup* confirm = OpenConfirm();
    ASSERT_NE(confirm, nullptr);
    confirm->cancelButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(Wallet::Gems().Value(), 250);
    EXPECT_TRUE(cat->data->poseDatas.empty());
    CatPoseUI::Of(*window)->poses[2]->OnClickButton();
    confirm = OpenConfirm();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(Wallet::Gems().Value(), 150);
    EXPECT_EQ(cat->data->poseDatas.size(), 1u);
    // A second cat's slot: the gems are spent elsewhere while its confirmation is open.
    cat->data->poseDatas.clear();
    CatPoseUI::Of(*window)->UpdateUI();
    CatPoseUI::Of(*window)->poses[2]->OnClickButton();
    confirm = OpenConfirm();
    ASSERT_NE(confirm, nullptr);
    Wallet::SetGem(40);
    confirm->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(Wallet::Gems().Value(), 40);
    EXPECT_TRUE(cat->data->poseDatas.empty());
    EXPECT_EQ(shortOf.size(), 2u);
}

TEST_F(CatPoseUITest, ALearnedPoseFromTheListIsPlayedAndCountsForTheQuests) {
    CatPoseUI* poses = Show(12);
    cat->data->poseDatas.emplace_back(PoseSlotInfo{"pose01", "level", 5}, CatAnimState::sit_pose_hello);
    cat->data->poseDatas.emplace_back(PoseSlotInfo{"gone", "level", 1}, CatAnimState::sit_pose_wink);
    poses->UpdateUI();
    ASSERT_EQ(poses->poseRows.size(), 2u) << "a pose whose slot left the table is still listed";
    EXPECT_EQ(poses->shownPoses, (std::vector<CatAnimState>{CatAnimState::sit_pose_hello, CatAnimState::sit_pose_wink}));
    EXPECT_TRUE(Shown(poses->poses[0]->pose));
    poses->poseRows[0]->onClick.Invoke();
    Step(2);
    CatInteraction* interaction = Petting(cat);
    ASSERT_NE(interaction, nullptr);
    EXPECT_TRUE(interaction->PoseRoutine().IsRunning());
    EXPECT_EQ(interaction->interActionState, CatInteraction::InteractionState::pose);
    EXPECT_EQ(posesStarted, 1);
}

}  // namespace
