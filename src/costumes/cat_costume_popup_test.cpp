// The dress-up window on a live cat: the given parts and the bonus, wearing and taking off through
// the rows and the slots, giving a set part from the stock with one confirmation however often it is
// tapped, the give badge, and rows that read the stock without writing to it.
#include "costumes/cat_costume_popup.h"

#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "costumes/cat_costume.h"
#include "costumes/costume_trade.h"
#include "costumes/costume_trade_popup.h"
#include "costumes/inventory_popup.h"
#include "models/models.h"
#include "foundation/enums.h"
#include "foundation/locale.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "testing/layout_check.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

// Fixture with one live cat, "coco", whose costume component the tests read beside the window, so
// that a tap is checked on the window, in the cat's data and on the worn model. The helpers drive
// the window by part key instead of by row position.
class CatCostumePopupTest : public CatWindowTest {
protected:
    CatCostumePopupTest() {
        models::RegisterModelTemplates();
        CostumeCataloguePort::Install(std::make_shared<CostumeCatalogueAnswers>());
        cat = LiveCat("coco");
        // The grade is pinned to 2 because the badge test measures parts against it: a grade 1
        // part is within reach, a grade 3 part is above.
        cat->data->grade = 2;
        costume = cat->gameObject()->GetComponent<CatCostume>();
        // Added only when the cat came without one, so that the cat has a single costume component
        // and InstancesOf looks at the one that is initialised below.
        if (!costume) costume = cat->gameObject()->AddComponent<CatCostume>();
        // A cat without a renderer has no skin transform; Init then gets a null model instead of a
        // dereferenced null pointer.
        Transform* skin = cat->catRenderer ? cat->catRenderer->targetTransform.get() : nullptr;
        costume->Init(cat->data, skin ? skin->Find("Model") : nullptr);
    }
    CatCostumePopup* OpenDressUp() {
        CatCostumePopup* window = CatCostumePopup::Open(cat);
        Step(2);
        return window;
    }
    // Searches the part rows first and then the parts inside each set, so the same call serves the
    // normal tabs and the set tab. The pointer is not owned, and it is null when the current tab
    // does not show the key; after a tab change the row has to be looked up again.
    static CostumeItem* Row(CatCostumePopup* window, const std::string& key) {
        for (const auto& item : window->shownItems)
            if (item && item->data && item->data->name == key) return item.get();
        for (const auto& set : window->shownSets)
            if (set)
                for (const auto& item : set->setParts)
                    if (item && item->data && item->data->name == key) return item.get();
        return nullptr;
    }
    static void Tap(CostumeItem* item) {
        // A fatal assertion needs a void function and leaves only that function: on a null row Tap
        // records the failure and skips the click, while the calling test goes on.
        ASSERT_NE(item, nullptr);
        item->button->onClick.Invoke();
    }
    Cat* cat = nullptr;
    CatCostume* costume = nullptr;
};

TEST_F(CatCostumePopupTest, TheWindowShowsTheGivenPartsAndTheBonusOfTheirRarities) {
    CatCostumePopup* window = OpenDressUp();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->shownItems.empty());
    EXPECT_TRUE(Shown(window->emptyText));
    EXPECT_EQ(window->costumeBonusTotal->text(), "0 %");
    EXPECT_EQ(window->costumeSlots.size(), 6u);
    EXPECT_EQ(window->categoryButtons.size(), 8u);
    window->Close();
    Step(60);
    // The parts go straight into the cat's data while no window is asked to refresh, so the counts
    // below must come from what the next opening reads.
    cat->data->AddCostume("beret");   // Normal, grade 1
    cat->data->AddCostume("topHat");  // Rare, grade 2
    window = OpenDressUp();
    EXPECT_EQ(window->shownItems.size(), 2u);
    EXPECT_EQ(window->costumeCountNormal->text(), "1");
    EXPECT_EQ(window->costumeCountRare->text(), "1");
    EXPECT_EQ(window->costumeCountSpecial->text(), "0");
    EXPECT_EQ(window->costumeBonusTotal->text(), "12 %");
    // The glasses tab shows none of them; the hat tab both.
    window->ShowCategoryMenu(CostumeCategory::Glasses);
    EXPECT_TRUE(window->shownItems.empty());
    window->ShowCategoryMenu(CostumeCategory::Hat);
    EXPECT_EQ(window->shownItems.size(), 2u);
    EXPECT_TRUE(window->SlotOf(CostumeCategory::Hat)->selectedOutline->activeSelf());
}

// Beret and top hat share the hat slot while the scarf goes to the necklace slot. That lets one
// test cover both the replacing of a worn part and two slots worn side by side.
TEST_F(CatCostumePopupTest, ATapWearsAGivenPartAndTheSlotTakesItOffOnItsSecondTap) {
    cat->data->AddCostume("beret");
    cat->data->AddCostume("topHat");
    cat->data->AddCostume("[winterSet]scarf");
    CatCostumePopup* window = OpenDressUp();
    Tap(Row(window, "beret"));
    EXPECT_EQ(costume->InstancesOf("beret").size(), 1u) << "worn on the live cat";
    EXPECT_TRUE(window->SlotOf(CostumeCategory::Hat)->IsEquipped());
    EXPECT_TRUE(Row(window, "beret")->isEquipped);
    // Taken while the beret is worn and compared after the top hat has replaced it: the bonus
    // follows the parts given to the cat, which do not change here.
    const float bonus = cat->data->CostumeBonus();
    Tap(Row(window, "topHat"));
    EXPECT_TRUE(costume->InstancesOf("beret").empty());
    EXPECT_FALSE(Row(window, "beret")->isEquipped);
    EXPECT_TRUE(Row(window, "topHat")->isEquipped);
    EXPECT_FLOAT_EQ(cat->data->CostumeBonus(), bonus) << "wearing changes only the look";
    Tap(Row(window, "[winterSet]scarf"));
    CostumeSlot* hat = window->SlotOf(CostumeCategory::Hat);
    CostumeSlot* neck = window->SlotOf(CostumeCategory::Necklace);
    // The first tap on a filled slot only arms it; a second tap on the same slot takes the part
    // off. Arming the necklace disarms the hat, so the hat would again need two taps.
    hat->OnTap();
    EXPECT_TRUE(hat->takeOffReady);
    neck->OnTap();
    EXPECT_TRUE(neck->takeOffReady);
    EXPECT_FALSE(hat->takeOffReady) << "one armed slot at a time";
    neck->OnTap();
    EXPECT_FALSE(neck->IsEquipped());
    EXPECT_TRUE(costume->InstancesOf("[winterSet]scarf").empty());
    // Only the necklace got its second tap, so the top hat has to remain in the cat's data.
    EXPECT_EQ(cat->data->equippedCostumes, (std::vector<std::string>{"topHat"}));
    // A slot of a slot not worn arms nothing and shows its category.
    window->SlotOf(CostumeCategory::Mask)->OnTap();
    EXPECT_FALSE(window->SlotOf(CostumeCategory::Mask)->takeOffReady);
    EXPECT_EQ(window->currentCategoryIndex, static_cast<int>(CostumeCategory::Mask));
    // A tap on a worn row takes it off.
    window->ShowCategoryMenu(0);
    // The tap on the empty mask slot left the window on the mask tab, where Row would find no top
    // hat; the switch to tab 0 brings the row back before it is tapped.
    Tap(Row(window, "topHat"));
    EXPECT_TRUE(cat->data->equippedCostumes.empty());
    EXPECT_FALSE(window->SlotOf(CostumeCategory::Hat)->IsEquipped());
}

TEST_F(CatCostumePopupTest, ASetPartInStockIsGivenOnceHoweverOftenItIsTapped) {
    Wallet::AddCostumeItem("[deliverySet]cap", 2, "test");
    CatCostumePopup* window = OpenDressUp();
    window->ShowSetMenu();
    CostumeItem* cap = Row(window, "[deliverySet]cap");
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->doesNotHave->activeSelf());
    Tap(cap);
    Tap(cap);  // a second tap while the confirmation is open
    GiveCostumePopup* confirm = GiveCostumePopup::Current();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->bonusBeforeText->text(), "0%");
    EXPECT_EQ(confirm->bonusAfterText->text(), "4%");
    confirm->confirmButton->onClick.Invoke();
    confirm->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(costume_trade::StockCount("[deliverySet]cap"), 1);
    EXPECT_EQ(cat->data->costumes, (std::vector<std::string>{"[deliverySet]cap"}));
    EXPECT_EQ(window->currentCategoryIndex, kCostumeSetTabIndex) << "back on the set tab";
    EXPECT_TRUE(cat->data->equippedCostumes.empty()) << "a gift is not worn by itself";
    for (const auto& set : window->shownSets) {
        if (set && set->set && set->set->setName == "deliverySet") {
            EXPECT_EQ(set->setPartCountText->text(), "1 / 3");
        }
    }
    // A set part the stock does not hold: nothing happens.
    Tap(Row(window, "[royalSet]crown"));
    Step(2);
    EXPECT_EQ(GiveCostumePopup::Current(), nullptr);
}

TEST_F(CatCostumePopupTest, RowsReadTheStockWithoutWritingARecord) {
    // Capturing starts before the window opens, so a warning logged while the rows are being built
    // is counted too.
    LogCapture log;
    CatCostumePopup* window = OpenDressUp();
    window->ShowSetMenu();
    // Without shown sets no row would have asked for a count, and the two checks below would pass
    // without proving anything.
    ASSERT_FALSE(window->shownSets.empty());
    EXPECT_TRUE(PlayData::Data()->costumeItems.empty()) << "no count-0 record for a shown part";
    EXPECT_EQ(log.Count(LogLevel::Warning, "create new one"), 0);
}

TEST_F(CatCostumePopupTest, TheBadgeLightsForAPartInStockWithinTheCatsGrade) {
    Wallet::AddCostumeItem("[royalSet]crown", 1, "test");  // grade 3: above the cat's 2
    CatCostumePopup* window = OpenDressUp();
    EXPECT_FALSE(window->canGiveNewCostume->activeSelf());
    Wallet::AddCostumeItem("beret", 1, "test");
    window->UpdateGiveCostumeButton();
    EXPECT_TRUE(window->canGiveNewCostume->activeSelf());
    cat->data->AddCostume("beret");
    window->UpdateGiveCostumeButton();
    EXPECT_FALSE(window->canGiveNewCostume->activeSelf()) << "the cat holds it already";
}

// The dress-up window's bag button opens the bag in its costume mode for this cat; a part given from
// the bag shows in the dress-up window at once.
TEST_F(CatCostumePopupTest, TheBagButtonOpensTheBagForThisCatAndItsGiftShowsHere) {
    Wallet::AddCostumeItem("beret", 1, "test");
    CatCostumePopup* window = OpenDressUp();
    ASSERT_TRUE(window->bagButton);
    window->bagButton->onClick.Invoke();
    Step(2);
    InventoryPopup* bag = InventoryPopup::Current();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->showMode, InventoryShowMode::Costume);
    EXPECT_EQ(bag->data, cat->data);
    ASSERT_EQ(bag->partRows.size(), 1u);
    bag->partRows[0]->button->onClick.Invoke();
    bag->confirmButton->onClick.Invoke();
    Step(2);
    ASSERT_NE(GiveCostumePopup::Current(), nullptr);
    GiveCostumePopup::Current()->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(cat->data->costumes, (std::vector<std::string>{"beret"}));
    EXPECT_EQ(costume_trade::StockCount("beret"), 0);
    EXPECT_EQ(window->shownItems.size(), 1u) << "the dress-up window shows the new part";
}

TEST_F(CatCostumePopupTest, TheGivingWindowGivesASelectionAndTakesAWornPartBack) {
    Wallet::AddCostumeItem("beret", 1, "test");
    Wallet::AddCostumeItem("[winterSet]scarf", 1, "test");
    CatCostumePopup* window = OpenDressUp();
    window->giveCostumeButton->onClick.Invoke();
    Step(2);
    CatCostumeTradePopup* giving = CatCostumeTradePopup::Current();
    ASSERT_NE(giving, nullptr);
    ASSERT_EQ(giving->shownItems.size(), 2u);
    EXPECT_FALSE(giving->confirmButton->interactable());
    for (const auto& item : std::vector<Ref<CostumeItem>>(giving->shownItems)) Tap(item.get());
    EXPECT_EQ(giving->selectedCostumeDatas.size(), 2u);
    EXPECT_TRUE(giving->confirmButton->interactable());
    giving->confirmButton->onClick.Invoke();
    giving->confirmButton->onClick.Invoke();  // a double tap opens one confirmation
    Step(2);
    ASSERT_NE(GiveCostumePopup::Current(), nullptr);
    GiveCostumePopup::Current()->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(cat->data->costumes, (std::vector<std::string>{"beret", "[winterSet]scarf"}));
    EXPECT_EQ(costume_trade::StockCount("beret"), 0);
    EXPECT_EQ(window->shownItems.size(), 2u) << "the dress-up window shows the new parts";
    Tap(Row(window, "beret"));
    ASSERT_EQ(costume->InstancesOf("beret").size(), 1u);
    // Back: the worn beret comes off the cat and into the stock.
    CatCostumeTradePopup* back = CatCostumeTradePopup::Open(cat, CatCostumeTradeMode::Receive, CostumeCategory::All, false);
    Step(2);
    ASSERT_EQ(back->shownItems.size(), 2u);
    Tap(back->shownItems[0].get());
    back->OnConfirm();
    Step(2);
    GiveCostumePopup::Current()->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_TRUE(costume->InstancesOf("beret").empty());
    EXPECT_EQ(cat->data->costumes, (std::vector<std::string>{"[winterSet]scarf"}));
    EXPECT_EQ(costume_trade::StockCount("beret"), 1);
    EXPECT_FALSE(window->SlotOf(CostumeCategory::Hat)->IsEquipped());
}

// The dress-up window with many parts of long names, and its set tab, in every language and shape:
// nothing overflows, breaks inside a word or overlaps.
TEST_F(CatCostumePopupTest, TheWindowWithItsRowsFitsInEveryLanguageAndShape) {
    for (const char* key : {"masquerade", "[royalSet]pearlNecklace", "butterflyWings", "[heroSet]medal",
                            "[summerSet]flowerBracelet", "turtleShell", "[deliverySet]cap"})
        cat->data->AddCostume(key);
    Wallet::AddCostumeItem("[magicSet]witchHat", 2, "test");
    for (const auto& shape : {glm::ivec2{1080, 1920}, glm::ivec2{540, 960}, glm::ivec2{1000, 700}}) {
        Screen::SetResolution(shape.x, shape.y);
        for (SystemLanguage language : Locale::availableLanguage()) {
            Locale::SetLocale(language);
            CatCostumePopup* window = OpenDressUp();
            ASSERT_NE(window, nullptr);
            Tap(Row(window, "masquerade"));
            Step(40);
            const std::string at = Enums::Name(language) + " " + std::to_string(shape.x) + "x" + std::to_string(shape.y);
            for (const auto& p : engine::testing::CheckLayout(window->transform())) ADD_FAILURE() << at << ": " << p;
            window->ShowSetMenu();
            Step(10);
            for (const auto& p : engine::testing::CheckLayout(window->transform())) ADD_FAILURE() << at << " sets: " << p;
            window->Dismiss();
            Step(2);
        }
    }
}

// The looks of a row, from the tables of each context.
TEST(CostumeItemLookTest, EachContextPicksItsOverlays) {
    using M = DisplayMode;
    auto base = [](bool set) {
        CostumeItemLook l;
        l.setIcon = set;
        return l;
    };
    // Takes the look by value, so a case can build on base or on another look without changing it.
    // The flags stand in the order doesNotHave, alreadyHave, locked.
    auto with = [](CostumeItemLook l, bool doesNot, bool already, bool locked) {
        l.doesNotHave = doesNot;
        l.alreadyHave = already;
        l.locked = locked;
        return l;
    };
    // An empty look hides the part's picture and its grades but keeps the set icon choice.
    auto emptyOf = [](bool set) {
        CostumeItemLook l;
        l.setIcon = set;
        l.costume = l.grades = false;
        l.empty = true;
        return l;
    };
    auto counted = [](CostumeItemLook l) {
        l.count = true;
        return l;
    };
    // The four flags are handed to LookOf in this same order, so a table row reads like a call.
    struct Case {
        M mode;
        bool set, has, met, stock;
        CostumeItemLook look;
    };
    // A missing set part with no stock turns empty, and in the giving context this wins over the
    // lock: set, not had, not met, no stock gives the empty look without locked. The inventory and
    // return rows ignore an unmet condition and show no lock.
    const Case cases[] = {
        {M::CatCostumePopup, false, true, true, false, base(false)},
        {M::CatCostumePopup, true, true, false, false, with(base(true), false, false, true)},
        {M::CatCostumePopup, true, false, true, true, with(base(true), true, false, false)},
        {M::CatCostumePopup, true, false, true, false, emptyOf(true)},
        {M::CatCostumePopup, true, false, false, true, with(base(true), true, false, true)},
        {M::CatCostumePopup, false, false, false, false, with(base(false), false, false, true)},
        {M::GiveCostume, false, true, false, true, with(base(false), false, true, true)},
        {M::GiveCostume, false, false, true, true, with(base(false), true, false, false)},
        {M::GiveCostume, true, false, false, false, emptyOf(true)},
        {M::GiveCostume, false, false, false, false, with(base(false), false, false, true)},
        // The inventory without a cat: in stock, the base look with the count; a set part with none,
        // the empty look without the count; another part with none, the count 0.
        {M::Inven, false, false, true, true, counted(base(false))},
        {M::Inven, true, false, true, false, emptyOf(true)},
        {M::Inven, false, false, true, false, counted(base(false))},
        {M::Inven, true, true, false, false, counted(with(base(true), false, true, false))},
        {M::ReturnCostume, true, true, false, false, base(true)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookOf(c.mode, c.set, c.has, c.met, c.stock), c.look)
            << static_cast<int>(c.mode) << " set " << c.set << " has " << c.has << " met " << c.met << " stock " << c.stock;
    LogCapture log;
    // A mode that was not set falls back to the base look even with every flag true, keeping only
    // the set icon, and logs the message checked next.
    EXPECT_EQ(LookOf(M::None, true, true, true, true), base(true));
    EXPECT_TRUE(log.Contains("displaymode not set!"));
}

}  // namespace
