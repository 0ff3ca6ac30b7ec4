// The costume fitting tool as an artist uses it: the cats and their animations stepped with the arrow
// keys, parts picked from the list (one a slot), and the window's category tabs.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "cats/cat_talk.h"
#include "devtools/costume_tool/costume_tool_test_support.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "foundation/game_data.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "testing/layout_check.h"
#endif

namespace {

#if VELMORA_DEVELOPMENT_BUILD

using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;

TEST_F(CostumeToolSceneTest, StartsWithEveryCatFacingTheCameraAndEveryPartOnTheFirstCat) {
    const auto& skins = GameData::Instance()->catSkins;
    ASSERT_EQ(tool->cats.size(), skins.size());
    EXPECT_FALSE(engine::GameObject::Find("PlaceholderCat"));
    engine::GameObject* root = engine::GameObject::Find("cats");
    ASSERT_TRUE(root);
    for (size_t i = 0; i < skins.size(); ++i) {
        engine::GameObject* cat = tool->cats[i].get();
        EXPECT_EQ("Models/Cat/" + cat->name(), skins[i]);  // named by the cat's key
        EXPECT_EQ(cat->transform()->parent(), root->transform());
        EXPECT_EQ(cat->activeSelf(), i == 0) << cat->name();
        const glm::quat turned = cat->transform()->localRotation();
        EXPECT_NEAR(std::fabs(glm::dot(turned, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)))), 1.0f, 1e-5f);
        EXPECT_EQ(cat->transform()->localScale(), tool->catInstanceScale);
        EXPECT_TRUE(cat->GetComponent<CatSound>()) << cat->name();
    }
    EXPECT_EQ(CurrentCat(), tool->cats.front()->name());
    EXPECT_EQ(ui->TextOf("CurrentCatText"), "CurrentCat: cat_ashort - ashort");
    EXPECT_EQ(ui->TextOf("CurrentAnimText"), "Current Anim: none");
    // One instance per part and bone, named by the part's key, all hidden until picked.
    size_t bones = 0;
    for (const CostumePartData* part : tool->costumePartList) bones += part->targetNameCatListPairs.size();
    EXPECT_EQ(tool->costumeInstances.size(), bones);
    for (const auto& instance : tool->costumeInstances) {
        EXPECT_FALSE(instance->activeSelf());
        EXPECT_EQ(instance->name().find('@'), std::string::npos);
    }
    // The list shows every part of the table; the log is there, empty of saves.
    EXPECT_EQ(window()->costumeList->GetList().size(), CostumeData::Instance()->costumePartList.size());
    EXPECT_TRUE(ui->IsVisible("LogText"));
    EXPECT_TRUE(ui->IsVisible("PartPanel"));
}

TEST_F(CostumeToolSceneTest, TheUpAndDownArrowsWrapAroundTheCats) {
    const std::string first = tool->cats.front()->name(), last = tool->cats.back()->name();
    ui->PressKey(KeyCode::UpArrow);
    EXPECT_EQ(CurrentCat(), last);
    EXPECT_TRUE(tool->cats.back()->activeSelf());
    EXPECT_FALSE(tool->cats.front()->activeSelf());
    EXPECT_EQ(ui->TextOf("CurrentCatText"), "CurrentCat: " + window()->CatButtonLabel(tool->cats.size() - 1));
    ui->PressKey(KeyCode::DownArrow);
    EXPECT_EQ(CurrentCat(), first);
    ui->PressKey(KeyCode::DownArrow);
    EXPECT_EQ(CurrentCat(), tool->cats[1]->name());
    // A tap on a cat button shows that cat.
    ASSERT_TRUE(ui->Tap("CatButtons/miso"));
    EXPECT_EQ(CurrentCat(), "miso");
    EXPECT_EQ(ui->TextOf("CurrentCatText"), "CurrentCat: cat_miso - miso");
}

TEST_F(CostumeToolSceneTest, TheAnimationsBeginWithRebindAndEndWithNoneAndTheArrowsWrap) {
    const auto& buttons = window()->animButtons;
    ASSERT_GT(buttons.size(), 100u);
    EXPECT_EQ(buttons.front()->gameObject()->name(), "rebind");
    EXPECT_EQ(buttons[1]->gameObject()->name(), "stand_idle_lookaround");
    EXPECT_EQ(buttons.back()->gameObject()->name(), "None");
    EXPECT_FALSE(tool->currentAnimName);
    // From nothing the right arrow starts the first button's state, the left arrow the last's.
    ui->PressKey(KeyCode::RightArrow);
    EXPECT_EQ(tool->currentAnimName, "rebind");
    ui->PressKey(KeyCode::RightArrow);
    EXPECT_EQ(tool->currentAnimName, "stand_idle_lookaround");
    EXPECT_EQ(ui->TextOf("CurrentAnimText"), "Current Anim: stand_idle_lookaround");
    ui->Step(20);
    EXPECT_EQ(tool->currentAnimator->GetCurrentAnimatorStateInfo(0).name, "stand_idle_lookaround");
    tool->currentAnimName.reset();
    ui->PressKey(KeyCode::LeftArrow);
    EXPECT_EQ(tool->currentAnimName, "None");
    // A tap on a state's button plays it; the rebind button goes back to the default pose.
    ASSERT_TRUE(ui->Tap("AnimButtons/stand_walk"));
    EXPECT_EQ(tool->currentAnimName, "stand_walk");
    ASSERT_TRUE(ui->Tap("AnimButtons/rebind"));
    EXPECT_EQ(tool->currentAnimName, "");
    EXPECT_EQ(ui->TextOf("CurrentAnimText"), "Current Anim: ");
}

TEST_F(CostumeToolSceneTest, ChangingTheCatKeepsTheAnimationAndRebuildsOnlyItsButtons) {
    tool->OnAnimationButtonClick("sit_idle_wait");
    window()->ShowCategoryMenu(CostumeCategory::Hat);
    const size_t hats = window()->costumeList->GetList().size();
    ui->PressKey(KeyCode::DownArrow);
    EXPECT_EQ(tool->currentAnimName, "sit_idle_wait");
    EXPECT_EQ(tool->currentAnimator.get(), tool->cats[1]->GetComponent<engine::Animator>());
    ui->Step(20);
    EXPECT_EQ(tool->currentAnimator->GetCurrentAnimatorStateInfo(0).name, "sit_idle_wait");
    EXPECT_EQ(window()->shownCategory, CostumeCategory::Hat);
    EXPECT_EQ(window()->costumeList->GetList().size(), hats);
}

TEST_F(CostumeToolSceneTest, ACategoryShowsItsPartsAndNoneIsRefused) {
    ASSERT_TRUE(ui->Tap("Tabs/Glasses"));
    const auto rows = window()->costumeList->GetList();
    ASSERT_FALSE(rows.empty());
    for (CostumePartListItem* row : rows)
        EXPECT_EQ(row->category, CostumeCategory::Glasses) << row->name << " " << row->gameObject()->name() << " " << (row->Data ? row->Data->name : "no data");
    LogCapture log;
    window()->ShowCategoryMenu(CostumeCategory::None);
    EXPECT_EQ(log.Count(LogLevel::Error, "wrong category!"), 1);
    EXPECT_EQ(window()->shownCategory, CostumeCategory::Glasses);
    EXPECT_EQ(window()->costumeList->GetList().size(), rows.size());
    // The tabs: every slot but None, All first.
    ASSERT_EQ(window()->categoryTabButtons.size(), 7u);
    EXPECT_EQ(window()->categoryTabButtons.front()->gameObject()->name(), "All");
    EXPECT_EQ(window()->categoryTabButtons.back()->gameObject()->name(), "Necklace");
}

TEST_F(CostumeToolSceneTest, OnePartIsWornPerSlot) {
    Pick("topHat");
    ASSERT_EQ(tool->selectedCostumeObjects.size(), 1u);
    EXPECT_TRUE(tool->selectedCostumeObjects[0]->activeInHierarchy());
    EXPECT_EQ(tool->selectedCostumeObjects[0]->transform()->parent()->gameObject()->name(), "Bip001 HeadNub");
    EXPECT_TRUE(Row("topHat")->selectedIcon->activeSelf());
    // Another hat takes the first one off; glasses leave the hat on.
    Pick("beret");
    EXPECT_FALSE(tool->InstancesNamed("topHat")[0]->activeSelf());
    EXPECT_TRUE(tool->InstancesNamed("beret")[0]->activeSelf());
    EXPECT_FALSE(Row("topHat")->selectedIcon->activeSelf());
    Pick("roundGlasses");
    EXPECT_TRUE(tool->InstancesNamed("beret")[0]->activeSelf());
    EXPECT_TRUE(tool->InstancesNamed("roundGlasses")[0]->activeSelf());
    EXPECT_EQ(tool->equippedCostumeMap[CostumeCategory::Hat], "beret");
    EXPECT_EQ(tool->equippedCostumeMap[CostumeCategory::Glasses], "roundGlasses");
    // A part on two bones is two instances of one name, picked together.
    Pick("watch");
    ASSERT_EQ(tool->selectedCostumeObjects.size(), 2u);
    EXPECT_EQ(tool->selectedCostumeObjects[0]->name(), "watch");
    EXPECT_EQ(tool->selectedCostumeObjects[1]->name(), "watch");
    EXPECT_NE(tool->selectedCostumeObjects[0]->transform()->parent(), tool->selectedCostumeObjects[1]->transform()->parent());
}

TEST_F(CostumeToolSceneTest, AWornPartFollowsTheCatWithThatMeshesFit) {
    Pick("[royalSet]crown");
    const CostumePartData* crown = CostumeData::Instance()->Find("[royalSet]crown");
    ASSERT_TRUE(crown);
    for (int step = 0; step < 3; ++step) {
        ui->PressKey(KeyCode::DownArrow);
        const auto mesh = CostumeToolManager::GetMeshNameFromCat(tool->currentCat.get());
        ASSERT_TRUE(mesh);
        engine::GameObject* worn = tool->InstancesNamed("[royalSet]crown")[0];
        EXPECT_TRUE(worn->activeInHierarchy()) << *mesh;
        EXPECT_TRUE(worn->transform()->IsChildOf(tool->currentCat.get())) << *mesh;
        const MinTransform* fit = crown->GetCostumeTransform(*mesh, "Bip001 HeadNub");
        ASSERT_TRUE(fit) << *mesh;
        EXPECT_FALSE(CostumeToolManager::CheckChanged(*fit, worn->transform())) << *mesh;
        // Every other part stays hidden.
        for (const auto& instance : tool->costumeInstances) {
            if (instance->name() == "[royalSet]crown") continue;
            EXPECT_FALSE(instance->activeInHierarchy()) << instance->name();
        }
    }
}

TEST_F(CostumeToolSceneTest, TheInspectorsKeysAndButtonsNudgeTheSelectedPart) {
    Pick("topHat");
    engine::Transform* hat = tool->selectedCostumeObjects[0]->transform();
    const glm::vec3 start = hat->localPosition();
    ui->PressKey(KeyCode::W);  // y up
    EXPECT_NEAR(hat->localPosition().y - start.y, CostumeToolManager::PositionStep, 1e-6f);
    ui->PressKey(KeyCode::A);  // x down
    EXPECT_NEAR(hat->localPosition().x - start.x, -CostumeToolManager::PositionStep, 1e-6f);
    ASSERT_TRUE(ui->Tap("Position_z_plus"));
    EXPECT_NEAR(hat->localPosition().z - start.z, CostumeToolManager::PositionStep, 1e-6f);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.3f", static_cast<double>(hat->localPosition().y));
    EXPECT_EQ(ui->TextOf("Position_y"), expected);
    // 2: rotation; the E key turns about z by one step.
    ui->PressKey(KeyCode::Alpha2);
    EXPECT_EQ(tool->nudgeKind, NudgeKind::Rotation);
    const glm::quat before = hat->localRotation();
    ui->PressKey(KeyCode::E);
    const float turned = glm::degrees(glm::angle(hat->localRotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, CostumeToolManager::RotationStep, 1e-3f);
    // 3: scale.
    ui->PressKey(KeyCode::Alpha3);
    const glm::vec3 size = hat->localScale();
    ui->PressKey(KeyCode::D);
    EXPECT_NEAR(hat->localScale().x - size.x, CostumeToolManager::ScaleStep, 1e-6f);
    EXPECT_EQ(hat->localScale().y, size.y);
    // Without a selection nothing moves.
    tool->selectedCostumeObjects.clear();
    const glm::vec3 now = hat->localScale();
    ui->PressKey(KeyCode::D);
    EXPECT_EQ(hat->localScale(), now);
}

TEST_F(CostumeToolSceneTest, ThumbnailModeShowsItsButtonsAndThePresetSaveToggle) {
    EXPECT_FALSE(tool->thumbnailCamera->gameObject()->activeSelf());
    EXPECT_FALSE(window()->saveCatThumbnailButton->gameObject()->activeSelf());
    for (auto& b : window()->camPresetSaveButtons) EXPECT_FALSE(b->gameObject()->activeSelf());
    for (auto& b : window()->camPresetLoadButtons) EXPECT_TRUE(b->gameObject()->activeSelf());
    ASSERT_TRUE(ui->Tap("ToggleThumbnailButton"));
    EXPECT_TRUE(tool->thumbnailCamera->gameObject()->activeSelf());
    EXPECT_TRUE(ui->IsVisible("SaveCatThumbnailButton"));
    EXPECT_TRUE(ui->IsVisible("ThumbnailPreview"));
    EXPECT_TRUE(ui->IsVisible("TogglePresetSaveButton"));
    for (auto& b : window()->camPresetSaveButtons) EXPECT_FALSE(b->gameObject()->activeSelf());
    ASSERT_TRUE(ui->Tap("TogglePresetSaveButton"));
    for (auto& b : window()->camPresetSaveButtons) EXPECT_TRUE(b->gameObject()->activeSelf());
    ASSERT_TRUE(ui->Tap("ToggleThumbnailButton"));
    EXPECT_FALSE(window()->togglePresetSaveButton->gameObject()->activeSelf());
    for (auto& b : window()->camPresetSaveButtons) EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(CostumeToolSceneTest, TheCatMenuSlidesOutAndBackIn) {
    const glm::vec2 shown = window()->catMenu->anchoredPosition();
    ASSERT_TRUE(ui->Tap("ToggleCatMenuButton"));
    ui->Step(30);
    EXPECT_EQ(window()->catMenu->anchoredPosition(), window()->catMenuHidePos);
    EXPECT_FALSE(window()->isCatMenuOpen);
    ASSERT_TRUE(ui->Tap("ToggleCatMenuButton"));
    ui->Step(30);
    EXPECT_EQ(window()->catMenu->anchoredPosition(), shown);
    EXPECT_TRUE(window()->isCatMenuOpen);
}

TEST_F(CostumeToolSceneTest, TheWindowFitsTheScreenInEveryShape) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1920, 1080}, Shape{1080, 1920}, Shape{540, 960}, Shape{1000, 700}}) {
        engine::Screen::SetResolution(shape.width, shape.height);
        ui->Step(2);
        const auto problems = engine::testing::CheckLayout(window()->transform());
        for (const std::string& p : problems) ADD_FAILURE() << shape.width << "x" << shape.height << ": " << p;
    }
}

TEST(CostumeToolPlayerRun, ARunAsPlayersHaveItGetsNoTool) {
    engine::Engine engine;
    engine::Application::Facts().isDevelopmentBuild = false;
    LogCapture log;
    EXPECT_EQ(BuildCostumeToolScene(), nullptr);
    EXPECT_FALSE(engine::FindObjectOfType<CostumeToolManager>());
    EXPECT_EQ(log.Count(LogLevel::Error, "development builds"), 1);
}

TEST_F(CostumeToolSceneTest, TemplateNamesHoldAnAtAndEndWithoutASpace) {
    struct Case {
        const char* name;
        bool valid;
        int errors;
    };
    for (const Case c : {Case{"topHat@Bip001 HeadNub", true, 0}, Case{"topHat", false, 1},
                         Case{"topHat@Bip001 HeadNub ", false, 1}, Case{"topHat ", false, 2}}) {
        LogCapture log;
        EXPECT_EQ(CostumeToolManager::IsPrefabNameValid(c.name), c.valid) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.name;
    }
    EXPECT_EQ(tool->GetCategoryFromPath("CostumeTool/Parts/Hat/topHat@Bip001 HeadNub", "topHat@Bip001 HeadNub"),
              CostumeCategory::Hat);
    EXPECT_EQ(tool->GetCategoryFromPath("CostumeTool/Parts/Bracelet/watch@Bip001 L Forearm.prefab",
                                        "watch@Bip001 L Forearm"),
              CostumeCategory::Bracelet);
    // Every template of the tool is named by its part and its bone, in its slot's folder.
    ASSERT_FALSE(tool->sourceCostumePrefabs.empty());
    for (const engine::Prefab& p : tool->sourceCostumePrefabs) {
        const std::string name = p.path.substr(p.path.find_last_of('/') + 1);
        const CostumePartData* part = CostumeData::Instance()->Find(name.substr(0, name.find('@')));
        ASSERT_TRUE(part) << p.path;
        EXPECT_EQ(tool->GetCategoryFromPath(p.path, name), part->category) << p.path;
    }
}

TEST_F(CostumeToolSceneTest, ACatIsCachedOnceAndAnUncachedCatIsAnError) {
    LogCapture log;
    tool->CacheCatChildTransforms(tool->cats.front().get());
    EXPECT_EQ(log.Count(LogLevel::Warning, "key ashort already exists!"), 1);
    engine::GameObject* stranger = engine::GameObject::Create("stranger");
    EXPECT_EQ(tool->GetChildTransforms(stranger), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "key stranger does not exist!: "), 1);
}

#endif

// In a build for players the tool's scene is not there at all.
TEST(CostumeToolBuild, TheSceneExistsOnlyInADevelopmentBuild) {
    engine::Engine engine;
#if VELMORA_DEVELOPMENT_BUILD
    RegisterCostumeToolScene();
#endif
    EXPECT_EQ(engine::SceneManager::IsRegistered("costumetool"), engine::kDevelopmentBuild);
}

}  // namespace
