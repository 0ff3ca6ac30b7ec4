// The island information and transfer windows' templates, built with the window kit: the island's
// totals and points over the scrolling facility rows (made from one row template), and under them
// the transfer block the island is at (ready to move on, or not yet).
#include "facilities/island_info_popup.h"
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
using ub::Plate;
using ub::Row;
using ub::Size;
using ub::SizedLabel;
using ub::Sizes;
using ub::Spacer;

// A window's heading: its title of `key` centred across the free width, and the close button.
Button* Heading(GameObject* window, const std::string& key, Text*& title) {
    Button* close = nullptr;
    ub::CentredTitleRow(window, title, close, key);
    return close;
}

// The details of a facility row: one face for each kind (the window shows the one of the row's).
void BuildRowDetails(GameObject* texts) {
    GameObject* details = Row(texts, "Details", 70);
    Size(details, -1, 70, 1);
    SizedLabel(Face(details, "lockedUI", 0), "descText", "", 26, 70);
    // The built facility's figures side by side: its gold, its kind's points and its seats.
    GameObject* opened = Face(details, "openedUI", 0);
    SizedLabel(opened, "goldText", "", 28, 60, -1, 1);
    Icon(opened, "scoreTypeIcon", 52);
    SizedLabel(opened, "scorePointsText", "", 28, 60, 80, 0, TextAnchor::MiddleCenter);
    SizedLabel(opened, "seatText", "", 28, 60, 150, 0, TextAnchor::MiddleCenter);
    GameObject* house = Face(details, "catHouseUI", 0);
    for (const char* name : {"totalHouseCount", "currentCatCount", "emptyHouseCount"})
        SizedLabel(house, name, "", Sizes::CaptionText, 60, -1, 1, TextAnchor::MiddleCenter);
    SizedLabel(Face(details, "marinaUI", 0), "marinaSlotText", "", Sizes::CaptionText, 60);
    GameObject* ship = Face(details, "shipDesc", 0);
    SizedLabel(ship, "shipDescText", "", 26, 70);
    Caption(Face(details, "atelierGO", 0), "atelierText", "facilityName.atelier.desc", 26, 60);
}

// One facility row: icon with lock, name and level, and the details of its kind; the row is a button.
void BuildFacilityRow(GameObject* content) {
    Image* back = Plate(content, "FacilityListItem", 170);
    GameObject* row = back->gameObject();
    row->AddComponent<Button>()->targetGraphic = back;
    Image* icon = Icon(row, "icon", 120);
    Image* lock = Icon(icon->gameObject(), "lockIcon", 56, "Etc.lock");
    Size(lock->gameObject(), -1, -1)->set_ignoreLayout(true);
    ub::RectOf(lock->gameObject())->SetAnchors({1, 0}, {1, 0});
    ub::RectOf(lock->gameObject())->set_anchoredPosition({-12, 20});
    GameObject* texts = Column(row, "Texts", 4, TextAnchor::MiddleLeft);
    Size(texts, -1, -1, 1);
    GameObject* names = Row(texts, "Names", 56);
    SizedLabel(names, "nameText", "", 36, 56);
    GameObject* level = Row(names, "LevelGroup", 56);
    Size(level, 160, -1, 0);
    SizedLabel(level, "levelText", "", 34, 56, -1, 1, TextAnchor::MiddleRight);
    BuildRowDetails(texts);
    row->AddComponent<FacilityListItem>();
}

// Each caption over its amount (two lines of caption where a language needs them).
Text* Figure(GameObject* line, const std::string& name, const std::string& captionKey, int amountSize) {
    GameObject* figure = Column(line, name, 2, TextAnchor::MiddleCenter);
    Size(figure, -1, -1, 1);
    Caption(figure, name + "Caption", captionKey, 28, 60, -1, 1, TextAnchor::MiddleCenter);
    return SizedLabel(figure, name + "Text", "", amountSize, 56, -1, 1, TextAnchor::MiddleCenter);
}

// The island's picture and name beside its totals.
void BuildSummary(IslandInfoPopup* popup, GameObject* window) {
    GameObject* summary = Row(window, "Summary", 250, 24);
    GameObject* island = Column(summary, "Island", 4, TextAnchor::MiddleCenter);
    Size(island, 240, -1, 0);
    popup->currentIslandImage = Ref<Image>(Icon(island, "currentIslandImage", 180));
    popup->currentIslandName =
        Ref<Text>(SizedLabel(island, "currentIslandName", "", 34, 60, -1, 1, TextAnchor::MiddleCenter));
    GameObject* totals = Column(summary, "Totals", 8);
    Size(totals, -1, -1, 1);
    GameObject* first = Row(totals, "Earnings", 118, 12);
    popup->goldText = Ref<Text>(Figure(first, "gold", "ui.popup.islandInfo.gold", 40));
    popup->catGoldBonusText = Ref<Text>(Figure(first, "catGoldBonus", "ui.popup.islandInfo.catBonus", 40));
    GameObject* second = Row(totals, "Cats", 118, 12);
    popup->catHouseLevelText = Ref<Text>(Figure(second, "catHouseLevel", "ui.popup.islandInfo.rooms", 36));
    popup->residentCatsText = Ref<Text>(Figure(second, "residentCats", "ui.popup.islandInfo.residents", 36));
}

// The four kinds of points: the kind's icon and points, its name under them across the column.
void BuildScores(IslandInfoPopup* popup, GameObject* window) {
    GameObject* scores = Row(window, "Scores", 120, 8);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        GameObject* kind = Column(scores, "scoreType" + n, 2, TextAnchor::MiddleCenter);
        Size(kind, -1, -1, 1);
        GameObject* figure = Row(kind, "Points", 56, 8, TextAnchor::MiddleCenter);
        popup->scoretypeImageArray[i] = Ref<Image>(Icon(figure, "scoreTypeImage" + n, 52));
        popup->scoreTextArray[i] = Ref<Text>(SizedLabel(figure, "scoreText" + n, "", 32, 48, 120, 0));
        popup->typeTextArray[i] =
            Ref<Text>(SizedLabel(kind, "typeText" + n, "", 24, 56, -1, 1, TextAnchor::MiddleCenter));
    }
}

// A column of the transfer's sub-descriptions, one group per line (the window writes each).
GameObject* SubDescriptions(GameObject* parent, const std::string& name, int lines) {
    GameObject* subs = Column(parent, name, 2);
    for (int i = 0; i < lines; ++i) {
        GameObject* line = Row(subs, "sub" + std::to_string(i), 50);
        SizedLabel(line, "text", "", 26, 50);
    }
    return subs;
}

// The transfer blocks: ready to move on (the next island, what it brings and the button), or not yet.
void BuildTransferBlocks(IslandInfoPopup* popup, GameObject* window) {
    GameObject* ready = Plate(window, "transferIslandReady", 260)->gameObject();
    GameObject* next = Column(ready, "NextIsland", 4, TextAnchor::MiddleCenter);
    Size(next, 200, -1, 0);
    popup->nextIslandThumbnail.emplace_back(Icon(next, "nextIslandThumbnail", 140));
    popup->nextIslandName = Ref<Text>(SizedLabel(next, "nextIslandName", "", 30, 50, -1, 1, TextAnchor::MiddleCenter));
    GameObject* texts = Column(ready, "Texts", 4, TextAnchor::MiddleLeft);
    Size(texts, -1, -1, 1);
    popup->transferIslandMainDescTexts.emplace_back(SizedLabel(texts, "mainDesc", "", 30, 60));
    popup->canTransferIslandSubDescParent =
        Ref<Transform>(SubDescriptions(texts, "canTransferIslandSubDescParent", 2)->transform());
    GameObject* action = Row(texts, "Action", Sizes::ActionButtonHeight, 0, TextAnchor::MiddleRight);
    popup->transferIslandButton = Ref<Button>(ub::ActionButton(action, "transferIslandButton",
                                                               Locale::Get("ui.popup.islandInfo.transfer"),
                                                               UIStyle::ButtonKind::Green, 280));
    popup->transferIslandReady = Ref<GameObject>(ready);
    GameObject* notReady = Plate(window, "transferIslandNotReady", 140, true)->gameObject();
    popup->transferIslandMainDescTexts.emplace_back(
        SizedLabel(notReady, "mainDesc", "", 30, 60, -1, 1, TextAnchor::MiddleCenter));
    popup->notTransferIslandSubDescParent =
        Ref<Transform>(SubDescriptions(notReady, "notTransferIslandSubDescParent", 1)->transform());
    popup->transferIslandNotReady = Ref<GameObject>(notReady);
}

GameObject* BuildIslandInfo() {
    BuildScope scope;
    GameObject* window = nullptr;
    GameObject* root = ub::TallWindow("IslandInfoPopup", window, 1000, 120);
    auto* popup = root->AddComponent<IslandInfoPopup>();
    Text* title = nullptr;
    popup->closeButton = Heading(window, "ui.popup.islandInfo.title", title);
    BuildSummary(popup, window);
    BuildScores(popup, window);
    // The facility rows scroll in the height the window has left above the transfer block.
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    GameObject* view = ub::ScrollArea(window, "facility_ScrollView", scroll, content, 300);
    ub::Stack<VerticalLayoutGroup>(content, Sizes::RowSpacing, 0, TextAnchor::UpperCenter, true);
    BuildFacilityRow(content);
    popup->facility_ScrollView = Ref<RectTransform>(ub::RectOf(view));
    BuildTransferBlocks(popup, window);
    return root;
}

// The transfer's pictures and texts.
void BuildTransferTexts(TransferPopup* popup, GameObject* window) {
    GameObject* picture = Row(window, "Picture", 200, 0, TextAnchor::MiddleCenter);
    popup->nextIslandThumbnail = Ref<Image>(Icon(picture, "nextIslandThumbnail", 200));
    auto line = [&](const std::string& name, int size, float height) {
        return Ref<Text>(SizedLabel(window, name, "", size, height, -1, 1, TextAnchor::MiddleCenter));
    };
    popup->nextIslandText = line("nextIslandText", 38, 60);
    popup->transferDescMainText = line("transferDescMainText", Sizes::CaptionText, 70);
    popup->transferDescSubText0 = line("transferDescSubText0", 28, 50);
    popup->transferDescSubText1 = line("transferDescSubText1", 28, 50);
    popup->afterTransferText = line("afterTransferText", 28, 110);
    Text* message = SizedLabel(window, "MessageText", "", 28, 0);
    Size(message->gameObject(), -1, -1)->set_ignoreLayout(true);
    popup->messageText = message;
}

GameObject* BuildTransfer() {
    BuildScope scope;
    GameObject* window = nullptr;
    GameObject* root = ub::DialogWindow("TransferPopup", window, 880);
    auto* popup = root->AddComponent<TransferPopup>();
    Text* title = nullptr;
    popup->closeButton = Heading(window, "ui.popup.transferisland.title", title);
    popup->titleText = title;
    BuildTransferTexts(popup, window);
    ub::Answers(window, popup, Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"));
    return root;
}

}  // namespace

void IslandInfoPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildIslandInfo);
    if (!Resources::Exists(TransferPopup::TemplatePath))
        Resources::RegisterTemplate(TransferPopup::TemplatePath, BuildTransfer);
}
