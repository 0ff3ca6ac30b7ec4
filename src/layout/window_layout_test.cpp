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

class WindowLayoutTest : public LateGameSceneTest, public ::testing::WithParamInterface<SystemLanguage> {};

TEST_P(WindowLayoutTest, EveryWindowAndTheHudFitAtEveryWindowShape) {
    ASSERT_TRUE(StartIn(GetParam()));
    const std::vector<std::string> catalogue = engine::Resources::TemplatePathsUnder("Popup");
    ASSERT_GE(catalogue.size(), 15u) << "the main scene registers the whole window catalogue";
    PopupManager* popups = PopupManager::Instance();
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
        for (const std::string& path : catalogue) {
            Popup* popup = PopupSamples::Open(*popups, path);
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
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLayoutTest, ::testing::ValuesIn(Locale::availableLanguage()),
                         [](const ::testing::TestParamInfo<SystemLanguage>& info) {
                             return Enums::Name(info.param);
                         });

TEST(WindowLayoutLanguages, TheSettingsOfferEveryLanguageOfTheStringTable) {
    EXPECT_EQ(Locale::availableLanguage().size(), LocaleData::ColumnNames().size());
}

}  // namespace
