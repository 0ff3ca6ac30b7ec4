// Three resident cats on the first and on the third island, as a player with that save finds them:
// the main scene starts from the stored save, the cats spawn on the island's grass and think, idle
// and wander. Pictures at 5 s and 30 s (written to VELMORA_SCREENSHOT_DIR when it is set, for a look).
// A late save shows the third island built up, with a resident of every kind the islands draw from.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "foundation/game_data.h"
#include "game/main_scene_test_support.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/nav/nav_mesh.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/facility_data.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "world/game_manager.h"

namespace {

class CatsIslandPictureTest : public MainScenePictureTest {
protected:
    // A prepared save: the tutorial done, the player on `island`, three residents.
    static void StoreThreeResidents(int island) {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 50000;
        save.currentIslandIndex = island;
        for (const char* key : {"coco", "miso", "butter"}) {
            auto cat = std::make_shared<CatData>(key);
            cat->type = CatType::resident;
            cat->grade = 1;
            save.residentCatDatas.push_back(cat);
        }
        ASSERT_TRUE(PlayData::Load(save));
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
    }

    std::vector<glm::vec3> CatPositions() {
        std::vector<glm::vec3> at;
        if (!CatManager::HasInstance()) return at;
        for (const auto& c : CatManager::Instance()->cats)
            if (c) at.push_back(c->transform()->position());
        return at;
    }

    // Every cat on the island's grass, on the mesh, and no two in one spot.
    void ExpectOnTheGrassApart(const std::vector<glm::vec3>& at, int island) {
        const std::string key = GameData::Instance()->islands[static_cast<size_t>(island)].key;
        const glm::vec3 centre = CatManager::IslandCentre();
        for (const glm::vec3& p : at) {
            const glm::vec3 d = p - centre;
            EXPECT_LE(glm::length(glm::vec2(d.x, d.z)), models::IslandGrassRadius(key, d.x, d.z) + 0.2f)
                << key;
            // On the mesh, unless in the middle of a jump onto the ledge or off it.
            engine::NavMeshHit hit;
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 1.5f, engine::NavMesh::AllAreas));
        }
        for (size_t i = 0; i < at.size(); ++i)
            for (size_t j = i + 1; j < at.size(); ++j) EXPECT_GT(glm::distance(at[i], at[j]), 0.5f);
    }

    void PlayAndPicture(int island, const std::string& name) {
        StoreThreeResidents(island);
        engine::SceneManager::LoadScene("main");
        for (int i = 0; i < 600 && !(GameManager::HasInstance() && GameManager::Instance()->IsStarted()); ++i)
            Step();
        ASSERT_TRUE(CatManager::HasInstance());
        Step(60 * 5);
        const std::vector<glm::vec3> early = CatPositions();
        ASSERT_EQ(early.size(), 3u);
        for (const auto& c : CatManager::Instance()->cats) EXPECT_TRUE(c->ai->IsThinking());
        capture.Save(capture.Render(), name + "_5s.png");
        ExpectOnTheGrassApart(early, island);
        Step(60 * 25);
        const std::vector<glm::vec3> later = CatPositions();
        ASSERT_EQ(later.size(), 3u);
        capture.Save(capture.Render(), name + "_30s.png");
        ExpectOnTheGrassApart(later, island);
        int moved = 0;
        for (size_t i = 0; i < later.size(); ++i) moved += glm::distance(early[i], later[i]) > 0.5f;
        EXPECT_GE(moved, 1) << "the cats wander";
        ExpectTheHudShowsTheResidentsBonus();
    }

    // A prepared late save: the third island's facilities built and a resident of every island kind.
    static void StoreTheThirdIslandBuiltUp(const std::vector<std::string>& kinds) {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 5000000;
        save.currentIslandIndex = 2;
        auto house = std::make_shared<FacilityData>(GameData::CatHouse);
        house->level = static_cast<int>(kinds.size()) + 2;
        save.facilityDatas.push_back(house);
        for (const auto& row : GameData::Instance()->facilityBaseDatas)
            if (row.islandKey == "velmora03") {
                auto facility = std::make_shared<FacilityData>(row.key);
                facility->level = 30;
                save.facilityDatas.push_back(facility);
            }
        for (const std::string& key : kinds) {
            auto cat = std::make_shared<CatData>(key);
            cat->type = CatType::resident;
            cat->grade = 1;
            save.residentCatDatas.push_back(cat);
        }
        ASSERT_TRUE(PlayData::Load(save));
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
    }

    // The HUD's cat bonus is the residents' sum, the one the facilities earn by.
    static void ExpectTheHudShowsTheResidentsBonus() {
        ASSERT_TRUE(MainUI::HasInstance());
        MainUI::Instance()->Refresh();
        const double sum = ResidentCatGoldBonus(PlayData::Data()->residentCatDatas);
        EXPECT_GT(sum, 0.0);
        EXPECT_NEAR(CatManager::GetTotalCatGoldBonus(), sum, 1e-5);
        EXPECT_EQ(MainUI::Instance()->catGoldBonusText->text(), engine::Format("{0:P0}", sum));
    }
};

TEST_F(CatsIslandPictureTest, ThreeResidentsWanderOnTheFirstIsland) {
    PlayAndPicture(0, "cats_island1");
}

TEST_F(CatsIslandPictureTest, ThreeResidentsWanderOnTheThirdIsland) {
    PlayAndPicture(2, "cats_island3");
}

TEST_F(CatsIslandPictureTest, EveryKindLivesOnTheBuiltUpThirdIsland) {
    const std::vector<std::string> kinds = {"ashort",    "bobTail",  "burmese", "kshort",
                                            "ashortD",   "tabbycat", "ashortC", "BritishShorthairB",
                                            "siamese",   "black",    "kshortC", "russianBlue",
                                            "singapura", "bengalB"};
    GameData::Instance()->Initialize();
    StoreTheThirdIslandBuiltUp(kinds);
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 600 && !(GameManager::HasInstance() && GameManager::Instance()->IsStarted()); ++i)
        Step();
    ASSERT_TRUE(CatManager::HasInstance());
    Step(60 * 20);
    const std::vector<glm::vec3> at = CatPositions();
    EXPECT_EQ(at.size(), kinds.size());
    std::set<std::string> shown;
    for (const auto& c : CatManager::Instance()->cats)
        if (c && c->data) shown.insert(c->data->key);
    EXPECT_EQ(shown.size(), kinds.size()) << "one cat of every kind";
    capture.Save(capture.Render(), "cats_island3_every_kind.png");
    ExpectOnTheGrassApart(at, 2);
}

}  // namespace
