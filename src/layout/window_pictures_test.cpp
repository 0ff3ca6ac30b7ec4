// Pictures of the settings window, the island information window and the HUD in German and Japanese
// at 540 x 960, as a player sees them on a small phone. Each picture is checked for its window's
// panel at the centre and for a clean layout; with VELMORA_SCREENSHOT_DIR set the PNGs are written
// there for a look.
#include <set>

#include "facilities/island_info_popup.h"
#include "foundation/ui_style.h"
#include "layout/layout_test_support.h"
#include "testing/picture_capture.h"
#include "hud/settings_popup.h"

namespace {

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
    // The picture has something drawn on it: many colours, not a black or single-colour frame.
    static size_t Colours(const engine::PixelImage& p) {
        std::set<uint32_t> seen;
        for (int y = 0; y < p.height; y += 7)
            for (int x = 0; x < p.width; x += 7) {
                const uint8_t* c = p.At(x, y);
                seen.insert(static_cast<uint32_t>(c[0] >> 4) << 8 | static_cast<uint32_t>(c[1] >> 4) << 4 |
                            (c[2] >> 4));
            }
        return seen.size();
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

INSTANTIATE_TEST_SUITE_P(Languages, WindowPicturesTest,
                         ::testing::Values(SystemLanguage::German, SystemLanguage::Japanese),
                         [](const ::testing::TestParamInfo<SystemLanguage>& info) {
                             return Enums::Name(info.param);
                         });

}  // namespace
