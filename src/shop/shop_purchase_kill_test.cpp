// A real-money purchase killed between the store's payment and the grant's save: the next launch
// grants it exactly once (the store delivers its unfinished transaction again, the ledger keeps it
// from being granted twice), and a third launch grants nothing more.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/services/purchase_store.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/prefs_store.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "rules/kill_test_support.h"
#include "shop/shop_manager.h"
#include "testing/test_support.h"

namespace {

constexpr const char* kProduct = "gem_550";
constexpr int kGems = 550;

// One launch of the game on the kill test's folder, in a process of its own. The first launch buys
// the gems and is killed before the given step of the grant's save; later ones only start.
TEST(ShopKillChild, DISABLED_Buyer) {
    const char* dir = kill_test::Dir();
    ASSERT_TRUE(dir);
    const int killStep = kill_test::Step();
    engine::Engine engine;
    engine::Resources::SetContentRoot(engine::testing::ShippedContentDir());
    GameData::Instance()->Initialize();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
    ASSERT_TRUE(PlayData::Load());
    engine::PurchaseStore& store = engine::PurchaseStore::Instance();
    store.set_folder(dir);
    store.set_shippedCatalogue("data/store_catalogue.json");
    const bool firstLaunch =
        store.Transactions().empty() && !std::filesystem::exists(std::string(dir) + "/bought");
    ShopManager* shop = engine::GameObject::Create("ShopManager")->AddComponent<ShopManager>();
    engine.StepFrames(3, 1.0f / 60);
    ASSERT_TRUE(store.IsReady());
    ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
    if (!firstLaunch || killStep < 0) return;
    std::filesystem::create_directories(std::string(dir) + "/bought");
    kill_test::DieBeforeSaveStep(killStep);
    shop->TryBuyProduct(*GameData::FindShopProduct(kProduct));
    engine.StepFrames(120, 1.0f / 60);
    FAIL() << "the grant's save was never reached";
}

struct Stored {
    int gems = 0;
    int bought = 0;
    std::optional<PurchaseState> ledger;
};

Stored Read(const std::string& dir) {
    Stored out;
    auto prefs = engine::PrefsStore::Open(dir + "/prefs.db");
    if (!prefs) return out;
    const auto text = prefs->GetString(PlayData::SaveFileName);
    if (!text) return out;
    const auto save = SaveData::LoadFromString(*text);
    if (!save) return out;
    out.gems = save->gems;
    for (const auto& e : save->invenItems)
        if (e->key == kProduct) out.bought = e->value;
    if (!save->purchaseLedger.empty()) out.ledger = save->purchaseLedger.front()->state;
    return out;
}

class ShopKillTest : public engine::testing::ShippedContentTest {};

TEST_F(ShopKillTest, AKillBetweenPaymentAndGrantGrantsExactlyOnceAfterTheRelaunch) {
    for (int step = 0; step <= static_cast<int>(PlayData::SaveStep::Done); ++step) {
        SCOPED_TRACE("killed before save step " + std::to_string(step));
        const std::string dir = engine::testing::TestDataDir() + "/kill" + std::to_string(step);
        std::filesystem::create_directories(dir);
        // A first start writes the save the purchase is made over.
        ASSERT_EQ(kill_test::RunChild("ShopKillChild.DISABLED_Buyer", dir, -1), 0);
        std::filesystem::remove_all(dir + "/bought");
        const int before = Read(dir).gems;
        EXPECT_EQ(kill_test::RunChild("ShopKillChild.DISABLED_Buyer", dir, step), SIGKILL);
        const Stored killed = Read(dir);
        EXPECT_TRUE(
            (killed.gems == before && killed.bought == 0) ||
            (killed.gems == before + kGems && killed.bought == 1 && killed.ledger == PurchaseState::granted))
            << "granted with its ledger entry, or not at all";

        ASSERT_EQ(kill_test::RunChild("ShopKillChild.DISABLED_Buyer", dir, -1), 0);
        const Stored relaunched = Read(dir);
        EXPECT_EQ(relaunched.gems, before + kGems);
        EXPECT_EQ(relaunched.bought, 1);
        EXPECT_EQ(relaunched.ledger, PurchaseState::finished);

        ASSERT_EQ(kill_test::RunChild("ShopKillChild.DISABLED_Buyer", dir, -1), 0);
        const Stored third = Read(dir);
        EXPECT_EQ(third.gems, before + kGems) << "not again at a third launch";
        EXPECT_EQ(third.bought, 1);
    }
}

}  // namespace
