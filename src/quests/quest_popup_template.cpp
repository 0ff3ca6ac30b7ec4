// The quest window's template, put together in code. Every part sits in a layout group: the window is
// a column that fits its rows, each row a line whose text column takes the room its fixed parts
// (picture, reward, buttons) leave, and texts shrink to fit before they would overflow.
#include <mutex>

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/sound_manager.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/reward_popup.h"
#include "quests/quest_popup.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using ui_build::Lay;
using ui_build::Sized;

// A text that shrinks to fit its box (never below `minSize`) and wraps between words.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, int minSize,
            TextAnchor anchor, float height, float width = -1, float flexibleWidth = 1) {
    // The 100 width is only a starting size; the width and flexible width handed to Sized are what
    // the layout works with. By default a label asks for no width of its own and takes a share of
    // the spare room. A label with a fixed box, such as the reward amount at 84, passes 0 as
    // flexible width so that it does not grow.
    Text* t = ub::Text(name, parent, {0, 0}, {100, height}, text);
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    t->resizeTextMinSize = minSize;
    t->alignment = anchor;
    t->raycastTarget = false;
    Sized(t->gameObject(), width, height, flexibleWidth);
    return t;
}

// A button of fixed size: its flexible width is 0, so spare room in a line goes to the text beside
// it and not to the button.
Button* ActionButton(GameObject* parent, const std::string& name, const std::string& label,
                     UIStyle::ButtonKind kind, float width, float height) {
    Button* b = ub::Button(name, parent, {0, 0}, {width, height}, kind, label);
    Sized(b->gameObject(), width, height, 0);
    if (Text* text = ub::LabelOf(b)) {
        RectTransform* rt = ub::RectOf(text->gameObject());
        rt->SetAnchors({0, 0}, {1, 1});
        // With the anchors stretched to the button's corners, sizeDelta is a difference from the
        // button's size. A 190 by 88 button therefore gives its label 170 by 76, a margin of 10 at
        // the sides and 6 above and below.
        rt->set_sizeDelta({-20, -12});
        rt->set_anchoredPosition({0, 0});
        text->resizeTextForBestFit = true;
        // Caps the style's font size at 36 without raising a smaller one: 40 becomes 36, 30 stays
        // 30.
        text->resizeTextMaxSize = text->fontSize > 36 ? 36 : text->fontSize;
        text->resizeTextMinSize = 18;
        text->raycastTarget = false;
    }
    return b;
}

// The bar: its back, the fill from the left, and the count over it.
void ProgressBar(GameObject* parent, QuestItem* row, float height) {
    // All three kinds of row use this bar. It stores the fill and the count in the row's QuestItem
    // fields, so code that reads those fields has to run after it.
    Image* back = ub::Image("questProgress", parent, {0, 0}, {100, height});
    back->set_sprite(UIStyle::Skin("bar.back"));
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    Sized(back->gameObject(), -1, height, 1);
    Image* fill = ub::Image("questProgressImage", back->gameObject(), {0, 0}, {100, height});
    ub::RectOf(fill->gameObject())->SetAnchors({0, 0}, {1, 1});
    // Leaves a rim of 4 of the back visible on each side: in a bar 42 high the fill is 34 high.
    ub::RectOf(fill->gameObject())->set_sizeDelta({-8, -8});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    // The row shows progress through the fill amount, from 0 to 1. The fill's rectangle keeps its
    // full size, and only the part drawn from the left changes.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->raycastTarget = false;
    Text* count = ub::Text("questProgressText", back->gameObject(), {0, 0}, {100, height}, "0 / 0");
    ub::RectOf(count->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(count->gameObject())->set_sizeDelta({-16, 0});
    // The cast drops the fraction: height 42 gives size 25, 40 gives 24 and 38 gives 22. All stay
    // above the minimum of 14 set below, which a much lower bar would not.
    count->fontSize = static_cast<int>(height * 0.6f);
    count->resizeTextForBestFit = true;
    count->resizeTextMaxSize = count->fontSize;
    count->resizeTextMinSize = 14;
    count->set_color(UIStyle::Palette("text.button"));
    count->raycastTarget = false;
    row->questProgressImage = Ref<Image>(fill);
    row->questProgressText = Ref<Text>(count);
}

// The reward: icon and amount side by side.
void RewardView(GameObject* parent, QuestItem* row) {
    // The parts fill the 150 exactly: icon 60, spacing 6 and amount 84. A change to one of them
    // needs the others or the view's width changed too.
    GameObject* view = ub::Rect("rewardViewer", parent, {0, 0}, {150, 70});
    Lay<HorizontalLayoutGroup>(view, 6, {}, TextAnchor::MiddleCenter);
    Sized(view, 150, 70, 0);
    Image* icon = ub::Image("rewardIcon", view, {0, 0}, {60, 60});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Sized(icon->gameObject(), 60, 60, 0);
    Text* amount = Label(view, "rewardAmount", "", 34, 16, TextAnchor::MiddleLeft, 60, 84, 0);
    // The row reaches the icon and the amount through this component alone. The amount starts as
    // an empty text.
    auto* viewer = view->AddComponent<RewardViewer>();
    viewer->rewardIcon = Ref<Image>(icon);
    viewer->rewardAmount = Ref<Text>(amount);
    row->rewardViewer = Ref<RewardViewer>(viewer);
}

// The claim column: the claim button, and the marks shown once claimed.
void ClaimColumn(GameObject* parent, QuestItem* row, float width) {
    // The button and the completed text are both built active here, one above the other; the row's
    // own code decides which is seen. The column names no height, so that comes from its children.
    GameObject* column = ub::Rect("claim", parent, {0, 0}, {width, 96});
    Lay<VerticalLayoutGroup>(column, 4, {}, TextAnchor::MiddleCenter);
    Sized(column, width, -1, 0);
    Button* claim = ActionButton(column, "getRewardButton", Locale::Get("ui.popup.quest.getReward"),
                                 UIStyle::ButtonKind::Green, width, 88);
    claim->gameObject()->AddComponent<PlayClickFx>();
    row->getRewardButton = Ref<Button>(claim);
    Text* done = Label(column, "completed", Locale::Get("ui.popup.quest.completed"), 32, 16,
                       TextAnchor::MiddleCenter, 52, width, 0);
    done->set_color(UIStyle::Palette("text.title"));
    row->completed = Ref<GameObject>(done->gameObject());
    // The red dot on the row's corner while the reward waits (outside the row's line).
    Image* dot = ub::Image("canGetRewardDot", parent, {0, 0}, {30, 30});
    dot->set_sprite(UIStyle::Skin("dot"));
    dot->raycastTarget = false;
    // Without this the parent's layout group would place the dot as one more part of the line, and
    // the anchors below would have no effect.
    dot->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    RectTransform* rt = ub::RectOf(dot->gameObject());
    // Both anchors are the top right corner of the object given as parent, and the dot's anchored
    // position lies 14 in from it on each axis. The daily rows pass the row itself, while the main
    // row passes its Side column, so there the dot sits on that column's corner.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->set_anchoredPosition({-14, -14});
    // canGetReward is a list, so the dot is added to it and replaces nothing.
    row->canGetReward.emplace_back(dot->gameObject());
}

Image* RowPanel(GameObject* parent, const std::string& name, float minHeight) {
    Image* panel = ub::Image(name, parent, {0, 0}, {900, minHeight});
    UIStyle::Panel(panel, true);
    panel->raycastTarget = false;
    Lay<HorizontalLayoutGroup>(panel->gameObject(), 18, {24, 24, 18, 18});
    auto* e = panel->gameObject()->AddComponent<LayoutElement>();
    // A minimum and not a fixed height: a row whose texts and bar need more can grow, and the
    // window's column grows with it.
    e->set_minHeight(minHeight);
    e->set_flexibleWidth(1);
    return panel;
}

GameObject* TextColumn(GameObject* row, float spacing) {
    GameObject* body = ub::Rect("Body", row, {0, 0}, {300, 100});
    Lay<VerticalLayoutGroup>(body, spacing, {}, TextAnchor::MiddleLeft);
    // The one part of a row with flexible width. The picture, reward, buttons and claim column
    // have 0, so this column gets the width they leave.
    Sized(body, -1, -1, 1);
    return body;
}

// Children are added in the order they stand from left to right: picture, texts with the bar, then
// the reward above the claim button. The texts and the bar ask for 92 + 8 + 76 + 8 + 42 = 226
// before the row's padding, so this row relies on its 230 being a minimum.
void BuildMainRow(GameObject* window, QuestPopup* popup) {
    Image* panel = RowPanel(window, "MainQuestItem", 230);
    GameObject* row = panel->gameObject();
    auto* item = row->AddComponent<MainQuestItem>();
    Image* thumb = ub::Image("questThumbnail", row, {0, 0}, {150, 150});
    thumb->preserveAspect = true;
    thumb->raycastTarget = false;
    Sized(thumb->gameObject(), 150, 150, 0);
    item->questThumbnail = Ref<Image>(thumb);
    GameObject* body = TextColumn(row, 8);
    // Room for a title of two lines (a facility's name in it can be long).
    item->questName = Ref<Text>(Label(body, "questName", "", 36, 18, TextAnchor::MiddleLeft, 92));
    Text* desc = Label(body, "questDescription", "", 28, 16, TextAnchor::UpperLeft, 76);
    item->questDescription = Ref<Text>(desc);
    ProgressBar(body, item, 42);
    GameObject* side = ub::Rect("Side", row, {0, 0}, {190, 190});
    Lay<VerticalLayoutGroup>(side, 6, {}, TextAnchor::MiddleCenter);
    Sized(side, 190, -1, 0);
    RewardView(side, item);
    ClaimColumn(side, item, 190);
    popup->mainQuestItem = Ref<MainQuestItem>(item);
}

// A daily row (the template of the rows the window makes for the day's dailies).
void BuildDailyRow(GameObject* group) {
    // The popup keeps no reference to this row; it is found only as a child of the group, which
    // BuildQuestPopup stores as the template's parent.
    Image* panel = RowPanel(group, "QuestItem", 150);
    GameObject* row = panel->gameObject();
    auto* item = row->AddComponent<QuestItem>();
    GameObject* body = TextColumn(row, 8);
    item->questName = Ref<Text>(Label(body, "questName", "", 36, 18, TextAnchor::MiddleLeft, 52));
    ProgressBar(body, item, 38);
    RewardView(row, item);
    Button* guide = ActionButton(row, "guideBtn", Locale::Get("ui.popup.quest.guide"),
                                 UIStyle::ButtonKind::Yellow, 130, 80);
    // ActionButton allows up to 36; this narrower button takes 28. Both values are set, since best
    // fit works from the maximum and not from fontSize.
    if (Text* label = ub::LabelOf(guide)) label->fontSize = label->resizeTextMaxSize = 28;
    item->guideButton = Ref<Button>(guide);
    ClaimColumn(row, item, 170);
}

void BuildAllClearRow(GameObject* window, QuestPopup* popup) {
    Image* panel = RowPanel(window, "DailyAllQuestItem", 160);
    GameObject* row = panel->gameObject();
    auto* item = row->AddComponent<DailyAllQuestItem>();
    GameObject* body = TextColumn(row, 8);
    // The title is fixed, so it is filled in here, whereas the main and daily rows start with an
    // empty name.
    item->questName = Ref<Text>(Label(body, "questName", Locale::Get("quest.title.DailyAllQuest"), 36, 18,
                                      TextAnchor::MiddleLeft, 52));
    Text* caption = Label(body, "resetCaption", Locale::Get("ui.popup.quest.resetIn"), 26, 14,
                          TextAnchor::MiddleLeft, 34);
    item->resetCaption = Ref<GameObject>(caption->gameObject());
    ProgressBar(body, item, 40);
    auto* countdown = row->AddComponent<CooldownTimer>();
    // The countdown writes into the same text as the progress count, so the bar must be built
    // before this line. A change to how either one writes its text affects the other.
    countdown->leftTimeText = item->questProgressText;
    item->cooldownTimer = Ref<CooldownTimer>(countdown);
    RewardView(row, item);
    ClaimColumn(row, item, 170);
    popup->dailyAllQuestItem = Ref<DailyAllQuestItem>(item);
}

// The window's children are stacked in the order they are added, so moving a call here moves its
// part on screen. Each part the popup's code works with is stored in a field of the popup or of a
// row.
GameObject* BuildQuestPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("QuestPopup", nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<QuestPopup>();

    // The window: a column across most of the screen's width, as tall as its rows.
    Image* panel = ub::Image("Window", root, {0, 0}, {980, 1400});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();
    RectTransform* wrt = ub::RectOf(window);
    // The anchors span 92 percent of the parent's width at half its height. With a sizeDelta of 0
    // across, a parent 1000 wide gives a window 920 wide.
    wrt->SetAnchors({0.04f, 0.5f}, {0.96f, 0.5f});
    wrt->set_pivot({0.5f, 0.5f});
    wrt->set_sizeDelta({0, 1400});
    wrt->set_anchoredPosition({0, 0});
    Lay<VerticalLayoutGroup>(window, 18, {32, 32, 28, 36}, TextAnchor::UpperCenter);
    // The fitter replaces the height of 1400 with what the rows ask for. As the pivot is in the
    // middle, the window grows evenly up and down.
    window->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    GameObject* header = ub::Rect("Header", window, {0, 0}, {900, 96});
    Lay<HorizontalLayoutGroup>(header, 16, {}, TextAnchor::MiddleCenter);
    Sized(header, -1, 96, 1);
    Text* title =
        Label(header, "TitleText", Locale::Get("ui.popup.quest.title"), 56, 28, TextAnchor::MiddleLeft, 96);
    UIStyle::Title(title);
    // Set again after UIStyle::Title, so that these two values hold whatever the style sets.
    title->alignment = TextAnchor::MiddleLeft;
    title->resizeTextMaxSize = 56;
    popup->titleText = Ref<Text>(title);
    Button* close = ActionButton(header, "CloseButton", "X", UIStyle::ButtonKind::Close, 96, 96);
    popup->closeButton = Ref<Button>(close);

    Label(window, "MainTitle", Locale::Get("ui.popup.quest.main"), 34, 18, TextAnchor::MiddleLeft, 46);
    BuildMainRow(window, popup);
    Label(window, "DailyTitle", Locale::Get("ui.popup.quest.daily"), 34, 18, TextAnchor::MiddleLeft, 46);

    GameObject* group = ub::Rect("dailyQuestGroup", window, {0, 0}, {900, 480});
    Lay<VerticalLayoutGroup>(group, 14, {}, TextAnchor::UpperCenter);
    Sized(group, -1, -1, 1);
    BuildDailyRow(group);
    popup->dailyQuestGroup = Ref<GameObject>(group);
    // The template's parent and the tutorial's group are the same transform, so rows added under
    // one are also found under the other.
    popup->dailyQuestItemTemplateParent = Ref<Transform>(group->transform());
    popup->tutorialDailyQuestItemGroup = Ref<Transform>(group->transform());
    // Stands beside the daily group in the column; the popup shows this text while the dailies are
    // locked and the group once they are open.
    Text* notYet = Label(window, "notReayYetText", Locale::Get("ui.popup.quest.notReadyYet"), 32, 16,
                         TextAnchor::MiddleCenter, 120);
    popup->notReayYetText = Ref<Text>(notYet);
    BuildAllClearRow(window, popup);
    return root;
}

}  // namespace

void QuestPopup::RegisterTemplates() {
    static std::once_flag once;
    // Repeated calls register once. A caller arriving during the first call waits for it to end,
    // so the template is registered when any call returns. The builder function itself is passed,
    // not a finished window.
    std::call_once(once, [] { Resources::RegisterTemplate(TemplatePath, BuildQuestPopup); });
}
