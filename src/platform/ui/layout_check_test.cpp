// The layout check finds each kind of fault, and nothing on a clean layout.
#include "testing/layout_check.h"

#include "platform/render/screen.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

// Builds small screens of texts, buttons, rows and columns and compares the messages the layout
// check gives for them with the expected ones. The helpers put everything under one canvas;
// Problems() then brings the layout up to date and checks the whole tree, and Has() looks for part
// of a message in the result. One test wants an empty list from a good screen, one builds a bad
// screen per message, and one wants hidden, transparent and masked parts left out.
class LayoutCheckTest : public engine::testing::UITest {
public:
    void SetUp() override {
        Screen::SetResolution(1080, 1920);
        canvas = MakeCanvas("Canvas");
    }
    Text* MakeText(const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& s) {
        auto* t = MakeRect(name, canvas, pos, size)->AddComponent<Text>();
        t->fontSize = 40;
        t->set_text(s);
        return t;
    }
    Button* Btn(const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return MakeButton(name, canvas, pos, size);
    }
    std::vector<std::string> Problems() {
        // The layout must run first, or the check would measure the rectangles as they were built,
        // before the groups placed them.
        Canvas::ForceUpdateCanvases();
        return engine::testing::CheckLayout(canvas->transform());
    }
    static bool Has(const std::vector<std::string>& problems, const std::string& part) {
        for (const auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    }
    // A row of two buttons laid out side by side, each with a label that shrinks to fit.
    void ButtonRow(const std::string& first, const std::string& second) {
        GameObject* row = MakeRect("Row", canvas, {0, -400}, {700, 120});
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 20;
        // The group sizes the buttons itself, so the 300 x 120 passed to MakeButton below does not
        // last.
        layout->childControlWidth = layout->childControlHeight = true;
        layout->childForceExpandWidth = layout->childForceExpandHeight = true;
        for (const std::string& word : {first, second}) {
            Button* b = MakeButton("Button" + word, row, {0, 0}, {300, 120});
            Text* label = MakeText("Label", {0, 0}, {300, 100}, word);
            // MakeText builds under the canvas, so the label is moved into its button afterwards;
            // otherwise it would count as foreign text lying on a control.
            label->transform()->SetParent(b->transform(), false);
            label->alignment = TextAnchor::MiddleCenter;
            label->resizeTextForBestFit = true;
            label->resizeTextMinSize = 10;
            // Best fit picks a size from 10 to 40 for each label on its own, so a long word can
            // end up smaller than its neighbour.
            label->resizeTextMaxSize = 40;
        }
    }
    // A column with a 40 px margin at its bottom over rows of `rowHeight`, in a box of `height`.
    void Column(float height, float rowHeight) {
        GameObject* column = MakeRect("Column", canvas, {0, 300}, {600, height});
        auto* layout = column->AddComponent<VerticalLayoutGroup>();
        layout->padding = {20, 20, 20, 40};
        layout->spacing = 10;
        layout->childControlWidth = true;
        // Rows keep their own height even when the box is too small, which lets them run into the
        // bottom margin.
        layout->childControlHeight = false;
        layout->childForceExpandHeight = false;
        for (const char* name : {"FirstRow", "LastRow"}) MakeRect(name, column, {0, 0}, {560, rowHeight});
    }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(LayoutCheckTest, ACleanLayoutHasNoProblems) {
    MakeText("Title", {0, 300}, {800, 80}, "Settings");
    Button* ok = MakeButton("OkButton", canvas, {-200, 0}, {300, 120});
    MakeText("Label", {0, 0}, {280, 100}, "OK")->transform()->SetParent(ok->transform(), false);
    MakeButton("CancelButton", canvas, {200, 0}, {300, 120});
    // Two labels of one row at one size, and a column whose rows leave its margin free.
    ButtonRow("Shop", "Quest");
    // The rows end at 20 + 100 + 10 + 100 = 230, leaving 170 of the 400, more than the margin of
    // 40. They are bare rectangles, so lying over the title counts as no overlap.
    Column(400, 100);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, EachFaultIsReportedWithItsPath) {
    struct Case {
        std::function<void(LayoutCheckTest&)> build;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {[](LayoutCheckTest& t) {
             // One word cannot wrap, so 60 is too narrow for it, while the height of 400 keeps the
             // text from being too tall as well.
             t.MakeText("Narrow", {0, 0}, {60, 400}, "Benachrichtigungen");
         },
         "a word is wider than its line"},
        {[](LayoutCheckTest& t) {
             t.MakeText("Short", {0, 0}, {800, 30}, "Sound effects");
         },
         "text taller than its rectangle"},
        {[](LayoutCheckTest& t) {
             t.MakeText("Music", {0, 0}, {400, 80}, "Music");
             t.MakeText("Sound", {20, 10}, {400, 80}, "Sound");
         },
         "texts overlap"},
        {[](LayoutCheckTest& t) {
             t.Btn("A", {0, 0}, {300, 120});
             // The buttons are 300 wide but only 100 apart, so they share a strip 200 wide.
             t.Btn("B", {100, 0}, {300, 120});
         },
         "controls overlap"},
        {[](LayoutCheckTest& t) {
             t.Btn("Switch", {0, 0}, {150, 64});
             // The caption is a child of the canvas and not of the switch, which makes it foreign
             // to the control under it.
             t.MakeText("Caption", {0, 0}, {400, 80}, "Sound effects");
         },
         "text on a control it is not part of"},
        {[](LayoutCheckTest& t) {
             // Half of 1080 is 540, and a button 300 wide centred at 600 reaches 750.
             t.Btn("Away", {600, 0}, {300, 120});
         },
         "control outside the safe area"},
        {[](LayoutCheckTest& t) {
             Button* narrow = t.Btn("Narrow", {0, 0}, {100, 80});
             t.MakeText("Label", {0, 0}, {400, 80}, "A long label")
                 ->transform()
                 ->SetParent(narrow->transform(), false);
         },
         "text spills out of its control"},
        {[](LayoutCheckTest& t) {
             t.ButtonRow("Shop", "Inselinformationen");
         },
         "uneven label sizes in a row of buttons"},
        {[](LayoutCheckTest& t) {
             // The rows end at 230 as in the clean column, but in a box of 240 that leaves 10 of
             // the 40 margin.
             t.Column(240, 100);
         },
         "a row touches the bottom edge of its column"},
    };
    for (const Case& c : cases) {
        // Iterates over a copy, since destroying a child changes the canvas's own list. The
        // destruction is immediate so that the previous case's objects are gone before the next
        // check.
        for (Transform* child : std::vector<Transform*>(canvas->transform()->children()))
            DestroyImmediate(child->gameObject());
        c.build(*this);
        const auto problems = Problems();
        EXPECT_TRUE(Has(problems, c.expected)) << c.expected;
        EXPECT_TRUE(Has(problems, "Canvas/")) << "the path names the object";
    }
}

TEST_F(LayoutCheckTest, HiddenInvisibleAndMaskedPartsAreSkipped) {
    MakeButton("A", canvas, {0, 0}, {300, 120});
    // This is the overlap of the "controls overlap" case, silenced only by B being inactive.
    MakeButton("B", canvas, {100, 0}, {300, 120})->gameObject()->SetActive(false);
    MakeText("Faded", {0, 300}, {10, 10}, "Far too long a text")->set_color({1, 1, 1, 0});
    // A row scrolled out of its viewport is not seen.
    GameObject* viewport = MakeRect("Viewport", canvas, {0, -500}, {400, 100});
    viewport->AddComponent<RectMask2D>();
    // The row lies 300 below a viewport 100 high, and its text would not fit its rectangle, so it
    // would be reported if the mask were ignored.
    auto* below = MakeRect("Row", viewport, {0, -300}, {300, 60})->AddComponent<Text>();
    below->set_text("Far too long for this little row of the list");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}
