// The marina window's template, built with the window kit: a sheet over the lower part of the screen
// (the harbour stays in sight above it) with the marina's heading, the skip line and four slot rows,
// each made by the row builder with its parts wired.
#include "facilities/marina_popup.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

namespace ub = ui_build;
using ub::Caption;
using ub::CloseButton;
using ub::Column;
using ub::Face;
using ub::Icon;
using ub::IconButton;
using ub::Plate;
using ub::RectOf;
using ub::Row;
using ub::Size;
using ub::SizedLabel;
using ub::Sizes;

constexpr float kRowHeight = 190;
constexpr float kButtonWidth = 260;
constexpr float kButtonHeight = 120;

// The locked look: a later island's berth, or the price of the next one.
void BuildLockedFaces(MarinaSlotItem* item, GameObject* row) {
    GameObject* locked = Face(row, "locked");
    GameObject* nextIsland = Face(locked, "lockedNextIsland");
    Icon(nextIsland, "lockIcon", 110, "Etc.lock");
    Caption(nextIsland, "nextIslandText", "ui.popup.marina.nextisland", Sizes::BodyText, 100);
    GameObject* ready = Face(locked, "unlockReady");
    Caption(ready, "unlockText", "ui.popup.marina.unlock", Sizes::BodyText, 100);
    Text* price = nullptr;
    Button* unlock = IconButton(ready, "unlockButton", UIStyle::ButtonKind::Green, "priceIcon", "Price.Gold",
                                "unlockPriceText", price, kButtonWidth, kButtonHeight);
    item->locked = Ref<GameObject>(locked);
    item->lockedNextIsland = Ref<GameObject>(nextIsland);
    item->unlockReady = Ref<GameObject>(ready);
    item->unlockButton = Ref<Button>(unlock);
    item->unlockPriceText = Ref<Text>(price);
}

// The search or invite button: one face for each, the row shows the one its visit is at.
void BuildIdleFace(MarinaSlotItem* item, GameObject* unlocked) {
    GameObject* idle = Face(unlocked, "idle", 0);
    item->idle = Ref<GameObject>(idle);
    item->statusText = Ref<Text>(SizedLabel(idle, "statusText", "", 36, 110));
    Button* action = ub::ActionButton(idle, "actionButton", "", UIStyle::ButtonKind::Yellow, kButtonWidth,
                                      kButtonHeight);
    item->actionButton = Ref<Button>(action);
    for (const auto& [face, text, key, part] :
         {std::tuple{"searchButtonImage", "searchText", "ui.popup.marina.search", &item->searchButtonImage},
          std::tuple{"inviteButtonImage", "inviteText", "ui.popup.marina.invite", &item->inviteButtonImage}}) {
        GameObject* look = Face(action->gameObject(), face, static_cast<int>(UIStyle::ButtonLabelMargin));
        Text* label = Caption(look, text, key, Sizes::BodyText, kButtonHeight - 16, -1, 1, TextAnchor::MiddleCenter);
        UIStyle::ButtonLabel(label);
        label->fontSize = label->resizeTextMaxSize = Sizes::BodyText;
        *part = Ref<GameObject>(look);
    }
}

// A visit under way: the countdown on its bar, and the skip button (an ad) with its cool-down face.
void BuildOnGoingFace(MarinaSlotItem* item, GameObject* unlocked) {
    GameObject* onGoing = Face(unlocked, "onGoing", 0);
    item->onGoing = Ref<GameObject>(onGoing);
    Image* fill = nullptr;
    Text* left = nullptr;
    Image* bar = ub::Bar(onGoing, "progress", Sizes::BarHeight + 8, fill, left, "progressFill", "progressText");
    auto* gauge = bar->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(left);
    item->progress = Ref<ProgressGauge>(gauge);
    Text* skipText = nullptr;
    Button* skip = IconButton(onGoing, "skipInviteButton", UIStyle::ButtonKind::Green, "adIcon", "Price.Ad",
                              "skipInviteButtonText", skipText, kButtonWidth, kButtonHeight, Sizes::CaptionText);
    item->skipInviteButton = Ref<Button>(skip);
    item->skipInviteButtonText = Ref<Text>(skipText);
    Image* wait = ub::Fill(skip->gameObject(), "waitAdButton", "button.disabled");
    item->waitAdButton = Ref<GameObject>(wait->gameObject());
    // The cool-down face takes the taps meant for the skip under it.
    wait->raycastTarget = true;
    Text* waitText = Caption(wait->gameObject(), "waitText", "ui.popup.marina.wait", 28, kButtonHeight - 16);
    waitText->alignment = TextAnchor::MiddleCenter;
    RectOf(waitText->gameObject())->SetAnchors({0, 0}, {1, 1});
    RectOf(waitText->gameObject())->set_sizeDelta({-2 * UIStyle::ButtonLabelMargin, -8});
}

// The unlocked look: the berth's flag over the visitor's rarity, then the idle or the ongoing face.
void BuildUnlockedFace(MarinaSlotItem* item, GameObject* row) {
    GameObject* unlocked = Face(row, "unlocked");
    item->unlocked = Ref<GameObject>(unlocked);
    GameObject* marks = Column(unlocked, "Marks", 4, TextAnchor::MiddleCenter);
    Size(marks, 96, -1, 0);
    item->flagIcon = Ref<Image>(Icon(marks, "flagIcon", 90));
    item->gradeImage = Ref<Image>(Icon(marks, "gradeImage", 60));
    GameObject* body = Row(unlocked, "Body", -1);
    Size(body, -1, kButtonHeight, 1);
    BuildIdleFace(item, body);
    BuildOnGoingFace(item, body);
    // The guide marker on the berth the visit or ad guide leads to (the window names the row's slot),
    // on the button's upper left corner, out of the row's layout.
    Image* mark = Icon(unlocked, "guideIcon", 64, "Etc.guideMark");
    Size(mark->gameObject(), -1, -1)->set_ignoreLayout(true);
    RectTransform* corner = RectOf(mark->gameObject());
    corner->SetAnchors({1, 1}, {1, 1});
    corner->set_anchoredPosition({-kButtonWidth - Sizes::RowPadding, -32});
    mark->gameObject()->SetActive(false);
    auto* guide = row->AddComponent<GuideIcon>();
    guide->icon = Ref<GameObject>(mark->gameObject());
    guide->guideType = GuideType::catVisit;
    guide->guideType2 = GuideType::watchAd;
    guide->id = "marina";  // no slot yet: hidden
}

// One slot row with its parts wired: the locked look and the unlocked look over one plate.
MarinaSlotItem* BuildSlotRow(Transform* parent) {
    BuildScope scope;
    GameObject* row = Plate(parent->gameObject(), "slot", kRowHeight)->gameObject();
    Size(row, -1, kRowHeight);
    auto* item = row->AddComponent<MarinaSlotItem>();
    BuildLockedFaces(item, row);
    BuildUnlockedFace(item, row);
    return item;
}

// The marina's picture, name, level and description, and the close button.
void BuildHeading(MarinaFacilityPopup* popup, GameObject* window) {
    GameObject* heading = Row(window, "Heading", Sizes::LargeIcon);
    popup->facilityThumbnail = Ref<Image>(Icon(heading, "facilityThumbnail", Sizes::LargeIcon));
    GameObject* names = Column(heading, "Names", 4, TextAnchor::MiddleLeft);
    Size(names, -1, -1, 1);
    GameObject* nameLine = Row(names, "NameLine", 76);
    popup->nameText = Ref<Text>(ub::Title(nameLine, "nameText", "", Sizes::TitleText));
    popup->levelText = Ref<Text>(SizedLabel(nameLine, "levelText", "", Sizes::HeadingText, 70, 140, 0));
    popup->facilityDescription = Ref<Text>(SizedLabel(names, "facilityDescription", "", 28, 70, -1, 1,
                                                      TextAnchor::UpperLeft));
    popup->closeButton = CloseButton(heading);
}

// The ad skips left today and the cool-down before the next.
void BuildSkipLine(MarinaFacilityPopup* popup, GameObject* window) {
    GameObject* line = Row(window, "SkipLine", 60);
    popup->marinaWatchCountText = Ref<Text>(SizedLabel(line, "marinaWatchCountText", "", Sizes::CaptionText, 56));
    GameObject* timerGo = Row(line, "adCooldownTimer", 60);
    Size(timerGo, 300, -1, 0);
    Text* timerText = SizedLabel(timerGo, "leftTimeText", "", 32, 60, -1, 1, TextAnchor::MiddleRight);
    auto* timer = timerGo->AddComponent<CooldownTimer>();
    timer->leftTimeText = Ref<Text>(timerText);
    popup->adCooldownTimer = Ref<CooldownTimer>(timer);
}

GameObject* BuildMarinaPopup() {
    BuildScope scope;
    GameObject* window = nullptr;
    GameObject* root = ub::SheetWindow("MarinaFacilityPopup", window, 1000, 10, 0.15f);
    auto* popup = root->AddComponent<MarinaFacilityPopup>();
    BuildHeading(popup, window);
    BuildSkipLine(popup, window);
    GameObject* slots = Column(window, "marinaSlotTemplateParent", Sizes::RowSpacing);
    popup->marinaSlotTemplateParent = Ref<Transform>(slots->transform());
    popup->slotBuilder = BuildSlotRow;
    return root;
}

}  // namespace

void MarinaFacilityPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildMarinaPopup);
}
