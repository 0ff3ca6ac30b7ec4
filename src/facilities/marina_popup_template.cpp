// The marina window's template, put together in code: the marina's header, the skip line and four
// slot rows made from one row template.
#include "facilities/marina_popup.h"
#include "foundation/locale.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

Text* Label(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, int fontSize,
            const std::string& text = {}, TextAnchor anchor = TextAnchor::MiddleCenter) {
    Text* t = ub::Text(name, parent, pos, size, text);
    t->fontSize = fontSize;
    t->alignment = anchor;
    t->raycastTarget = false;
    return t;
}

// One slot row: the locked look (a later island, or the price of the slot) and the unlocked look
// (the flag, the idle view with its action button, the ongoing view with countdown and skip).
GameObject* BuildRow(GameObject* parent) {
    Image* back = ub::Image("slotTemplate", parent, {0, 0}, {880, 230});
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
    Image* flag = ub::Image("flagIcon", unlocked, {-370, 40}, {100, 100});
    flag->raycastTarget = false;
    Image* grade = ub::Image("gradeImage", unlocked, {-370, -60}, {70, 70});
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
    Text* left = Label(barBack->gameObject(), "progressText", {0, -60}, {460, 56}, 34);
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

    row->AddComponent<MarinaSlotItem>();
    return row;
}

GameObject* BuildMarinaPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("MarinaFacilityPopup", nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<MarinaFacilityPopup>();
    Image* panel = ub::Image("Window", root, {0, -40}, {980, 1560});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();

    Image* thumb = ub::Image("facilityThumbnail", window, {-340, 610}, {190, 190});
    thumb->raycastTarget = false;
    popup->facilityThumbnail = Ref<Image>(thumb);
    Text* name = Label(window, "nameText", {60, 660}, {560, 90}, 52, {}, TextAnchor::MiddleLeft);
    UIStyle::Title(name);
    name->fontSize = 52;
    popup->nameText = Ref<Text>(name);
    Text* level = Label(window, "levelText", {360, 660}, {160, 80}, 40);
    UIStyle::Body(level);
    popup->levelText = Ref<Text>(level);
    Text* desc = Label(window, "facilityDescription", {90, 570}, {640, 110}, 30, {}, TextAnchor::UpperLeft);
    UIStyle::Body(desc);
    desc->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    popup->facilityDescription = Ref<Text>(desc);

    Text* count =
        Label(window, "marinaWatchCountText", {-150, 455}, {560, 60}, 32, {}, TextAnchor::MiddleLeft);
    UIStyle::Body(count);
    popup->marinaWatchCountText = Ref<Text>(count);
    GameObject* timerGo = ub::Rect("adCooldownTimer", window, {300, 455}, {300, 60});
    Text* timerText = Label(timerGo, "leftTimeText", {0, 0}, {300, 60}, 32);
    UIStyle::Body(timerText);
    auto* timer = timerGo->AddComponent<CooldownTimer>();
    timer->leftTimeText = Ref<Text>(timerText);
    popup->adCooldownTimer = Ref<CooldownTimer>(timer);

    GameObject* slots = ub::Rect("marinaSlotTemplateParent", window, {0, -150}, {880, 1020});
    auto* layout = slots->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 20;
    layout->childControlHeight = false;
    layout->childControlWidth = false;
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = TextAnchor::UpperCenter;
    BuildRow(slots);
    popup->marinaSlotTemplateParent = Ref<Transform>(slots->transform());

    Button* close = ub::Button("CloseButton", window, {440, 730}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    popup->closeButton = close;
    return root;
}

}  // namespace

void MarinaFacilityPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildMarinaPopup);
}
