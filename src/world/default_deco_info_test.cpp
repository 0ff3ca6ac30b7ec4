// An island's pre-placed decorations become its default records: where each object stands, turned
// by 0 on top of its template's own turn with the object's rotation kept, and the objects hidden.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "foundation/game_data.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "testing/test_support.h"
#include "world/default_deco_info.h"

using namespace engine;

namespace {

// The shipped tables are loaded before any test body, because BuildRecords matches object names
// against the decoration rows and decoItem() looks a record's row up again.
class DefaultDecoInfoTest : public engine::testing::ShippedContentTest {
protected:
    DefaultDecoInfoTest() { GameData::Instance()->Initialize(); }
};

// Two objects of one decoration must give two separate records under the same row name, each with
// its own position and rotation.
TEST_F(DefaultDecoInfoTest, PrePlacedObjectsBecomeRecordsOfTheirRowAndAreHidden) {
    GameObject* island = GameObject::Create("velmora02(Clone)");
    GameObject* a = GameObject::Create("[cherryBlossom]cushion", island->transform());
    // The " (1)" makes the object's name differ from the row's name, yet the record must still
    // come out as "[cherryBlossom]cushion".
    GameObject* b = GameObject::Create("[cherryBlossom]cushion (1)", island->transform());
    a->transform()->set_position({1, 0.6f, 2});
    b->transform()->set_position({-3, 0.6f, 4});
    // Only this object is turned, so its kept rotation can be told from the identity: 180 degrees
    // about y gives a quaternion with w near 0 and y near 1 in size.
    b->transform()->set_eulerAngles({0, 180, 0});
    auto* info = island->AddComponent<DefaultDecoInfo>();
    info->islandIndex = 1;
    info->defaultDecos = {Ref<GameObject>(a), Ref<GameObject>(b)};
    // The fields are filled in after the component was added, so the records are built by an
    // explicit call and not left to Awake.
    info->BuildRecords();
    ASSERT_EQ(info->installedDecos.size(), 2u);
    for (const InstalledDecoData& d : info->installedDecos) {
        EXPECT_EQ(d.name, "[cherryBlossom]cushion");
        EXPECT_EQ(d.rotY, 0.0f);
        EXPECT_EQ(d.addY, 0.0f);
        EXPECT_EQ(d.islandIndex, 1);
        EXPECT_EQ(d.defaultDecoIndex, -1);
        ASSERT_NE(d.decoItem(), nullptr);
    }
    const InstalledDecoData& second = info->installedDecos[1];
    EXPECT_NEAR(second.x, -3, 1e-4f);
    EXPECT_NEAR(second.z, 4, 1e-4f);
    const glm::quat turned = b->transform()->rotation();
    EXPECT_NEAR(second.islandDecoRot.y, turned.y, 1e-4f);
    EXPECT_NEAR(second.islandDecoRot.w, turned.w, 1e-4f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(info->ToString(),
              "islandIndex: 1, defaultDecos: [cherryBlossom]cushion, [cherryBlossom]cushion (1), "
              "installedDecos: [cherryBlossom]cushion, [cherryBlossom]cushion");
    // Made again, the records are the same two.
    info->BuildRecords();
    // A rebuild that appended to the old list would give four records here.
    EXPECT_EQ(info->installedDecos.size(), 2u);
}

// No decoration row is called "rock", so the object yields one error and no record.
TEST_F(DefaultDecoInfoTest, AnObjectThatIsNoDecorationIsLeftOutWithAnError) {
    GameObject* island = GameObject::Create("velmora01");
    GameObject* rock = GameObject::Create("rock", island->transform());
    auto* info = island->AddComponent<DefaultDecoInfo>();
    info->islandIndex = 0;
    info->defaultDecos = {Ref<GameObject>(rock)};
    LogCapture log;
    info->BuildRecords();
    EXPECT_TRUE(info->installedDecos.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "rock"), 1);
    // An object is hidden because a record replaces it; one without a record stays visible, or it
    // would vanish from the island.
    EXPECT_TRUE(rock->activeSelf());
}

}  // namespace
