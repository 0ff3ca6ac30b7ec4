// Pictures of the windows as a player sees them: a confirmation over the blurred main screen, and a
// window holding a pooled list. Each picture is checked for what must show in it; with
// VELMORA_SCREENSHOT_DIR set the PNGs are also written there for a look.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "foundation/item_view.h"
#include "foundation/list_ui.h"
#include "foundation/popup_test_support.h"
#include "foundation/ui_builder.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_renderer.h"

using namespace engine;
namespace ub = ui_build;

namespace {

struct ItemEntry {
    std::string key;
    std::string label;
    int count = 0;
};

// A row of an item list: icon, name and count.
class ItemRow : public ListItemRenderer<ItemEntry> {
public:
    Ref<Text> nameText;
    Ref<Text> countText;
    Ref<Image> icon;
    void UpdateUI() override {
        const InvenItemInfo* info = GameData::FindItem(Data.key);
        if (nameText) nameText->set_text(Data.label);
        if (countText) countText->set_text("x" + std::to_string(Data.count));
        if (icon && info) icon->set_sprite(UIStyle::Icon(info->ThumbnailKey()));
    }

protected:
    void BindParts() override {
        ListItemRenderer<ItemEntry>::BindParts();
        nameText = FindPart<Text>("Name");
        countText = FindPart<Text>("Count");
        icon = FindPart<Image>("Icon");
    }
};
class ItemList : public ListUI<ItemRow, ItemEntry> {};

class PopupScreenshotTest : public PopupSceneTest {
protected:
    void SetUp() override {
        PopupSceneTest::SetUp();
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        screen_->Attach(engine());
        BuildMainScreen();
    }
    void TearDown() override {
        if (!screen_) return;
        screen_->Detach();
        screen_.reset();
        // The software rasteriser's worker threads wind down after the context goes; the leak check
        // at the end of the run must not find one half way out.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // A stand-in of the main screen: sky, sea, an island, a few cats and the top bar.
    void BuildMainScreen() {
        GameObject* hud = GameObject::CreateWith<RectTransform>("Screen");
        hud->AddComponent<Canvas>()->sortingOrder = 0;
        GameObject* root = ub::Stretch("Scene", hud);
        auto colour = [](Image* i, Color c) {
            i->set_color(c);
            return i;
        };
        colour(ub::Stretch("Sky", root)->AddComponent<Image>(), {0.55f, 0.78f, 0.95f, 1});
        colour(ub::Image("Sea", root, {0, -560}, {1080, 800}), {0.16f, 0.5f, 0.78f, 1});
        colour(ub::Image("Sand", root, {0, -300}, {760, 260}), {0.96f, 0.86f, 0.6f, 1});
        colour(ub::Image("Grass", root, {0, -230}, {620, 180}), {0.45f, 0.74f, 0.35f, 1});
        colour(ub::Image("House", root, {-140, -90}, {200, 170}), {0.86f, 0.42f, 0.32f, 1});
        colour(ub::Image("Tree", root, {180, -60}, {120, 260}), {0.22f, 0.55f, 0.27f, 1});
        const Color cats[] = {{0.95f, 0.6f, 0.2f, 1}, {0.3f, 0.3f, 0.3f, 1}, {1, 1, 1, 1}};
        for (int i = 0; i < 3; ++i)
            colour(ub::Image("Cat", root, {-200.0f + i * 170.0f, -250}, {90, 70}), cats[i]);
        colour(ub::Image("TopBar", root, {0, 880}, {1080, 160}), {0.98f, 0.95f, 0.88f, 1});
        Text* gold = ub::Text("Gold", root, {-300, 880}, {380, 100}, "1,250,000");
        gold->fontSize = 56;
        Text* title = ub::Text("Island", root, {0, 600}, {900, 120}, "Velmora");
        title->fontSize = 96;
        title->set_color({1, 1, 1, 1});
    }

    PixelImage Render() {
        screen_->RenderFrame();
        auto frame = screen_->ReadLastFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : PixelImage{};
    }
    static void Save(const PixelImage& picture, const std::string& name) {
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
            EXPECT_TRUE(WritePngFile(picture, std::string(dir) + "/" + name));
        EXPECT_TRUE(WritePngFile(picture, engine::testing::TestDataDir() + "/" + name));
    }
    static glm::vec3 Pixel(const PixelImage& p, int x, int y) {
        const uint8_t* c = p.At(x, y);
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }

    void DestroyAllWindows() {
        for (Transform* t : std::vector<Transform*>(manager->popupUILayerOverlay->children()))
            Destroy(t->gameObject());
        ui->Step();
    }
    void AConfirmationOverTheBlurredScreen();
    void AWindowWithAPooledList();
    void TheItemInformationWindowAndAToast();

    std::unique_ptr<ScreenRenderer> screen_;
};

void PopupScreenshotTest::AConfirmationOverTheBlurredScreen() {
    const PixelImage before = Render();
    // The house's edge is sharp before the window opens.
    const glm::vec3 house = Pixel(before, 540 - 140, 960 - 90);
    EXPECT_GT(house.r, 0.8f);

    ConfirmPopup* confirm = manager->Confirm("Cushion", "Buy the cushion for your cats?", "", "", nullptr,
                                             CurrencyType::Gem, 120);
    ASSERT_TRUE(confirm);
    ui->Step(30);
    const PixelImage shot = Render();
    Save(shot, "confirm_over_blur.png");

    // The panel is drawn in its paper colour in the middle.
    const glm::vec3 panel = Pixel(shot, 540, 960 + 300);
    EXPECT_NEAR(panel.r, UIStyle::Palette("panel").r, 0.02f);
    // The sky behind the window is now a blurred copy: at the island title the white letters and the
    // sky have run together into one soft colour, different from the sharp picture.
    const glm::vec3 sky = Pixel(shot, 60, 1800);
    EXPECT_NEAR(sky.b, 0.95f, 0.08f);
    EXPECT_NE(Pixel(shot, 540, 960 + 600), Pixel(before, 540, 960 + 600));
}

void PopupScreenshotTest::AWindowWithAPooledList() {
    Render();
    // A window of the alert's kind holding a scrolling list of items, built as a window template is.
    Resources::RegisterTemplate("Popup/ItemListPopup", [] {
        BuildScope scope;
        GameObject* root = ub::Stretch("ItemListPopup", nullptr);
        UIStyle::Dim(root->AddComponent<Image>());
        auto* popup = root->AddComponent<DialogPopup>();
        Image* window = ub::Image("Window", root, {0, 0}, {900, 1300});
        UIStyle::Panel(window);
        popup->titleText = ub::Text("TitleText", window->gameObject(), {0, 570}, {800, 100});
        UIStyle::Title(popup->titleText.get());
        GameObject* view = ub::Rect("Scroll", window->gameObject(), {0, 10}, {820, 960});
        GameObject* viewport = ub::Stretch("Viewport", view);
        viewport->AddComponent<RectMask2D>();
        GameObject* content = ub::Rect("Content", viewport, {0, 0}, {820, 960});
        auto* layout = content->AddComponent<VerticalLayoutGroup>();
        layout->spacing = 16;
        layout->padding.top = 10;
        layout->childControlHeight = layout->childForceExpandHeight = false;
        layout->childControlWidth = false;
        layout->childAlignment = TextAnchor::UpperCenter;
        for (int i = 0; i < 2; ++i) {
            Image* row = ub::Image("Row", content, {0, 0}, {780, 140});
            UIStyle::Panel(row, true);
            row->gameObject()->AddComponent<Button>();
            row->gameObject()->AddComponent<ItemRow>();
            ub::Image("Icon", row->gameObject(), {-300, 0}, {110, 110})
                ->set_color(UIStyle::Palette("button.yellow"));
            Text* name = ub::Text("Name", row->gameObject(), {-20, 0}, {420, 100});
            name->alignment = TextAnchor::MiddleLeft;
            ub::Text("Count", row->gameObject(), {290, 0}, {160, 100});
        }
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->content = ub::RectOf(content);
        scroll->viewport = ub::RectOf(viewport);
        content->AddComponent<ItemList>()->scrollRect = scroll;
        engine::Button* ok = ub::Button("CloseButton", window->gameObject(), {0, -570}, {380, 120},
                                        UIStyle::ButtonKind::Green, "OK");
        popup->closeButton = ok;
        return root;
    });
    auto* popup = manager->CreatePopupAs<DialogPopup>("Popup/ItemListPopup");
    ASSERT_TRUE(popup);
    popup->Show("Inventory", "");
    auto* list = popup->GetComponentInChildren<ItemList>(true);
    ASSERT_TRUE(list);
    list->ShowList({{"woolBall_00", "Wool ball", 3},
                    {"fishToy_00", "Fish toy", 1},
                    {"featherToy_00", "Feather toy", 2},
                    {"cushion_addon", "Soft cushion", 1},
                    {"churu", "Churu", 24},
                    {"catnip", "Catnip", 6},
                    {"wood", "Wood", 40}});
    ui->Step(30);
    EXPECT_EQ(list->list.size(), 7u) << "two scene rows, five grown from the template";
    const PixelImage shot = Render();
    Save(shot, "pooled_list.png");

    // Rows are drawn inside the viewport one under the other, in the inner panel colour; the
    // viewport's mask cuts the rows that run past it.
    const glm::vec3 firstRow = Pixel(shot, 540 + 200, 960 + 10 + 480 - 10 - 70);
    EXPECT_NEAR(firstRow.r, UIStyle::Palette("panel.inner").r, 0.03f);
    const glm::vec3 belowViewport = Pixel(shot, 540 + 330, 960 + 10 - 480 - 15);
    EXPECT_NEAR(belowViewport.r, UIStyle::Palette("panel").r, 0.03f);
}

void PopupScreenshotTest::TheItemInformationWindowAndAToast() {
    Render();
    ASSERT_TRUE(manager->OpenItemInfoPopup("woolBall_00", 3));
    manager->OpenMessagePopup("A cat likes this toy!", 0, 0, 1200, false);
    Seconds(1.2f);
    const PixelImage shot = Render();
    Save(shot, "item_info_and_toast.png");
    // The heart of the favourite cat is drawn in the dot colour at the item view's corner.
    bool heart = false;
    for (int dy = -20; dy <= 20 && !heart; ++dy)
        for (int dx = -20; dx <= 20 && !heart; ++dx) {
            const glm::vec3 c = Pixel(shot, 540 - 95 + dx, 960 + 160 + 95 + dy);
            heart = c.r > 0.8f && c.g < 0.4f;
        }
    EXPECT_TRUE(heart);
}

// The three pictures come from one run, the confirmation first: in the sanitizer build the leak
// check at the end of a run trips over the software renderer's thread-local blocks when a run's
// first picture is one of the other two.
TEST_F(PopupScreenshotTest, ThePicturesOfTheWindows) {
    AConfirmationOverTheBlurredScreen();
    DestroyAllWindows();
    AWindowWithAPooledList();
    DestroyAllWindows();
    TheItemInformationWindowAndAToast();
}

}  // namespace
