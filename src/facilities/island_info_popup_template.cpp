// The island information and transfer windows' templates, put together in code.
#include "facilities/island_info_popup.h"
#include "facilities/window_labels.h"
#include "foundation/locale.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// This window's labels wear the body style.
Text* Label(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, int fontSize,
            const std::string& text = {}, TextAnchor anchor = TextAnchor::MiddleCenter) {
    return window_labels::Label(parent, name, pos, size, fontSize, text, anchor, true);
}

GameObject* Group(const std::string& name, GameObject* parent) {
    return ub::Stretch(name, parent);
}

// One facility row: icon with lock, name and level, description, and the detail group of its kind.
void BuildFacilityRow(GameObject* content) {
    Image* back = ub::Image("FacilityListItem", content, {0, 0}, {860, 170});
    UIStyle::Panel(back, true);
    GameObject* row = back->gameObject();
    back->gameObject()->AddComponent<Button>()->targetGraphic = back;
    Image* icon = ub::Image("icon", row, {-350, 0}, {120, 120});
    icon->raycastTarget = false;
    Image* lock = ub::Image("lockIcon", row, {-310, -40}, {56, 56});
    lock->set_sprite(UIStyle::Icon("Etc.lock"));
    lock->raycastTarget = false;
    Label(row, "nameText", {-60, 45}, {420, 56}, 36, {}, TextAnchor::MiddleLeft);
    GameObject* levelGroup = ub::Rect("LevelGroup", row, {300, 45}, {180, 56});
    Label(levelGroup, "levelText", {0, 0}, {180, 56}, 34);
    GameObject* locked = ub::Rect("lockedUI", row, {40, -30}, {620, 70});
    Label(locked, "descText", {0, 0}, {620, 70}, 26, {}, TextAnchor::MiddleLeft);
    // The built facility's figures side by side: its gold, its kind's points and its seats.
    GameObject* opened = ub::Rect("openedUI", row, {40, -30}, {620, 70});
    auto* figures = opened->AddComponent<HorizontalLayoutGroup>();
    figures->spacing = 14;
    figures->childAlignment = TextAnchor::MiddleLeft;
    figures->childControlWidth = figures->childControlHeight = true;
    figures->childForceExpandWidth = figures->childForceExpandHeight = false;
    ub::LayoutSize(Label(opened, "goldText", {0, 0}, {300, 60}, 28, {}, TextAnchor::MiddleLeft)->gameObject(),
                   -1, 60, 1);
    Image* kind = ub::Image("scoreTypeIcon", opened, {0, 0}, {52, 52});
    kind->raycastTarget = false;
    kind->preserveAspect = true;
    ub::LayoutSize(kind->gameObject(), 52, 52);
    ub::LayoutSize(Label(opened, "scorePointsText", {0, 0}, {80, 60}, 28)->gameObject(), 80, 60);
    ub::LayoutSize(Label(opened, "seatText", {0, 0}, {150, 60}, 28)->gameObject(), 150, 60);
    GameObject* house = ub::Rect("catHouseUI", row, {40, -30}, {620, 70});
    Label(house, "totalHouseCount", {-210, 0}, {200, 60}, 30);
    Label(house, "currentCatCount", {0, 0}, {200, 60}, 30);
    Label(house, "emptyHouseCount", {210, 0}, {200, 60}, 30);
    GameObject* marina = ub::Rect("marinaUI", row, {40, -30}, {620, 70});
    Label(marina, "marinaSlotText", {0, 0}, {620, 60}, 30);
    Label(row, "shipDescText", {40, -30}, {620, 70}, 26, {}, TextAnchor::MiddleLeft);
    GameObject* atelier = ub::Rect("atelierGO", row, {40, -30}, {620, 70});
    Label(atelier, "atelierText", {0, 0}, {620, 60}, 26, Locale::Get("facilityName.atelier.desc"));
    row->AddComponent<FacilityListItem>();
}

GameObject* BuildIslandInfo() {
    BuildScope scope;
    GameObject* root = ub::Stretch("IslandInfoPopup", nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<IslandInfoPopup>();
    Image* panel = ub::Image("Window", root, {0, -20}, {1000, 1800});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();
    popup->closeButton =
        ub::Button("CloseButton", window, {450, 850}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    Text* title =
        ub::Text("TitleText", window, {0, 840}, {700, 80}, Locale::Get("ui.popup.islandInfo.title"));
    UIStyle::Title(title);
    popup->currentIslandImage = Ref<Image>(ub::Image("currentIslandImage", window, {-360, 680}, {180, 180}));
    popup->currentIslandName = Ref<Text>(Label(window, "currentIslandName", {-360, 560}, {240, 60}, 34));
    // Totals.
    // Totals: each caption over its amount (two lines of caption where a language needs them).
    Label(window, "goldCaption", {-60, 748}, {300, 60}, 28, Locale::Get("ui.popup.islandInfo.gold"));
    popup->goldText = Ref<Text>(Label(window, "goldText", {-60, 690}, {300, 56}, 40));
    Label(window, "bonusCaption", {240, 748}, {280, 60}, 28, Locale::Get("ui.popup.islandInfo.catBonus"));
    popup->catGoldBonusText = Ref<Text>(Label(window, "catGoldBonusText", {240, 690}, {280, 56}, 40));
    Label(window, "roomsCaption", {-60, 627}, {300, 56}, 28, Locale::Get("ui.popup.islandInfo.rooms"));
    popup->catHouseLevelText = Ref<Text>(Label(window, "catHouseLevelText", {-60, 575}, {300, 48}, 36));
    Label(window, "residentsCaption", {240, 627}, {280, 56}, 28,
          Locale::Get("ui.popup.islandInfo.residents"));
    popup->residentCatsText = Ref<Text>(Label(window, "residentCatsText", {240, 575}, {280, 48}, 36));
    // The four kinds of points: the kind's icon and points, its name under them across the column.
    for (int i = 0; i < 4; ++i) {
        const float x = -345.0f + 230.0f * static_cast<float>(i);
        const std::string n = std::to_string(i);
        popup->scoretypeImageArray[i] =
            Ref<Image>(ub::Image("scoreTypeImage" + n, window, {x - 50, 500}, {52, 52}));
        popup->scoreTextArray[i] = Ref<Text>(Label(window, "scoreText" + n, {x + 40, 500}, {120, 48}, 32));
        popup->typeTextArray[i] = Ref<Text>(Label(window, "typeText" + n, {x, 446}, {224, 56}, 24));
    }
    // The facility rows in a scroll view.
    GameObject* view = ub::Rect("facility_ScrollView", window, {0, 0}, {900, 870});
    auto* viewRect = ub::RectOf(view);
    viewRect->set_pivot({0.5f, 1.0f});
    viewRect->set_anchoredPosition({0, 410});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = ub::Rect("Content", view, {0, 0}, {880, 0});
    auto* contentRect = ub::RectOf(content);
    contentRect->set_anchorMin({0.5f, 1});
    contentRect->set_anchorMax({0.5f, 1});
    contentRect->set_pivot({0.5f, 1});
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 12;
    layout->childControlHeight = false;
    layout->childControlWidth = false;
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = TextAnchor::UpperCenter;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = Ref<RectTransform>(contentRect);
    scroll->viewport = Ref<RectTransform>(viewRect);
    scroll->horizontal = false;
    BuildFacilityRow(content);
    popup->facility_ScrollView = Ref<RectTransform>(viewRect);
    // The transfer block.
    GameObject* ready = ub::Rect("transferIslandReady", window, {0, -720}, {940, 300});
    popup->nextIslandThumbnail.emplace_back(ub::Image("nextIslandThumbnail", ready, {-380, 40}, {140, 140}));
    popup->nextIslandName = Ref<Text>(Label(ready, "nextIslandName", {-380, -60}, {200, 50}, 30));
    popup->transferIslandMainDescTexts.emplace_back(
        Label(ready, "mainDesc", {40, 100}, {600, 60}, 30, {}, TextAnchor::MiddleLeft));
    GameObject* subs = ub::Rect("canTransferIslandSubDescParent", ready, {40, 10}, {600, 110});
    Label(Group("sub0", subs), "text", {0, 25}, {600, 50}, 26, {}, TextAnchor::MiddleLeft);
    Label(Group("sub1", subs), "text", {0, -25}, {600, 50}, 26, {}, TextAnchor::MiddleLeft);
    popup->canTransferIslandSubDescParent = Ref<Transform>(subs->transform());
    Button* transfer = ub::Button("transferIslandButton", ready, {330, -90}, {260, 100},
                                  UIStyle::ButtonKind::Green, Locale::Get("ui.popup.islandInfo.transfer"));
    popup->transferIslandButton = Ref<Button>(transfer);
    popup->transferIslandReady = Ref<GameObject>(ready);
    GameObject* notReady = ub::Rect("transferIslandNotReady", window, {0, -720}, {940, 200});
    popup->transferIslandMainDescTexts.emplace_back(Label(notReady, "mainDesc", {0, 40}, {900, 60}, 30));
    GameObject* notSubs = ub::Rect("notTransferIslandSubDescParent", notReady, {0, -30}, {900, 60});
    Label(Group("sub0", notSubs), "text", {0, 0}, {900, 60}, 26);
    popup->notTransferIslandSubDescParent = Ref<Transform>(notSubs->transform());
    popup->transferIslandNotReady = Ref<GameObject>(notReady);
    return root;
}

GameObject* BuildTransfer() {
    BuildScope scope;
    GameObject* root = ub::Stretch("TransferPopup", nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<TransferPopup>();
    Image* panel = ub::Image("Window", root, {0, 0}, {880, 1000});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();
    popup->titleText =
        ub::Text("TitleText", window, {0, 420}, {760, 90}, Locale::Get("ui.popup.transferisland.title"));
    UIStyle::Title(popup->titleText.get());
    popup->nextIslandThumbnail = Ref<Image>(ub::Image("nextIslandThumbnail", window, {0, 250}, {200, 200}));
    popup->nextIslandText = Ref<Text>(Label(window, "nextIslandText", {0, 120}, {600, 60}, 38));
    popup->transferDescMainText = Ref<Text>(Label(window, "transferDescMainText", {0, 40}, {780, 70}, 30));
    popup->transferDescSubText0 = Ref<Text>(Label(window, "transferDescSubText0", {0, -30}, {780, 50}, 28));
    popup->transferDescSubText1 = Ref<Text>(Label(window, "transferDescSubText1", {0, -80}, {780, 50}, 28));
    Text* after = Label(window, "afterTransferText", {0, -190}, {780, 110}, 28);
    after->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    popup->afterTransferText = Ref<Text>(after);
    popup->messageText = ub::Text("MessageText", window, {0, -260}, {10, 10});
    Button* yes = ub::Button("ConfirmButton", window, {180, -400}, {320, 120}, UIStyle::ButtonKind::Green,
                             Locale::Get("ui.btn.yes"));
    popup->confirmButton = yes;
    popup->confirmButtonText = ub::LabelOf(yes);
    Button* no = ub::Button("CancelButton", window, {-180, -400}, {320, 120}, UIStyle::ButtonKind::Normal,
                            Locale::Get("ui.btn.no"));
    popup->cancelButton = no;
    popup->closeButton =
        ub::Button("CloseButton", window, {395, 455}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    return root;
}

}  // namespace

void IslandInfoPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildIslandInfo);
    if (!Resources::Exists(TransferPopup::TemplatePath))
        Resources::RegisterTemplate(TransferPopup::TemplatePath, BuildTransfer);
}
