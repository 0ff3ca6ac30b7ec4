// The marina window's template, put together in code: the marina's header, the skip line and four
// slot rows made from one row template.
#include "facilities/marina_popup.h"
#include "facilities/window_labels.h"
#include "foundation/locale.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using window_labels::Label;

// One slot row: the locked look (a later island, or the price of the slot) and the unlocked look
// (the flag, the idle view with its action button, the ongoing view with countdown and skip).
GameObject* BuildRow(GameObject* parent) {
    Image* back = ub::Image("slotTemplate", parent, {0, 0}, {900, 190});
    UIStyle::Panel(back, true);
    GameObject* row = back->gameObject();

    GameObject* locked = ub::Stretch("locked", row);
    GameObject* nextIsland = ub::Stretch("lockedNextIsland", locked);
    Image* lockIcon = ub::Image("lockIcon", nextIsland, {-330, 0}, {110, 110});
    lockIcon->set_sprite(UIStyle::Icon("Etc.lock"));
    Label(nextIsland, "nextIslandText", {70, 0}, {640, 100}, 34, Locale::Get("ui.popup.marina.nextisland"));
    GameObject* ready = ub::Stretch("unlockReady", locked);
    Label(ready, "unlockText", {-120, 0}, {520, 100}, 34, Locale::Get("ui.popup.marina.unlock"),
          TextAnchor::MiddleLeft);
    Button* unlock = ub::Button("unlockButton", ready, {290, 0}, {240, 110}, UIStyle::ButtonKind::Green);
    Image* gold = ub::Image("priceIcon", unlock->gameObject(), {-80, 0}, {56, 56});
    gold->set_sprite(UIStyle::Icon("Price.Gold"));
    gold->raycastTarget = false;
    Text* price = Label(unlock->gameObject(), "unlockPriceText", {25, 0}, {150, 80}, 34);
    UIStyle::ButtonLabel(price);

    GameObject* unlocked = ub::Stretch("unlocked", row);
    Image* flag = ub::Image("flagIcon", unlocked, {-380, 30}, {90, 90});
    flag->raycastTarget = false;
    Image* grade = ub::Image("gradeImage", unlocked, {-380, -55}, {60, 60});
    grade->raycastTarget = false;

    GameObject* idle = ub::Stretch("idle", unlocked);
    Text* status = Label(idle, "statusText", {-60, 0}, {460, 110}, 36, {}, TextAnchor::MiddleLeft);
    UIStyle::Body(status);
    Button* action = ub::Button("actionButton", idle, {290, 0}, {240, 120}, UIStyle::ButtonKind::Yellow);
    GameObject* search = ub::Stretch("searchButtonImage", action->gameObject());
    Text* searchText =
        Label(search, "searchText", {0, 0}, {220, 100}, 34, Locale::Get("ui.popup.marina.search"));
    UIStyle::ButtonLabel(searchText);
    GameObject* invite = ub::Stretch("inviteButtonImage", action->gameObject());
    Text* inviteText =
        Label(invite, "inviteText", {0, 0}, {220, 100}, 34, Locale::Get("ui.popup.marina.invite"));
    UIStyle::ButtonLabel(inviteText);

    GameObject* onGoing = ub::Stretch("onGoing", unlocked);
    Image* barBack = ub::Image("progress", onGoing, {-60, 20}, {460, 44});
    barBack->set_sprite(UIStyle::Skin("bar.back"));
    Image* fill = ub::Image("progressFill", barBack->gameObject(), {0, 0}, {460, 44});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    Text* left = Label(barBack->gameObject(), "progressText", {0, -50}, {460, 50}, 32);
    UIStyle::Body(left);
    auto* gauge = barBack->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(left);
    Button* skip = ub::Button("skipInviteButton", onGoing, {290, 0}, {240, 120}, UIStyle::ButtonKind::Green);
    Image* adIcon = ub::Image("adIcon", skip->gameObject(), {-80, 0}, {56, 56});
    adIcon->set_sprite(UIStyle::Icon("Price.Ad"));
    adIcon->raycastTarget = false;
    Text* skipText = Label(skip->gameObject(), "skipInviteButtonText", {25, 0}, {150, 100}, 30);
    UIStyle::ButtonLabel(skipText);
    Image* wait = ub::Image("waitAdButton", skip->gameObject(), {0, 0}, {240, 120});
    wait->set_sprite(UIStyle::Skin("button.disabled"));
    Label(wait->gameObject(), "waitText", {0, 0}, {220, 100}, 28, Locale::Get("ui.popup.marina.wait"));

    // The guide marker on the berth the visit or ad guide leads to (the window names the row's slot).
    Image* mark = ub::Image("guideIcon", unlocked, {175, 55}, {64, 64});
    mark->set_sprite(UIStyle::Icon("Etc.guideMark"));
    mark->raycastTarget = false;
    mark->gameObject()->SetActive(false);
    auto* guide = row->AddComponent<GuideIcon>();
    guide->icon = Ref<GameObject>(mark->gameObject());
    guide->guideType = GuideType::catVisit;
    guide->guideType2 = GuideType::watchAd;
    guide->id = "marina";  // no slot yet: hidden

    row->AddComponent<MarinaSlotItem>();
    return row;
}

GameObject* BuildMarinaPopup() {
    BuildScope scope;
    // A sheet over the lower part of the screen: the harbour stays in sight above it.
    GameObject* root = ub::Stretch("MarinaFacilityPopup", nullptr);
    root->AddComponent<Image>()->set_color({0, 0, 0, 0.15f});
    auto* popup = root->AddComponent<MarinaFacilityPopup>();
    Image* panel = ub::Image("Window", root, {0, -390}, {1000, 1140});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();

    Image* thumb = ub::Image("facilityThumbnail", window, {-370, 465}, {150, 150});
    thumb->raycastTarget = false;
    popup->facilityThumbnail = Ref<Image>(thumb);
    Text* name = Label(window, "nameText", {40, 505}, {480, 80}, 52, {}, TextAnchor::MiddleLeft);
    UIStyle::Title(name);
    name->fontSize = 52;
    popup->nameText = Ref<Text>(name);
    // Clear of the close button in the corner.
    Text* level = Label(window, "levelText", {350, 505}, {120, 70}, 40);
    UIStyle::Body(level);
    popup->levelText = Ref<Text>(level);
    Text* desc = Label(window, "facilityDescription", {80, 430}, {680, 80}, 28, {}, TextAnchor::UpperLeft);
    UIStyle::Body(desc);
    desc->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    popup->facilityDescription = Ref<Text>(desc);

    Text* count =
        Label(window, "marinaWatchCountText", {-150, 360}, {560, 56}, 30, {}, TextAnchor::MiddleLeft);
    UIStyle::Body(count);
    popup->marinaWatchCountText = Ref<Text>(count);
    GameObject* timerGo = ub::Rect("adCooldownTimer", window, {300, 360}, {300, 56});
    Text* timerText = Label(timerGo, "leftTimeText", {0, 0}, {300, 60}, 32);
    UIStyle::Body(timerText);
    auto* timer = timerGo->AddComponent<CooldownTimer>();
    timer->leftTimeText = Ref<Text>(timerText);
    popup->adCooldownTimer = Ref<CooldownTimer>(timer);

    GameObject* slots = ub::Rect("marinaSlotTemplateParent", window, {0, -130}, {900, 820});
    auto* layout = slots->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 12;
    layout->childControlHeight = false;
    layout->childControlWidth = false;
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = TextAnchor::UpperCenter;
    BuildRow(slots);
    popup->marinaSlotTemplateParent = Ref<Transform>(slots->transform());

    Button* close = ub::Button("CloseButton", window, {460, 540}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    popup->closeButton = close;
    return root;
}

}  // namespace

void MarinaFacilityPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildMarinaPopup);
}
