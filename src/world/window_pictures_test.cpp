// Pictures of the windows as a player sees them: a confirmation over the blurred island and main
// screen, a window holding a pooled list, and the item information window with a toast. Each picture is
// checked for what must show in it; with VELMORA_SCREENSHOT_DIR set the PNGs are also written there for a
// look.
#include <cmath>
#include <string>

#include "foundation/capture_and_blur_ui.h"
#include "foundation/item_view.h"
#include "foundation/list_ui.h"
#include "foundation/popup_test_support.h"
#include "foundation/ui_builder.h"
#include "models/showcase_scene.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_renderer.h"
#include "testing/picture_capture.h"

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
        if (!capture_.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        BuildMainScreen();
    }
    void TearDown() override { capture_.Detach(); }

    // The island as the game camera sees it, and a stand-in of the main screen's HUD on the UI
    // camera: the top bar with the gold, and the island's name.
    void BuildMainScreen() {
        mainCamera = models::BuildShowcaseScene();
        GameObject* hud = GameObject::CreateWith<RectTransform>("HUD");
        auto* canvas = hud->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = uiCamera;
        canvas->planeDistance = 10;
        GameObject* root = ub::Stretch("Scene", hud);
        ub::Image("TopBar", root, {0, 880}, {1080, 160})->set_color({0.98f, 0.95f, 0.88f, 1});
        Text* gold = ub::Text("Gold", root, {-300, 880}, {380, 100}, "1,250,000");
        gold->fontSize = 56;
        Text* title = ub::Text("Island", root, {0, 640}, {900, 120}, "Velmora");
        title->fontSize = 96;
        title->set_color({1, 1, 1, 1});
    }
    Camera* mainCamera = nullptr;

    PixelImage Render() { return capture_.Render(); }
    static void Save(const PixelImage& picture, const std::string& name) {
        engine::testing::PictureCapture::Save(picture, name);
    }
    static glm::vec3 Pixel(const PixelImage& p, int x, int y) {
        return engine::testing::PictureCapture::Pixel(p, x, y);
    }

    void DestroyAllWindows() {
        for (Transform* t : std::vector<Transform*>(manager->popupUILayerOverlay->children()))
            Destroy(t->gameObject());
        ui->Step();
    }
    void AConfirmationOverTheBlurredScreen();
    void AWindowWithAPooledList();
    void TheItemInformationWindowAndAToast();
    void TheCaptureModesChooseTheirCameras();

    engine::testing::PictureCapture capture_;
};

void PopupScreenshotTest::AConfirmationOverTheBlurredScreen() {
    ASSERT_TRUE(mainCamera);
    const PixelImage before = Render();
    Save(before, "main_screen.png");
    // The top bar is sharp before the window opens: its lower edge is a clean step.
    EXPECT_GT(Pixel(before, 540, 1920 - 90).r, 0.9f);

    ConfirmPopup* confirm = manager->Confirm("Cushion", "Buy the cushion for your cats?", "", "", nullptr,
                                             CurrencyType::Gem, 120);
    ASSERT_TRUE(confirm);
    auto* blur = confirm->GetComponent<CaptureAndBlurUI>();
    const auto* texture = dynamic_cast<const PixelTexture*>(blur->blurImage->sprite().texture.get());
    ASSERT_TRUE(texture) << "the cameras were drawn into the backdrop";
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 115);
    ui->Step(30);
    const PixelImage shot = Render();
    Save(shot, "confirm_over_blur.png");

    // The panel is drawn in its paper colour at mid-height, left of the short message.
    const glm::vec3 panel = Pixel(shot, 240, 960);
    EXPECT_NEAR(panel.r, UIStyle::Palette("panel").r, 0.02f);
    // Behind the window the screen is a blurred copy: the top bar's sharp lower edge has gone soft.
    const float barInside = Pixel(shot, 540, 1920 - 40).r, barEdge = Pixel(shot, 540, 1920 - 175).r;
    const float sharpEdge = Pixel(before, 540, 1920 - 175).r;
    EXPECT_GT(barInside, 0.8f);
    EXPECT_GT(std::abs(barEdge - sharpEdge), 0.02f);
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
            ub::Image("Icon", row->gameObject(), {-300, 0}, {110, 110})->preserveAspect = true;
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

void PopupScreenshotTest::TheCaptureModesChooseTheirCameras() {
    // The backdrop of a window opened with each mode, read at the top bar (top rows) and at the
    // island (the middle).
    auto backdrop = [this](ScreenShotMode mode) {
        auto* alert = manager->CreatePopupAs<DialogPopup>(manager->alertPopupPrefab);
        alert->GetComponent<CaptureAndBlurUI>()->screenShotMode = mode;
        alert->Show("", "");
        auto texture =
            std::dynamic_pointer_cast<PixelTexture>(alert->GetComponent<Image>()->sprite().texture);
        alert->Dismiss();
        return texture;
    };
    auto at = [](const std::shared_ptr<PixelTexture>& t, int x, int y) {
        const uint8_t* p = t->pixels.At(x, y);
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    };
    const glm::vec3 cream(0.98f, 0.95f, 0.88f);
    for (ScreenShotMode mode : {ScreenShotMode::All, ScreenShotMode::MainCamera, ScreenShotMode::UICamera}) {
        const auto t = backdrop(mode);
        ASSERT_TRUE(t);
        const bool ui = mode != ScreenShotMode::MainCamera, world = mode != ScreenShotMode::UICamera;
        EXPECT_EQ(glm::distance(at(t, 32, 113), cream) < 0.08f, ui) << static_cast<int>(mode);
        EXPECT_EQ(glm::length(at(t, 32, 50)) > 0.2f, world) << static_cast<int>(mode);
    }
}

// The pictures come from one run, the confirmation first: in the sanitizer build the leak
// check at the end of a run trips over the software renderer's thread-local blocks when a run's
// first picture is one of the other two.
TEST_F(PopupScreenshotTest, ThePicturesOfTheWindows) {
    AConfirmationOverTheBlurredScreen();
    DestroyAllWindows();
    AWindowWithAPooledList();
    DestroyAllWindows();
    TheItemInformationWindowAndAToast();
    DestroyAllWindows();
    TheCaptureModesChooseTheirCameras();
}

}  // namespace
