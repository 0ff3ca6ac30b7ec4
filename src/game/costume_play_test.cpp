// Costumes on the main scene as a player meets them: a hat comes in a reward box, the resident's
// detail window opens the dress-up window, the hat is given through the giving window and its
// confirmation and worn on the live cat, the cat's costume bonus rises by 4 points, the hat is still
// on after a relaunch, and taking it back returns it to the stock. With VELMORA_SCREENSHOT_DIR set
// the pictures are written there too.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_manager.h"
#include "costumes/cat_costume.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade.h"
#include "costumes/costume_trade_popup.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "game/install_game.h"
#include "game/main_scene_test_support.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"
#include "records/facility_data.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "world/camera_controller.h"

using engine::testing::UIDriver;

namespace {

const std::string kHat = "[deliverySet]cap";

class CostumePlayTest : public MainScenePlayWithPicturesTest {
protected:
    // A player past the tutorial with one resident on the island.
    Cat* Start(bool fresh) {
        if (fresh) {
            SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot"}, {"ashort"}, 1e9);
            StoreSaveOnDisk(save);
        }
        engine::SceneManager::LoadScene("main");
        auto ready = [] {
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            return cam && !cam->onEventSequence && CatManager::HasInstance() && !CatManager::Instance()->cats.empty();
        };
        for (int i = 0; i < 1200 && !ready(); ++i) Step();
        Step(600);
        for (int i = 0; i < 5 && PopupManager::Instance()->ExistPopup(); ++i) {
            for (Popup* open : engine::FindObjectsOfType<Popup>()) open->Close();
            Step(60);
        }
        Cat* resident = ready() ? CatManager::Instance()->cats.front().get() : nullptr;
        if (resident && resident->ai) {
            resident->ai->facilityEnabled = false;
            resident->ai->StopCurrentAction(true);
            resident->ai->Think(true);
        }
        StartTouches();
        return resident;
    }
    // The dress-up window's taps wait a third of a second for what they open.
    void TapObject(engine::GameObject* go) { MainSceneTest::TapObject(go, 20); }
    static CatCostume* CostumeOf(Cat* cat) { return cat->gameObject()->GetComponent<CatCostume>(); }
};

TEST_F(CostumePlayTest, AHatFromARewardBoxIsGivenWornKeptAcrossARelaunchAndTakenBack) {
    Cat* cat = Start(true);
    ASSERT_NE(cat, nullptr);
    ASSERT_NE(CostumeOf(cat), nullptr) << "every live cat can be dressed";
    // The hat comes in a reward box, as a box draw or a quest reward brings it.
    RewardBoxData box;
    box.AddCostumeItem(kHat, 1);
    Wallet::AddReward(&box, "costumeTest");
    Step(30);
    for (Popup* open : engine::FindObjectsOfType<Popup>()) open->Close();
    Step(60);
    ASSERT_EQ(costume_trade::StockCount(kHat), 1);

    // The resident's window, and its costume button.
    cat->OnClick();
    Step(120);
    CatInfoPopup* info = CatInfoPopup::Current();
    ASSERT_NE(info, nullptr);
    const std::string bonusBefore = info->catCostumeBonusText->text();
    TapObject(info->changePopupButton->gameObject());
    Step(40);
    CatCostumePopup* dressUp = CatCostumePopup::Current();
    ASSERT_NE(dressUp, nullptr);
    EXPECT_TRUE(dressUp->canGiveNewCostume->activeSelf()) << "the badge: a hat to give";
    EXPECT_EQ(dressUp->costumeBonusTotal->text(), "0 %");

    // The present button, the hat, OK, and the confirmation's OK.
    TapObject(dressUp->giveCostumeButton->gameObject());
    Step(40);
    CatCostumeTradePopup* giving = CatCostumeTradePopup::Current();
    ASSERT_NE(giving, nullptr);
    ASSERT_EQ(giving->shownItems.size(), 1u);
    TapObject(giving->shownItems[0]->gameObject());
    TapObject(giving->confirmButton->gameObject());
    Step(40);
    GiveCostumePopup* confirm = GiveCostumePopup::Current();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->bonusBeforeText->text(), "0%");
    EXPECT_EQ(confirm->bonusAfterText->text(), "4%");
    TapObject(confirm->confirmButton->gameObject());
    Step(60);
    EXPECT_EQ(CatCostumeTradePopup::Current(), nullptr) << "the giving window closes after a give";
    EXPECT_EQ(costume_trade::StockCount(kHat), 0);
    EXPECT_EQ(cat->data->costumes, (std::vector<std::string>{kHat}));
    EXPECT_EQ(dressUp->costumeBonusTotal->text(), "4 %");

    // A tap on the hat's row puts it on the live cat; the Hat slot shows it.
    ASSERT_EQ(dressUp->shownItems.size(), 1u);
    TapObject(dressUp->shownItems[0]->gameObject());
    Step(30);
    const auto hats = CostumeOf(cat)->InstancesOf(kHat);
    ASSERT_EQ(hats.size(), 1u);
    EXPECT_EQ(hats[0]->parent()->gameObject()->name(), "Bip001 HeadNub");
    EXPECT_TRUE(dressUp->SlotOf(CostumeCategory::Hat)->IsEquipped());
    Step(60);
    Shoot("costume_hat.png");
    for (const auto& [language, file] : {std::pair{SystemLanguage::German, "costume_window_de.png"},
                                         std::pair{SystemLanguage::Japanese, "costume_window_ja.png"}}) {
        Locale::SetLocale(language);
        CatCostumePopup::Open(cat);
        Step(60);
        Shoot(file);
    }
    Locale::SetLocale(SystemLanguage::English);

    // Back to the detail window: the cat's costume bonus shows the 4 points.
    dressUp = CatCostumePopup::Open(cat);
    Step(40);
    TapObject(dressUp->changePopupButton->gameObject());
    Step(60);
    info = CatInfoPopup::Current();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->catCostumeBonusText->text(), bonusBefore);
    EXPECT_NE(info->catCostumeBonusText->text().find('4'), std::string::npos) << info->catCostumeBonusText->text();
    info->Close();
    Step(120);
    SaveService::Commit(SaveReason::localSave);

    // The game is killed and started again: the hat is still on.
    ui.reset();
    if (pictures) capture.Detach();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    RegisterWorldContent();
    InstallGame();
    DrawTheSameEveryRun();
    if (pictures) pictures = capture.Attach(engine());
    cat = Start(false);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->data->costumes, (std::vector<std::string>{kHat}));
    EXPECT_EQ(CostumeOf(cat)->InstancesOf(kHat).size(), 1u) << "worn again after the relaunch";
    EXPECT_EQ(costume_trade::StockCount(kHat), 0);

    // Taking it back: the giving window's other tab.
    cat->OnClick();
    Step(120);
    TapObject(CatInfoPopup::Current()->changePopupButton->gameObject());
    Step(40);
    dressUp = CatCostumePopup::Current();
    ASSERT_NE(dressUp, nullptr);
    EXPECT_TRUE(dressUp->SlotOf(CostumeCategory::Hat)->IsEquipped());
    TapObject(dressUp->giveCostumeButton->gameObject());
    Step(40);
    giving = CatCostumeTradePopup::Current();
    ASSERT_NE(giving, nullptr);
    TapObject(giving->receiveTab->gameObject());
    ASSERT_EQ(giving->shownItems.size(), 1u);
    TapObject(giving->shownItems[0]->gameObject());
    TapObject(giving->confirmButton->gameObject());
    Step(40);
    ASSERT_NE(GiveCostumePopup::Current(), nullptr);
    TapObject(GiveCostumePopup::Current()->confirmButton->gameObject());
    Step(60);
    EXPECT_TRUE(CostumeOf(cat)->InstancesOf(kHat).empty());
    EXPECT_TRUE(cat->data->costumes.empty());
    EXPECT_EQ(costume_trade::StockCount(kHat), 1);
    EXPECT_FALSE(dressUp->SlotOf(CostumeCategory::Hat)->IsEquipped());
}

}  // namespace
