// The resource search's window templates, put together with the window kit: the search window with
// its two slot rows, the cat choice window, and the event scene's panel with its balloons.
#include <array>
#include <string>

#include "decorations/resource_search_event_popup.h"
#include "decorations/resource_search_manager.h"
#include "decorations/resource_search_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/resources.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/cat_data.h"

using namespace engine;
namespace ub = ui_build;
using Sizes = UIStyle::Sizes;

namespace {

// The order here is the order of a row's resourceToggles, so resourceToggles[2] is the seed
// toggle. Each key is also joined to a prefix to form the object name, the sprite key and the
// locale key, so a new entry needs a "Resource." picture and a "CatItem." text.
constexpr const char* kResources[] = {"wood", "cloth", "seed", "shootingStar"};

// A frame over its parent that marks a chosen card.
GameObject* Frame(GameObject* parent, const std::string& name, glm::vec4 colour) {
    Image* frame = ub::Image(name, parent, {0, 0}, {0, 0});
    frame->set_sprite(UIStyle::Skin("panel.border"));
    frame->type = Image::Type::Sliced;
    frame->set_color(colour);
    // The frame covers the whole card, so it must not take touches, or it would catch the taps
    // meant for the card's button.
    frame->raycastTarget = false;
    // Anchors on opposite corners with a zero size delta make the frame exactly as large as its
    // parent, so it follows whatever height the card is given.
    ub::RectOf(frame->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(frame->gameObject())->set_sizeDelta({0, 0});
    // The card lays out its children in a row. Without ignoreLayout the frame would be given a
    // cell beside the picture instead of lying over the whole card.
    ub::Size(frame->gameObject(), -1, -1)->set_ignoreLayout(true);
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

// The card of one cat with its parts wired: picture, name with character and grade, and the find's
// faces. The lists build their further cards with it too.
CatSearchThumbnail* BuildCard(GameObject* parent) {
    constexpr float height = 132;
    Image* back = ub::Plate(parent, "CatSearchThumbnail", height);
    GameObject* card = back->gameObject();
    card->AddComponent<Button>()->targetGraphic = back;
    auto* thumb = card->AddComponent<CatSearchThumbnail>();
    ub::Size(card, -1, height, 1);
    thumb->catThumbnail = Ref<Image>(ub::Icon(card, "catThumbnail", height - 36));
    GameObject* info = ub::Column(card, "info", 2, TextAnchor::MiddleLeft);
    ub::Size(info, 120, height - 28, 1);
    thumb->catName = Ref<Text>(ub::SizedLabel(info, "catName", "", Sizes::CaptionText, 44, -1, 1));
    GameObject* character = ub::Row(info, "characterObject", 44, 6);
    thumb->characterObject = Ref<GameObject>(character);
    thumb->characterImage = Ref<Image>(ub::Icon(character, "characterImage", 38, "CatCharacter.shy"));
    thumb->characterText =
        Ref<Text>(ub::SizedLabel(character, "characterText", Locale::Get("shy"), Sizes::SmallText, 40, -1, 1));
    thumb->catIntimacyGradeImage = Ref<Image>(ub::Icon(character, "catIntimacyGradeImage", 38, "IntimacyGrade.1"));
    // The find: a success (with its text) or a fail, or the collected mark.
    GameObject* success = ub::Row(info, "successObject", 44, 6);
    thumb->successObject = Ref<GameObject>(success);
    thumb->successBG = Ref<GameObject>(ub::Icon(success, "successBG", 38, "Etc.check")->gameObject());
    Text* successText =
        ub::SizedLabel(success, "successText", Locale::Get("ui.catSearchThumbnail.success_normal"),
                       Sizes::SmallText, 40, -1, 1);
    successText->set_color({0.15f, 0.55f, 0.2f, 1});
    thumb->successText = Ref<Text>(successText);
    GameObject* fail = ub::Row(info, "failObject", 44, 6);
    ub::SizedLabel(fail, "failText", Locale::Get("ui.catSearchThumbnail.fail"), Sizes::SmallText, 40, -1, 1);
    thumb->failObject = Ref<GameObject>(fail);
    GameObject* done = ub::Row(info, "rewardCompletedObject", 44, 6);
    ub::SizedLabel(done, "completedText", Locale::Get("ui.catSearchThumbnail.received"), Sizes::SmallText, 40,
                   -1, 1);
    thumb->rewardCompletedObject = Ref<GameObject>(done);
    thumb->selected = Ref<GameObject>(Frame(card, "selected", {1.0f, 0.75f, 0.2f, 1}));
    return thumb;
}

SearchCatList* CardList(GameObject* holder) {
    auto* list = holder->AddComponent<SearchCatList>();
    BuildCard(holder);
    list->rowBuilder = BuildCard;
    return list;
}

// One resource toggle: picture over name, lit while chosen.
Toggle* ResourceToggle(GameObject* parent, const std::string& key, ToggleGroup* group) {
    Image* back = ub::Image("resourceToggle_" + key, parent, {0, 0}, {180, 150});
    back->set_sprite(UIStyle::Skin("tab.off"));
    back->set_color(UIStyle::Palette("tab.off"));
    ub::Stack<VerticalLayoutGroup>(back->gameObject(), 2, 8, TextAnchor::MiddleCenter, true);
    ub::Size(back->gameObject(), -1, 150, 1);
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = back;
    // The mark is made before the picture and the name, so it comes first among the children and
    // the two are drawn over it. It is stretched over the toggle and kept out of the vertical
    // layout, like the card's frame.
    Image* mark = ub::Image("Checkmark", back->gameObject(), {0, 0}, {0, 0});
    ub::RectOf(mark->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(mark->gameObject())->set_sizeDelta({0, 0});
    mark->set_sprite(UIStyle::Skin("tab.on"));
    mark->set_color(UIStyle::Palette("button.green"));
    mark->raycastTarget = false;
    ub::Size(mark->gameObject(), -1, -1)->set_ignoreLayout(true);
    // As the toggle's graphic, the mark is shown and hidden by the toggle itself, so no code here
    // has to switch the green face on or off.
    toggle->graphic = mark;
    auto* look = back->gameObject()->AddComponent<DecoSearchResourceToggle>();
    // The key picks both picture and text: "wood" gives the sprite "Resource.wood" and the text
    // "CatItem.wood". These references are set directly and do not depend on the child names.
    look->resourceImage = Ref<Image>(ub::Icon(back->gameObject(), "resourceImage", 72, "Resource." + key));
    Text* name = ub::SizedLabel(back->gameObject(), "resourceText", Locale::Get("CatItem." + key),
                                Sizes::SmallText, 48, -1, 1, TextAnchor::MiddleCenter);
    look->resourceText = Ref<Text>(name);
    // Joining the row's shared group is what ties the toggles together, so that choosing one
    // resource releases the one chosen before.
    toggle->set_group(group);
    return toggle;
}

// The row of one slot with its four faces.
DecoResourceSearchSlotItem* BuildSlotRow(GameObject* parent, const std::string& name) {
    // Three groups hold the four faces, because searching and finished share searchingGroup. None
    // of them is switched off here, so a fresh row has all of them active until the item picks
    // one. Every part is assigned to its field directly, and a part added here needs its own
    // assignment.
    Image* plate = ub::Plate(parent, name, 420, true);
    GameObject* row = plate->gameObject();
    auto* item = row->AddComponent<DecoResourceSearchSlotItem>();

    // Idle: the toggles and the start button.
    GameObject* idle = ub::Column(row, "defaultGroup", Sizes::Spacing);
    item->defaultGroup = Ref<GameObject>(idle);
    ub::Caption(idle, "chooseText", "ui.decoResourceSearchSlotItem.choose", Sizes::CaptionText, 48, -1, 1,
                TextAnchor::MiddleCenter);
    GameObject* toggles = ub::Row(idle, "resourceToggleGroup", 160, 10, TextAnchor::MiddleCenter);
    // The group component sits on the row that holds the toggles and must exist before the loop
    // below, which passes it to each of them.
    auto* group = toggles->AddComponent<ToggleGroup>();
    item->resourceToggleGroup = Ref<ToggleGroup>(group);
    for (const char* key : kResources)
        item->resourceToggles.emplace_back(ResourceToggle(toggles, key, group));
    GameObject* startRow = ub::Row(idle, "startRow", Sizes::ActionButtonHeight, 0, TextAnchor::MiddleCenter);
    item->startButton = Ref<Button>(ub::ActionButton(startRow, "startButton",
                                                     Locale::Get("ui.decoResourceSearchSlotItem.start"),
                                                     UIStyle::ButtonKind::Green, 320));

    // Searching and finished: the resource, the two cats, the gauge, skip or show-result.
    GameObject* searching = ub::Column(row, "searchingGroup", Sizes::Spacing);
    item->searchingGroup = Ref<GameObject>(searching);
    GameObject* head = ub::Row(searching, "head", 72);
    item->targetResourceIcon = Ref<Image>(ub::Icon(head, "targetResourceIcon", 64, "Resource.wood"));
    item->onGoingText = Ref<Text>(ub::SizedLabel(
        head, "onGoingText", Locale::Get("ui.decoResourceSearchSlotItem.onGoingTitleText.search"),
        Sizes::HeadingText, 64, -1, 1));
    GameObject* cats = ub::Row(searching, "searchingCatItems", 132, 10);
    item->searchingCatItems = Ref<SearchCatList>(CardList(cats));
    // Bar hands back the fill image and the time label through these two pointers. The gauge needs
    // both: the fill for the share that has run and the label for the time left.
    Image* fill = nullptr;
    Text* time = nullptr;
    Image* bar = ub::Bar(searching, "searchProgress", Sizes::BarHeight + 8, fill, time, "progressFill",
                         "progressText");
    auto* gauge = bar->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(time);
    // The text has the shape that RemainText produces, two digits each for hours, minutes and
    // seconds, so the bar is laid out with a text of realistic width.
    time->set_text("08:00:00");
    item->searchProgress = Ref<ProgressGauge>(gauge);
    GameObject* actions =
        ub::Row(searching, "actions", Sizes::ActionButtonHeight, Sizes::Spacing, TextAnchor::MiddleCenter);
    item->getRewardText = Ref<Text>(ub::SizedLabel(actions, "getRewardText",
                                                   Locale::Get("ui.decoResourceSearchSlotItem.getReward"),
                                                   Sizes::CaptionText, Sizes::ActionButtonHeight, -1, 1));
    // The object is named AdBtn while the field is skipButton, so a lookup by object name has to
    // use AdBtn. It shares the row with the show-result button, as the two belong to different
    // faces of the same group.
    item->skipButton =
        Ref<Button>(ub::ActionButton(actions, "AdBtn", Locale::Get("ui.decoResourceSearchSlotItem.skip"),
                                     UIStyle::ButtonKind::Yellow, 280));
    item->showResultButton = Ref<Button>(
        ub::ActionButton(actions, "showResultButton", Locale::Get("ui.decoResourceSearchSlotItem.showResult"),
                         UIStyle::ButtonKind::Green, 300));

    // Locked: the hint of a later island, or the price.
    GameObject* locked = ub::Column(row, "lockedGroup", Sizes::Spacing, TextAnchor::MiddleCenter);
    item->lockedGroup = Ref<GameObject>(locked);
    GameObject* lockRow = ub::Row(locked, "lockRow", 96, Sizes::Spacing, TextAnchor::MiddleCenter);
    ub::Icon(lockRow, "lockIcon", 80, "Etc.lock");
    ub::Caption(lockRow, "lockedText", "ui.decoResourceSearchSlotItem.locked", Sizes::HeadingText, 80, -1, 1);
    GameObject* next = ub::Row(locked, "openNextIsland", 96);
    ub::Caption(next, "openNextIslandText", "ui.decoResourceSearchSlotItem.openNextIsland",
                Sizes::CaptionText, 90, -1, 1, TextAnchor::MiddleCenter);
    item->openNextIsland = Ref<GameObject>(next);
    GameObject* buy = ub::Row(locked, "canUnlock", 120, Sizes::Spacing, TextAnchor::MiddleCenter);
    ub::Caption(buy, "canUnlockText", "ui.decoResourceSearchSlotItem.canUnlock", Sizes::CaptionText, 110, -1,
                1);
    UpgradeButton* unlock = UpgradeButton::Build("unlockButton", buy, {0, 0}, {300, 110});
    // Build is given the button's size, but the button stands in a layout row. The same 300 by 110
    // is therefore repeated for the layout, and the two must be changed together.
    ub::Size(unlock->gameObject(), 300, 110);
    item->unlockButton = Ref<UpgradeButton>(unlock);
    item->canUnlock = Ref<GameObject>(buy);
    return item;
}

GameObject* BuildSearchPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("DecoResourceSearchPopup", panel, {60, 200});
    auto* popup = root->AddComponent<DecoResourceSearchPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::TitleRow(panel, title, close, Locale::Get("ui.decoResourceSearchPopup.title"), "TitleText", "TitleBar");
    popup->closeButton = Ref<Button>(close);
    ub::Caption(panel, "descText", "ui.decoResourceSearchPopup.desc", Sizes::CaptionText, 90, -1, 1,
                TextAnchor::MiddleCenter);
    popup->searchSlot1 = Ref<DecoResourceSearchSlotItem>(BuildSlotRow(panel, "searchSlot1"));
    popup->searchSlot2 = Ref<DecoResourceSearchSlotItem>(BuildSlotRow(panel, "searchSlot2"));
    ub::Spacer(panel, "Spacer", true);
    GameObject* foot = ub::Row(panel, "Footer", 90, 0, TextAnchor::MiddleRight);
    popup->resetAllButton =
        Ref<Button>(ub::ActionButton(foot, "resetAllButton", "Reset", UIStyle::ButtonKind::Normal, 200, 80));
    return root;
}

GameObject* BuildCatSelectPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("ResourceSearchCatSelectPopup", panel, {60, 200});
    auto* popup = root->AddComponent<ResourceSearchCatSelectPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::TitleRow(panel, title, close, Locale::Get("ui.resourceSearchCatSelectPopup.title"), "TitleText",
                 "TitleBar");
    popup->titleText = Ref<Text>(title);
    popup->closeButton = Ref<Button>(close);
    popup->luckyCharacterDescText = Ref<Text>(ub::SizedLabel(
        panel, "luckyCharacterDescText", Locale::Get("ui.LuckyCharacterDesc", Locale::Get("shy")),
        Sizes::CaptionText, 80, -1, 1, TextAnchor::MiddleCenter));
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ub::ScrollArea(panel, "CatScrollView", scroll, content, 300);
    ub::Stack<VerticalLayoutGroup>(content, 10, 6, TextAnchor::UpperCenter, true);
    popup->searchCatList = Ref<SearchCatList>(CardList(content));
    popup->searchCatList->scrollRect = Ref<ScrollRect>(scroll);
    ub::Caption(panel, "selectedTitle", "ui.resourceSearchCatSelectPopup.selected", Sizes::CaptionText, 50,
                -1, 1);
    GameObject* chosen = ub::Row(panel, "selectedSearchCatList", 132, 10);
    popup->selectedSearchCatList = Ref<SearchCatList>(CardList(chosen));
    GameObject* rate = ub::Row(panel, "successRate", 64, Sizes::Spacing, TextAnchor::MiddleCenter);
    ub::Caption(rate, "successRateTitle", "ui.resourceSearchCatSelectPopup.successRate", Sizes::CaptionText,
                60, -1, 1, TextAnchor::MiddleRight);
    popup->successProbText =
        Ref<Text>(ub::SizedLabel(rate, "successProbText", "0%", Sizes::HeadingText, 60, 140, 0));
    Button* yes = nullptr;
    Button* no = nullptr;
    ub::YesNoRow(panel, yes, no, Locale::Get("ui.resourceSearchCatSelectPopup.ok"), Locale::Get("ui.btn.no"));
    yes->gameObject()->set_name("okButton");
    popup->confirmButton = Ref<Button>(yes);
    popup->confirmButtonText = Ref<Text>(ub::LabelOf(yes));
    popup->cancelButton = Ref<Button>(no);
    popup->closeButtonText = Ref<Text>(ub::LabelOf(no));
    return root;
}

// A speech balloon over a cat, placed by its anchors in the upper part of the screen.
GameObject* Balloon(GameObject* root, const std::string& name, float x, Ref<Text>& text) {
    Image* back = ub::Image(name, root, {0, 0}, {400, 140});
    UIStyle::Panel(back, true);
    RectTransform* rt = ub::RectOf(back->gameObject());
    // Both anchors are the same point, so the balloon keeps its 400 by 140 size and only its place
    // follows the screen. With x = 0.25 on a root 1000 wide it sits at 250, and with 0.75 at 750,
    // both at 68 percent of the height.
    rt->SetAnchors({x, 0.68f}, {x, 0.68f});
    rt->set_anchoredPosition({0, 0});
    ub::Size(back->gameObject(), -1, -1)->set_ignoreLayout(true);
    ub::Stack<HorizontalLayoutGroup>(back->gameObject(), 0, 16, TextAnchor::MiddleCenter, true, true);
    // The label goes back through the reference parameter, while the balloon itself is the return
    // value. Its object name is the balloon's name plus "Text", so talkBallon0 holds
    // talkBallon0Text although the popup's field is talkBallonText0.
    text = Ref<Text>(ub::Label(back->gameObject(), name + "Text", Locale::Get("ui.catSearch.success_great"),
                               Sizes::CaptionText));
    back->gameObject()->SetActive(false);
    return back->gameObject();
}

GameObject* BuildEventPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    // The cats stand over the island above the panel: no backdrop, but the touches are taken.
    GameObject* root = ub::SheetWindow("DecoResourceSearchEventPopup", panel, 980, 80, 0);
    auto* popup = root->AddComponent<DecoResourceSearchEventPopup>();
    GameObject* sending = ub::Row(panel, "sendingText", 110, 0, TextAnchor::MiddleCenter);
    ub::Caption(sending, "sendingCaption", "ui.decoResourceSearchEventPopup.sending", Sizes::HeadingText, 100,
                -1, 1, TextAnchor::MiddleCenter);
    // Despite its name, this field holds the whole row and not a Text, so switching it hides the
    // caption together with its space in the panel.
    popup->sendingText = Ref<GameObject>(sending);
    GameObject* arrive = ub::Column(panel, "arriveUIGroup", Sizes::Spacing);
    ub::Caption(arrive, "arriveCaption", "ui.decoResourceSearchEventPopup.collect", Sizes::CaptionText, 60,
                -1, 1, TextAnchor::MiddleCenter);
    GameObject* cards = ub::Row(arrive, "searchCatList", 132, 10);
    popup->searchCatList = Ref<SearchCatList>(CardList(cards));
    popup->arriveUIGroup = Ref<GameObject>(arrive);
    // The balloons hang on the root and not on the panel, since their anchors are shares of the
    // whole window and they must stand above the sheet. Each call fills two fields: the balloon by
    // its return value and its text through the last argument.
    popup->talkBallon0 = Ref<GameObject>(Balloon(root, "talkBallon0", 0.25f, popup->talkBallonText0));
    popup->talkBallon1 = Ref<GameObject>(Balloon(root, "talkBallon1", 0.75f, popup->talkBallonText1));
    return root;
}

// Samples for the layout check: a running first slot and a locked second; the choice with the
// longest names; the return scene's panel.
void RegisterSamples() {
    // One check on the first path covers all three samples, so they have to be registered
    // together. A sample added below is skipped as well once the first one is present.
    if (PopupSamples::Has(DecoResourceSearchPopup::TemplatePath)) return;
    PopupSamples::Register(DecoResourceSearchPopup::TemplatePath,
                           [](PopupManager&) -> Popup* { return DecoResourceSearchPopup::Open(); });
    PopupSamples::Register(ResourceSearchCatSelectPopup::TemplatePath, [](PopupManager&) -> Popup* {
        // The slots are set up before slot 0 is read, so the sample does not rely on the search
        // window having been opened earlier. The null callback means that no row is refreshed
        // after a confirm.
        ResourceSearchManager::SetUpSlots(1);
        return ResourceSearchCatSelectPopup::Open(ResourceSearchManager::GetSearchData(0), nullptr);
    });
    PopupSamples::Register(DecoResourceSearchEventPopup::TemplatePath, [](PopupManager& m) -> Popup* {
        auto* popup =
            m.CreatePopupAs<DecoResourceSearchEventPopup>(DecoResourceSearchEventPopup::TemplatePath);
        if (!popup) return nullptr;
        popup->Show();
        // The faces are switched after Show, so that what Show sets while it runs cannot override
        // them. The sample then presents the cards and not the sending caption.
        popup->sendingText->SetActive(false);
        popup->arriveUIGroup->SetActive(true);
        return popup;
    });
}

}  // namespace

// Either window's registration brings in all the templates of the resource search, because the
// windows open one another. Callers need not know which window comes first.
void DecoResourceSearchPopup::RegisterTemplates() {
    RegisterResourceSearchTemplates();
}

void DecoResourceSearchEventPopup::RegisterTemplate() {
    RegisterResourceSearchTemplates();
}

// Each path is checked on its own, so repeated calls do nothing more and a template already
// present under a path is kept. What is registered is the build function and not a finished
// window.
void RegisterResourceSearchTemplates() {
    if (!Resources::Exists(DecoResourceSearchPopup::TemplatePath))
        Resources::RegisterTemplate(DecoResourceSearchPopup::TemplatePath, BuildSearchPopup);
    if (!Resources::Exists(ResourceSearchCatSelectPopup::TemplatePath))
        Resources::RegisterTemplate(ResourceSearchCatSelectPopup::TemplatePath, BuildCatSelectPopup);
    if (!Resources::Exists(DecoResourceSearchEventPopup::TemplatePath))
        Resources::RegisterTemplate(DecoResourceSearchEventPopup::TemplatePath, BuildEventPopup);
    RegisterSamples();
}
