// Pictures of the settings window, the island information window and the HUD in German and Japanese
// at 540 x 960, as a player sees them on a small phone, and of the facility window, the marina, the
// island information, the shop, the decoration sets and the workshop in German on that phone and in a
// wide window of 1000 x 700. Each picture is
// checked for a clean layout (the small phone's also for its window's panel at the centre). The HUD,
// the question, the reward window and the offline income in English and German at the full 1080 x
// 1920 are taken too. With VELMORA_SCREENSHOT_DIR set the PNGs are written there for a look.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cats/cat_select_popup.h"
#include "cats/name_edit_popup.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_book_popup.h"
#include "costumes/costume_trade_popup.h"
#include "costumes/inventory_popup.h"
#include "costumes/trade_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_set_popup.h"
#include "facilities/island_info_popup.h"
#include "facilities/marina_popup.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/ui_style.h"
#include "hud/settings_popup.h"
#include "layout/layout_test_support.h"
#include "player/offline_reward_popup.h"
#include "player/reward_popup.h"
#include "quests/coupon_popup.h"
#include "quests/gift_box_data.h"
#include "quests/gift_manager.h"
#include "quests/gift_popup.h"
#include "shop/shop_popup.h"
#include "testing/picture_capture.h"

namespace {

// The colours a picture holds (a coarse grid of its pixels, 4 bits a channel): many on a drawn
// window, few on a black or single-colour frame.
size_t Colours(const engine::PixelImage& p) {
    std::set<uint32_t> seen;
    for (int y = 0; y < p.height; y += 7)
        for (int x = 0; x < p.width; x += 7) {
            const uint8_t* c = p.At(x, y);
            seen.insert(static_cast<uint32_t>(c[0] >> 4) << 8 | static_cast<uint32_t>(c[1] >> 4) << 4 | (c[2] >> 4));
        }
    return seen.size();
}

class WindowPicturesTest : public LateGameSceneTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartIn(GetParam(), 540, 960));
        if (!capture_.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture_.Detach(); }

    std::string Name(const std::string& what) const {
        return "layout_" + what + "_" + Enums::Name(GetParam()) + "_540x960.png";
    }
    void ShowWindow(Popup* popup, const std::string& what) {
        ASSERT_NE(popup, nullptr);
        Seconds(0.8f);
        Settle();
        Report(what, engine::testing::CheckLayout(popup->transform()));
        const engine::PixelImage shot = capture_.Render();
        engine::testing::PictureCapture::Save(shot, Name(what));
        EXPECT_GT(Colours(shot), 12u) << what;
        // The window's paper at mid-height inside its left edge.
        const glm::vec3 centre = engine::testing::PictureCapture::Pixel(shot, 32, 480);
        const glm::vec4 paper = UIStyle::Palette("panel");
        const glm::vec4 inner = UIStyle::Palette("panel.inner");
        const float toPaper = glm::length(centre - glm::vec3(paper)),
                    toInner = glm::length(centre - glm::vec3(inner));
        EXPECT_LT(std::min(toPaper, toInner), 0.12f) << what << ": the window's panel is on screen";
        CloseAllWindows();
    }

    engine::testing::PictureCapture capture_;
};

TEST_P(WindowPicturesTest, TheHudTheSettingsAndTheIslandInformation) {
    Settle();
    Report("HUD", engine::testing::CheckLayout(MainUI::Instance()->transform()));
    const engine::PixelImage hud = capture_.Render();
    engine::testing::PictureCapture::Save(hud, Name("hud"));
    EXPECT_GT(Colours(hud), 12u);
    ShowWindow(PopupManager::Instance()->OpenPopup(SettingsPopup::TemplatePath), "settings");
    ShowWindow(IslandInfoPopup::Open(), "island_info");
}

// The facility windows in German at a phone's shape and a wide window's: the window drawn (many
// colours), its layout clean, its picture written.
struct PictureShape {
    int width, height;
};

class FacilityWindowPicturesTest : public LateGameSceneTest, public ::testing::WithParamInterface<PictureShape> {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartIn(SystemLanguage::German, GetParam().width, GetParam().height));
        if (!capture_.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture_.Detach(); }

    void Picture(const std::string& path, const std::string& what) {
        PopupManager* popups = PopupManager::Instance();
        // A window whose sample has nothing to show on this island opens as the game opens it, empty.
        Popup* opened = PopupSamples::Has(path) ? PopupSamples::Open(*popups, path) : nullptr;
        if (!opened) opened = popups->OpenPopup(path);
        Picture(opened, what);
    }
    void Picture(Popup* opened, const std::string& what) {
        const engine::Ref<Popup> popup(opened);
        ASSERT_TRUE(popup) << what;
        Seconds(0.8f);
        Settle();
        ASSERT_TRUE(popup) << what << ": the window is still open for its picture";
        const std::string at = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        Report(what + " " + at, engine::testing::CheckLayout(popup->transform()));
        const engine::PixelImage shot = capture_.Render();
        engine::testing::PictureCapture::Save(shot, "layout_" + what + "_German_" + at + ".png");
        EXPECT_GT(Colours(shot), 12u) << what << " " << at << ": the window is drawn";
        CloseAllWindows();
    }

    engine::testing::PictureCapture capture_;
};

TEST_P(FacilityWindowPicturesTest, TheFacilityWindowTheMarinaAndTheIslandInformation) {
    Picture(NormalFacilityPopup::TemplatePath, "facility");
    Picture(MarinaFacilityPopup::TemplatePath, "marina");
    Picture(IslandInfoPopup::TemplatePath, "island_info");
}

TEST_P(FacilityWindowPicturesTest, TheShopTheDecorationSetsAndTheWorkshop) {
    Picture(ShopPopup::TemplatePath, "shop");
    // Opened as the workshop's facility opens it, so its cards are listed.
    Picture(PopupManager::Instance()->OpenPopup(DecoSetPopup::TemplatePath), "deco_sets");
    Picture(DecoItemCraftPopup::Open("cherryBlossom"), "workshop");
}

// The inventory, the costume book, the dress-up window, the two trade windows and their dialogs, the
// choice of a cat, the naming, the coupon and the gift box in German at both shapes: the windows
// built of the shared rows and dialogs.
TEST_P(FacilityWindowPicturesTest, TheTradeCostumeNamingCouponAndGiftWindows) {
    // A signed-in account whose gift box holds two gifts with long titles: the gift box stays open.
    struct SignedIn final : GiftAccount {
        bool IsUserIdLinked() override { return true; }
        std::string UserId() override { return "picture"; }
        bool CheckUserIdLinked(bool) override { return true; }
        bool ReadGiftBox(std::function<void(const GiftBoxRead&)> done) override {
            GiftBoxData box;
            box.gifts = {GiftData{"Welcome back to the islands! A present from the harbour master", "100", "", "",
                                  "", ""},
                         GiftData{"Spring festival: a basket of treats for every cat on the island", "", "hairball",
                                  "", "", ""}};
            done(GiftBoxRead{true, box.ToJson(), 1});
            return true;
        }
        bool WriteGiftBox(const std::string&, int64_t, std::function<void(GiftBoxWrite)>) override { return false; }
    };
    GiftAccountPort::Install(std::make_shared<SignedIn>());
    for (const auto& [path, what] : std::vector<std::pair<std::string, std::string>>{
             {InventoryPopup::TemplatePath, "inventory"},
             {CostumeBookPopup::TemplatePath, "costume_book"},
             {CatCostumePopup::TemplatePath, "dress_up"},
             {TradePopup::TemplatePath, "trade"},
             {TradeItemCountPopup::TemplatePath, "trade_count"},
             {TradeConfirmPopup::TemplatePath, "trade_confirm"},
             {CatCostumeTradePopup::TemplatePath, "costume_trade"},
             {GiveCostumePopup::TemplatePath, "give_costume"},
             {CatSelectPopup::TemplatePath, "cat_select"},
             {NameEditPopup::TemplatePath, "name_edit"},
             {CouponPopup::TemplatePath, "coupon"},
             {GiftPopup::TemplatePath, "gift"}})
        Picture(path, what);
}

// The HUD and the dialogs at the full reference size, in English and German.
class HudPicturesTest : public LateGameSceneTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartIn(GetParam(), 1080, 1920));
        if (!capture_.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture_.Detach(); }

    void Take(engine::Transform* root, const std::string& what) {
        ASSERT_NE(root, nullptr) << what;
        Report(what, engine::testing::CheckLayout(root));
        const engine::PixelImage shot = capture_.Render();
        engine::testing::PictureCapture::Save(
            shot, "layout_" + what + "_" + Enums::Name(GetParam()) + "_1080x1920.png");
        EXPECT_GT(Colours(shot), 12u) << what << ": the picture is drawn";
    }
    void Window(const std::string& path, const std::string& what) {
        Popup* popup = PopupSamples::Open(*PopupManager::Instance(), path);
        ASSERT_NE(popup, nullptr) << what;
        Seconds(0.8f);
        Settle();
        Take(popup->transform(), what);
        CloseAllWindows();
    }

    engine::testing::PictureCapture capture_;
};

TEST_P(HudPicturesTest, TheHudTheQuestionTheRewardAndTheOfflineIncome) {
    Settle();
    Take(MainUI::Instance()->transform(), "hud");
    Window("Popup/ConfirmPopup", "confirm");
    Window(RewardPopup::TemplatePath, "reward");
    Window(OfflineRewardPopup::TemplatePath, "offline_reward");
}

INSTANTIATE_TEST_SUITE_P(Languages, HudPicturesTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::German),
                         [](const ::testing::TestParamInfo<SystemLanguage>& info) {
                             return Enums::Name(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Shapes, FacilityWindowPicturesTest,
                         ::testing::Values(PictureShape{540, 960}, PictureShape{1000, 700}),
                         [](const ::testing::TestParamInfo<PictureShape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Languages, WindowPicturesTest,
                         ::testing::Values(SystemLanguage::German, SystemLanguage::Japanese),
                         [](const ::testing::TestParamInfo<SystemLanguage>& info) {
                             return Enums::Name(info.param);
                         });

}  // namespace
