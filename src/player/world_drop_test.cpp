#include "player/world_drop.h"
#include "player/progress.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "player/player_test_support.h"

namespace {

// The box's services as values a test sets, recording the windows and the tutorial's marks.
struct RecordedDropServices final : WorldDropServices {
    bool overUI = false;
    bool editorBlocks = false;
    std::vector<RewardBoxData> shown;
    std::vector<std::function<void()>> closeCallbacks;
    int firstOpened = 0;
    int firstClosed = 0;
    bool IsInputOverUI() override { return overUI; }
    bool FloatingEditPreventTouch() override { return editorBlocks; }
    // Stores the close callback instead of running it, so a test decides when the window closes.
    // Both lists grow together, so index 0 in each belongs to the same window.
    void ShowRewards(const RewardBoxData& reward, std::function<void()> onClose) override {
        shown.push_back(reward);
        closeCallbacks.push_back(std::move(onClose));
    }
    void OnFirstTimeOpenedReward() override { ++firstOpened; }
    void OnFirstTimeRewardPopupClosed() override { ++firstClosed; }
};

class WorldDropTest : public PlayerTest {
protected:
    void SetUp() override {
        LoadNew();
        LogEveryEvent();
        CatBaseData tutorialCat;
        tutorialCat.key = "ashort";
        tutorialCat.favoriteCatItem = "woolBall_00";
        GameData::Instance()->catBaseDatas = {tutorialCat};
        WorldDropServicesPort::Install(services);
    }
    WorldDrop* Drop(int gems) {
        RewardBoxData reward;
        reward.ID = "visit_reward";
        reward.gem = gems;
        reward.churu = 1;
        auto* drop = engine::GameObject::Create("WorldDrop")->AddComponent<WorldDrop>();
        drop->Spawn("ashort", reward);
        Step();
        return drop;
    }
    static void AllowBoxes() {
        Progress::SetTutorialComplete(TutorialProgress::UseFacilityAndReward);
        PlayData::Data()->canOpenRewardBox = true;
    }

    // Must stay declared above the four references: members are initialised in declaration order,
    // and each reference binds into this object.
    std::shared_ptr<RecordedDropServices> services = std::make_shared<RecordedDropServices>();
    std::vector<RewardBoxData>& shown = services->shown;
    std::vector<std::function<void()>>& closeCallbacks = services->closeCallbacks;
    int& firstOpened = services->firstOpened;
    int& firstClosed = services->firstClosed;
};

TEST_F(WorldDropTest, TwoTapsInOneFrameGrantTheBoxOnce) {
    AllowBoxes();
    Wallet::SetGem(0);
    WorldDrop* drop = Drop(5);
    engine::Ref<engine::GameObject> object(drop->gameObject());
    ASSERT_EQ(WorldDrop::currentDrops().size(), 1u);
    // Two fingers on the box in the same frame: both taps arrive before the end-of-frame destruction.
    drop->onClick();
    drop->onClick();
    EXPECT_EQ(Wallet::Gems().Value(), 5);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(WorldDrop::currentDrops().empty());
    Step();
    EXPECT_FALSE(object);
}

TEST_F(WorldDropTest, AfterTheTutorialStepABoxGrantsItsOwnRewardAsACatDrop) {
    AllowBoxes();
    Wallet::SetGem(0);
    WorldDrop* drop = Drop(7);
    EXPECT_EQ(drop->priority, 0);
    drop->onClick();
    EXPECT_EQ(Wallet::Gems().Value(), 7);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].gem, 7);
    EXPECT_FALSE(static_cast<bool>(closeCallbacks[0]));
    EXPECT_TRUE(EventLogHas("CatDrop"));
    EXPECT_EQ(firstOpened, 0);
}

TEST_F(WorldDropTest, TheFirstTutorialBoxGivesTwentyOfTheTutorialCatsFavourite) {
    PlayData::Data()->canOpenRewardBox = true;
    Wallet::SetGem(0);
    WorldDrop* drop = Drop(9);
    drop->onClick();
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    ASSERT_TRUE(Wallet::FindInvenItem("woolBall_00"));
    EXPECT_EQ(Wallet::FindInvenItem("woolBall_00")->value, 20);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(firstOpened, 1);
    ASSERT_TRUE(static_cast<bool>(closeCallbacks[0]));
    closeCallbacks[0]();
    EXPECT_EQ(firstClosed, 1);
    EXPECT_TRUE(EventLogHas("tutorial_firstdrop"));
}

TEST_F(WorldDropTest, TapsAreIgnoredOverTheUIBeforeBoxesMayOpenAndUnderTheFloatingEditor) {
    Wallet::SetGem(0);
    WorldDrop* drop = Drop(3);
    drop->onClick();  // the tutorial has not allowed reward boxes yet
    AllowBoxes();
    bool& overUI = services->overUI;
    bool& editorBlocks = services->editorBlocks;
    overUI = true;
    editorBlocks = false;
    drop->onClick();
    overUI = false;
    editorBlocks = true;
    drop->onClick();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(drop->IsOpened());
    EXPECT_EQ(WorldDrop::currentDrops().size(), 1u);
    editorBlocks = false;
    drop->onClick();
    EXPECT_EQ(Wallet::Gems().Value(), 3);
}

}  // namespace
