#include "gallery_scene.h"

#include <algorithm>
#include <string>

#include "foundation/game_data_manager.h"
#include "foundation/image_data.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "foundation/sound_manager.h"
#include "foundation/ui_skin.h"
#include "hud/main_ui.h"
#include "models/showcase_scene.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/reward_popup.h"
#include "player/wallet.h"

namespace velmora_host {
namespace {

using namespace engine;

// The base of the helpers below: position and size are in canvas units, relative to the parent.
// The cast finds its type because the object was created with a RectTransform.
RectTransform* Rect(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->transform());
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return rt;
}

// `part` serves as both the object's name and the skin key. Sliced drawing stretches the middle of
// the sprite and keeps its borders, so one part fits many sizes. Unlike labels and icons, these
// images keep receiving taps, which the buttons rely on.
Image* Skin(GameObject* parent, const std::string& part, glm::vec2 pos, glm::vec2 size) {
    Image* img = Rect(parent, part, pos, size)->gameObject()->AddComponent<Image>();
    img->set_sprite(UISkin::Get(part));
    img->type = Image::Type::Sliced;
    return img;
}

// `colour` is a name in the skin's palette, not a colour value. The text ignores taps, so a press
// on a button's label reaches the button beneath it.
Text* Label(GameObject* parent, const std::string& text, glm::vec2 pos, glm::vec2 size, int fontSize,
            const std::string& colour = "text") {
    Text* t = Rect(parent, "Label", pos, size)->gameObject()->AddComponent<Text>();
    t->set_text(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->set_color(UISkin::PaletteColor(colour));
    t->raycastTarget = false;
    return t;
}

// The box is square, and `preserveAspect` keeps a sprite of another shape from being stretched to
// fill it.
Image* Icon(GameObject* parent, const std::string& key, glm::vec2 pos, float size) {
    Image* img = Rect(parent, key, pos, {size, size})->gameObject()->AddComponent<Image>();
    img->set_sprite(ImageData::Get(key));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// A button with its label, clicking plays the click effect.
void SkinButton(GameObject* parent, const std::string& part, const std::string& text, glm::vec2 pos,
                glm::vec2 size) {
    Image* img = Skin(parent, part, pos, size);
    img->gameObject()->AddComponent<Button>();
    img->gameObject()->AddComponent<PlayClickFx>();
    // The pressed label sits at -2 instead of 4, six units lower, to follow the sunken face.
    // Disabled buttons take the muted colour, yellow ones the normal text colour and the others
    // the light one.
    Label(img->gameObject(), text, {0, part == "button.pressed" ? -2.0f : 4.0f}, size, 40,
          part == "button.disabled" ? "text.muted" : (part == "button.yellow" ? "text" : "text.light"));
}

// The music and the waves, as on the island, once the sound service is up.
class GallerySound : public Component {
public:
    void Start() override {
        SoundManager* sound = SoundManager::Instance();
        // Without a sound manager the scene simply stays silent.
        if (!sound) return;
        sound->Initialize();
        sound->PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
        sound->PlayLoopingSFx(SfxClip::waveEmbient, 0.6f, SoundStartMode::FadeUp_Start);
    }
};

void Build() {
    GameObject* root = GameObject::CreateWith<RectTransform>("GalleryCanvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // At 0.5 the scale weighs width and height equally, so a screen of another shape than 1080 by
    // 1920 is a compromise between the two.
    scaler->matchWidthOrHeight = 0.5f;
    root->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    Image* sky = Rect(root, "Background", {0, 0}, {1080, 1920})->gameObject()->AddComponent<Image>();
    sky->set_color(UISkin::PaletteColor("background"));
    sky->raycastTarget = false;

    // Icons: every key of the catalogue, in content order.
    Image* panel = Skin(root, "panel", {0, 370}, {1020, 1000});
    GameObject* p = panel->gameObject();
    Skin(p, "tab.on", {-330, 540}, {300, 96});
    Label(p, "Icons", {-330, 536}, {300, 90}, 44);
    Skin(p, "tab.off", {-20, 534}, {280, 84});
    Label(p, "Sounds", {-20, 530}, {280, 80}, 38, "text.muted");
    Skin(p, "button.close", {455, 455}, {100, 100});
    Image* inner = Skin(p, "panel.inner", {0, -20}, {940, 860});
    std::vector<std::string> keys;
    for (const auto& [key, sprite] : ImageData::Instance()->keySpriteMap) keys.push_back(key);
    const int columns = 9;
    const float cell = 100.0f;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // Columns are centred on the panel: column 0 lands at (0 - 4) * 100 = -400, column 4 at 0
        // and column 8 at 400. Rows go down by 84 from 380, so icon 9 starts row 1 at 296. Ten
        // rows, 90 icons, fit the panel's height of 860; row 10 would be centred at -460, below
        // its edge at -430.
        Icon(inner->gameObject(), keys[i], {(col - (columns - 1) * 0.5f) * cell, 380 - row * 84.0f}, 80);
    }

    // Widgets.
    Image* widgets = Skin(root, "panel", {0, -545}, {1020, 760});
    GameObject* w = widgets->gameObject();
    Label(w, "Buttons, bars, toggles and frames", {0, 315}, {940, 60}, 38);
    SkinButton(w, "button", "OK", {-330, 220}, {280, 120});
    SkinButton(w, "button.green", "Build", {0, 220}, {280, 120});
    SkinButton(w, "button.yellow", "Buy", {330, 220}, {280, 120});
    SkinButton(w, "button.pressed", "Pressed", {-330, 80}, {280, 120});
    SkinButton(w, "button.disabled", "Locked", {0, 80}, {280, 120});
    // Built by hand rather than with SkinButton, whose single centred label would leave no room
    // for an icon beside the price. The gem at 270 and the number at 360 lie either side of the
    // centre, 330.
    Skin(w, "button.green", {330, 80}, {280, 120})->gameObject()->AddComponent<Button>();
    Icon(w, "Price.Gem", {270, 86}, 70);
    Label(w, "120", {360, 84}, {150, 80}, 40, "text.light");

    // A progress bar at two thirds, with a gold coin and a count badge.
    Skin(w, "bar.back", {-120, -50}, {620, 56});
    // Keeps the fill's left edge on the bar's. The bar starts at -120 - 310 = -430 and the fill is
    // 421.6 wide, so its centre is -430 + 210.8 = -219.2. The 0.68 appears twice here and must
    // agree with the "68%" label.
    Skin(w, "bar.fill", {-120 - 620 * 0.5f + 620 * 0.68f * 0.5f, -50}, {620 * 0.68f, 56});
    Icon(w, "Price.Gold", {-450, -50}, 84);
    Label(w, "68%", {-120, -50}, {200, 56}, 34, "text.light");
    Skin(w, "toggle.on", {265, -50}, {128, 68});
    Skin(w, "toggle.off", {405, -50}, {128, 68});

    // The two arrays are paired by index: each grade's frame holds the icon at the same place in
    // `inside`. A grade is also the end of its skin key, as in "frame.Rare".
    const char* grades[] = {"Normal", "Rare", "Special", "None"};
    const char* inside[] = {"CatItem.woolBall_00", "Cat.coco", "Grade.Special", "Etc.gift"};
    for (int i = 0; i < 4; ++i) {
        // The centres fall at -345, -115, 115 and 345, even about the middle, with 60 units
        // between frames 170 wide.
        Image* frame = Skin(w, std::string("frame.") + grades[i], {-345.0f + i * 230.0f, -230}, {170, 170});
        Icon(frame->gameObject(), inside[i], {0, 6}, 120);
        Label(frame->gameObject(), grades[i], {0, -110}, {200, 40}, 30);
    }
    // Placed in the panel's own coordinates, near the top right corner of the first frame, as the
    // dot below is for the second. Moving the frames means moving these too.
    Image* badge = Skin(w, "badge", {-280, -160}, {60, 60});
    Label(badge->gameObject(), "3", {0, 1}, {60, 60}, 34, "text.light");
    Skin(w, "dot", {-58, -160}, {30, 30});

    GameObject::Create("GallerySound")->AddComponent<GallerySound>();
}

// Opens the reward window once the scene runs: a delivery of two records (wool balls and gems, then
// gold and catnip) that a tap anywhere steps through to the results page.
class RewardShowcase : public Component {
public:
    void Start() override {
        RewardBoxData first;
        first.ID = "showcase_delivery";
        first.AddInvenItem("woolBall_00", 3);
        first.gem = 50;
        RewardBoxData second;
        second.ID = "showcase_bonus";
        second.gold = 125000;
        second.catnip = 20;
        // Granted first, as every reward is, so the HUD's counters show it.
        Wallet::AddReward(&first, "showcase");
        Wallet::AddReward(&second, "showcase");
        if (PopupManager::HasInstance())
            RewardPopup::Open(std::vector<std::optional<RewardBoxData>>{first, second});
    }
};

// The reward window over the model island and the HUD of a new save.
void BuildRewards() {
    GameDataManager::Init();
    PlayData::Load();
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    models::BuildShowcaseScene();
    // The UI camera the windows' blurred backdrop draws with the world.
    auto* uiCamera = GameObject::Create("UICamera")->AddComponent<Camera>();
    uiCamera->clearFlags = CameraClearFlags::Depth;
    uiCamera->cullingMask = 0;
    uiCamera->depth = 10;
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    if (MainUI* hud = MainUI::Build()) hud->Init();
    PopupManager::Build();
    GameObject::Create("RewardShowcase")->AddComponent<RewardShowcase>();
}

}  // namespace

// Only records the builders; nothing is built here. The checks let this be called again, and a
// scene already registered under either name is kept.
void RegisterGalleryScene() {
    if (!SceneManager::IsRegistered("gallery")) SceneManager::Register("gallery", Build);
    if (!SceneManager::IsRegistered("rewards")) SceneManager::Register("rewards", BuildRewards);
}

}  // namespace velmora_host
