// The cat list window's template and the cat list row, put together in code and laid out by layout
// groups: the window fills the screen less a margin, the tab bar and the title bar size themselves
// from their texts, and each tab's list scrolls in the height left.
#include "cats/cat_list_item.h"
#include "cats/cats_popup.h"
#include "cats/cats_popup_layout.h"
#include "foundation/locale.h"
#include "foundation/widgets.h"

using namespace engine;
using namespace cat_layout;
namespace ub = ui_build;

namespace {

// The mark starts hidden, so a row shows none until its own code switches one on.
GameObject* Marker(GameObject* parent, const std::string& name, const std::string& sprite, float size = 48) {
    GameObject* go = Icon(parent, name, size, sprite)->gameObject();
    go->SetActive(false);
    return go;
}

// The invite progress: a bar with its fill and its text ("3/5", or what is still missing).
ProgressGauge* InviteBar(GameObject* parent) {
    Image* bar = ub::Image("inviteConditionBar", parent, {0, 0}, {260, 44});
    bar->set_sprite(UIStyle::Skin("bar.back"));
    bar->type = Image::Type::Sliced;
    bar->raycastTarget = false;
    Size(bar->gameObject(), 200, 44, 1);
    Image* fill = ub::Image("inviteConditionFill", bar->gameObject(), {0, 0}, {0, 0});
    // Anchors at the parent's two corners with a zero sizeDelta make the fill exactly as large as
    // the bar, whatever width the layout gives it. The Filled type then shows a part of it without
    // changing its size.
    ub::RectOf(fill->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(fill->gameObject())->set_sizeDelta({0, 0});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    Text* text = Label(bar->gameObject(), "inviteConditionText", "0/0", 26, TextAnchor::MiddleCenter, false);
    text->set_color({1, 1, 1, 1});
    text->fontStyle = Text::FontStyle::Bold;
    ub::RectOf(text->gameObject())->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors sizeDelta is relative to the parent: on a bar 200 wide the text gets
    // 188, which keeps it off the rounded ends of the numbers' background.
    ub::RectOf(text->gameObject())->set_sizeDelta({-12, 0});
    auto* gauge = bar->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(text);
    return gauge;
}

// The resident's line: the house mark, the level and the intimacy grade.
void ResidentLine(GameObject* parent, CatListItem* row) {
    // This line stays active while VisitorLine's starts hidden, so a new row has the resident form
    // until it is filled.
    GameObject* line = HBox("residentIcon", parent, 10, 0, TextAnchor::MiddleLeft);
    Size(line, -1, 56);
    Icon(line, "residentMark", 44, "Etc.resident");
    Text* level = Label(line, "level", "Lv.1", 32, TextAnchor::MiddleLeft);
    Size(level->gameObject(), 120, 52);
    Image* grade = Icon(line, "intimacyGrade", 48, "IntimacyGrade.1");
    row->residentIcon = Ref<GameObject>(line);
    row->level = Ref<Text>(level);
    row->intimacyGrade = Ref<Image>(grade);
}

// Any other cat's line: visitor and in-house marks, the invite marks and the progress bar.
void VisitorLine(GameObject* parent, CatListItem* row) {
    GameObject* line = HBox("notResident", parent, 8, 0, TextAnchor::MiddleLeft);
    Size(line, -1, 56);
    row->guestIcon = Ref<GameObject>(Marker(line, "guestIcon", "Guest.guest"));
    row->inHouseGO = Ref<GameObject>(Marker(line, "inHouseGO", "Etc.inHouse"));
    row->inviteReady = Ref<GameObject>(Marker(line, "inviteReady", "Guest.invite"));
    row->homeIcon = Ref<GameObject>(Marker(line, "homeIcon", "InviteConditionType.house"));
    row->islandConditionIcon = Ref<GameObject>(Marker(line, "islandConditionIcon", "Etc.islandCondition"));
    row->inviteConditionBar = Ref<ProgressGauge>(InviteBar(line));
    // Hidden at first so that only one of the two lines takes up room in the info column.
    line->SetActive(false);
    row->notResident = Ref<GameObject>(line);
}

void BuildCatListItem(GameObject* content) {
    Image* back = ub::Image("CatListItem", content, {0, 0}, {900, 150});
    UIStyle::Panel(back, true);
    GameObject* go = back->gameObject();
    go->AddComponent<Button>()->targetGraphic = back;
    // The heights add up: the row's 150 less a padding of 14 above and below leaves 122, the
    // height of the info column. That column holds the name line of 60, a gap of 6 and one status
    // line of 56. Changing one of these numbers means changing the others.
    Stack<HorizontalLayoutGroup>(go, 16, 14, TextAnchor::MiddleLeft, false, false);
    Size(go, -1, 150);
    auto* row = go->AddComponent<CatListItem>();
    row->icon = Ref<Image>(Icon(go, "icon", 116));
    GameObject* info = VBox("info", go, 6, 0, TextAnchor::MiddleLeft);
    Size(info, 400, 122, 1);
    GameObject* nameLine = HBox("nameLine", info, 8, 0, TextAnchor::MiddleLeft);
    Size(nameLine, -1, 60);
    Text* name = Label(nameLine, "catName", "", 38, TextAnchor::MiddleLeft);
    name->fontStyle = Text::FontStyle::Bold;
    Size(name->gameObject(), 200, 58, 1);
    row->catName = Ref<Text>(name);
    Text* dev = Label(nameLine, "isDev", "DEV", 24);
    dev->set_color({0.85f, 0.2f, 0.2f, 1});
    Size(dev->gameObject(), 70, 40);
    dev->gameObject()->SetActive(false);
    row->isDev = Ref<GameObject>(dev->gameObject());
    row->rarityGrade = Ref<Image>(Icon(nameLine, "rarityGrade", 48, "Grade.Normal"));
    ResidentLine(info, row);
    VisitorLine(info, row);
    Image* frame = ub::Image("selected", go, {0, 0}, {0, 0});
    frame->set_sprite(UIStyle::Skin("panel.border"));
    frame->type = Image::Type::Sliced;
    frame->raycastTarget = false;
    ub::RectOf(frame->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(frame->gameObject())->set_sizeDelta({0, 0});
    // The frame has to cover the whole row, so it is taken out of the horizontal group, which
    // would otherwise give it a slot beside the icon and the text.
    Size(frame->gameObject(), -1, -1)->set_ignoreLayout(true);
    frame->gameObject()->SetActive(false);
    row->selected = Ref<GameObject>(frame->gameObject());
}

// Builds a button with two stretched backgrounds, one for each state, and a name text above them.
// TabButton gets references to all three and switches between them when UpdateList calls Select.
TabButton* Tab(GameObject* bar, const std::string& name, const std::string& textKey) {
    Button* b = ub::Button(name, bar, {0, 0}, {300, 90}, UIStyle::ButtonKind::Normal);
    Size(b->gameObject(), 300, 90, 1);
    // The button's stock label is hidden because the tab shows its own nameText, whose colour
    // follows the state.
    if (Text* label = ub::LabelOf(b)) label->gameObject()->SetActive(false);
    auto* tab = b->gameObject()->AddComponent<TabButton>();
    Image* on = ub::Image("selectOn", b->gameObject(), {0, 0}, {0, 0});
    on->set_sprite(UIStyle::Skin("tab.on"));
    on->type = Image::Type::Sliced;
    on->raycastTarget = false;
    ub::RectOf(on->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(on->gameObject())->set_sizeDelta({0, 0});
    Image* off = ub::Image("selectOff", b->gameObject(), {0, 0}, {0, 0});
    off->set_sprite(UIStyle::Skin("tab.off"));
    off->type = Image::Type::Sliced;
    off->raycastTarget = false;
    ub::RectOf(off->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(off->gameObject())->set_sizeDelta({0, 0});
    Text* text =
        Label(b->gameObject(), "nameText", Locale::Get(textKey), 34, TextAnchor::MiddleCenter, false);
    UIStyle::ButtonLabel(text);
    // Set after ButtonLabel, so 34 holds whatever size the style applies.
    text->fontSize = 34;
    ub::RectOf(text->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(text->gameObject())->set_sizeDelta({-16, -8});
    tab->selectOn = Ref<GameObject>(on->gameObject());
    tab->selectOff = Ref<GameObject>(off->gameObject());
    tab->nameText = Ref<Text>(text);
    // The chosen tab is the light one: its name in the dark body colour, the other's in white.
    tab->OnColor = UIStyle::Palette("text");
    tab->OffColor = {1, 1, 1, 1};
    tab->OnOffColorObjects.emplace_back(text->gameObject());
    // Both tabs carry the same 0 here; the window tells them apart by their position in
    // tabButtons.
    tab->Data = TabButtonData(0, Locale::Get(textKey));
    return tab;
}

// One tab's page: a scroll view of cat rows.
CatList* ListPage(GameObject* panel, const std::string& name, Ref<Transform>& container) {
    GameObject* page = VBox(name, panel, 0, 0);
    // The page asks for little height itself and grows into what the title bar and the tab bar
    // leave. Only one page is active at a time, so the two do not share that space.
    Size(page, -1, 80, 1, 1);
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ScrollArea(page, name + "ScrollView", scroll, content);
    Stack<VerticalLayoutGroup>(content, 12, 6, TextAnchor::UpperCenter, true, false);
    // CatList sits on the scroll content itself, the same object that stacks the rows. Each page
    // builds its own row there, so the two lists share no objects.
    auto* list = content->AddComponent<CatList>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    BuildCatListItem(content);
    container = Ref<Transform>(page->transform());
    return list;
}

// Children are laid out in the order they are made: icon, title, sort button, close button. The
// title is the flexible one, so it takes the spare width and pushes the buttons to the right edge.
void Header(GameObject* panel, CatsPopup* popup) {
    GameObject* header = HBox("Header", panel, 14, 0, TextAnchor::MiddleLeft);
    Size(header, -1, 110);
    Icon(header, "titleIcon", 90, "Cat.any");
    Text* title =
        Label(header, "TitleText", Locale::Get("ui.CatsPopup.title"), 50, TextAnchor::MiddleLeft, false);
    UIStyle::Title(title);
    // The alignment and the best-fit range follow the Title call so that they override what the
    // style sets; a long translation can shrink from 50 down to 24.
    title->alignment = TextAnchor::MiddleLeft;
    title->resizeTextForBestFit = true;
    title->resizeTextMaxSize = 50;
    title->resizeTextMinSize = 24;
    Size(title->gameObject(), 260, 100, 1);
    Button* sort = ub::Button("sortButton", header, {0, 0}, {240, 96}, UIStyle::ButtonKind::Yellow);
    Size(sort->gameObject(), 240, 96);
    if (Text* label = ub::LabelOf(sort)) label->gameObject()->SetActive(false);
    // The content fits the button's 240: padding 10, icon 56, gap 6, text 150 and padding 10 make
    // 232.
    Stack<HorizontalLayoutGroup>(sort->gameObject(), 6, 10, TextAnchor::MiddleCenter, false, false);
    // Icon and text start as Basic, matching the default sortMode; Start sets both again through
    // SetSortModeButton.
    popup->sortModeButtonIcon =
        Ref<Image>(Icon(sort->gameObject(), "sortModeButtonIcon", 56, "Sorting.Basic"));
    Text* sortText = Label(sort->gameObject(), "sortModeText", Locale::Get("ui.CatsPopup.sort.Basic"), 30,
                           TextAnchor::MiddleCenter, false);
    UIStyle::ButtonLabel(sortText);
    sortText->fontSize = 30;
    Size(sortText->gameObject(), 150, 80);
    popup->sortModeText = Ref<Text>(sortText);
    popup->sortButton = Ref<Button>(sort);
    popup->closeButton = CloseButton(header);
}

GameObject* BuildCatsPopup() {
    // Declared first so that it stays alive until the whole window is built.
    BuildScope scope;
    GameObject* panel = nullptr;
    // BigWindow returns the root and hands back the inner panel through its second argument. The
    // popup component goes on the root, the visible parts go under the panel.
    GameObject* root = BigWindow("CatsPopup", panel);
    auto* popup = root->AddComponent<CatsPopup>();
    Header(panel, popup);
    GameObject* tabs = HBox("TabBar", panel, 12, 0, TextAnchor::MiddleCenter);
    Size(tabs, -1, 96);
    // The order of these two additions matters: OnCreated and UpdateList treat index 0 as the
    // island tab and index 1 as the all-kinds tab.
    popup->tabButtons.emplace_back(Tab(tabs, "IslandTab", "ui.CatsPopup.tab.island"));
    TabButton* all = Tab(tabs, "AllTab", "ui.CatsPopup.tab.all");
    popup->tabButtons.emplace_back(all);
    // The news mark sits on the all-kinds tab's corner.
    Image* news = ub::Image("inviteNotiIcon", all->gameObject(), {130, 30}, {52, 52});
    news->set_sprite(ImageData::Get("Etc.newInviteItem"));
    news->raycastTarget = false;
    // Without this the mark would be placed by a layout group instead of staying at its offset on
    // the tab.
    Size(news->gameObject(), -1, -1)->set_ignoreLayout(true);
    news->gameObject()->SetActive(false);
    popup->inviteNotiIcon = Ref<GameObject>(news->gameObject());
    // ListPage also fills the container reference passed to it, which UpdateList later uses to
    // show one page and hide the other.
    popup->residentList = Ref<CatList>(ListPage(panel, "residentContainer", popup->residentContainer));
    popup->allList = Ref<CatList>(ListPage(panel, "allContainer", popup->allContainer));
    // Matches isAll being false at first, so just the island page is visible before Start runs.
    popup->allContainer->gameObject()->SetActive(false);
    return root;
}

}  // namespace

// Open and RegisterCatalogue both call this, so the check keeps the path from being registered
// twice. The builder is only handed over here, not run.
void CatsPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCatsPopup);
}
