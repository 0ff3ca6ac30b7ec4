// The console's commands that act on the running island: the gift box of the first cat, the
// runtime inspectors, the invitation while a cat uses a facility, every costume, and the poses.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "costumes/costume_data.h"
#include "facilities/facility.h"
#include "devtools/admin.h"
#include "devtools/admin_popup.h"
#include "devtools/pose_reroll_port.h"
#include "game/main_scene_test_support.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_data.h"
#include "player/world_drop.h"

namespace {

class AdminCommandsTest : public MainSceneTest {
protected:
    void SetUp() override {
        engine::Application::Facts().isDevelopmentBuild = true;
        // The second island, where our tables put the tube tent.
        SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot", "tubelent"}, {"ashort", "butter"}, 1e6);
        save.currentIslandIndex = 1;
        StoreSave(save);
        ASSERT_TRUE(LoadMainScene(2));
    }
};

TEST_F(AdminCommandsTest, TheDummyGiftBoxLiesAtTheCentreWithTheFirstDropsBoxOfTheFirstCat) {
    const size_t drops = WorldDrop::currentDrops().size();
    ASSERT_TRUE(Admin::CreateDummyRewardBox());
    ASSERT_EQ(WorldDrop::currentDrops().size(), drops + 1);
    WorldDrop* box = WorldDrop::currentDrops().back().get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->catKey, Admin::Cats().front()->data->key);
    ASSERT_TRUE(box->rewardBox);
    EXPECT_EQ(box->rewardBox->ID, "tutorial_reward");
    engine::Transform* root = box->transform()->root();
    EXPECT_EQ(root->position(), glm::vec3(0, 2, 0));
    const float turn = root->eulerAngles().y;
    EXPECT_FLOAT_EQ(turn, std::round(turn));
    // Without a cat on the island there is nobody to drop it.
    for (Cat* cat : Admin::Cats()) engine::DestroyImmediate(cat->gameObject());
    CatManager::Instance()->cats.clear();
    EXPECT_FALSE(Admin::CreateDummyRewardBox());
    EXPECT_EQ(WorldDrop::currentDrops().size(), drops + 1);
}

TEST_F(AdminCommandsTest, TheRuntimeInspectorsStartHiddenAndTheToggleFlipsThem) {
    Admin* admin = Admin::Instance();
    ASSERT_EQ(admin->runtimeHierarchyGO.size(), 2u);
    for (const auto& go : admin->runtimeHierarchyGO) {
        ASSERT_TRUE(go);
        EXPECT_FALSE(go->activeSelf());
    }
    admin->ToogleInspectors();
    Step(40);
    for (const auto& go : admin->runtimeHierarchyGO) EXPECT_TRUE(go->activeInHierarchy());
    const std::string hierarchy = admin->runtimeHierarchyGO[0]->GetComponentInChildren<engine::Text>()->text();
    EXPECT_NE(hierarchy.find("Hierarchy: main"), std::string::npos) << hierarchy;
    EXPECT_NE(hierarchy.find("[x] FacilityManager"), std::string::npos) << hierarchy;
    const std::string inspector = admin->runtimeHierarchyGO[1]->GetComponentInChildren<engine::Text>()->text();
    EXPECT_NE(inspector.find("residents 2"), std::string::npos) << inspector;
    admin->ToogleInspectors();
    for (const auto& go : admin->runtimeHierarchyGO) EXPECT_FALSE(go->activeSelf());
    // A new start makes them again for its own scene, hidden.
    admin->ToogleInspectors();
    engine::SceneManager::LoadScene("main");
    Step(3);
    ASSERT_EQ(admin->runtimeHierarchyGO.size(), 2u);
    for (const auto& go : admin->runtimeHierarchyGO) {
        ASSERT_TRUE(go);
        EXPECT_FALSE(go->activeSelf());
    }
}

TEST_F(AdminCommandsTest, TheInvitationTestSendsTheFirstResidentToTheTubeTentAndInvitesItFifteenSecondsLater) {
    Cat* first = nullptr;
    for (Cat* cat : Admin::Cats())
        if (cat->data->type == CatType::resident) {
            first = cat;
            break;
        }
    ASSERT_NE(first, nullptr);
    engine::LogCapture logs;
    Admin::Instance()->TestInviteDuringFacility();
    Step(2);
    ASSERT_TRUE(first->ai->targetFacility);
    EXPECT_EQ(first->ai->targetFacility->key(), "tubelent");
    Seconds(14.5f);
    EXPECT_FALSE(logs.Contains("Cat.StartInviteEvent"));
    Seconds(1.0f);
    EXPECT_TRUE(logs.Contains("Cat.StartInviteEvent"));
}

TEST_F(AdminCommandsTest, WithoutAResidentTheInvitationTestChangesNothing) {
    for (Cat* cat : Admin::Cats()) engine::DestroyImmediate(cat->gameObject());
    CatManager::Instance()->cats.clear();
    engine::LogCapture logs;
    Admin::Instance()->TestInviteDuringFacility();
    Step(2);
    EXPECT_TRUE(logs.Contains("there is no resident cat on the island"));
}

// The two save-target buttons: the studio's edition is chosen when the console opens; each button
// chooses its edition and only the chosen one shows its "back". The choice changes nothing else.
TEST_F(AdminCommandsTest, TheSaveTargetButtonsChooseAnEditionAndShowTheChoice) {
    AdminPopup* console = AdminPopup::Open();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->ToggleSaveDataOrlevak && console->ToggleSaveDataPellaro);
    auto back = [](const engine::Ref<engine::Button>& button) {
        engine::Transform* found = button->transform()->Find("back");
        return found && found->gameObject()->activeSelf();
    };
    EXPECT_TRUE(console->saveTargetOrlevak);
    EXPECT_TRUE(back(console->ToggleSaveDataOrlevak));
    EXPECT_FALSE(back(console->ToggleSaveDataPellaro));
    const std::string before = PlayData::Data()->ToJsonText();
    struct Case {
        engine::Ref<engine::Button> button;
        bool studio;
    };
    for (const Case& c : {Case{console->ToggleSaveDataPellaro, false}, Case{console->ToggleSaveDataPellaro, false},
                          Case{console->ToggleSaveDataOrlevak, true}, Case{console->ToggleSaveDataPellaro, false}}) {
        c.button->Press();
        EXPECT_EQ(console->saveTargetOrlevak, c.studio);
        EXPECT_EQ(back(console->ToggleSaveDataOrlevak), c.studio);
        EXPECT_EQ(back(console->ToggleSaveDataPellaro), !c.studio);
    }
    EXPECT_EQ(PlayData::Data()->ToJsonText(), before) << "the choice is the console's alone";
}

TEST_F(AdminCommandsTest, AddAllCostumesGivesOneOfEveryPartOfTheTable) {
    AdminPopup* console = AdminPopup::Open();
    ASSERT_NE(console, nullptr);
    console->AddAllCostumes();
    const auto parts = CostumeData::Instance()->All();
    ASSERT_FALSE(parts.empty());
    for (const CostumePartData* part : parts) {
        auto held = Wallet::FindCostumeItem(part->name);
        ASSERT_TRUE(held) << part->name;
        EXPECT_EQ(held->value, 1) << part->name;
    }
    EXPECT_FALSE(Wallet::FindCostumeItem("[0]placeholderHat"));
    EXPECT_TRUE(DeveloperChanges::IsSaveChanged());
}

// What the poses were asked to draw.
struct PoseCalls final : PoseReroll {
    std::vector<std::pair<std::string, std::string>> calls;
    bool AddPose(CatData& cat, const PoseSlotInfo& slot) override {
        calls.emplace_back(cat.key, slot.key);
        // A new pose replaces the slot's: the list the console walks must not be this one.
        cat.poseDatas.emplace_back(slot, CatAnimState::None);
        return true;
    }
};

TEST_F(AdminCommandsTest, GetMaxPoseDrawsEverySlotEachResidentHeldBeforeAnyChange) {
    SaveData* save = PlayData::Data();
    ASSERT_GE(save->residentCatDatas.size(), 2u);
    save->residentCatDatas[0]->poseDatas = {PoseData(PoseSlotInfo{"slot1", "", 0}, CatAnimState::None),
                                            PoseData(PoseSlotInfo{"slot2", "", 0}, CatAnimState::None)};
    save->residentCatDatas[1]->poseDatas.clear();  // a cat without poses is skipped
    AdminPopup* console = AdminPopup::Open();
    ASSERT_NE(console, nullptr);
    // With nothing to draw (the poses' null object): nothing is drawn, and the console says so.
    PoseRerollPort::Install(nullptr);
    console->GetMaxPose();
    EXPECT_NE(console->statusText->text().find("nothing drawn"), std::string::npos);
    auto poses = std::make_shared<PoseCalls>();
    PoseRerollPort::Install(poses);
    console->GetMaxPose();
    const std::string first = save->residentCatDatas[0]->key;
    EXPECT_EQ(poses->calls, (std::vector<std::pair<std::string, std::string>>{{first, "slot1"}, {first, "slot2"}}));
    PoseRerollPort::Install(nullptr);
}

}  // namespace
#endif
