// Every window of the catalogue (each template registered under "Popup/") and the HUD, in each of the
// ten languages and at three window shapes, filled with long sample data, checked for texts that
// overflow or would break inside a word, overlapping texts and controls, and parts outside the safe
// area. A window added to the catalogue is checked from the day it is added; one language a test
// case, so the cases run side by side.
#include "layout/layout_test_support.h"

namespace {

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{1080, 1920}, {540, 960}, {1000, 700}};

class CatalogueLayoutTest : public LateGameSceneTest {
protected:
    // Opens each window of the catalogue with its sample data and checks its layout against the
    // screen's safe area.
    void CheckEveryWindow(const std::vector<std::string>& catalogue, const std::string& at) {
        PopupManager* popups = PopupManager::Instance();
        for (const std::string& path : catalogue) {
            // A window without a sample opens as the game opens it, empty; one whose sample has
            // nothing to show here (no such facility on this island) is checked as built.
            Popup* popup =
                PopupSamples::Has(path) ? PopupSamples::Open(*popups, path) : popups->OpenPopup(path);
            if (!popup) popup = popups->CreatePopup(path);
            if (!popup) {
                ADD_FAILURE() << path << " " << at << ": the window cannot be opened";
                continue;
            }
            engine::Ref<Popup> window(popup);
            Seconds(0.6f);  // the open animation is over
            Settle();
            if (window) Report(path + " " + at, engine::testing::CheckLayout(window->transform()));
            CloseAllWindows();
        }
    }
};

class WindowLayoutTest : public CatalogueLayoutTest, public ::testing::WithParamInterface<SystemLanguage> {};

TEST_P(WindowLayoutTest, EveryWindowAndTheHudFitAtEveryWindowShape) {
    ASSERT_TRUE(StartIn(GetParam()));
    const std::vector<std::string> catalogue = engine::Resources::TemplatePathsUnder("Popup");
    ASSERT_GE(catalogue.size(), 15u) << "the main scene registers the whole window catalogue";
    const std::string language = Enums::Name(GetParam());
    for (const Shape& shape : kShapes) {
        engine::Screen::SetResolution(shape.width, shape.height);
        Seconds(1.1f);  // a HUD refresh at the new size
        for (int frame = 0; frame < 60 * 5 && !HudShown(); ++frame) Step();
        Settle();
        const std::string at =
            language + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        EXPECT_TRUE(HudShown()) << at << ": the HUD is on screen for its check";
        Report("HUD " + at, engine::testing::CheckLayout(MainUI::Instance()->transform()));
        CheckEveryWindow(catalogue, at);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLayoutTest, ::testing::ValuesIn(Locale::availableLanguage()),
                         [](const ::testing::TestParamInfo<SystemLanguage>& info) {
                             return Enums::Name(info.param);
                         });

// A phone with a notch and a home bar, and the same phone turned sideways: the HUD keeps every text
// and button inside the safe area.
class HudSafeAreaTest : public CatalogueLayoutTest {};

// Tall: a notch over the top and a home bar under the bottom; wide: the notch on the left.
engine::Rect NotchedSafeArea(float w, float h) {
    return h > w ? engine::Rect(0, h * 0.03f, w, h * 0.91f)
                 : engine::Rect(w * 0.06f, h * 0.04f, w * 0.90f, h * 0.96f);
}

TEST_F(HudSafeAreaTest, TheHudKeepsClearOfTheNotchAtEveryWindowShape) {
    ASSERT_TRUE(StartIn(SystemLanguage::German));
    for (const Shape& shape : kShapes) {
        engine::Screen::SetResolution(shape.width, shape.height);
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        const engine::Rect safe = NotchedSafeArea(w, h);
        engine::Screen::SetSafeArea(safe);
        Seconds(1.1f);
        Settle();
        const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        EXPECT_TRUE(HudShown()) << at;
        const auto problems = engine::testing::CheckLayout(MainUI::Instance()->transform());
        Report("HUD with a notch " + at, problems);
        // The HUD's own safe area follows the screen's: it ends under the notch.
        const engine::Rect area = engine::RectTransformUtility::ScreenRect(
            dynamic_cast<engine::RectTransform*>(MainUI::Instance()->transform()->Find("SafeArea")));
        EXPECT_NEAR(area.yMax(), safe.yMax(), 1.0f) << at;
        EXPECT_NEAR(area.xMin(), safe.xMin(), 1.0f) << at;
    }
}

// The same phones: every window keeps its texts and buttons clear of the notch and the home bar, while
// its backdrop still covers the screen.
TEST_F(HudSafeAreaTest, EveryWindowKeepsClearOfTheNotchAtEveryWindowShape) {
    ASSERT_TRUE(StartIn(SystemLanguage::German));
    const std::vector<std::string> catalogue = engine::Resources::TemplatePathsUnder("Popup");
    for (const Shape& shape : kShapes) {
        engine::Screen::SetResolution(shape.width, shape.height);
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        engine::Screen::SetSafeArea(NotchedSafeArea(w, h));
        Seconds(1.1f);
        Settle();
        CheckEveryWindow(catalogue,
                         "with a notch " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
    }
}

TEST(WindowLayoutLanguages, TheSettingsOfferEveryLanguageOfTheStringTable) {
    EXPECT_EQ(Locale::availableLanguage().size(), LocaleData::ColumnNames().size());
}

}  // namespace
