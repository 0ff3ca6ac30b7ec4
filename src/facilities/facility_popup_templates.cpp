// The facility windows' templates, put together in code: the ordinary facility window (a panel over
// the lower half of the screen, so the focused building stays in view above it), the add-on
// information window and the unlock window.
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/sound_manager.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

Text* Label(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, int fontSize,
            TextAnchor alignment = TextAnchor::MiddleLeft, const std::string& text = {}) {
    Text* t = ub::Text(name, parent, pos, size, text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

// A caption that follows the language.
Text* Caption(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, int fontSize,
              const std::string& key, TextAnchor alignment = TextAnchor::MiddleLeft) {
    Text* t = Label(name, parent, pos, size, fontSize, alignment, Locale::Get(key));
    t->gameObject()->AddComponent<LocaleText>()->key = key;
    return t;
}

Image* Icon(const std::string& name, GameObject* parent, glm::vec2 pos, float size,
            const std::string& key = {}) {
    Image* img = ub::Image(name, parent, pos, {size, size});
    if (!key.empty()) img->set_sprite(UIStyle::Icon(key));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Image* Inner(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    Image* img = ub::Image(name, parent, pos, size);
    UIStyle::Panel(img, true);
    return img;
}

// A cover over a row: a dimmed plate with its text; it takes the touches meant for the row.
GameObject* Cover(const std::string& name, GameObject* row, glm::vec2 size, const std::string& key) {
    Image* cover = ub::Image(name, row, {0, 0}, size);
    cover->set_sprite(UIStyle::Skin("panel.inner"));
    cover->type = Image::Type::Sliced;
    // Nearly opaque: the locked row's own texts do not show through its message.
    cover->set_color(UIStyle::Palette("cover"));
    Text* t = Caption("Text", cover->gameObject(), {0, 0}, size, 34, key, TextAnchor::MiddleCenter);
    t->set_color(UIStyle::Palette("text.light"));
    return cover->gameObject();
}

// An upgrade row: the row plate, its icon, caption and deltas, and the price button on the right.
GameObject* UpgradeRow(const std::string& name, GameObject* w, float y, const std::string& captionKey,
                       const std::string& iconKey) {
    GameObject* row = Inner(name, w, {0, y}, {960, 120})->gameObject();
    Icon("Icon", row, {-410, 0}, 88, iconKey);
    Caption("Caption", row, {-170, 22}, {360, 56}, 34, captionKey);
    UpgradeButton::Build("UpgradeButton", row, {300, 0}, {320, 100});
    return row;
}

// The heading: icon, name, level; browse buttons above the panel's corners; close.
void BuildHeading(NormalFacilityPopup* popup, GameObject* w) {
    popup->facilityThumbnail = Icon("FacilityThumbnail", w, {-410, 390}, 150);
    popup->nameText = Label("NameText", w, {-60, 420}, {520, 76}, 48);
    UIStyle::Title(popup->nameText.get());
    popup->nameText->alignment = TextAnchor::MiddleLeft;
    popup->levelText = Label("LevelText", w, {-60, 350}, {520, 56}, 36);
    Button* close = ub::Button("CloseButton", w, {455, 435}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    popup->closeButton = close;
    popup->moveLeftBtn =
        ub::Button("MoveLeftBtn", w, {-440, 570}, {110, 110}, UIStyle::ButtonKind::Yellow, "<");
    popup->moveRightBtn =
        ub::Button("MoveRightBtn", w, {440, 570}, {110, 110}, UIStyle::ButtonKind::Yellow, ">");
}

// Progress to the next major level and its bonus.
void BuildLevelProgress(NormalFacilityPopup* popup, GameObject* w) {
    Image* barBack = ub::Image("LevelBarBack", w, {-150, 260}, {580, 48});
    barBack->set_sprite(UIStyle::Skin("bar.back"));
    barBack->type = Image::Type::Sliced;
    Image* bar = ub::Image("LevelBar", barBack->gameObject(), {0, 0}, {580, 48});
    bar->set_sprite(UIStyle::Skin("bar.fill"));
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->raycastTarget = false;
    popup->levelBar = bar;
    popup->levelBarText =
        Label("LevelBarText", barBack->gameObject(), {0, 0}, {580, 48}, 30, TextAnchor::MiddleCenter);
    popup->levelBarText->set_color(UIStyle::Palette("text.light"));
    GameObject* bonus = ub::Rect("LevelBonusObject", w, {330, 260}, {300, 100});
    popup->bonusThumbnail = Icon("BonusThumbnail", bonus, {-90, 0}, 90);
    popup->majorLevelupDescText = Label("MajorLevelupDescText", bonus, {50, 0}, {190, 70}, 38);
    popup->levelBonusObject = bonus;
}

// Earnings, cats' bonus, score and seats.
void BuildFigures(NormalFacilityPopup* popup, GameObject* w) {
    Icon("GoldIcon", w, {-455, 160}, 64, "Price.Gold");
    popup->goldText = Label("GoldText", w, {-180, 160}, {480, 60}, 34);
    Caption("CatGoldBonusCaption", w, {150, 160}, {240, 60}, 30, "facilityUpgradePopup.catGoldBonus");
    popup->catGoldBonusText = Label("CatGoldBonusText", w, {370, 160}, {180, 60}, 36);
    popup->scoreTypeIconInfo = Icon("ScoreTypeIconInfo", w, {-455, 85}, 60);
    popup->scoreTypeText = Label("ScoreTypeText", w, {-250, 85}, {340, 56}, 30);
    popup->scorePointText = Label("ScorePointText", w, {-30, 85}, {120, 56}, 34);
    Caption("SeatCaption", w, {150, 85}, {240, 56}, 30, "facilityUpgradePopup.seat");
    popup->seatText = Label("SeatText", w, {370, 85}, {180, 56}, 36);
    popup->heartText = Label("HeartText", w, {460, 85}, {60, 56}, 30);
    popup->facilityDescription =
        Label("FacilityDescription", w, {0, 15}, {960, 60}, 28, TextAnchor::MiddleCenter);
}

// The main upgrade with its level-cap cover, and the seat purchase.
void BuildUpgradeRows(NormalFacilityPopup* popup, GameObject* w) {
    GameObject* mainRow = UpgradeRow("UpgradeListMain", w, -95, "facilityUpgradePopup.upgrade", "");
    popup->scoreTypeIconList = mainRow->transform()->Find("Icon")->gameObject()->GetComponent<Image>();
    popup->goldDelta = Label("GoldDelta", mainRow, {-200, -26}, {220, 50}, 30);
    popup->scorePointDelta = Label("ScorePointDelta", mainRow, {20, -26}, {160, 50}, 30);
    popup->UpgradeListMain = mainRow;
    popup->lockUpgradeMain = Cover("LockUpgradeMain", mainRow, {960, 120}, "facilityUpgradePopup.maxLevel");
    popup->lockUpgradeMain->SetActive(false);
    popup->UpgradeListSeat =
        UpgradeRow("UpgradeListSeat", w, -230, "facilityUpgradePopup.addSeat", "Etc.seat");
}

// Special add-ons: two rows made from the template, and the information button.
void BuildSpecialAddOns(NormalFacilityPopup* popup, GameObject* w) {
    GameObject* strip = ub::Rect("SpecialAddOnUI", w, {0, -345}, {960, 96});
    Caption("SpecialAddOnCaption", strip, {-310, 0}, {340, 60}, 30, "facilityUpgradePopup.specialAddOn");
    GameObject* addOns = ub::Rect("AddOns", strip, {80, 0}, {400, 96});
    auto* layout = addOns->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = TextAnchor::MiddleLeft;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    Image* item = Inner("AddOnItem", addOns, {0, 0}, {96, 96});
    item->gameObject()->AddComponent<SpecialAddOnItem>();
    Icon("Thumbnail", item->gameObject(), {0, 4}, 78);
    Label("LevelText", item->gameObject(), {0, -36}, {96, 30}, 22, TextAnchor::MiddleCenter);
    Image* badge = ub::Image("GoldBonus", item->gameObject(), {34, 40}, {76, 36});
    badge->set_sprite(UIStyle::Skin("badge"));
    badge->type = Image::Type::Sliced;
    badge->raycastTarget = false;
    Text* bonusText =
        Label("GoldBonusText", badge->gameObject(), {0, 0}, {76, 36}, 20, TextAnchor::MiddleCenter);
    bonusText->set_color(UIStyle::Palette("text.light"));
    auto* addOnUI = strip->AddComponent<FacilitySpecialAddOnUI>();
    addOnUI->templateParent = addOns->transform();
    popup->specialAddOnUI = addOnUI;
    popup->specialAddOnInfoButton =
        ub::Button("SpecialAddOnInfoButton", strip, {400, 0}, {80, 80}, UIStyle::ButtonKind::Yellow, "?");
}

// Favourite cats and their cover.
void BuildFavoriteCats(NormalFacilityPopup* popup, GameObject* w) {
    GameObject* favourites = Inner("FavoriteCatArea", w, {0, -440}, {960, 80})->gameObject();
    Caption("FavoriteCatCaption", favourites, {-300, 0}, {340, 60}, 30, "facilityUpgradePopup.favoriteCat");
    popup->favoriteCatList = ub::Rect("FavoriteCatList", favourites, {160, 0}, {600, 80});
    popup->favoriteCatLock =
        Cover("FavoriteCatLock", favourites, {960, 80}, "facilityUpgradePopup.favoriteCatLock");
}

GameObject* BuildNormalFacilityPopup() {
    BuildScope scope;
    // No backdrop: the window leaves the focused building above it in view and touchable.
    GameObject* root = ub::Stretch("NormalFacilityPopup", nullptr);
    auto* popup = root->AddComponent<NormalFacilityPopup>();
    popup->duration = 0.12f;
    Image* panel = ub::Image("Window", root, {0, -450}, {1040, 1000});
    UIStyle::Panel(panel);
    GameObject* w = panel->gameObject();
    popup->mainCanvasGroup = w->AddComponent<CanvasGroup>();
    popup->mainPannelTrans = w->transform();
    BuildHeading(popup, w);
    BuildLevelProgress(popup, w);
    BuildFigures(popup, w);
    BuildUpgradeRows(popup, w);
    BuildSpecialAddOns(popup, w);
    BuildFavoriteCats(popup, w);
    return root;
}

// A centred window over the dimmed screen: the root with the window component, and its panel.
template <class T>
T* CentredWindow(const std::string& name, glm::vec2 size, GameObject*& panel) {
    GameObject* root = ub::Stretch(name, nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<T>();
    Image* window = ub::Image("Window", root, {0, 0}, size);
    UIStyle::Panel(window);
    panel = window->gameObject();
    return popup;
}

GameObject* BuildSpecialAddOnInfoPopup() {
    BuildScope scope;
    GameObject* w = nullptr;
    auto* popup = CentredWindow<SpecialAddOnInfoPopup>("SpecialAddOnInfoPopup", {820, 640}, w);
    Text* title = Caption("TitleText", w, {0, 250}, {700, 80}, 44, "specialAddOnInfoPopup.title",
                          TextAnchor::MiddleCenter);
    UIStyle::Title(title);
    Caption("DescText", w, {0, 160}, {740, 90}, 30, "specialAddOnInfoPopup.desc", TextAnchor::MiddleCenter);
    for (int i = 0; i < 3; ++i) {
        const float y = 50.0f - i * 100.0f;
        Image* row = Inner("BonusRow" + std::to_string(i), w, {0, y}, {700, 84});
        Label("LevelText", row->gameObject(), {-220, 0}, {200, 70}, 34, TextAnchor::MiddleLeft,
              "Lv." + std::to_string(i + 1));
        popup->bonusTexts.push_back(
            Label("BonusText", row->gameObject(), {160, 0}, {300, 70}, 38, TextAnchor::MiddleRight));
    }
    popup->closeButton = ub::Button("CloseButton", w, {365, 275}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    return popup->gameObject();
}

GameObject* BuildFacilityUnlockPopup() {
    BuildScope scope;
    GameObject* w = nullptr;
    auto* popup = CentredWindow<FacilityUnlockPopup>("FacilityUnlockPopup", {880, 1000}, w);
    popup->titleText = Label("TitleText", w, {0, 420}, {700, 90}, 46, TextAnchor::MiddleCenter);
    UIStyle::Title(popup->titleText.get());
    popup->closeButton = ub::Button("CloseButton", w, {395, 455}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    Image* plate = Inner("ThumbnailPlate", w, {0, 225}, {260, 260});
    popup->facilityThumbnailIcon = Icon("FacilityThumbnailIcon", plate->gameObject(), {0, 0}, 210);
    popup->facilityNameText = Label("FacilityNameText", w, {0, 55}, {760, 70}, 42, TextAnchor::MiddleCenter);
    UIStyle::Title(popup->facilityNameText.get());
    popup->messageText = Label("MessageText", w, {0, -40}, {760, 110}, 30, TextAnchor::MiddleCenter);

    GameObject* leftTime = ub::Rect("LeftTimeRoot", w, {0, -150}, {760, 60});
    popup->leftTimeTitleText =
        Label("LeftTimeTitleText", leftTime, {-150, 0}, {400, 60}, 32, TextAnchor::MiddleRight);
    popup->leftTimeText = Label("LeftTimeText", leftTime, {200, 0}, {320, 60}, 34);
    // The caption and the time side by side at their own widths, whatever the language.
    auto* row = leftTime->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 12;
    row->childAlignment = TextAnchor::MiddleCenter;
    row->childForceExpandWidth = false;
    row->childControlHeight = row->childForceExpandHeight = true;
    popup->leftTimeRoot = leftTime;

    UpgradeButton* unlock = UpgradeButton::Build("UnlockButton", w, {0, -330}, {420, 150});
    // The caption over the price.
    Transform* price = unlock->transform()->Find("CostText");
    if (auto* rt = dynamic_cast<RectTransform*>(price)) rt->set_anchoredPosition({40, -26});
    if (auto* rt = dynamic_cast<RectTransform*>(unlock->transform()->Find("GoldIcon")))
        rt->set_anchoredPosition({-110, -26});
    Text* caption =
        Label("FacilityUnlockText", unlock->gameObject(), {0, 34}, {400, 60}, 38, TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(caption);
    popup->facilityUnlockText = caption;
    popup->unlockButton = unlock;
    Image* notice = Inner("RequestQuestComplete", w, {0, -330}, {700, 130});
    Caption("Text", notice->gameObject(), {0, 0}, {660, 120}, 34, "ui.popup.unlockfacility.requestQuest",
            TextAnchor::MiddleCenter);
    popup->requestQuestComplete = notice->gameObject();
    notice->gameObject()->SetActive(false);
    return popup->gameObject();
}

Facility* LongestNamed(const std::vector<Facility*>& facilities, const std::function<bool(Facility*)>& take) {
    Facility* best = nullptr;
    size_t bestLength = 0;
    for (Facility* f : facilities) {
        if (!f || !f->data || !take(f)) continue;
        const size_t n = Locale::Get("facilityName." + f->key()).size() +
                         Locale::Get("facilityName." + f->key() + ".desc").size();
        if (!best || n > bestLength) {
            best = f;
            bestLength = n;
        }
    }
    return best;
}

}  // namespace

Facility* SampleFacility(const std::string& templatePath, bool locked) {
    if (!FacilityManager::HasInstance()) return nullptr;
    FacilityManager* manager = FacilityManager::Instance();
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    return LongestNamed(locked ? manager->LockedFacilities() : manager->UnlockedFacilities(),
                        [&](Facility* f) {
                            return templatePath.empty() ||
                                   (popups && popups->FacilityPopupTemplate(f->key()) == templatePath);
                        });
}

void RegisterFacilityPopupTemplates() {
    static const bool registered = [] {
        Resources::RegisterTemplate(NormalFacilityPopup::TemplatePath, BuildNormalFacilityPopup);
        Resources::RegisterTemplate(SpecialAddOnInfoPopup::TemplatePath, BuildSpecialAddOnInfoPopup);
        Resources::RegisterTemplate(FacilityUnlockPopup::TemplatePath, BuildFacilityUnlockPopup);
        // The built facility with the longest name and description, and the locked one for building.
        PopupSamples::Register(NormalFacilityPopup::TemplatePath, [](PopupManager& m) -> Popup* {
            Facility* f = SampleFacility(NormalFacilityPopup::TemplatePath, false);
            return f ? m.OpenFacilityPopup(f) : nullptr;
        });
        PopupSamples::Register(FacilityUnlockPopup::TemplatePath, [](PopupManager& m) -> Popup* {
            Facility* f = SampleFacility({}, true);
            return f ? m.OpenFacilityUnlockPopup(f) : nullptr;
        });
        PopupSamples::Register(SpecialAddOnInfoPopup::TemplatePath,
                               [](PopupManager& m) -> Popup* { return m.OpenSpecialAddOnInfoPopup(); });
        return true;
    }();
    (void)registered;
}
