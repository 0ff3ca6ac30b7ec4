// The facilities of the three islands as built from the content: every facility kind the islands
// carry stands on the island its row names, as a building of the model kit with its seats, on its
// own ground clear of its neighbours, with its door on the navigation mesh, and with its texts.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/facility.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/world_layers.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/nav/nav_mesh.h"
#include "testing/test_support.h"

namespace {

class IslandFacilitiesContentTest : public engine::testing::ShippedContentTest {
protected:
    IslandFacilitiesContentTest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        RegisterWorldContent();
        InstallGame();
    }
};

// The facility kinds of the three islands besides the marina, the cat house, the atelier and the
// ships.
const std::vector<std::string>& IslandFacilityKinds() {
    static const std::vector<std::string> kinds = {"fishingSpot",  "scratcher",
                                                   "sunbed",       "springride",
                                                   "tubelent",     "drinkShop",
                                                   "yogaBooth",    "fancyRestaurant",
                                                   "balloonRider", "waterfallObservatory",
                                                   "cave",         "stoneMountainObservatory",
                                                   "catTree",      "butterflyField",
                                                   "filmingSite",  "sandPlay",
                                                   "hotAirBalloon"};
    return kinds;
}

TEST_F(IslandFacilitiesContentTest, EveryFacilityKindHasItsRowTextsAndAnIsland) {
    std::set<std::string> islands;
    for (const auto& island : GameData::Instance()->islands) islands.insert(island.key);
    for (const std::string& key : IslandFacilityKinds()) {
        SCOPED_TRACE(key);
        const FacilityBaseData* row = FacilityBaseData::Find(key);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(islands.count(row->islandKey)) << row->islandKey;
        EXPECT_GT(row->unlockCost, 0);
        EXPECT_NE(row->scoreType, ScoreType::none);
        EXPECT_TRUE(Locale::IsExist("facilityName." + key));
        EXPECT_TRUE(Locale::IsExist("facilityName." + key + ".desc"));
    }
}

TEST_F(IslandFacilitiesContentTest, EachIslandStandsItsFacilitiesApartWithTheirDoorsOnTheGrass) {
    const GameData* data = GameData::Instance();
    for (const auto& island : data->islands) {
        SCOPED_TRACE(island.key);
        engine::GameObject* root = engine::Instantiate(engine::Resources::Load("Island/" + island.key));
        engine::Instantiate(engine::Resources::Load("Island/" + island.key + "_NavMesh"));
        ASSERT_TRUE(root);
        engine::Transform* facilities = root->transform()->Find("Facilities");
        ASSERT_TRUE(facilities);
        // Every row of the island has its building there, and nothing else stands there.
        std::set<std::string> rows, built;
        for (const auto& row : data->facilityBaseDatas)
            if (row.islandKey == island.key) rows.insert(row.key);
        std::vector<engine::Transform*> buildings;
        for (engine::Transform* f : facilities->children()) {
            built.insert(f->gameObject()->name());
            buildings.push_back(f);
            Facility* facility = f->GetComponent<Facility>();
            ASSERT_TRUE(facility) << f->gameObject()->name();
            EXPECT_FALSE(facility->availableSeats.empty()) << f->gameObject()->name();
        }
        for (const std::string& key : rows)
            if (key != GameData::Marina && key != GameData::CatHouse) {
                EXPECT_TRUE(built.count(key)) << key << " has no building on its island";
            }
        for (const std::string& key : built)
            EXPECT_TRUE(rows.count(key)) << key << " stands on another row's island";

        for (size_t i = 0; i < buildings.size(); ++i) {
            const glm::vec3 at = buildings[i]->localPosition();
            const std::string& name = buildings[i]->gameObject()->name();
            // On the island's grass, inside its edge.
            const float edge = models::IslandGrassRadius(island.key, at.x, at.z);
            EXPECT_LT(std::hypot(at.x, at.z), edge - 0.4f) << name;
            // Apart from every other building: room for both and a path between.
            for (size_t j = i + 1; j < buildings.size(); ++j) {
                const glm::vec3 other = buildings[j]->localPosition();
                EXPECT_GT(std::hypot(at.x - other.x, at.z - other.z), 2.4f)
                    << name << " and " << buildings[j]->gameObject()->name();
            }
            // The cats reach its door: the facility's area lies on the walkable mesh in front of it.
            engine::NavMeshHit hit;
            const Facility* facility = buildings[i]->GetComponent<Facility>();
            ASSERT_TRUE(facility->enterTransform) << name;
            EXPECT_TRUE(engine::NavMesh::SamplePosition(facility->enterTransform->position(), hit, 1.5f,
                                                        GameData::Instance()->WalkableAreaMask))
                << name;
        }
    }
}

}  // namespace
