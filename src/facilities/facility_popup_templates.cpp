// The facility windows' templates, put together in code: the ordinary facility window (a panel over
// the lower half of the screen, so the focused building stays in view above it), the add-on
// information window and the unlock window.
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/sound_manager.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

namespace ub = ui_build;
using ub::ActionButton;
using ub::Bar;
using ub::Caption;
using ub::CloseButton;
using ub::Column;
using ub::Cover;
using ub::DialogWindow;
using ub::Icon;
using ub::Label;
using ub::Plate;
using ub::RectOf;
using ub::Row;
using ub::SheetWindow;
using ub::Size;
using ub::SizedLabel;
using ub::Sizes;
using ub::Spacer;
using ub::Title;

// The browse buttons stand above the panel's top corners, out of its layout.
Button* BrowseButton(GameObject* panel, const std::string& name, const std::string& label, float side) {
    // The value of side is both the anchor's and the pivot's x, so 0 pins the button's left edge
    // to the panel's left and 1 its right edge to the panel's right. The pivot's y of 0 on an
    // anchor y of 1 puts the button's bottom edge on the panel's top edge.
    Button* b = ActionButton(panel, name, label, UIStyle::ButtonKind::Yellow, 110, 110, 44);
    // The panel lays out its children, so without this the button would be stacked as one more row
    // and the anchors set below would be overridden.
    Size(b->gameObject(), -1, -1)->set_ignoreLayout(true);
    RectTransform* rt = RectOf(b->gameObject());
    rt->SetAnchors({side, 1}, {side, 1});
    rt->set_pivot({side, 0});
    // The offset points inwards on either side: for side 1 the right edge ends 30 left of the
    // panel's right edge, for side 0 the left edge ends 30 right of the left one. Both stand 14
    // above the panel.
    rt->set_anchoredPosition({side > 0.5f ? -30.0f : 30.0f, 14});
    return b;
}

// An upgrade row: the row plate, its icon, caption and deltas, and the price button on the right. The
// rows under the main one keep to their heights (120 and less): the input scripts tap the main price
// button at a fixed point (layout/script_taps_test.cpp).
GameObject* UpgradeRow(GameObject* w, const std::string& name, const std::string& captionKey,
                       const std::string& iconKey, Image*& icon, GameObject*& deltas) {
    // Returns the row and hands the icon and the empty deltas line back through the references,
    // for the caller to fill or store. The price button is not handed back; it is a child of the
    // row under the name "UpgradeButton".
    GameObject* row = Plate(w, name, 120)->gameObject();
    icon = Icon(row, "Icon", Sizes::RowIcon, iconKey);
    GameObject* texts = Column(row, "Texts", 4, TextAnchor::MiddleLeft);
    // The texts take the width left over by the icon and the button, which keeps the button at the
    // right end whatever the caption's length. Caption 46, gap 4 and deltas 40 make 90, which fits
    // the row's height of 120.
    Size(texts, -1, -1, 1);
    Caption(texts, "Caption", captionKey, Sizes::CaptionText + 4, 46);
    deltas = Row(texts, "Deltas", 40);
    UpgradeButton::Build("UpgradeButton", row, {0, 0}, {320, 100});
    return row;
}

// The heading: icon, name and level, close; the browse buttons above the panel's corners.
void BuildHeading(NormalFacilityPopup* popup, GameObject* w) {
    // The texts start empty because the template is built before any facility is known. The browse
    // buttons get the panel as parent, not this heading, since their anchors refer to the parent's
    // corners.
    GameObject* heading = Row(w, "Heading", Sizes::LargeIcon);
    popup->facilityThumbnail = Icon(heading, "FacilityThumbnail", Sizes::LargeIcon);
    GameObject* names = Column(heading, "Names", 4, TextAnchor::MiddleLeft);
    Size(names, -1, -1, 1);
    popup->nameText = Title(names, "NameText", "", 48);
    popup->levelText = SizedLabel(names, "LevelText", "", 36, 52);
    popup->closeButton = CloseButton(heading);
    popup->moveLeftBtn = BrowseButton(w, "MoveLeftBtn", "<", 0);
    popup->moveRightBtn = BrowseButton(w, "MoveRightBtn", ">", 1);
}

// Progress to the next major level and its bonus.
void BuildLevelProgress(NormalFacilityPopup* popup, GameObject* w) {
    // Bar hands its fill image and its text back through the two locals, which are then stored on
    // the popup. The bonus icon and text share one parent, kept as levelBonusObject, so that both
    // can be shown or hidden together.
    GameObject* line = Row(w, "LevelLine", 100, 24);
    Image* fill = nullptr;
    Text* text = nullptr;
    Bar(line, "LevelBarBack", 48, fill, text, "LevelBar", "LevelBarText");
    popup->levelBar = fill;
    popup->levelBarText = text;
    GameObject* bonus = Row(line, "LevelBonusObject", 100, 10);
    Size(bonus, 320, -1);
    popup->bonusThumbnail = Icon(bonus, "BonusThumbnail", 90);
    popup->majorLevelupDescText = SizedLabel(bonus, "MajorLevelupDescText", "", 38, 70);
    popup->levelBonusObject = bonus;
}

// Earnings, cats' bonus, score and seats, and the description.
void BuildFigures(NormalFacilityPopup* popup, GameObject* w) {
    // In these rows the last two numbers of a label are its width and its share of the free space.
    // The gold text (-1, 2) grows, while the bonus (180, 0) and the score and seat figures (120,
    // 0) keep their width, so changing digits do not push their neighbours about.
    GameObject* gold = Row(w, "GoldLine", 60);
    Icon(gold, "GoldIcon", 64, "Price.Gold");
    popup->goldText = SizedLabel(gold, "GoldText", "", 34, 60, -1, 2);
    Caption(gold, "CatGoldBonusCaption", "facilityUpgradePopup.catGoldBonus", Sizes::CaptionText, 60);
    popup->catGoldBonusText = SizedLabel(gold, "CatGoldBonusText", "", 36, 60, 180, 0);
    GameObject* score = Row(w, "ScoreLine", 60);
    popup->scoreTypeIconInfo = Icon(score, "ScoreTypeIconInfo", 60);
    popup->scoreTypeText = SizedLabel(score, "ScoreTypeText", "", Sizes::CaptionText, 56);
    popup->scorePointText = SizedLabel(score, "ScorePointText", "", 34, 56, 120, 0);
    Caption(score, "SeatCaption", "facilityUpgradePopup.seat", Sizes::CaptionText, 56);
    popup->seatText = SizedLabel(score, "SeatText", "", 36, 56, 120, 0);
    popup->heartText = SizedLabel(score, "HeartText", "", Sizes::CaptionText, 56, 60, 0);
    popup->facilityDescription =
        SizedLabel(w, "FacilityDescription", "", 28, 70, -1, 1, TextAnchor::MiddleCenter);
}

// The main upgrade with its level-cap cover, and the seat purchase.
void BuildUpgradeRows(NormalFacilityPopup* popup, GameObject* w) {
    // Both rows use the same two locals, and the second UpgradeRow call overwrites them.
    // Everything needed from the main row, its icon and the labels under its deltas, therefore has
    // to be taken before the seat row is built.
    Image* icon = nullptr;
    GameObject* deltas = nullptr;
    GameObject* mainRow = UpgradeRow(w, "UpgradeListMain", "facilityUpgradePopup.upgrade", "", icon, deltas);
    popup->scoreTypeIconList = icon;
    // The two gains side by side at their own widths, under the caption.
    popup->goldDelta = SizedLabel(deltas, "GoldDelta", "", Sizes::CaptionText, 40, -1, 0);
    popup->scorePointDelta = SizedLabel(deltas, "ScorePointDelta", "", Sizes::CaptionText, 40, -1, 0);
    popup->UpgradeListMain = mainRow;
    // The cover is a child of the row and lies over it, so it starts switched off; left active it
    // would hide the upgrade from the first frame on.
    popup->lockUpgradeMain = Cover(mainRow, "LockUpgradeMain", "facilityUpgradePopup.maxLevel");
    popup->lockUpgradeMain->SetActive(false);
    // The seat row has a fixed picture and no delta labels, so the icon and deltas it hands back
    // are not used. Only the row itself is kept.
    popup->UpgradeListSeat =
        UpgradeRow(w, "UpgradeListSeat", "facilityUpgradePopup.addSeat", "Etc.seat", icon, deltas);
}

// One special add-on: its picture and level, the gold bonus badge on its corner.
SpecialAddOnItem* BuildAddOnItem(GameObject* addOns) {
    // The last argument asks for a vertical plate, and the VerticalLayoutGroup fetched below
    // depends on it: plates made without it carry a horizontal group, and the lookup would then
    // find nothing to adjust.
    Image* item = Plate(addOns, "AddOnItem", 96, true);
    auto* row = item->gameObject()->AddComponent<SpecialAddOnItem>();
    auto* column = item->gameObject()->GetComponent<VerticalLayoutGroup>();
    // The picture (62) and the level text (26) take 88 of the item's 96, so there is room only for
    // thin padding and no spacing. Enlarging either one means recounting this sum.
    column->padding = RectOffset{4, 4, 4, 2};
    column->spacing = 0;
    column->childAlignment = TextAnchor::MiddleCenter;
    Size(item->gameObject(), 96, 96);
    row->thumbnail = Icon(item->gameObject(), "Thumbnail", 62);
    row->levelText = SizedLabel(item->gameObject(), "LevelText", "", 22, 26, -1, 1, TextAnchor::MiddleCenter);
    Image* badge = ub::Image("GoldBonus", item->gameObject(), {0, 0}, {76, 36});
    badge->set_sprite(UIStyle::Skin("badge"));
    badge->type = Image::Type::Sliced;
    // The badge lies over the item's corner, and without this it would catch the taps there
    // instead of letting them through to what is below.
    badge->raycastTarget = false;
    Size(badge->gameObject(), -1, -1)->set_ignoreLayout(true);
    RectTransform* corner = RectOf(badge->gameObject());
    // The badge is placed by its centre, 14 left of and 8 below the item's top right corner. At 76
    // by 36 it sticks out 38 - 14 = 24 to the right and 18 - 8 = 10 above. The 24 is exactly the
    // gap between items in the "AddOns" row, so a wider badge would overlap its neighbour.
    corner->SetAnchors({1, 1}, {1, 1});
    corner->set_pivot({0.5f, 0.5f});
    corner->set_anchoredPosition({-14, -8});
    Text* bonusText = Label(badge->gameObject(), "GoldBonusText", "", 20, TextAnchor::MiddleCenter, false);
    // Anchors on opposite corners with a zero size delta stretch the text over the whole badge, so
    // it stays centred if the badge's size changes.
    RectOf(bonusText->gameObject())->SetAnchors({0, 0}, {1, 1});
    RectOf(bonusText->gameObject())->set_sizeDelta({0, 0});
    bonusText->set_color(UIStyle::Palette("text.light"));
    row->goldBonusText = bonusText;
    return row;
}

// Special add-ons: the rows are built by their row builder when the window shows a facility, and the
// information button.
void BuildSpecialAddOns(NormalFacilityPopup* popup, GameObject* w) {
    GameObject* strip = Row(w, "SpecialAddOnUI", 96, 24);
    Caption(strip, "SpecialAddOnCaption", "facilityUpgradePopup.specialAddOn", Sizes::CaptionText, 60);
    GameObject* addOns = Row(strip, "AddOns", 96, 24);
    // The component gets the row to fill and the function that makes one item, not a finished
    // item. The "AddOns" row is therefore empty in the template, and the strip holds its height of
    // 96 even with no add-ons.
    auto* addOnUI = strip->AddComponent<FacilitySpecialAddOnUI>();
    addOnUI->templateParent = addOns->transform();
    addOnUI->rowBuilder = BuildAddOnItem;
    popup->specialAddOnUI = addOnUI;
    popup->specialAddOnInfoButton =
        ActionButton(strip, "SpecialAddOnInfoButton", "?", UIStyle::ButtonKind::Yellow, 80, 80, 44);
}

// Favourite cats and their cover.
void BuildFavoriteCats(NormalFacilityPopup* popup, GameObject* w) {
    GameObject* favourites = Plate(w, "FavoriteCatArea", 96)->gameObject();
    Caption(favourites, "FavoriteCatCaption", "facilityUpgradePopup.favoriteCat", Sizes::CaptionText, 60);
    // The slots (80 high) with a thin margin above and below.
    auto* group = favourites->GetComponent<HorizontalLayoutGroup>();
    // Only top and bottom change; the plate's side padding stays. 96 - 8 - 8 leaves exactly the 80
    // that the list needs, so the three numbers have to change together.
    group->padding.top = group->padding.bottom = 8;
    popup->favoriteCatList = ub::Rect("FavoriteCatList", favourites, {0, 0}, {560, 80});
    // The list sits in a layout group, so its size is also given as a layout size, with no share
    // of the free width. The list is empty here, and its cover, unlike the level-cap cover, is not
    // switched off by this builder.
    Size(popup->favoriteCatList.get(), 560, 80, 0);
    popup->favoriteCatLock = Cover(favourites, "FavoriteCatLock", "facilityUpgradePopup.favoriteCatLock");
}

// The parts are added to the panel in the order they appear from top to bottom, so moving one of
// the calls moves its row on the screen. That also shifts the main price button, whose position
// the input scripts rely on.
GameObject* BuildNormalFacilityPopup() {
    BuildScope scope;
    // No backdrop: the window leaves the focused building above it in view and touchable.
    GameObject* w = nullptr;
    GameObject* root = SheetWindow("NormalFacilityPopup", w, 1040, 10);
    auto* popup = root->AddComponent<NormalFacilityPopup>();
    popup->duration = 0.12f;
    // The canvas group and the transform kept for movement belong to the panel, while the popup
    // component sits on the root. The root is what the template returns.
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

// A dialog's heading: its title across the free width and the close button.
Text* DialogHeading(GameObject* w, const std::string& text, Button*& close) {
    // The empty "Balance" on the left is made as wide as the close button on the right, which puts
    // the centred title in the middle of the window and not in the middle of the remaining space.
    GameObject* heading = Row(w, "Heading", Sizes::CloseButton);
    Spacer(heading, "Balance");
    // Spacer's result is found again as the heading's first child, so nothing may be added to the
    // heading before it. The share of 0 stops it from taking free width away from the title.
    Size(heading->transform()->GetChild(0)->gameObject(), Sizes::CloseButton, -1, 0);
    Text* title = Title(heading, "TitleText", text, 46, TextAnchor::MiddleCenter);
    close = CloseButton(heading);
    return title;
}

// The title is put in as finished text, and its key is attached afterwards through a LocaleText.
// The captions take their keys directly.
GameObject* BuildSpecialAddOnInfoPopup() {
    BuildScope scope;
    GameObject* w = nullptr;
    GameObject* root = DialogWindow("SpecialAddOnInfoPopup", w, 820);
    auto* popup = root->AddComponent<SpecialAddOnInfoPopup>();
    Button* close = nullptr;
    Text* title = DialogHeading(w, Locale::Get("specialAddOnInfoPopup.title"), close);
    title->gameObject()->AddComponent<LocaleText>()->key = "specialAddOnInfoPopup.title";
    popup->closeButton = close;
    Caption(w, "DescText", "specialAddOnInfoPopup.desc", Sizes::CaptionText, 90, -1, 1, TextAnchor::MiddleCenter);
    // The texts are stored in level order, so bonusTexts[0] stands in the row "Lv.1" and
    // bonusTexts[2] in "Lv.3". Code filling them has to use level - 1 as the index.
    for (int i = 0; i < 3; ++i) {
        GameObject* row = Plate(w, "BonusRow" + std::to_string(i), 84)->gameObject();
        SizedLabel(row, "LevelText", "Lv." + std::to_string(i + 1), 34, 70);
        popup->bonusTexts.push_back(SizedLabel(row, "BonusText", "", 38, 70, -1, 1, TextAnchor::MiddleRight));
    }
    return root;
}

GameObject* BuildFacilityUnlockPopup() {
    BuildScope scope;
    GameObject* w = nullptr;
    GameObject* root = DialogWindow("FacilityUnlockPopup", w, 880);
    auto* popup = root->AddComponent<FacilityUnlockPopup>();
    Button* close = nullptr;
    popup->titleText = DialogHeading(w, "", close);
    popup->closeButton = close;
    GameObject* picture = Row(w, "Picture", 260, 0, TextAnchor::MiddleCenter);
    Image* plate = Plate(picture, "ThumbnailPlate", 260);
    // The picture (210) is smaller than its plate (260), so it has to be centred explicitly within
    // the plate's layout.
    plate->gameObject()->GetComponent<HorizontalLayoutGroup>()->childAlignment = TextAnchor::MiddleCenter;
    Size(plate->gameObject(), 260, 260);
    popup->facilityThumbnailIcon = Icon(plate->gameObject(), "FacilityThumbnailIcon", 210);
    popup->facilityNameText = Title(w, "FacilityNameText", "", 42, TextAnchor::MiddleCenter);
    popup->messageText = SizedLabel(w, "MessageText", "", Sizes::CaptionText, 110, -1, 1, TextAnchor::MiddleCenter);
    // The caption and the time side by side at their own widths, whatever the language.
    GameObject* leftTime = Row(w, "LeftTimeRoot", 60, 12, TextAnchor::MiddleCenter);
    popup->leftTimeTitleText = SizedLabel(leftTime, "LeftTimeTitleText", "", 32, 60, -1, 0, TextAnchor::MiddleRight);
    popup->leftTimeText = SizedLabel(leftTime, "LeftTimeText", "", 34, 60, -1, 0);
    popup->leftTimeRoot = leftTime;
    GameObject* action = Row(w, "Action", 150, 0, TextAnchor::MiddleCenter);
    Text* caption = nullptr;
    popup->unlockButton = UpgradeButton::BuildCaptioned("UnlockButton", action, {420, 150}, caption);
    popup->facilityUnlockText = caption;
    // The notice shares the "Action" row with the unlock button and is meant to take its place.
    // Side by side they would need 700 + 420 = 1120 of width, so the notice starts hidden and the
    // button visible.
    Image* notice = Plate(action, "RequestQuestComplete", 130);
    Size(notice->gameObject(), 700, 130);
    Caption(notice->gameObject(), "Text", "ui.popup.unlockfacility.requestQuest", 34, 120, -1, 1,
            TextAnchor::MiddleCenter);
    popup->requestQuestComplete = notice->gameObject();
    notice->gameObject()->SetActive(false);
    return root;
}

// Null entries and facilities without data are skipped before take is called, so the filter may
// use the facility freely. The result is null when nothing passes.
Facility* LongestNamed(const std::vector<Facility*>& facilities, const std::function<bool(Facility*)>& take) {
    Facility* best = nullptr;
    size_t bestLength = 0;
    for (Facility* f : facilities) {
        if (!f || !f->data || !take(f)) continue;
        // The length is that of the name and description together in the current language, counted
        // in bytes, so the choice can differ between languages. With 10 + 40 against 20 + 25 the
        // first wins, 50 to 45. On a tie the earlier one stays, and the first candidate is taken
        // even at length 0.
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
    // The filter compares the resolved template, including the fallback in TemplateFor: a cat
    // house without a window of its own counts as a sample for the ordinary window. With a
    // template given but no popup manager, nothing matches.
    return LongestNamed(locked ? manager->LockedFacilities() : manager->UnlockedFacilities(),
                        [&](Facility* f) {
                            return templatePath.empty() ||
                                   (popups && FacilityBasePopup::TemplateFor(f->key()) == templatePath);
                        });
}

void RegisterFacilityPopupTemplates() {
    // The static's initializer runs once, on the first call, so each opener can call this function
    // without registering anything twice.
    static const bool registered = [] {
        Resources::RegisterTemplate(NormalFacilityPopup::TemplatePath, BuildNormalFacilityPopup);
        Resources::RegisterTemplate(SpecialAddOnInfoPopup::TemplatePath, BuildSpecialAddOnInfoPopup);
        Resources::RegisterTemplate(FacilityUnlockPopup::TemplatePath, BuildFacilityUnlockPopup);
        // The built facility with the longest name and description, and the locked one for building.
        PopupSamples::Register(NormalFacilityPopup::TemplatePath, [](PopupManager&) -> Popup* {
            Facility* f = SampleFacility(NormalFacilityPopup::TemplatePath, false);
            return f ? FacilityBasePopup::Open(f) : nullptr;
        });
        PopupSamples::Register(FacilityUnlockPopup::TemplatePath, [](PopupManager&) -> Popup* {
            // An empty template lets any locked facility through, because they all share the one
            // unlock window. When none is locked the sample is null and no window opens.
            Facility* f = SampleFacility({}, true);
            return f ? FacilityUnlockPopup::Open(f) : nullptr;
        });
        PopupSamples::Register(SpecialAddOnInfoPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return SpecialAddOnInfoPopup::Open(); });
        return true;
    }();
    (void)registered;
}
