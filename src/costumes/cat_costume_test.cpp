// Dressing a cat: the parts hang on the model kit's named bones with the fit of the cat's own body,
// one part a slot, and the worn list follows what hangs on the cat, whatever the save held.
#include "costumes/cat_costume.h"

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "records/cat_data.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class CatCostumeTest : public engine::testing::ShippedContentTest {
protected:
    CatCostumeTest() {
        GameData::Instance()->Initialize();
        models::RegisterModelTemplates();
    }
    // A cat of a kind as the cats' skins make it: the model kit's cat under a cat root.
    CatCostume* Dress(const std::string& kind, std::vector<std::string> worn) {
        record = std::make_shared<CatData>(kind);
        record->equippedCostumes = std::move(worn);
        GameObject* root = GameObject::Create("Cat");
        GameObject* skin = models::BuildCat(kind);
        skin->transform()->SetParent(root->transform());
        CatCostume* costume = root->AddComponent<CatCostume>();
        costume->Init(record, skin->transform()->Find("Model"));
        return costume;
    }
    std::shared_ptr<CatData> record;
};

TEST_F(CatCostumeTest, EveryCatKindNamesItsBodyMeshAndWearsAPartOnEachBone) {
    for (const auto& kind : GameData::Instance()->catBaseDatas) {
        LogCapture log;
        CatCostume* costume = Dress(kind.key, {});
        ASSERT_EQ(costume->GetMeshNameFromCat(), std::optional<std::string>("cat_" + kind.key));
        costume->ApplyCostume(CostumeCategory::Hat, "[deliverySet]cap");
        costume->ApplyCostume(CostumeCategory::Bracelet, "[royalSet]bangle");
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << kind.key << " is dressed without an error";
        const auto hats = costume->InstancesOf("[deliverySet]cap");
        ASSERT_EQ(hats.size(), 1u) << kind.key;
        EXPECT_EQ(hats[0]->parent()->gameObject()->name(), "Bip001 HeadNub");
        const MinTransform* fit =
            CostumeData::Instance()->Find("[deliverySet]cap")->GetCostumeTransform("cat_" + kind.key, "Bip001 HeadNub");
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(hats[0]->localPosition(), fit->position) << "the fit of this cat's body";
        EXPECT_EQ(costume->InstancesOf("[royalSet]bangle").size(), 2u) << "one bangle on each fore leg";
        EXPECT_EQ(record->equippedCostumes, (std::vector<std::string>{"[deliverySet]cap", "[royalSet]bangle"}));
        costume->RemoveCostume(CostumeCategory::Bracelet);
        EXPECT_TRUE(costume->InstancesOf("[royalSet]bangle").empty()) << "both instances go";
        EXPECT_EQ(record->equippedCostumes, (std::vector<std::string>{"[deliverySet]cap"}));
    }
}

TEST_F(CatCostumeTest, ASecondPartOfASlotReplacesTheFirstAndRewearingKeepsOneKey) {
    CatCostume* costume = Dress("coco", {});
    costume->ApplyCostume(CostumeCategory::Hat, "topHat");
    costume->ApplyCostume(CostumeCategory::Hat, "beret");
    EXPECT_TRUE(costume->InstancesOf("topHat").empty());
    EXPECT_EQ(costume->InstancesOf("beret").size(), 1u);
    EXPECT_EQ(record->equippedCostumes, (std::vector<std::string>{"beret"}));
    costume->ApplyCostume(CostumeCategory::Hat, "beret");
    EXPECT_EQ(costume->InstancesOf("beret").size(), 1u);
    EXPECT_EQ(record->equippedCostumes, (std::vector<std::string>{"beret"}));
    EXPECT_TRUE(costume->IsEquipped("beret"));
    EXPECT_TRUE(costume->IsEquipped(CostumeCategory::Hat));
    EXPECT_FALSE(costume->IsEquipped(CostumeCategory::Mask)) << "a slot never touched";
    // An unknown key empties the slot it was asked for.
    LogCapture log;
    costume->ApplyCostume(CostumeCategory::Hat, "noSuchHat");
    EXPECT_TRUE(log.Contains("no costume data with name: noSuchHat"));
    EXPECT_TRUE(costume->InstancesOf("beret").empty());
    EXPECT_FALSE(costume->IsEquipped(CostumeCategory::Hat));
    EXPECT_TRUE(record->equippedCostumes.empty());
    costume->RemoveCostume(CostumeCategory::Glasses);  // nothing worn there: nothing changes
    EXPECT_TRUE(record->equippedCostumes.empty());
}

TEST_F(CatCostumeTest, AnOddSaveLoadsWearingTheLaterKnownPartOfEachSlot) {
    LogCapture log;
    // Two hats, a part no longer in the catalogue and a necklace.
    CatCostume* costume = Dress("burmese", {"topHat", "goneForever", "[winterSet]scarf", "beret"});
    EXPECT_EQ(costume->GetEquippedCostumeKey(CostumeCategory::Hat), "beret");
    EXPECT_EQ(costume->GetEquippedCostumeKey(CostumeCategory::Necklace), "[winterSet]scarf");
    EXPECT_TRUE(costume->InstancesOf("topHat").empty());
    EXPECT_EQ(costume->InstancesOf("beret").size(), 1u);
    EXPECT_EQ(record->equippedCostumes, (std::vector<std::string>{"goneForever", "[winterSet]scarf", "beret"}))
        << "the unknown key is kept, the earlier hat leaves";
    EXPECT_TRUE(costume->IsEquippedAnyCostume());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(CatCostumeTest, ACatWithoutANamedBodyGetsNoInstanceAndNoRecord) {
    LogCapture log;
    CatCostume* costume = Dress("coco", {});
    // The body mesh loses its name: the part must not be left on the bones unrecorded.
    for (Transform* child : costume->meshTransform->children())
        if (auto* skin = child->gameObject()->GetComponent<SkinnedMeshRenderer>())
            skin->sharedMesh = std::make_shared<Mesh>();
    costume->ApplyCostume(CostumeCategory::Back, "[royalSet]bangle");
    EXPECT_TRUE(log.Contains("shared mesh name not valid: Cat"));
    EXPECT_TRUE(costume->InstancesOf("[royalSet]bangle").empty());
    EXPECT_FALSE(costume->IsEquipped(CostumeCategory::Back));
    EXPECT_TRUE(record->equippedCostumes.empty());
    // A model root without any skinned body says so.
    CatCostume* bare = GameObject::Create("Bare")->AddComponent<CatCostume>();
    bare->Init(std::make_shared<CatData>("coco"), nullptr);
    bare->ApplyCostume(CostumeCategory::Hat, "beret");
    EXPECT_TRUE(log.Contains("skinned mesh renderer not exist: Bare"));
    EXPECT_FALSE(bare->IsEquipped(CostumeCategory::Hat));
}

}  // namespace
