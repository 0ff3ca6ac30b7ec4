// The collection on the main scene as a player past the tutorial meets it: the HUD's bag lists the
// items in order and its dot goes; the trade buys three wool balls for thirty of a hundred catnip
// (the trade quest counted) and sells a toy, no more than held; a cat of level 10 opens its level-10
// pose slot and takes the pose on the island; the costume book shows the owned parts, the others as
// silhouettes, and "sale finished" on a part of an ended offer. Pictures of the bag, the trade with a
// cart and its negative total and the cat in its pose, where the machine can draw them headless
// (with VELMORA_SCREENSHOT_DIR set they are written there too).
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "costumes/cat_pose_ui.h"
#include "costumes/costume_book_popup.h"
#include "costumes/inven_item_list_item.h"
#include "costumes/inventory_popup.h"
#include "costumes/trade_popup.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/reward_popup.h"
#include "records/quest_status.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"

using engine::testing::UIDriver;

namespace {

class CollectionPlayTest : public MainScenePlayWithPicturesTest {
protected:
    // A player past the tutorial on the trade quest, with a resident of level 10, a hundred catnip
    // and a few things in the bag.
    Cat* Start() {
        engine::Screen::SetResolution(1080, 1920);
        SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot"}, {"ashort"}, 1e9);
        save.residentCatDatas.front()->level = 10;
        save.mainQuest = std::make_shared<QuestStatus>("tradeAny");
        save.mainQuest->questPhase = QuestPhase::Started;
        for (auto [key, count] : {std::pair{"woolBall_00", 1}, std::pair{"wood", 40}, std::pair{"catTower_00", 1},
                                  std::pair{"cushion_addon", 1}, std::pair{"fishToy_01", 2}, std::pair{"catnip", 100}})
            save.invenItems.push_back(std::make_shared<InvenItemData>(key, count));
        save.costumeItems.push_back(std::make_shared<InvenItemData>("[deliverySet]cap", 1));
        StoreSaveOnDisk(save);
        if (!LoadMainScene(1)) return nullptr;
        for (int i = 0; i < 5 && PopupManager::Instance()->ExistPopup(); ++i) {
            for (Popup* open : engine::FindObjectsOfType<Popup>()) open->Close();
            Step(60);
        }
        ui = std::make_unique<UIDriver>(*engine_);
        Cat* cat = CatManager::Instance()->cats.front().get();
        if (cat && cat->ai) {
            cat->ai->facilityEnabled = false;
            cat->ai->StopCurrentAction(true);
            cat->ai->Think(true);
        }
        return cat;
    }
    void TapObject(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(UIDriver::IsVisible(go)) << go->name();
        ui->TapAt(UIDriver::ScreenCenterOf(go));
        Step(20);
    }
    static int Held(const std::string& key) {
        const auto record = Wallet::FindInvenItem(key);
        return record ? record->value : 0;
    }
    static InvenItemListItem* RowOf(const std::vector<engine::Ref<InvenItemListItem>>& rows, const std::string& key) {
        for (const auto& row : rows)
            if (row && row->Data.key == key) return row.get();
        return nullptr;
    }
    // The count window of a row, raised by `plus` taps of +1, then confirmed.
    void Count(InvenItemListItem* row, int plus) {
        ASSERT_NE(row, nullptr);
        TapObject(row->button->gameObject());
        TradeItemCountPopup* picker = TradeItemCountPopup::Current();
        ASSERT_NE(picker, nullptr);
        for (int i = 0; i < plus; ++i) TapObject(picker->plus1Button->gameObject());
        TapObject(picker->confirmButton->gameObject());
        Step(30);
    }
    // The reward pages, each closed by a tap as the player closes them.
    void CloseRewards() {
        for (int i = 0; i < 4 && engine::FindObjectOfType<RewardPopup>(); ++i) {
            ui->TapAt({540, 400});
            Step(90);
        }
        EXPECT_EQ(engine::FindObjectOfType<RewardPopup>(), nullptr) << "the reward pages are closed";
    }
    std::unique_ptr<UIDriver> ui;
};

TEST_F(CollectionPlayTest, TheBagTheTradeAPoseAndTheCostumeBook) {
    Cat* cat = Start();
    ASSERT_NE(cat, nullptr);

    // The bag: its dot shows a new item, a tap lists what is held in order and the dot goes.
    Wallet::set_GotNewItem(true);
    Step(90);
    ASSERT_TRUE(ui->IsVisible("InventoryButton"));
    EXPECT_TRUE(ui->IsVisible("InventoryButton/NotificationIcon/Dot")) << "the new-item dot";
    ASSERT_TRUE(ui->Tap("InventoryButton"));
    Step(30);
    InventoryPopup* bag = InventoryPopup::Current();
    ASSERT_NE(bag, nullptr);
    std::vector<std::string> keys;
    for (const auto& row : bag->itemRows) keys.push_back(row->Data.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"wood", "catnip", "catTower_00", "fishToy_01", "woolBall_00", "cushion_addon"}));
    Step(60);
    Shoot("inventory_en.png");
    EXPECT_FALSE(ui->IsVisible("InventoryButton/NotificationIcon/Dot")) << "the dot has gone";
    TapObject(bag->closeButton->gameObject());
    Step(40);

    // The trade: three Normal wool balls for 10 catnip each.
    ASSERT_TRUE(ui->Tap("TradeButton"));
    Step(30);
    TradePopup* trade = TradePopup::Current();
    ASSERT_NE(trade, nullptr);
    Count(RowOf(trade->itemRows, "woolBall_00"), 2);
    Count(RowOf(trade->itemRows, "fishToy_00"), 0);
    EXPECT_EQ(trade->cartPriceTotalText->text(), "-40");
    Step(30);
    Shoot("trade_cart_en.png");
    trade->OnClickCartItem("fishToy_00");
    Step(10);
    EXPECT_EQ(trade->cartPriceTotalText->text(), "-30");
    const int questBefore = PlayData::Data()->mainQuest->questProgress;
    TapObject(trade->confirmButton->gameObject());
    ASSERT_NE(TradeConfirmPopup::Current(), nullptr);
    EXPECT_EQ(TradeConfirmPopup::Current()->priceText->text(), "-30");
    TapObject(TradeConfirmPopup::Current()->confirmButton->gameObject());
    Step(60);
    EXPECT_EQ(Held("catnip"), 70);
    EXPECT_EQ(Held("woolBall_00"), 4);
    EXPECT_EQ(PlayData::Data()->mainQuest->questProgress, questBefore + 1) << "tradeAny counted once";
    CloseRewards();

    // Selling: the count stops at the two toys held, and the sale pays 6 a piece.
    TapObject(trade->sellTab->gameObject());
    ASSERT_EQ(trade->tradeMode, TradeMode::Sell);
    InvenItemListItem* toy = RowOf(trade->itemRows, "fishToy_01");
    ASSERT_NE(toy, nullptr);
    TapObject(toy->button->gameObject());
    TradeItemCountPopup* picker = TradeItemCountPopup::Current();
    ASSERT_NE(picker, nullptr);
    TapObject(picker->plus10Button->gameObject());
    EXPECT_EQ(picker->amountText->text(), "x2") << "no more than held";
    TapObject(picker->confirmButton->gameObject());
    Step(30);
    TapObject(trade->confirmButton->gameObject());
    TapObject(TradeConfirmPopup::Current()->confirmButton->gameObject());
    Step(60);
    EXPECT_EQ(Held("fishToy_01"), 0);
    EXPECT_EQ(Held("catnip"), 82);
    CloseRewards();
    TapObject(trade->closeButton->gameObject());
    Step(40);

    // The level-10 slot of the cat's window, then its pose from the list, on the island.
    cat->OnClick();
    Step(120);
    CatInfoPopup* window = CatInfoPopup::Current();
    ASSERT_NE(window, nullptr);
    CatPoseUI* poses = CatPoseUI::Of(*window);
    ASSERT_NE(poses, nullptr);
    ASSERT_GE(poses->poses.size(), 2u);
    PoseItem* levelTen = poses->poses[1].get();
    EXPECT_EQ(levelTen->data.poseSlotInfo.value, 10);
    ASSERT_TRUE(levelTen->addPose->activeSelf());
    TapObject(levelTen->button->gameObject());
    ASSERT_EQ(cat->data->poseDatas.size(), 1u);
    EXPECT_EQ(cat->data->poseDatas[0].poseSlotInfo.key, "pose02");
    Step(30);
    CloseRewards();
    poses = CatPoseUI::Of(*window);
    ASSERT_NE(poses->FirstPoseRow(), nullptr);
    TapObject(poses->FirstPoseRow()->gameObject());
    CatInteraction* interaction = cat->gameObject()->GetComponent<CatInteraction>();
    ASSERT_NE(interaction, nullptr);
    EXPECT_TRUE(interaction->PoseRoutine().IsRunning());
    Step(40);
    Shoot("cat_pose_en.png");
    window->Close();
    Step(60);

    // The costume book: the cap owned, the rest silhouettes, an ended offer's shop part marked.
    RewardBoxData* offerBox = nullptr;
    for (RewardBoxData& box : GameData::Instance()->rewardBoxList)
        if (box.ID == "costume_21_cupid") offerBox = &box;
    ASSERT_NE(offerBox, nullptr);
    // The cupid offer's box sells the angel wings, a shop part.
    ASSERT_TRUE(offerBox->CostumeItems().ContainsKey("[angelSet]wings"));
    // As a read of the server's offers hands them over.
    DBManager* db = DBManager::Instance();
    db->eventCostumeProducts = {
        EventShopProductInfo{"costume_21_cupid", "2020-01-01 00:00:00", "2020-02-01 00:00:00", "costume_21_cupid",
                             EventShopProductInfo::Type::costume}};
    ASSERT_TRUE(db->onEventCostumeProducts);
    db->onEventCostumeProducts(db->eventCostumeProducts);
    ASSERT_TRUE(ui->Tap("CostumeBookButton"));
    Step(30);
    CostumeBookPopup* book = CostumeBookPopup::Current();
    ASSERT_NE(book, nullptr);
    book->online = true;
    book->ShowCostume(CostumeBookMode::All, 0);
    int owned = 0;
    for (const auto& item : book->shownItems) owned += item->owned ? 1 : 0;
    EXPECT_EQ(owned, 1);
    for (const auto& item : book->shownItems) {
        if (item->data->name == "[deliverySet]cap") {
            EXPECT_TRUE(item->owned);
        }
        if (item->data->name == "[angelSet]wings") {
            EXPECT_TRUE(item->saleFinished->activeSelf());
            EXPECT_TRUE(item->notCollected->activeSelf());
        }
    }
    Step(30);
    Shoot("costume_book_en.png");
}

}  // namespace
