// The cat detail window's template, put together in code. The window is a column at the bottom of
// the screen (the focused cat stays visible above it) that fits its rows; each row is a line of
// layout groups whose texts shrink before they would overflow. The petting parts (gauge, rub area,
// hands, touch effect) float over the screen, placed where the rub point and the finger are.
#include <algorithm>

#include "cats/cat_info_popup.h"
#include "cats/cat_popup_title.h"
#include "facilities/invite_condition.h"
#include "facilities/upgrade_button.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "records/cat_data.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using ui_build::Lay;
using ui_build::Sized;

// The 800 is a starting width. The row asks its parent's layout group for no fixed width (-1) and
// a flexible share of 1, so it stretches to the room it gets, while its height stays as passed.
// Children line up left to right in the order they are created, so reordering the build calls
// reorders the row.
GameObject* Row(const std::string& name, GameObject* parent, float height, float spacing = 14) {
    GameObject* row = ub::Rect(name, parent, {0, 0}, {800, height});
    Lay<HorizontalLayoutGroup>(row, spacing, {}, TextAnchor::MiddleLeft);
    Sized(row, -1, height, 1);
    return row;
}

// Unlike Row, a column leaves its height open as well (-1): it comes from the children, so a
// column grows and shrinks as they are shown or hidden.
GameObject* Column(const std::string& name, GameObject* parent, float spacing, float flexibleWidth = 1) {
    GameObject* column = ub::Rect(name, parent, {0, 0}, {300, 100});
    Lay<VerticalLayoutGroup>(column, spacing, {}, TextAnchor::MiddleLeft);
    Sized(column, -1, -1, flexibleWidth);
    return column;
}

// A text that shrinks to fit its box (never below `minSize`) and wraps between words.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, float height,
            float width = -1, float flexibleWidth = 1, TextAnchor anchor = TextAnchor::MiddleLeft) {
    // By default a label has no fixed width and shares the free room of its row. Callers that show
    // short changing numbers pass a fixed width and flexible 0 instead, such as timerText with
    // 110, so new digits don't push the neighbours about.
    Text* t = ub::Text(name, parent, {0, 0}, {100, height}, text);
    UIStyle::Body(t);
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    // std::min keeps the lower bound from rising above the upper one: size 28 may shrink to 16,
    // but a size of 14 would stay at 14 rather than ask for a minimum of 16.
    t->resizeTextMinSize = std::min(size, 16);
    t->alignment = anchor;
    t->raycastTarget = false;
    Sized(t->gameObject(), width, height, flexibleWidth);
    return t;
}

// An empty key leaves the sprite unset, for pictures that depend on the cat shown (the header icon
// and the favourite item). The fixed width and flexible 0 keep an icon from being stretched when
// its row has room to spare.
Image* Icon(GameObject* parent, const std::string& name, const std::string& key, float size) {
    Image* image = ub::Image(name, parent, {0, 0}, {size, size});
    if (!key.empty()) image->set_sprite(UIStyle::Icon(key));
    image->preserveAspect = true;
    image->raycastTarget = false;
    Sized(image->gameObject(), size, size, 0);
    return image;
}

Button* ActionButton(GameObject* parent, const std::string& name, const std::string& label,
                     UIStyle::ButtonKind kind, float width, float height) {
    Button* b = ub::Button(name, parent, {0, 0}, {width, height}, kind, label);
    Sized(b->gameObject(), width, height, 0);
    // The label is anchored to all four edges of the button, so its box follows whatever size the
    // layout gives the button. The negative size delta is the margin: a button of 80 by 96 leaves
    // 64 by 86 for the text.
    if (Text* text = ub::LabelOf(b)) {
        RectTransform* rt = ub::RectOf(text->gameObject());
        rt->SetAnchors({0, 0}, {1, 1});
        rt->set_sizeDelta({-16, -10});
        rt->set_anchoredPosition({0, 0});
        text->resizeTextForBestFit = true;
        // Caps the style's font size at 34 without raising a smaller one: 40 becomes 34, 28 stays
        // 28. Both fields get the same value because best fit works from resizeTextMaxSize, not
        // from fontSize.
        text->fontSize = text->resizeTextMaxSize = std::min(text->fontSize, 34);
        text->resizeTextMinSize = 16;
        text->raycastTarget = false;
    }
    return b;
}

// An icon button (its sprite from the catalogue).
Button* IconButton(GameObject* parent, const std::string& name, const std::string& key, float size) {
    // The button is built with an empty label and the picture is laid over it as a child, at 70
    // percent of the side: 84 gives 58.8. The picture must not take raycasts, so that the tap
    // lands on the button itself.
    Button* b = ActionButton(parent, name, "", UIStyle::ButtonKind::Normal, size, size);
    Image* image = ub::Image("Icon", b->gameObject(), {0, 0}, {size * 0.7f, size * 0.7f});
    image->set_sprite(UIStyle::Icon(key));
    image->preserveAspect = true;
    image->raycastTarget = false;
    return b;
}

// A floating part: outside the layout, placed by the code (or at the given anchor).
GameObject* Floating(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size) {
    GameObject* go = ub::Rect(name, parent, {0, 0}, size);
    // Without this the layout group of the window would treat the part as one more row and move
    // it. Both anchors are then set to the same point, so the size stays as given and `pos` is the
    // offset from that point of the parent.
    go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    RectTransform* rt = ub::RectOf(go);
    rt->SetAnchors(anchor, anchor);
    rt->set_anchoredPosition(pos);
    return go;
}

void BuildHeader(GameObject* window, CatInfoPopup* popup) {
    // The name column is the one child here with a flexible width, so it takes whatever the
    // buttons and the icon leave. A long name therefore shrinks inside its own box instead of
    // pushing the next and close buttons out of the header.
    GameObject* header = Row("Header", window, 110, 12);
    popup->SelectPrevButton =
        Ref<Button>(ActionButton(header, "SelectPrevButton", "<", UIStyle::ButtonKind::Normal, 80, 96));
    popup->icon = Ref<Image>(Icon(header, "icon", "", 100));
    // The costume button stands before the name, so the buttons on the right keep their places
    // whether it shows or not.
    popup->changePopupButton = Ref<Button>(IconButton(header, "changePopupButton", "Etc.costume", 84));
    GameObject* names = Column("NameColumn", header, 2);
    GameObject* nameRow = Row("NameRow", names, 64, 8);
    Text* name = Label(nameRow, "nameText", "", 44, 64);
    UIStyle::Title(name);
    // Alignment and sizes are set again after UIStyle::Title so that these values hold whatever
    // the style chose. Moving the Title call below them could undo them.
    name->alignment = TextAnchor::MiddleLeft;
    name->fontSize = name->resizeTextMaxSize = 44;
    popup->nameText = Ref<Text>(name);
    popup->nameEditButton = Ref<Button>(IconButton(nameRow, "nameEditButton", "Etc.Editmode", 56));
    popup->additionalCatinfoPopupBtn =
        Ref<Button>(ActionButton(names, "additionalCatinfoPopupBtn", Locale::Get("ui.catInfo.story"),
                                 UIStyle::ButtonKind::Normal, 280, 56));
    popup->screenshotButton = Ref<Button>(IconButton(header, "screenshotButton", "Etc.screenShot", 84));
    popup->SelectNextButton =
        Ref<Button>(ActionButton(header, "SelectNextButton", ">", UIStyle::ButtonKind::Normal, 80, 96));
    // closeButton is inherited from Popup rather than declared in CatInfoPopup.
    popup->closeButton =
        Ref<Button>(ActionButton(header, "CloseButton", "X", UIStyle::ButtonKind::Close, 90, 90));
}

// The petting status line: free, busy, the cool-down timer with its three icons, the pose mark.
void BuildStatus(GameObject* window, CatInfoPopup* popup) {
    // All four groups are built active in the same row; nothing is hidden here, so which of them
    // shows is left to the popup's status step. Free and busy stretch over the line, while the
    // timer and the pose mark keep to their content, which lets them stand beside one of the
    // others.
    GameObject* status = Row("StatusRow", window, 56, 10);
    GameObject* normal = Row("normalGO", status, 56, 8);
    Icon(normal, "icon", "Etc.interaction", 48);
    Label(normal, "text", Locale::Get("ui.catInfo.normal"), 28, 52);
    popup->normalGO = Ref<GameObject>(normal);
    GameObject* busy = Row("busyGO", status, 56, 8);
    Label(busy, "text", Locale::Get("ui.catInfo.busy"), 28, 52);
    popup->busyGO = Ref<GameObject>(busy);
    GameObject* timer = Row("timerGO", status, 56, 8);
    // Row has just asked for a flexible share of 1. This asks for 0, so the timer takes the width
    // of its icon and its 110 wide text and leaves the rest of the line to the free or busy text.
    Sized(timer, -1, 56, 0);
    popup->timerGO = Ref<GameObject>(timer);
    // The three icons are kept as game objects, not images, so that switching one off also removes
    // it from the row and the time moves up beside the icon that remains.
    popup->timerIcon_rubCooltime =
        Ref<GameObject>(Icon(timer, "timerIcon_rubCooltime", "Etc.interaction", 48)->gameObject());
    popup->timerIcon_sulk = Ref<GameObject>(Icon(timer, "timerIcon_sulk", "Etc.lock", 48)->gameObject());
    popup->timerIcon_refuse = Ref<GameObject>(Icon(timer, "timerIcon_refuse", "Etc.dummy", 48)->gameObject());
    popup->timerText = Ref<Text>(Label(timer, "timerText", "0:00", 30, 52, 110, 0));
    GameObject* pose = Row("poseGO", status, 56, 8);
    Sized(pose, -1, 56, 0);
    Icon(pose, "icon", "Etc.startPose", 48);
    Label(pose, "text", Locale::Get("ui.catInfo.pose"), 28, 52, 220, 0);
    popup->poseGO = Ref<GameObject>(pose);
}

// The texts and pictures set here (shy, grade 1, Lv.1, 0/0) are placeholders that hold the layout
// until the popup fills in a record.
void BuildFigures(GameObject* body, CatInfoPopup* popup) {
    GameObject* first = Row("CharacterRow", body, 70);
    popup->characterImage = Ref<Image>(Icon(first, "characterImage", "CatCharacter.shy", 60));
    popup->characterInfo = Ref<Text>(Label(first, "characterInfo", "", 32, 64));
    // The grade's picture, name and reward lock on one inset chip: a tap opens the grade window.
    Image* chip = ub::Image("gradeInfoButton", first, {0, 0}, {300, 64});
    UIStyle::Panel(chip, true);
    GameObject* grade = chip->gameObject();
    // The padding of 2 above and below leaves 60 of the chip's height of 64, which is exactly the
    // height asked for by gradeText.
    Lay<HorizontalLayoutGroup>(grade, 8, RectOffset{10, 10, 2, 2}, TextAnchor::MiddleLeft);
    Sized(grade, -1, 64, 1);
    auto* gradeButton = grade->AddComponent<Button>();
    // The chip is the graphic that receives the tap and shows the pressed state. The icons and the
    // label inside it have raycasts off, so a tap on any of them reaches the button.
    gradeButton->targetGraphic = chip;
    popup->gradeInfoButton = Ref<Button>(gradeButton);
    popup->gradeImage = Ref<Image>(Icon(grade, "gradeImage", "IntimacyGrade.1", 56));
    popup->gradeText = Ref<Text>(Label(grade, "gradeText", "", 32, 60));
    popup->gradeRewardLockImage = Ref<Image>(Icon(grade, "gradeRewardLockImage", "Etc.lock", 44));
    GameObject* level = Row("LevelRow", body, 60);
    popup->levelText = Ref<Text>(Label(level, "levelText", "Lv.1", 34, 56, 130, 0));
    Image* back = ub::Image("levelGauge", level, {0, 0}, {400, 44});
    back->set_sprite(UIStyle::Skin("bar.back"));
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    Sized(back->gameObject(), -1, 44, 1);
    Image* fill = ub::Image("fill", back->gameObject(), {0, 0}, {400, 44});
    // The track is sliced, so its ends keep their shape at any width, and the fill is a
    // horizontally filled image that is cut off rather than resized. Stretched anchors with a
    // delta of -8 inset it by 4 on each side: a track 44 high holds a fill 36 high.
    ub::RectOf(fill->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(fill->gameObject())->set_sizeDelta({-8, -8});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    Image* gaugeIcon = ub::Image("icon", back->gameObject(), {0, 0}, {52, 52});
    RectTransform* iconRt = ub::RectOf(gaugeIcon->gameObject());
    // The icon hangs on the left end of the bar, halfway up. At 52 against the bar's 44 it stands
    // out by 4 above and below. It is created after the fill and before the count, and later
    // siblings draw on top, so the numbers stay readable over both.
    iconRt->SetAnchors({0, 0.5f}, {0, 0.5f});
    iconRt->set_anchoredPosition({10, 0});
    gaugeIcon->raycastTarget = false;
    Text* count = ub::Text("text", back->gameObject(), {0, 0}, {400, 44}, "0/0");
    ub::RectOf(count->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(count->gameObject())->set_sizeDelta({-16, 0});
    count->fontSize = 28;
    count->raycastTarget = false;
    count->set_color(UIStyle::Palette("text.button"));
    // The gauge component sits on the track and works through the three references below, so they
    // have to be set before anything shows progress on it.
    auto* gauge = back->gameObject()->AddComponent<ProgressGauge>();
    gauge->icon = Ref<Image>(gaugeIcon);
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(count);
    popup->levelGauge = Ref<ProgressGauge>(gauge);
    GameObject* bonus = Row("BonusRow", body, 60, 10);
    Label(bonus, "goldCaption", Locale::Get("ui.catInfo.goldBonus"), 26, 56);
    popup->catGoldBonusText = Ref<Text>(Label(bonus, "catGoldBonusText", "", 30, 56, 110, 0));
    Label(bonus, "levelCaption", Locale::Get("ui.catInfo.levelBonus"), 26, 56);
    // catLevelBonusTexts is a list, but this template adds a single entry. Code that fills it
    // should go by its size rather than a fixed index.
    popup->catLevelBonusTexts.emplace_back(Label(bonus, "catLevelBonusText", "", 30, 56, 110, 0));
    Label(bonus, "costumeCaption", Locale::Get("ui.catInfo.costumeBonus"), 26, 56);
    popup->catCostumeBonusText = Ref<Text>(Label(bonus, "catCostumeBonusText", "", 30, 56, 90, 0));
}

void BuildFeedArea(GameObject* body, CatInfoPopup* popup) {
    GameObject* items = Row("ItemRow", body, 64, 10);
    Label(items, "favoriteCaption", Locale::Get("ui.catInfo.favoriteItem"), 26, 60);
    popup->favoriteItemThumbnail = Ref<Image>(Icon(items, "favoriteItemThumbnail", "", 56));
    popup->favoriteItemCountText = Ref<Text>(Label(items, "favoriteItemCountText", "0", 30, 60, 90, 0));
    popup->lockFavoriteItem = Ref<GameObject>(Icon(items, "lockFavoriteItem", "Etc.lock", 40)->gameObject());
    Icon(items, "churuIcon", "Resource.churu", 56);
    popup->churuCountText = Ref<Text>(Label(items, "churuCountText", "0", 30, 60, 90, 0));
    popup->lockChuru = Ref<GameObject>(Icon(items, "lockChuru", "Etc.lock", 40)->gameObject());
    // The whole preview, from the current grade to the next with the item and its price, is one
    // row, so switching this object shows or hides all of it together and the window closes up
    // around the gap.
    GameObject* next = Row("nextGradeInfo", body, 64, 10);
    popup->currentGradeImage = Ref<Image>(Icon(next, "currentGradeImage", "IntimacyGrade.1", 52));
    popup->currentGradeText = Ref<Text>(Label(next, "currentGradeText", "", 28, 60));
    Label(next, "arrow", ">", 32, 60, 30, 0, TextAnchor::MiddleCenter);
    popup->nextGradeImage = Ref<Image>(Icon(next, "nextGradeImage", "IntimacyGrade.2", 52));
    popup->nextGradeText = Ref<Text>(Label(next, "nextGradeText", "", 28, 60));
    popup->favoriteItemImage = Ref<Image>(Icon(next, "favoriteItemImage", "", 52));
    popup->favoriteItemRequiredNumText =
        Ref<Text>(Label(next, "favoriteItemRequiredNumText", "0 / 0", 28, 60, 130, 0));
    popup->nextGradeInfo = Ref<GameObject>(next);
    popup->upGradeCostumeBonusDesc = Ref<GameObject>(
        Label(body, "upGradeCostumeBonusDesc", Locale::Get("ui.catInfo.gradeUpCostume"), 24, 64)
            ->gameObject());
    GameObject* action = Row("ActionRow", body, 110, 16);
    GameObject* delta = Column("BonusDelta", action, 2);
    Label(delta, "deltaCaption", Locale::Get("ui.catInfo.bonusDelta"), 24, 44);
    popup->levelGoldBonusDelta = Ref<Text>(Label(delta, "levelGoldBonusDelta", "", 32, 52));
    // The button has a fixed width of 320 and the bonus column beside it takes the rest of the
    // row.
    UpgradeButton* button = UpgradeButton::Build("levelUpButton", action, {0, 0}, {320, 104});
    Sized(button->gameObject(), 320, 104, 0);
    // The button pays in treats or items, never in gold: its price parts stay hidden.
    if (button->costText) button->costText->gameObject()->SetActive(false);
    // The coin is looked up by name, so "GoldIcon" must match the name UpgradeButton::Build gives
    // it. If it is not found the line does nothing, and a renamed coin would stay visible without
    // any error.
    if (Transform* coin = button->transform()->Find("GoldIcon")) coin->gameObject()->SetActive(false);
    Text* label = ub::Text("levelUpButtonText", button->gameObject(), {0, 0}, {300, 90});
    // Stretching over the button replaces the 300 by 90 given above: on 320 by 104 the deltas
    // leave 296 by 92. This text is separate from the button's own costText, which is hidden, so
    // the popup writes its caption through levelUpButtonText.
    ub::RectOf(label->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(label->gameObject())->set_sizeDelta({-24, -12});
    UIStyle::ButtonLabel(label);
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = 34;
    label->resizeTextMinSize = 16;
    label->raycastTarget = false;
    popup->levelUpButton = Ref<UpgradeButton>(button);
    popup->levelUpButtonText = Ref<Text>(label);
}

void BuildInviteWindow(GameObject* window, CatInfoPopup* popup) {
    GameObject* invite = Column("inviteWindow", window, 10);
    Label(invite, "inviteTitle", Locale::Get("ui.catInfo.inviteConditions"), 32, 48);
    InviteConditionListUI* list = InviteConditionListUI::Build(invite, {880, 320});
    // Width comes from the column and height from the fitter added next, so the list grows with
    // its conditions instead of keeping the 320 it was built with.
    Sized(list->gameObject(), -1, -1, 1);
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    popup->inviteConditionList = Ref<InviteConditionListUI>(list);
    popup->inviteWindow = Ref<GameObject>(invite);
    // The button's parent is the window, not the inviteWindow column. Hiding inviteWindow
    // therefore does not hide the button; the two have to be switched together.
    Button* button = ActionButton(window, "inviteButton", Locale::Get("ui.catInfo.invite"),
                                  UIStyle::ButtonKind::Green, 420, 110);
    popup->inviteButton = Ref<ExButton>(button->gameObject()->AddComponent<ExButton>());
}

// The two short messages over the window's middle (2 s each).
GameObject* Message(GameObject* window, const std::string& name, Ref<Text>& text) {
    // Returns the message box and hands its text back through `text`, so the caller binds two
    // popup fields with one call. The box is left active; hiding it is up to the popup.
    GameObject* message = Floating(name, window, {0.5f, 0.5f}, {0, 0}, {760, 120});
    Image* back = message->AddComponent<Image>();
    UIStyle::Panel(back, true);
    back->raycastTarget = false;
    Text* t = ub::Text("text", message, {0, 0}, {720, 100});
    UIStyle::Body(t);
    t->resizeTextForBestFit = true;
    t->fontSize = t->resizeTextMaxSize = 30;
    t->resizeTextMinSize = 16;
    t->raycastTarget = false;
    text = Ref<Text>(t);
    return message;
}

// The speech balloon and the state text float above the window, over the cat.
void BuildAboveWindow(GameObject* window, CatInfoPopup* popup) {
    // Anchored to the top edge of the window, so the balloon and the state text ride up and down
    // as the window's height changes. Their offsets keep them apart: the balloon, 120 high and
    // centred at 150, covers 90 to 210 above the edge, and the state text, 70 high and centred at
    // 40, covers 5 to 75.
    GameObject* balloon = Floating("talkBalloon", window, {0.5f, 1}, {0, 150}, {760, 120});
    // The canvas group gives the balloon's panel and its text one common alpha.
    balloon->AddComponent<CanvasGroup>();
    Image* back = balloon->AddComponent<Image>();
    UIStyle::Panel(back, true);
    back->raycastTarget = false;
    Text* talk = ub::Text("catTalkText", balloon, {0, 0}, {720, 100});
    UIStyle::Body(talk);
    talk->resizeTextForBestFit = true;
    talk->fontSize = talk->resizeTextMaxSize = 30;
    talk->resizeTextMinSize = 16;
    talk->raycastTarget = false;
    popup->talkBalloon = Ref<GameObject>(balloon);
    popup->catTalkText = Ref<Text>(talk);
    GameObject* state = Floating("stateDescriptionGO", window, {0.5f, 1}, {0, 40}, {820, 70});
    Image* stateBack = state->AddComponent<Image>();
    UIStyle::Panel(stateBack, true);
    stateBack->raycastTarget = false;
    Text* stateText = ub::Text("stateDescriptionText", state, {0, 0}, {780, 60});
    UIStyle::Body(stateText);
    stateText->resizeTextForBestFit = true;
    stateText->fontSize = stateText->resizeTextMaxSize = 28;
    stateText->resizeTextMinSize = 14;
    stateText->raycastTarget = false;
    popup->stateDescriptionGO = Ref<GameObject>(state);
    popup->stateDescriptionText = Ref<Text>(stateText);
}

// The petting parts over the screen: the gauge at the top, the rub area on the rub point, the hands
// and the touch effect under the finger.
void BuildPettingParts(GameObject* root, CatInfoPopup* popup) {
    // Under the HUD's top bar and income line, which stay on screen over the petting.
    GameObject* gauge = Floating("rubGaugeGO", root, {0.5f, 1}, {0, -300}, {640, 60});
    Image* back = gauge->AddComponent<Image>();
    back->set_sprite(UIStyle::Skin("bar.back"));
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    // The fill lies inside the 640 by 60 track with 10 free at each end and 8 above and below.
    Image* fill = ub::Image("rubGauge", gauge, {0, 0}, {620, 44});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    // The track's left end is at -320 from its middle. At -340 and 72 wide the heart covers -376
    // to -304, so it overlaps the end of the bar by 16.
    Image* heart = ub::Image("icon", gauge, {-340, 0}, {72, 72});
    heart->set_sprite(UIStyle::Icon("Etc.interaction"));
    heart->raycastTarget = false;
    popup->rubGaugeGO = Ref<GameObject>(gauge);
    popup->rubGauge = Ref<Image>(fill);
    // Markers start in the middle of the screen and are anchored there, so code that moves them
    // must give positions measured from the centre of the root. They lie under the finger or on
    // the rub point, which is why their raycasts are off: otherwise they would catch the touches
    // meant for the cat.
    const auto marker = [&](const std::string& name, const std::string& key, float size) {
        GameObject* go = Floating(name, root, {0.5f, 0.5f}, {0, 0}, {size, size});
        Image* image = go->AddComponent<Image>();
        image->set_sprite(UIStyle::Icon(key));
        image->preserveAspect = true;
        image->raycastTarget = false;
        return Ref<GameObject>(go);
    };
    popup->rubArea = marker("rubArea", "Etc.interaction", 150);
    popup->rubHand = marker("rubHand", "Etc.interaction", 110);
    popup->touchHand = marker("touchHand", "Etc.interaction", 110);
    popup->touchEffect = marker("touchEffect", "Etc.interaction", 90);
    // All four markers use the same sprite and differ in size. The rub area is also made partly
    // transparent, so the cat can be seen through the largest of them.
    if (auto* image = popup->rubArea->GetComponent<Image>()) image->set_color({1, 1, 1, 0.55f});
}

GameObject* BuildWindow(GameObject* root, CatInfoPopup* popup) {
    Image* panel = ub::Image("Window", root, {0, 0}, {980, 900});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();
    RectTransform* wrt = ub::RectOf(window);
    wrt->SetAnchors({0.03f, 0}, {0.97f, 0});
    wrt->set_pivot({0.5f, 0});
    wrt->set_sizeDelta({0, 900});
    wrt->set_anchoredPosition({0, 24});
    Lay<VerticalLayoutGroup>(window, 12, {28, 28, 22, 28}, TextAnchor::UpperCenter);
    window->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    popup->catInfoMainPannel = Ref<GameObject>(window);
    // The pose slots and the learned poses on top (built in by the costume side when it shows them
    // for a resident): the window grows upwards and every row below keeps its place on the screen.
    popup->poseArea = Ref<GameObject>(Row("PoseArea", window, 100, 10));
    popup->poseArea->SetActive(false);
    BuildHeader(window, popup);
    BuildStatus(window, popup);
    GameObject* body = Column("defaultWindow", window, 10);
    BuildFigures(body, popup);
    BuildFeedArea(body, popup);
    popup->defaultWindow = Ref<GameObject>(body);
    BuildInviteWindow(window, popup);
    popup->noInviteInfoText =
        Ref<Text>(Label(window, "noInviteInfoText", Locale::Get("ui.catInfo.noInviteInfo"), 30, 90));
    popup->duplicateText =
        Ref<Text>(Label(window, "duplicateText", Locale::Get("ui.catInfo.duplicate"), 30, 90));
    popup->notEnoughItemMessagePopup =
        Ref<GameObject>(Message(window, "notEnoughItemMessagePopup", popup->notEnoughItemText));
    popup->notEnoughPoseResourceMessagePopup = Ref<GameObject>(
        Message(window, "notEnoughPoseResourceMessagePopup", popup->notEnoughPoseResourceText));
    BuildAboveWindow(window, popup);
    return window;
}

GameObject* BuildCatInfoPopup() {
    // The order matters here: the window must be built before the title is wired, because
    // BuildHeader sets popup->screenshotButton, and the petting parts come last so that, as later
    // siblings, they draw over the window.
    BuildScope scope;
    GameObject* root = ub::Stretch("CatInfoPopup", nullptr);
    auto* popup = root->AddComponent<CatInfoPopup>();
    popup->canvasGroup = Ref<CanvasGroup>(root->AddComponent<CanvasGroup>());
    GameObject* window = BuildWindow(root, popup);
    // The title bar's screenshot button; the whole window leaves the picture while the mode is on.
    if (Transform* header = window->transform()->Find("Header")) {
        // The header is found by the name BuildHeader gives it, as a direct child of the window.
        // If either changes, this block is skipped and the screenshot button is left without its
        // title component. The canvas group handed over is the root's, so it covers the petting
        // parts as well as the window.
        auto* title = header->gameObject()->AddComponent<CatPopupTitle>();
        title->screenShotButton = popup->screenshotButton;
        title->canvasGroup = popup->canvasGroup;
    }
    // The backdrop of a window shown for a record without a live cat (the root's own picture, off
    // otherwise, so taps reach the focused cat around the window).
    Image* blurred = root->AddComponent<Image>();
    UIStyle::Dim(blurred);
    // The component is disabled rather than its object, since that object is the root and
    // deactivating it would hide the whole popup. As the root's own image it draws behind all the
    // children.
    blurred->set_enabled(false);
    popup->blurredBg = Ref<Image>(blurred);
    BuildPettingParts(root, popup);
    return root;
}

// Where favourite items come from: one line under the invite conditions.
GameObject* BuildFavoriteItemSource() {
    BuildScope scope;
    // Built without a parent as a template of its own; the popup puts the row in place when it
    // needs it.
    GameObject* row = ub::Rect("favoriteItemSource", nullptr, {0, 0}, {880, 80});
    Lay<HorizontalLayoutGroup>(row, 10, {}, TextAnchor::MiddleLeft);
    Sized(row, -1, 80, 1);
    Icon(row, "icon", "Etc.gift", 48);
    Label(row, "text", Locale::Get("ui.catInfo.favoriteItemSource"), 26, 76);
    return row;
}

}  // namespace

void CatInfoPopup::RegisterTemplates() {
    // The checks make repeated calls harmless and leave a template already registered under the
    // path in place.
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCatInfoPopup);
    // This path must stay equal to the default of favoriteItemSourcePrefab in the header. That
    // field belongs to an instance, so this static method can't read it and repeats the text.
    if (!Resources::Exists("UI/CatInfoPopup/favoriteItemSource"))
        Resources::RegisterTemplate("UI/CatInfoPopup/favoriteItemSource", BuildFavoriteItemSource);
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* {
            // A fresh record is made each time the sample is opened, so changes to one don't carry
            // over to the next. The resident type and a grade above 0 are what select the resident
            // layout; grade 0 would bring up the invite conditions instead. Opening by record,
            // without a live cat, also means the sample needs no cat in the scene.
            auto sample = std::make_shared<CatData>("ashort");
            sample->type = CatType::resident;
            sample->level = 7;
            sample->grade = 3;
            sample->name = std::string(12, 'W');  // a long name of wide letters
            return CatInfoPopup::Open(sample);
        });
}
