// The item information window: the item view and the explanation chosen by category and key.
#include "foundation/item_info_popup.h"

#include "foundation/popup_test_support.h"
#include "foundation/popup_window_names.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

using ItemInfoPopupTest = PopupSceneTest;

// Covers each branch of the choice without building a window, so it runs as a plain test with no
// scene.
TEST(ItemInfoExplanation, TheKeyFollowsTheCategoryAndTheResourceKey) {
    using C = InvenItemCategory;
    // The last three rows expect no key: two resources without an explanation, and a cat item's
    // key under the category None, which shows that the key alone never selects the cat item text.
    struct Case {
        C category;
        const char* key;
        const char* expected;
    } cases[] = {
        {C::CatItem, "woolBall_00", "ui.ItemInfoPopup.CatItem"},
        {C::FacilityAddOn, "lamp_addon", "ui.ItemInfoPopup.specialAddon"},
        {C::Resource, "wood", "ui.ItemInfoPopup.decoresource"},
        {C::Resource, "cloth", "ui.ItemInfoPopup.decoresource"},
        {C::Resource, "seed", "ui.ItemInfoPopup.decoresource"},
        {C::Resource, "shootingStar", "ui.ItemInfoPopup.decoresource"},
        {C::Resource, "churu", "ui.ItemInfoPopup.Churu"},
        {C::Resource, "adTicket", "ui.ItemInfoPopup.adTicket"},
        {C::Resource, "catnip", "ui.ItemInfoPopup.catnip"},
        {C::Resource, "seasonEventPoint", "ui.ItemInfoPopup.seasonEventPoint"},
        {C::Resource, "sandGlass", "ui.ItemInfoPopup.sandglass"},
        {C::Resource, "seasonEventPass", ""},
        {C::Resource, "gem", ""},
        {C::None, "woolBall_00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemInfoPopup::ExplanationKey(c.category, c.key), c.expected) << c.key;
}

// Goes through the manager, as opening in the running UI would, and reads the result from the
// scene: marker, count, message and icon. Tapping the OK button must also make the manager report
// the window closed.
TEST_F(ItemInfoPopupTest, ACatItemShowsItsFavouriteCatMarkerAndItsExplanation) {
    ItemInfoPopup* popup = manager->OpenItemInfoPopup("woolBall_00", 3);
    ASSERT_TRUE(popup);
    ui->Step(30);
    EXPECT_TRUE(ui->IsVisible(popup_window_names::kItemInfoFavorite));
    EXPECT_EQ(ui->TextOf(popup_window_names::kItemInfoCount), "x3");
    EXPECT_EQ(ui->TextOf(popup_window_names::kItemInfoMessage), Locale::Get("ui.ItemInfoPopup.CatItem"));
    auto* view = dynamic_cast<InvenItemSlotView*>(popup->invenItem);
    // The popup holds only the interface; the cast to the concrete slot view is needed to reach
    // its icon.
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->icon->sprite().name.empty());
    ASSERT_TRUE(ui->Tap(popup_window_names::kItemInfoOk));
    EXPECT_FALSE(manager->IsItemInfoPopupOpen());
}

// One key for each of the other two categories: an add-on and a resource. Show does not ask for
// the marker in these cases, so the view must have it off after InitItem and UpdateUI.
TEST_F(ItemInfoPopupTest, AnAddOnOrAResourceHasNoFavouriteCat) {
    for (const char* key : {"lamp_addon", "shootingStar"}) {
        ItemInfoPopup* popup = manager->OpenItemInfoPopup(key, 1);
        ASSERT_TRUE(popup) << key;
        EXPECT_FALSE(dynamic_cast<InvenItemSlotView*>(popup->invenItem)->favoriteCat->activeSelf()) << key;
        // Closed at once and followed by a step, so the first window is out of the way before the
        // next key is opened.
        popup->closeImmediately = true;
        popup->Close();
        ui->Step();
    }
}

TEST_F(ItemInfoPopupTest, WoodAndShootingStarShareTheirExplanation) {
    // The text is kept as a string of its own, so opening the second item cannot change what is
    // compared.
    const std::string wood = manager->OpenItemInfoPopup("wood", 1)->messageText->text();
    const std::string star = manager->OpenItemInfoPopup("shootingStar", 1)->messageText->text();
    EXPECT_EQ(wood, star);
    // Equality alone would also hold for two empty texts; this ties both to the expected
    // explanation.
    EXPECT_EQ(wood, Locale::Get("ui.ItemInfoPopup.decoresource"));
}

// When Show returns false, the manager must hand back null and leave no trace: no open popup, no
// entry in the back list and no instance in the scene. A single error means the failure is not
// reported again on the way up.
TEST_F(ItemInfoPopupTest, AKeyWithoutARowOpensNothing) {
    LogCapture logs;
    EXPECT_EQ(manager->OpenItemInfoPopup("noSuchItem", 1), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_FALSE(manager->IsItemInfoPopupOpen());
    EXPECT_TRUE(back->openedUIList.empty());
    EXPECT_FALSE(ui->Find("ItemInfoPopup(Clone)"));
}

}  // namespace
