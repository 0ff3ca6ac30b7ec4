// Pictures of the workshop windows as a player sees them: the set window with its cards, gauges and
// complete-set marks over the island, and a set's craft window with its shop row and rows. Checked
// for what must show; with VELMORA_SCREENSHOT_DIR set the PNGs are also written there for a look.
#include <gtest/gtest.h>

#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_set_popup.h"
#include "decorations/deco_window_names.h"
#include "foundation/popup_test_support.h"
#include "foundation/ui_style.h"
#include "models/models.h"
#include "models/showcase_scene.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "testing/picture_capture.h"

using namespace engine;

namespace {

class DecoWindowPictureTest : public PopupSceneTest {
protected:
    void SetUp() override {
        Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        RegisterDecoPopupTemplates();
        GameObject::Create("DecoManager")->AddComponent<DecoManager>();
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        models::ShowcaseOptions options;
        options.cats = 2;
        ASSERT_TRUE(models::BuildShowcaseScene(options));
        // A player some way in: one set complete, another half done, resources and gems.
        auto& recipes = PlayData::Data()->decoRecipes;
        for (const DecoItem& row : *GameData::Instance()->decoSetItems().Find("summer"))
            recipes.push_back(row.name);
        recipes.push_back("[cherryBlossom]cushion");
        recipes.push_back("[cherryBlossom]tree");
        PlayData::Data()->decoData.AddDecoToInven(*GameData::FindDecoItem("[cherryBlossom]cushion"), 2,
                                                  false);
        Wallet::SetGem(1250);
        for (const auto& [key, amount] : {std::pair<const char*, int>{"wood", 2400},
                                          {"cloth", 860},
                                          {"seed", 1500},
                                          {"shootingStar", 320}})
            Wallet::AddInvenItem(key, amount, "test");
    }
    void TearDown() override { capture.Detach(); }
    engine::testing::PictureCapture capture;
};

TEST_F(DecoWindowPictureTest, TheSetWindowWithItsGaugesAndTheResourceBar) {
    auto* popup = dynamic_cast<DecoSetPopup*>(manager->OpenPopup(DecoSetPopup::TemplatePath));
    ASSERT_NE(popup, nullptr);
    Seconds(1.0f);
    EXPECT_EQ(ui->TextOf(deco_window_names::kSetWood), "2400");
    EXPECT_EQ(ui->TextOf(deco_window_names::kSetGem), "1250");
    EXPECT_EQ(popup->totalSetBonusText->text(), "50%");
    const PixelImage shot = capture.Render();
    capture.Save(shot, "deco_set_window.png");
    // The panel's paper colour shows beside the cards.
    const glm::vec3 panel = engine::testing::PictureCapture::Pixel(shot, 50, 960);
    EXPECT_NEAR(panel.r, UIStyle::Palette("panel").r, 0.05f);
}

TEST_F(DecoWindowPictureTest, TheCraftWindowOfAHalfDoneSet) {
    ASSERT_NE(DecoItemCraftPopup::Open("cherryBlossom"), nullptr);
    Seconds(1.0f);
    EXPECT_TRUE(ui->IsVisible("RecipeScrollView"));
    const PixelImage shot = capture.Render();
    capture.Save(shot, "deco_craft_window.png");
    const glm::vec3 panel = engine::testing::PictureCapture::Pixel(shot, 50, 960);
    EXPECT_NEAR(panel.r, UIStyle::Palette("panel").r, 0.05f);
}

}  // namespace
