// The edit mode's content is complete: the four placement area groups on every island (switched off,
// on the area layer, each with a surface the editor's rays meet), every placed decoration's template
// with its tap target, footprint box and refusal markers, the seats with their points, and the edit
// mode's texts in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decorations/deco_area.h"
#include "decorations/deco_collider.h"
#include "decorations/deco_templates.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/world_layers.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "records/action_deco_item.h"
#include "testing/test_support.h"
#include "world/environment_components.h"

using namespace engine;

namespace {

// Checks the shipped data and templates themselves, without opening the edit window.
class EditModeContentTest : public engine::testing::ShippedContentTest {
protected:
    // The layers are installed because the area test looks one up by name, and the string table is
    // filled because the language test reads its texts from it.
    EditModeContentTest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
    }
};

// Each island is an empty object that receives only its placement areas, so what a ray meets can
// come from nothing but the groups under test.
TEST_F(EditModeContentTest, EveryIslandHasTheFourAreaGroupsOffOnTheAreaLayerAndReachable) {
    const int layer = LayerMask::NameToLayer(DecoArea::LayerName);
    // A negative layer would make the shift that builds the ray mask meaningless, so the test
    // stops here.
    ASSERT_GE(layer, 0);
    for (const char* key : {"velmora01", "velmora02", "velmora03"}) {
        GameObject* island = GameObject::Create(key);
        // A building at (2, 0.6, 0) keeps the collision area clear around it.
        models::BuildDecoAreas(island, key, layer, {{2, 0.6f, 0}});
        for (const std::string& group :
             {DecoArea::GroundGroup, DecoArea::CollisionGroup, DecoArea::BlockGroup, DecoArea::WaterGroup}) {
            Transform* g = island->transform()->Find("DecoAreas/" + group);
            ASSERT_NE(g, nullptr) << key << " " << group;
            EXPECT_FALSE(g->gameObject()->activeSelf()) << key << " " << group;
            // The argument includes inactive objects; without it the search would find nothing,
            // since the groups are switched off.
            auto* surface = g->GetComponentInChildren<MeshCollider>(true);
            ASSERT_NE(surface, nullptr) << key << " " << group;
            EXPECT_EQ(surface->gameObject()->layer(), layer) << key << " " << group;
        }
        const int mask = 1 << layer;
        // Turns on one group, casts a ray down at the point and turns the group off again. With a
        // single group active, a hit can't come from another group on the same layer. Physics is
        // synchronised after the switch so the ray sees the new state.
        auto meets = [&](const std::string& group, glm::vec3 at) {
            GameObject* g = island->transform()->Find("DecoAreas/" + group)->gameObject();
            g->SetActive(true);
            Physics::SyncTransforms();
            RaycastHit hit;
            const bool met = DecoArea::RaycastFromTop(at, mask, hit);
            g->SetActive(false);
            return met;
        };
        // The point (-2, 0, 1) is open land and belongs to both ground and collision area. The
        // point (2, 0, 0) lies under the building and must be missing from the collision area.
        // Water is absent at the island's middle and present 18 units out.
        EXPECT_TRUE(meets(DecoArea::GroundGroup, {-2, 0, 1})) << key;
        EXPECT_TRUE(meets(DecoArea::CollisionGroup, {-2, 0, 1})) << key;
        EXPECT_FALSE(meets(DecoArea::CollisionGroup, {2, 0, 0})) << key;
        EXPECT_FALSE(meets(DecoArea::WaterGroup, {0, 0, 0})) << key;
        EXPECT_TRUE(meets(DecoArea::WaterGroup, {0, 0, -18})) << key;
        // Removed at once and not at the end of the frame, so nothing of it remains when the next
        // island is built in the same place.
        DestroyImmediate(island);
    }
}

TEST_F(EditModeContentTest, EveryPlacedDecorationCanBeTappedJudgedAndMarkedAndEverySeatHasItsPoints) {
    // Must come before the loop, which loads each decoration by its template path.
    RegisterDecoTemplates();
    for (const DecoItem& row : GameData::Instance()->decoItems) {
        // A material changes the land itself and places no object, so there is no template to
        // examine.
        if (row.type == DecoItemType::material) continue;
        GameObject* go = Instantiate(Resources::Load(row.PrefabPath()));
        ASSERT_NE(go, nullptr) << row.name;
        // A sky is chosen from the list and never positioned, so it needs its sky data but no
        // footprint, tap target or marker.
        if (row.type == DecoItemType::sky) {
            EXPECT_NE(go->GetComponent<DecoSkyInfo>(), nullptr) << row.name;
            continue;
        }
        EXPECT_NE(go->GetComponent<DecoCollider>(), nullptr) << row.name;
        EXPECT_NE(go->GetComponentInChildren<BoxCollider>(true), nullptr) << row.name;
        Transform* marker = go->transform()->Find("NotOnCollider");
        ASSERT_NE(marker, nullptr) << row.name;
        // The marker starts hidden; it is for the moment a spot is refused.
        EXPECT_FALSE(marker->gameObject()->activeSelf()) << row.name;
        auto* seat = go->GetComponentInChildren<ActionDecoItem>(true);
        // Tested both ways: an action decoration without a seat fails, and so does a seat on any
        // other type.
        EXPECT_EQ(seat != nullptr, row.type == DecoItemType::action) << row.name;
        if (!seat) continue;
        // The seat sits on a child, not on the root object.
        EXPECT_NE(seat->gameObject(), go) << row.name;
        EXPECT_TRUE(seat->enterTransform && seat->availableSeat && seat->exitTransform) << row.name;
        EXPECT_FALSE(seat->ActivityAnim.empty()) << row.name;
        // The seat refers to its decoration by name, so the two names have to match exactly on the
        // instance.
        EXPECT_EQ(seat->actionDecoName, go->name()) << row.name;
    }
}

TEST_F(EditModeContentTest, TheEditModeTextsExistInEveryLanguage) {
    // The spelling of the keys is part of the data: the edit window asks for the same strings.
    const std::vector<std::string> keys = {"ui.decoEidt.maxDecoCostTitle", "ui.decoEidt.maxDecoCost",
                                           "ui.resetToDefaultSet",         "ui.resetToDefaultSet.desc",
                                           "ui.EditModePopup.budget",      "ui.EditModePopup.stored",
                                           "ui.EditModePopup.placed",      "ui.EditModePopup.showAll",
                                           "ui.EditModePopup.reset",       "ui.hud.editDeco"};
    for (SystemLanguage language : Locale::availableLanguage())
        for (const std::string& key : keys) {
            // The limit is passed for every key, which lets one loop cover texts with and without
            // a number in them.
            const std::string text = Locale::Get(language, key, GameData::MaxDecoCost);
            EXPECT_FALSE(text.empty()) << key;
            // A missing text comes back as its key in brackets, for example [ui.hud.editDeco], so
            // a check for emptiness alone would pass it.
            EXPECT_NE(text, "[" + key + "]") << key;
        }
    // Proves that the number reaches the text and the placeholder is not left standing.
    EXPECT_NE(Locale::Get(SystemLanguage::English, "ui.decoEidt.maxDecoCost", 250).find("250"),
              std::string::npos);
}

}  // namespace
