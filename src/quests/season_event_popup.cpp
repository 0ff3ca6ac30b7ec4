#include "quests/season_event_popup.h"

#include <algorithm>

#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/label_size_group.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/reward_box_data.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/widgets.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/save_data.h"
#include "player/wallet.h"
#include "quests/quest_popup.h"
#include "quests/season_event_manager.h"
#include "quests/season_sand_glass_popup.h"
#include "records/event_level.h"
#include "records/quest_status.h"
#include "rules/claim_quest.h"
#include "rules/season_event.h"

using namespace engine;
namespace ub = ui_build;
using ub::Sizes;

namespace {

// The latest window of each kind. Code reads these handles through the Current functions, which
// also leave out a window that is closing.
struct Windows {
    Ref<SeasonEventPopup> season;
    Ref<SeasonEventInfoPopup> info;
    Ref<RefreshSeasonQuestPopup> refresh;
};
EngineStatic<Windows> windows;

void Shown(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

using ui_calls::OnClick;

SeasonEventManager* Season() {
    // Asking HasInstance first keeps Instance from being called when there is no manager. Callers
    // must handle the null, and they do so by skipping the action or showing the waiting state.
    return SeasonEventManager::HasInstance() ? SeasonEventManager::Instance() : nullptr;
}

// A child that fills its parent and is left out of the parent's layout.
void FillParent(GameObject* go, glm::vec2 inset) {
    RectTransform* rt = ub::RectOf(go);
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors stretched to the parent's corners, the size is a difference from the
    // parent's size. An inset of {8, 4} makes the child 16 narrower and 8 lower, which leaves 8 at
    // each side and 4 above and below.
    rt->set_sizeDelta(-2.0f * inset);
    rt->set_anchoredPosition({0, 0});
    ub::Size(go, -1, -1)->set_ignoreLayout(true);
}

void OpenInfo() {
    SeasonEventInfoPopup::Open();
    TouchBlock::PreventTouchUntil(10);
}

void ClearChildren(Transform* parent) {
    if (!parent) return;
    // Hidden at once (the layout and the counts skip them), gone at the end of the frame.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        GameObject* child = parent->GetChild(i)->gameObject();
        child->SetActive(false);
        Destroy(child);
    }
}

// The time left on the season quest cooldown, as the countdown shows it.
std::string LeftText() {
    const int64_t left = PlayData::LeftCooldown(GameData::SeasonEventQuest).ticks;
    // A cooldown that is already over can have a negative rest; it is shown as zero.
    return CooldownTimer::FormatLeftTime(std::max<int64_t>(left, 0), CooldownTimeFormat::Hours);
}

// ---- building ------------------------------------------------------------------------------------

Button* Heading(GameObject* window, Text*& title) {
    Button* close = nullptr;
    ub::CentredTitleRow(window, title, close);
    return close;
}

RewardPhaseViewer* BuildRewardCell(GameObject* parent, const std::string& name, bool pass) {
    Image* plate = ub::Plate(parent, name, 96, true);
    ub::Size(plate->gameObject(), 210, 96, 0);
    GameObject* cell = plate->gameObject();
    // The cell carries all its faces from the start and none is hidden here. InitUI and UpdateUI
    // choose which ones show, so a cell must be given its state before the player sees it.
    auto* viewer = cell->AddComponent<RewardPhaseViewer>();
    viewer->isPassReward = pass;
    GameObject* view = ub::Row(cell, "rewardViewer", 56, 6, TextAnchor::MiddleCenter);
    Image* icon = ub::Icon(view, "rewardIcon", 52);
    Text* amount = ub::SizedLabel(view, "rewardAmount", "", 28, 52, 100, 0);
    auto* reward = view->AddComponent<RewardViewer>();
    reward->rewardIcon = Ref<Image>(icon);
    reward->rewardAmount = Ref<Text>(amount);
    viewer->rewardViewer = Ref<RewardViewer>(reward);
    // The claim button over the cell, the claimed mark and the lock as faces of the cell.
    Image* claimFace = ub::Fill(cell, "getRewardButton", "button.green");
    claimFace->raycastTarget = true;
    auto* claim = claimFace->gameObject()->AddComponent<Button>();
    claim->targetGraphic = claimFace;
    Text* claimText = ub::Label(claimFace->gameObject(), "Text", Locale::Get("ui.popup.quest.getReward"), 28);
    FillParent(claimText->gameObject(), {8, 4});
    viewer->getRewardButton = Ref<Button>(claim);
    // The claim face is both the button and the sign that a reward waits, so hiding it also takes
    // the button away.
    viewer->canGetReward = Ref<GameObject>(claimFace->gameObject());
    Image* done = ub::Fill(cell, "completed", "panel.inner");
    Text* doneText = ub::Label(done->gameObject(), "Text", "\u2714", 40);
    FillParent(doneText->gameObject(), {4, 4});
    viewer->completed = Ref<GameObject>(done->gameObject());
    // A free cell gets no lock, so its lockGO and lockBtn stay empty; Shown and OnClick skip empty
    // references, so InitUI needs no special case for it.
    if (pass) {
        Image* lock = ub::Fill(cell, "lockGO", "panel.inner");
        lock->raycastTarget = true;
        Image* lockIcon = ub::Icon(lock->gameObject(), "lockIcon", 52, "Etc.lock");
        FillParent(lockIcon->gameObject(), {70, 18});
        auto* lockButton = lock->gameObject()->AddComponent<Button>();
        lockButton->targetGraphic = lock;
        viewer->lockGO = Ref<GameObject>(lock->gameObject());
        viewer->lockBtn = Ref<Button>(lockButton);
    }
    return viewer;
}

EventLevelItem* BuildLevelRow(GameObject* parent, const std::string& name, bool repeat) {
    // Serves the ladder rows and the repeat row. The repeat row gets an information button and no
    // pass cell, so its passRewardPhaseViewer stays empty and Bind has to check for that. All
    // numbers and phases are left blank until Bind.
    Image* plate = ub::Plate(parent, name, 120);
    GameObject* row = plate->gameObject();
    auto* item = row->AddComponent<EventLevelItem>();
    Text* level = ub::SizedLabel(row, "rewardLevelText", "", 40, 96, 90, 0, TextAnchor::MiddleCenter);
    item->rewardLevelText = Ref<Text>(level);
    GameObject* middle = ub::Column(row, "Progress", 4, TextAnchor::MiddleCenter);
    ub::Size(middle, -1, -1, 1);
    Image* fill = nullptr;
    Text* barText = nullptr;
    ub::Bar(middle, "prgoressBack", 30, fill, barText, "prgoressBar", "rewardPointAmountText");
    item->prgoressBar = Ref<Image>(fill);
    item->rewardPointAmountText = Ref<Text>(barText);
    GameObject* under = ub::Row(middle, "Under", 48, 8, TextAnchor::MiddleLeft);
    // The pointer: the player's points where the bar stands, a tap opens the point packs.
    Image* pointerFace = ub::Image("pointer", under, {0, 0}, {150, 48});
    pointerFace->set_sprite(UIStyle::Skin("button.yellow"));
    pointerFace->type = Image::Type::Sliced;
    pointerFace->raycastTarget = true;
    // Out of the row's layout: it stands under the bar where the bar's fill ends.
    ub::Size(pointerFace->gameObject(), -1, -1)->set_ignoreLayout(true);
    RectTransform* pointerRect = ub::RectOf(pointerFace->gameObject());
    // Anchored to the left edge over the full height of the row below the bar, with a fixed width
    // of 150. Bind later moves the horizontal anchors and the pivot, and the zero offset set here
    // then keeps the pointer exactly on that mark.
    pointerRect->SetAnchors({0, 0}, {0, 1});
    pointerRect->set_pivot({0, 0.5f});
    pointerRect->set_sizeDelta({150, 0});
    pointerRect->set_anchoredPosition({0, 0});
    auto* add = pointerFace->gameObject()->AddComponent<Button>();
    add->targetGraphic = pointerFace;
    Text* pointText = ub::Label(pointerFace->gameObject(), "pointAmountText", "", 28);
    FillParent(pointText->gameObject(), {6, 2});
    item->pointer = Ref<GameObject>(pointerFace->gameObject());
    item->addEventPointBtn = Ref<Button>(add);
    item->pointAmountText = Ref<Text>(pointText);
    Text* opened = ub::SizedLabel(under, "levelOpened", "\u2605", 36, 48, 48, 0, TextAnchor::MiddleCenter);
    item->levelOpened = Ref<GameObject>(opened->gameObject());
    ub::Spacer(under);
    if (repeat) {
        Button* info = ub::ActionButton(under, "repeatLevelInfoBtn", "?", UIStyle::ButtonKind::Normal, 56, 48);
        item->repeatLevelInfoBtn = Ref<Button>(info);
    }
    item->freeRewardPhaseViewer = Ref<RewardPhaseViewer>(BuildRewardCell(row, "freeReward", false));
    if (!repeat) item->passRewardPhaseViewer = Ref<RewardPhaseViewer>(BuildRewardCell(row, "passReward", true));
    return item;
}

void BuildQuestRow(GameObject* parent, const std::shared_ptr<QuestStatus>& quest) {
    Image* plate = ub::Plate(parent, "SeasonQuestItem", 110);
    GameObject* row = plate->gameObject();
    GameObject* texts = ub::Column(row, "Texts", 4, TextAnchor::MiddleLeft);
    ub::Size(texts, -1, -1, 1);
    ub::SizedLabel(texts, "questName", quest ? QuestItem::QuestTitle(*quest) : "", 32, 48);
    Image* fill = nullptr;
    Text* count = nullptr;
    ub::Bar(texts, "questProgress", 30, fill, count, "fill", "questProgressText");
    const int goal = quest && quest->questData ? std::max(1, quest->questData->goalCount) : 1;
    const int progress = quest ? std::clamp(quest->questProgress, 0, goal) : 0;
    fill->set_fillAmount(static_cast<float>(progress) / static_cast<float>(goal));
    count->set_text(std::to_string(progress) + "/" + std::to_string(goal));
    if (quest && quest->questData) {
        if (auto reward = RewardBoxData::Find(quest->questData->rewardKey)) {
            GameObject* view = ub::Row(row, "rewardViewer", 56, 6, TextAnchor::MiddleCenter);
            Image* icon = ub::Icon(view, "rewardIcon", 52);
            Text* amount = ub::SizedLabel(view, "rewardAmount", "", 28, 52, 80, 0);
            auto* viewer = view->AddComponent<RewardViewer>();
            viewer->rewardIcon = Ref<Image>(icon);
            viewer->rewardAmount = Ref<Text>(amount);
            viewer->SetReward(*reward);
        }
    }
    const QuestPhase phase = quest ? quest->questPhase : QuestPhase::None;
    // Named after its goal, so a player's script finds the claim of the quest it played.
    const std::string goalName = quest && quest->questData ? std::string(Enums::Name(quest->questData->goalType)) : "";
    Button* claim = ub::ActionButton(row, "SeasonQuestClaim_" + goalName, Locale::Get("ui.popup.quest.getReward"),
                                     UIStyle::ButtonKind::Green, 170, 72);
    claim->set_interactable(phase == QuestPhase::WaitForReward);
    if (phase == QuestPhase::Completed)
        if (Text* label = ub::LabelOf(claim)) label->set_text("\u2714");
    std::weak_ptr<QuestStatus> held = quest;
    claim->onClick.AddListener([held] {
        std::shared_ptr<QuestStatus> q = held.lock();
        if (!q || q->questPhase != QuestPhase::WaitForReward) return;
        rules::ClaimQuest(q);
        if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->RefreshUI();
        TouchBlock::PreventTouchUntil(10);
    });
}

GameObject* BuildSeasonWindow() {
    BuildScope scope;
    GameObject* window = nullptr;
    GameObject* root = ub::TallWindow("SeasonEventPopup", window, 1000, 120);
    auto* popup = root->AddComponent<SeasonEventPopup>();
    Text* title = nullptr;
    popup->closeButton = Ref<Button>(Heading(window, title));
    popup->titleText = Ref<Text>(title);
    // The points and the buttons of the season.
    GameObject* bar = ub::Row(window, "TopBar", 80);
    Image* pointIcon = ub::Icon(bar, "pointIcon", 60, "Resource.seasonEventPoint");
    (void)pointIcon;
    popup->pointsText = Ref<Text>(ub::SizedLabel(bar, "pointsText", "", Sizes::BodyText, 70, -1, 1));
    popup->buyPassBtn = Ref<Button>(
        ub::ActionButton(bar, "buyPassBtn", Locale::Get("ui.seasonEventpopup.buyPass"), UIStyle::ButtonKind::Yellow, 240, 72));
    popup->infoBtn = Ref<Button>(ub::ActionButton(bar, "infoBtn", "i", UIStyle::ButtonKind::Normal, 72, 72));
    // One label size along the bar, now that the store can offer the pass beside the information.
    bar->AddComponent<LabelSizeGroup>();
    // The level road.
    ScrollRect* levels = nullptr;
    GameObject* levelContent = nullptr;
    ub::ScrollArea(window, "rewardScrollRect", levels, levelContent, 300);
    ub::Stack<VerticalLayoutGroup>(levelContent, Sizes::RowSpacing, 0, TextAnchor::UpperCenter, true);
    popup->rewardScrollRect = Ref<ScrollRect>(levels);
    popup->eventLevelContent = Ref<Transform>(levelContent->transform());
    popup->repeatEventLevelItem = Ref<EventLevelItem>(BuildLevelRow(window, "repeatEventLevelItem", true));
    // The quests and their refresh.
    GameObject* questHead = ub::Row(window, "QuestHead", 80);
    ub::Caption(questHead, "questTitle", "ui.seasonEventpopup.questTitle", Sizes::BodyText, 70, -1, 1);
    GameObject* wait = ub::Row(questHead, "waitGO", 72, 6);
    ub::Icon(wait, "waitIcon", 48, "Resource.sandGlass");
    popup->nextQuestCoolDownText =
        Ref<Text>(ub::SizedLabel(wait, "nextQuestCoolDownTimer", "00:00:00", 30, 60, 150, 0));
    popup->waitGO = Ref<GameObject>(wait);
    Text* ready = ub::Caption(questHead, "readyGO", "ui.seasonEventpopup.ready", 30, 60, 230, 0);
    popup->readyGO = Ref<GameObject>(ready->gameObject());
    popup->refreshBtn = Ref<Button>(ub::ActionButton(questHead, "refreshBtn", Locale::Get("ui.seasonEventpopup.refresh"),
                                                     UIStyle::ButtonKind::Green, 220, 72));
    ScrollRect* quests = nullptr;
    GameObject* questContent = nullptr;
    ub::ScrollArea(window, "questScrollRect", quests, questContent, 240);
    ub::Stack<VerticalLayoutGroup>(questContent, Sizes::RowSpacing, 0, TextAnchor::UpperCenter, true);
    popup->questScrollRect = Ref<ScrollRect>(quests);
    popup->eventQuestContent = Ref<Transform>(questContent->transform());
    // The developer buttons, shown only in the admin view.
    GameObject* admin = ub::Row(window, "adminGO", 72);
    Button* reset = ub::ActionButton(admin, "AdminResetEvent", "Reset", UIStyle::ButtonKind::Normal, 200, 64);
    Button* glass = ub::ActionButton(admin, "Admin_GiveSansGlass", "+20", UIStyle::ButtonKind::Normal, 200, 64);
    popup->adminGO = Ref<GameObject>(admin);
    Ref<SeasonEventPopup> self(popup);
    reset->onClick.AddListener([self] {
        if (self) self->AdminResetEvent();
    });
    glass->onClick.AddListener([self] {
        if (self) self->Admin_GiveSansGlass();
    });
    return root;
}

GameObject* BuildInfoWindow() {
    BuildScope scope;
    GameObject* window = nullptr;
    GameObject* root = ub::DialogWindow("SeasonEventInfoPopup", window, 920);
    auto* popup = root->AddComponent<SeasonEventInfoPopup>();
    Text* title = nullptr;
    popup->closeButton = Ref<Button>(Heading(window, title));
    popup->titleText = Ref<Text>(title);
    Text* contents = ub::SizedLabel(window, "contentsText", "", 30, 300, -1, 1, TextAnchor::UpperLeft);
    popup->contentsText = Ref<Text>(contents);
    // The pass offer.
    Image* pass = ub::Plate(window, "seasonPassGO", 110);
    ub::Icon(pass->gameObject(), "passIcon", 70, "Resource.seasonEventPass");
    ub::Caption(pass->gameObject(), "passTitle", "ui.seasonEventpopup.passTitle", 32, 90, -1, 1);
    Button* buyPass = ub::ActionButton(pass->gameObject(), "buySeasonPassBtn", "", UIStyle::ButtonKind::Yellow, 240, 80);
    popup->seasonPassGO = Ref<GameObject>(pass->gameObject());
    popup->buySeasonPassBtn = Ref<Button>(buyPass);
    // The price is the label of the buy button itself. It starts empty and OnShow writes it when
    // the store is ready.
    popup->seasonPassPriceText = Ref<Text>(ub::LabelOf(buyPass));
    // The point packs.
    GameObject* packs = ub::Column(window, "pointPacksGO", Sizes::RowSpacing);
    popup->pointPacksGO = Ref<GameObject>(packs);
    // The popup's fields are passed by reference, so one call fills in the title, button and price
    // of a pack. Both packs lie in the same column, which RefreshUI shows or hides as a whole.
    auto pack = [&](const std::string& name, Ref<Text>& titleRef, Ref<Button>& buttonRef, Ref<Text>& priceRef) {
        Image* plate = ub::Plate(packs, name, 100);
        ub::Icon(plate->gameObject(), "icon", 64, "Resource.seasonEventPoint");
        titleRef = Ref<Text>(ub::SizedLabel(plate->gameObject(), "title", "", 30, 80, -1, 1));
        Button* buy = ub::ActionButton(plate->gameObject(), "buy", "", UIStyle::ButtonKind::Yellow, 240, 76);
        buttonRef = Ref<Button>(buy);
        priceRef = Ref<Text>(ub::LabelOf(buy));
    };
    pack("pointSmall", popup->buySeasonEventPointSmallText, popup->buySeasonEventPointSmallBtn,
         popup->seasonPointSmallPriceText);
    pack("pointLarge", popup->buySeasonEventPointLargeText, popup->buySeasonEventPointLargeBtn,
         popup->seasonPointLargePriceText);
    return root;
}

GameObject* BuildRefreshWindow() {
    BuildScope scope;
    GameObject* window = nullptr;
    GameObject* root = ub::DialogWindow("RefreshSeasonQuestPopup", window, 860);
    auto* popup = root->AddComponent<RefreshSeasonQuestPopup>();
    Text* title = nullptr;
    popup->closeButton = Ref<Button>(Heading(window, title));
    popup->titleText = Ref<Text>(title);
    popup->messageText = Ref<Text>(ub::SizedLabel(window, "messageText", "", 32, 140, -1, 1, TextAnchor::MiddleCenter));
    GameObject* line = ub::Row(window, "SandGlassLine", 80, 10, TextAnchor::MiddleCenter);
    ub::Icon(line, "sandGlassIcon", 64, "Resource.sandGlass");
    popup->sandGlassCount = Ref<Text>(ub::SizedLabel(line, "sandGlassCount", "0", 36, 70, 120, 0));
    popup->nextQuestCoolDownText = Ref<Text>(ub::SizedLabel(line, "nextQuestCoolDownTimer", "", 30, 70, -1, 1));
    popup->buySandGlass = Ref<Button>(ub::ActionButton(line, "buySandGlass", Locale::Get("ui.BuySandGlassPopup.title"),
                                                       UIStyle::ButtonKind::Yellow, 260, 76));
    // YesNoRow hands back the two buttons through these pointers. Yes becomes the confirm button,
    // which RefreshUI switches off while the player has no sand glass.
    Button* yes = nullptr;
    Button* no = nullptr;
    ub::YesNoRow(window, yes, no, Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"));
    popup->confirmButton = Ref<Button>(yes);
    popup->cancelButton = Ref<Button>(no);
    return root;
}

}  // namespace

// ---- the reward cell ------------------------------------------------------------------------------

void RewardPhaseViewer::InitUI(const std::string& rewardKey, EventRewardPhase phase, bool passReward,
                               std::function<void()> claim) {
    // An unknown reward key leaves the icon and the amount as they were.
    if (rewardViewer)
        if (auto reward = RewardBoxData::Find(rewardKey)) rewardViewer->SetReward(*reward);
    // Stored before UpdateUI runs below, because the claim listener it connects calls this
    // function.
    onComplete = std::move(claim);
    isPassReward = passReward;
    // Free cells are never locked. A pass cell is locked without the pass, and missing save data
    // counts as having no pass.
    const bool locked = isPassReward && !(PlayData::Data() && PlayData::Data()->haveSeasonPass);
    Shown(lockGO, locked);
    // The lock takes the tap in place of the claim button and answers with a message that the pass
    // is needed; nothing is claimed.
    OnClick(lockBtn, [] {
        if (PopupManager::HasInstance())
            PopupManager::Instance()->OpenMessagePopup(Locale::Get("ui.seasonEventpopup.needEventPass"), 3, 200);
        TouchBlock::PreventTouchUntil(10);
    });
    UpdateUI(phase);
}

void RewardPhaseViewer::UpdateUI(EventRewardPhase phase) {
    const bool waiting = phase == EventRewardPhase::WaitForReward;
    Shown(canGetReward, waiting);
    Shown(completed, phase == EventRewardPhase::Completed);
    if (getRewardButton) getRewardButton->set_interactable(waiting);
    // The claim listener exists only while a reward waits. In the other phases it is removed as
    // well as the button being switched off, so a cell that was claimable before keeps no old
    // claim.
    if (waiting) {
        Ref<RewardPhaseViewer> self(this);
        OnClick(getRewardButton, [self] {
            if (!self || !self->onComplete) return;
            // The claim comes first and the redraw second, so the new rows show the phase after
            // the claim. The redraw replaces this cell if it belongs to a ladder row, so nothing
            // of it is used afterwards.
            self->onComplete();
            if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->RefreshUI();
            TouchBlock::PreventTouchUntil(10);
        });
    } else if (getRewardButton) {
        getRewardButton->onClick.RemoveAllListeners();
    }
    const bool locked = isPassReward && !(PlayData::Data() && PlayData::Data()->haveSeasonPass);
    // This sets whether the lock takes taps; whether it is visible was decided in InitUI. After
    // buying the pass, a cell needs InitUI again, which the redraw's Bind calls.
    if (lockBtn) lockBtn->set_interactable(locked);
}

// ---- the level row --------------------------------------------------------------------------------

EventLevelItem::View EventLevelItem::ViewOf(int level, bool repeat, int points) {
    View view;
    const int step = GameData::pointPerEventLevel;
    // The points gained inside this level. With 20 points a level and 45 points, level 3 has 45 -
    // 40 = 5, so its bar is a quarter full and its text is "60". Lower levels come out at 20 or
    // more and show full, higher ones below 0 and show empty.
    const int v = points - (level - 1) * step;
    const int span = repeat ? GameData::pointPerRepeatEventLevel : step;
    view.fill = static_cast<float>(std::clamp(v, 0, span)) / static_cast<float>(span);
    // At most one ladder row has the pointer, because the ranges of the levels do not overlap. At
    // 40 points level 2 has 20, which is no longer below the step, and level 3 has 0 and takes it.
    // Past the last level no row has it.
    view.pointer = !repeat && v >= 0 && v < step;
    // The repeat level's own span is longer than a step, so the difference is added: level 6 needs
    // 6 x 20 + (50 - 20) = 150, which is 50 points past the five ladder levels. A ladder level
    // needs its number times the step.
    view.reached = repeat ? points >= level * step + (GameData::pointPerRepeatEventLevel - step)
                          : points >= level * step;
    // A ladder row shows the total it needs, the repeat row its progress inside the span. The
    // progress has no upper limit here: 170 points give "70/50" beside a full bar, and fewer than
    // 100 give "0/50".
    view.pointsText = repeat ? Format(" {0}/{1}", std::max(v, 0), span) : std::to_string(level * step);
    return view;
}

void EventLevelItem::Bind(std::shared_ptr<EventLevel> level) {
    Data = std::move(level);
    if (!Data || !Data->seasonEventLevelData) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    const bool repeat = Data->isRepeatLevel();
    const int L = Data->seasonEventLevelData->level;
    const int points = Wallet::SeasonEventPointCount();
    const View view = ViewOf(L, repeat, points);
    if (rewardLevelText) rewardLevelText->set_text(repeat ? "\u221E" : std::to_string(L));
    if (prgoressBar) prgoressBar->set_fillAmount(view.fill);
    Shown(pointer, view.pointer);
    if (view.pointer) {
        if (pointer) {
            // The pointer's horizontal anchors follow the fill; its pivot too, so it stays inside
            // the bar's width at both ends.
            RectTransform* rt = ub::RectOf(pointer.get());
            const glm::vec2 min = rt->anchorMin();
            const glm::vec2 max = rt->anchorMax();
            rt->SetAnchors({view.fill, min.y}, {view.fill, max.y});
            rt->set_pivot({view.fill, 0.5f});
        }
        if (pointAmountText) pointAmountText->set_text(std::to_string(points));
        OnClick(addEventPointBtn, [] { OpenInfo(); });
    }
    Shown(levelOpened ? Ref<GameObject>(levelOpened) : Ref<GameObject>(), !repeat && view.reached);
    if (rewardPointAmountText) rewardPointAmountText->set_text(view.pointsText);
    std::shared_ptr<EventLevel> held = Data;
    if (freeRewardPhaseViewer)
        freeRewardPhaseViewer->InitUI(Data->seasonEventLevelData->freeReward, Data->freeRewardPhase, false,
                                      [held] { SeasonEventManager::ClaimFreeReward(*held); });
    if (passRewardPhaseViewer) {
        if (repeat) {
            passRewardPhaseViewer->gameObject()->SetActive(false);
        } else {
            passRewardPhaseViewer->InitUI(Data->seasonEventLevelData->passReward, Data->passRewardPhase, true,
                                          [held] { SeasonEventManager::ClaimPassReward(*held); });
        }
    }
    if (repeat) {
        Ref<EventLevelItem> self(this);
        OnClick(repeatLevelInfoBtn, [self] {
            if (self) self->ShowRepeatLevelInfoMessage();
        });
    }
}

void EventLevelItem::ShowRepeatLevelInfoMessage() {
    // The message names the points at the ladder's end and the points for the repeat reward: with
    // five levels of 20 these are 100 and 50.
    const std::string text = Locale::Get("ui.seasonEventpopup.repeatRewardDesc", Locale::Get("seasonEventPoint.name"),
                                         SeasonEventManager::maxEventLevel() * GameData::pointPerEventLevel,
                                         GameData::pointPerRepeatEventLevel);
    // The routine runs on the repeat row, which stays in place through redraws, while a ladder row
    // would be destroyed by the next one.
    StartRoutine(PopupManager::OpenMessageAndWaitForClick(text, 300, 0, 0.5f, 0));
    TouchBlock::PreventTouchUntil(10);
}

// ---- the season window ------------------------------------------------------------------------------

namespace {

// The window catalogue's sample: the whole ladder and five season quests in the save, so every row
// kind is laid out.
Popup* OpenSeasonSample(PopupManager&) {
    if (SaveData* save = PlayData::Data()) {
        // Done before the window opens, so that each ladder level has an entry bound to the table;
        // Bind would hide the rows otherwise.
        SeasonEventManager::RepairLevels(*save);
        // The sample rows go into the current save itself, so they are added only when it has no
        // season quests. They are taken from the top of the table, five at most and without regard
        // to grade.
        if (save->currentSeasonEventQuests.empty())
            if (const GameData* data = GameData::Instance())
                for (const QuestData& row : data->seasonEventQuests) {
                    save->currentSeasonEventQuests.push_back(std::make_shared<QuestStatus>(row.id));
                    if (save->currentSeasonEventQuests.size() == 5) break;
                }
    }
    return SeasonEventPopup::Open();
}

}  // namespace

void SeasonEventPopup::RegisterTemplates() {
    if (!PopupSamples::Has(TemplatePath)) {
        PopupSamples::Register(TemplatePath, OpenSeasonSample);
        PopupSamples::Register(SeasonEventInfoPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return SeasonEventInfoPopup::Open(); });
        PopupSamples::Register(RefreshSeasonQuestPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return RefreshSeasonQuestPopup::Open([] {}); });
        PopupSamples::Register(BuySandGlassPopup::TemplatePath, [](PopupManager&) -> Popup* {
            return BuySandGlassPopup::Open(Locale::Get("ui.BuySandGlassPopup.title"),
                                           Locale::Get("ui.BuySandGlassPopup.message"), [] {});
        });
    }
    BuySandGlassPopup::RegisterTemplate();
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildSeasonWindow);
    if (!Resources::Exists(SeasonEventInfoPopup::TemplatePath))
        Resources::RegisterTemplate(SeasonEventInfoPopup::TemplatePath, BuildInfoWindow);
    if (!Resources::Exists(RefreshSeasonQuestPopup::TemplatePath))
        Resources::RegisterTemplate(RefreshSeasonQuestPopup::TemplatePath, BuildRefreshWindow);
}

SeasonEventPopup* SeasonEventPopup::Current() {
    SeasonEventPopup* window = windows->season.get();
    // A window that is closing counts as gone, so Open makes a new one instead of returning one
    // that is about to vanish.
    return window && !window->IsClosing() ? window : nullptr;
}

SeasonEventPopup* SeasonEventPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    // A second call returns the open window as it is, without showing or refreshing it again.
    if (SeasonEventPopup* open = Current()) return open;
    // The templates must be registered before the create call below, which looks the window up by
    // its path.
    RegisterTemplates();
    auto* window = PopupManager::Instance()->CreatePopupAs<SeasonEventPopup>(TemplatePath);
    if (!window) return nullptr;
    window->Show();
    return window;
}

void SeasonEventPopup::OnCreated() {
    Popup::OnCreated();
    windows->season = Ref<SeasonEventPopup>(this);
}

void SeasonEventPopup::OnShow() {
    if (titleText) titleText->set_text(Locale::Get("ui.seasonEventName"));
    Ref<SeasonEventPopup> self(this);
    OnClick(refreshBtn, [self] {
        if (self) self->MoveToNextLevel();
    });
    OnClick(infoBtn, [] { OpenInfo(); });
    // The rows have to exist before the routine below scrolls the lists, so the redraw comes
    // first.
    RefreshUI();
    StartRoutine(ScrollToTop());
}

Routine SeasonEventPopup::ScrollToTop() {
    // The rows were made in this frame and the lists do not have their final height yet. After the
    // wait, a vertical position of 1 is the top.
    co_await WaitForEndOfFrame{};
    if (rewardScrollRect) rewardScrollRect->set_normalizedPosition({0, 1});
    if (questScrollRect) questScrollRect->set_normalizedPosition({0, 1});
}

void SeasonEventPopup::RefreshUI() {
    const SaveData* save = PlayData::Data();
    const bool havePass = save && save->haveSeasonPass;
    SeasonEventManager* season = Season();
    // The pass is offered only while the store can sell it.
    Shown(buyPassBtn ? Ref<GameObject>(buyPassBtn->gameObject()) : Ref<GameObject>(),
          !havePass && season && season->CanOfferSeasonPass());
    OnClick(buyPassBtn, [] { OpenInfo(); });
    SeasonEventManager::RefreshRewardPhase();
    if (pointsText)
        pointsText->set_text(Locale::Get("seasonEventPoint.name") + " " + std::to_string(Wallet::SeasonEventPointCount()));
    UpdateSeasonQuestItems();
    UpdateRewardUI();
    RefreshRefreshButtonUI();
    Shown(adminGO, Application::isDevelopmentBuild());
}

void SeasonEventPopup::UpdateSeasonQuestItems() {
    ClearChildren(eventQuestContent.get());
    const SaveData* save = PlayData::Data();
    if (!save || !eventQuestContent) return;
    BuildScope scope;
    // Empty entries in the saved list are passed over, so there can be fewer rows than entries.
    for (const auto& quest : save->currentSeasonEventQuests)
        if (quest) BuildQuestRow(eventQuestContent->gameObject(), quest);
}

void SeasonEventPopup::UpdateRewardUI() {
    ClearChildren(eventLevelContent.get());
    const SaveData* save = PlayData::Data();
    if (!save || !eventLevelContent) return;
    // Each row is kept beside its level, because empty entries are skipped and a row's position
    // need not match its index in the save. The rows are built first and bound after the build
    // scope has ended.
    std::vector<std::pair<EventLevelItem*, std::shared_ptr<EventLevel>>> rows;
    {
        BuildScope scope;
        // One row per level of the ladder; saved entries past the table are not shown.
        const size_t count = std::min(save->eventLevels.size(), static_cast<size_t>(SeasonEventManager::maxEventLevel()));
        for (size_t i = 0; i < count; ++i)
            if (save->eventLevels[i])
                rows.emplace_back(BuildLevelRow(eventLevelContent->gameObject(), "EventLevelItem", false),
                                  save->eventLevels[i]);
    }
    for (auto& [row, level] : rows)
        if (row) row->Bind(level);
    // A save without a repeat level passes null here, and Bind then hides the row.
    if (repeatEventLevelItem) repeatEventLevelItem->Bind(save->repeatEventLevel);
}

int SeasonEventPopup::LevelRowCount() const {
    int count = 0;
    if (!eventLevelContent) return 0;
    for (int i = 0; i < eventLevelContent->childCount(); ++i)
        if (eventLevelContent->GetChild(i)->gameObject()->activeSelf()) ++count;
    return count;
}

int SeasonEventPopup::QuestRowCount() const {
    int count = 0;
    if (!eventQuestContent) return 0;
    for (int i = 0; i < eventQuestContent->childCount(); ++i)
        if (eventQuestContent->GetChild(i)->gameObject()->activeSelf()) ++count;
    return count;
}

void SeasonEventPopup::RefreshRefreshButtonUI() {
    SeasonEventManager* season = Season();
    // Without a manager the answer is false and the waiting box shows. The question also creates a
    // cooldown that is missing, so it comes before LeftText below reads the time left.
    const bool finished = season && season->IsCoolDownFinished();
    // Remembered for Update, which looks for the change from waiting to ready.
    lastFinished_ = finished;
    Shown(waitGO, !finished);
    Shown(readyGO, finished);
    if (nextQuestCoolDownText) nextQuestCoolDownText->set_text(LeftText());
}

void SeasonEventPopup::Update() {
    // Real time, so the countdown goes on when the game's time is slowed or stopped. The rest
    // above one second is dropped: with frames of 0.4 seconds the text changes after 1.2. The text
    // does not drift, as it is read from the cooldown each time.
    clock_ += Time::unscaledDeltaTime();
    if (clock_ < 1) return;
    clock_ = 0;
    if (nextQuestCoolDownText) nextQuestCoolDownText->set_text(LeftText());
    // The countdown reached zero: the ready marker shows.
    SeasonEventManager* season = Season();
    // Redraws the markers once, when the cooldown ends; after that lastFinished_ stops the
    // question. The way back to waiting comes from the redraw after a new set.
    if (season && !lastFinished_ && season->IsCoolDownFinished()) RefreshRefreshButtonUI();
}

void SeasonEventPopup::MoveToNextLevel() {
    SeasonEventManager* season = Season();
    if (!season) return;
    // A finished cooldown gives the next set at once and for nothing. Otherwise the player is
    // asked whether to spend a sand glass, and nothing changes until that window is confirmed.
    if (season->IsCoolDownFinished()) {
        season->MoveToNextEventQuest();
    } else {
        // The confirmation comes later, when the manager or this window may be gone, so the
        // callback looks both up again and captures nothing.
        RefreshSeasonQuestPopup::Open([] {
            if (SeasonEventManager* s = Season()) s->UseSandGlassAndMoveToNextLevel();
            if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->RefreshUI();
        });
    }
    // For the free set this shows the new quests. For the sand glass it runs while the question is
    // still open, and the callback does its own redraw after the spend.
    RefreshUI();
    TouchBlock::PreventTouchUntil(10);
}

void SeasonEventPopup::AdminResetEvent() {
    Admin_reset();
    RefreshUI();
}

void SeasonEventPopup::Admin_reset() {
    if (SeasonEventManager* season = Season()) season->ResetSeasonInfo();
}

void SeasonEventPopup::Admin_GiveSansGlass() {
    // A developer command of the admin view only.
    if (!Application::isDevelopmentBuild()) return;
    // The amount is the one written on the button, "+20"; change both together.
    rules::GiveSandGlasses(20);
    RefreshUI();
}

// ---- the information window ---------------------------------------------------------------------------

SeasonEventInfoPopup* SeasonEventInfoPopup::Current() {
    SeasonEventInfoPopup* window = windows->info.get();
    return window && !window->IsClosing() ? window : nullptr;
}

SeasonEventInfoPopup* SeasonEventInfoPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    // One information window at a time: the buttons that lead here get the open one back.
    if (SeasonEventInfoPopup* open = Current()) return open;
    SeasonEventPopup::RegisterTemplates();
    auto* window = PopupManager::Instance()->CreatePopupAs<SeasonEventInfoPopup>(TemplatePath);
    if (!window) return nullptr;
    window->Show();
    return window;
}

void SeasonEventInfoPopup::OnCreated() {
    Popup::OnCreated();
    windows->info = Ref<SeasonEventInfoPopup>(this);
}

void SeasonEventInfoPopup::OnShow() {
    Ref<SeasonEventInfoPopup> self(this);
    OnClick(buySeasonPassBtn, [self] {
        if (SeasonEventManager* season = Season()) season->ConfirmBuySeasonPass();
        // The window is tested again, because the call before it may have closed it. The redraw
        // takes the pass offer away if it no longer applies.
        if (self) self->RefreshUI();
        TouchBlock::PreventTouchUntil(10);
    });
    OnClick(buySeasonEventPointSmallBtn, [] {
        if (SeasonEventManager* season = Season()) season->BuySeasonEventProduct(SeasonEventManager::seasonEventPointSmall);
        TouchBlock::PreventTouchUntil(10);
    });
    OnClick(buySeasonEventPointLargeBtn, [] {
        if (SeasonEventManager* season = Season()) season->BuySeasonEventProduct(SeasonEventManager::seasonEventPointLarge);
        TouchBlock::PreventTouchUntil(10);
    });
    const std::string pointName = Locale::Get("seasonEventPoint.name");
    // The 20 and the 100 are only text. The purchase passes a product id and no amount, so these
    // numbers do not decide what is granted.
    if (buySeasonEventPointSmallText) buySeasonEventPointSmallText->set_text(Locale::Get("ui.buyEventPointTitle", pointName, 20));
    if (buySeasonEventPointLargeText) buySeasonEventPointLargeText->set_text(Locale::Get("ui.buyEventPointTitle", pointName, 100));
    SeasonShop& shop = SeasonShopPort::Get();
    // Prices are read once each time the window is shown and RefreshUI does not ask for them
    // again. If the store is not ready at that moment, the price labels stay as they are.
    if (shop.IsStoreReady()) {
        auto price = [&shop](const Ref<Text>& text, const std::string& id) {
            if (!text) return;
            const std::optional<std::string> p = shop.LocalizedPrice(id);
            // A product without a price shows the text that a connection is required, in place of
            // a blank button.
            text->set_text(p ? *p : Locale::Get("ui.offlineReward.required_connection"));
        };
        price(seasonPassPriceText, SeasonEventManager::seasonEventPass);
        price(seasonPointSmallPriceText, SeasonEventManager::seasonEventPointSmall);
        price(seasonPointLargePriceText, SeasonEventManager::seasonEventPointLarge);
    }
    RefreshUI();
}

void SeasonEventInfoPopup::RefreshUI() {
    SeasonEventManager* season = Season();
    // Without a manager there are no dates, and the title is the season event's name with nothing
    // after it.
    const std::string period = season ? season->GetSesonEventPeriodString() : std::string();
    if (titleText) titleText->set_text(Locale::Get("ui.seasonEventName") + " " + period);
    if (contentsText)
        contentsText->set_text(Locale::Get("ui.popup.seasonEventInfoPopup.message", Locale::Get("seasonEventPoint.name"),
                                           SeasonEventManager::maxEventLevel() * GameData::pointPerEventLevel,
                                           GameData::pointPerRepeatEventLevel));
    // Nothing is offered that the store cannot sell now.
    Shown(seasonPassGO, season && season->CanOfferSeasonPass());
    SeasonShop& shop = SeasonShopPort::Get();
    // One pack that can be sold is enough to show the block, and it then shows both.
    Shown(pointPacksGO, shop.CanSell(SeasonEventManager::seasonEventPointSmall) ||
                            shop.CanSell(SeasonEventManager::seasonEventPointLarge));
}

// ---- the refresh window ------------------------------------------------------------------------------

RefreshSeasonQuestPopup* RefreshSeasonQuestPopup::Current() {
    RefreshSeasonQuestPopup* window = windows->refresh.get();
    return window && !window->IsClosing() ? window : nullptr;
}

RefreshSeasonQuestPopup* RefreshSeasonQuestPopup::Open(std::function<void()> confirm) {
    if (!PopupManager::HasInstance()) return nullptr;
    // There is no check for an open window here, unlike in the other two Open functions: the
    // action belongs to the window it was passed to, so each call makes a new one. The stored
    // handle then points to the newest.
    SeasonEventPopup::RegisterTemplates();
    auto* window = PopupManager::Instance()->CreatePopupAs<RefreshSeasonQuestPopup>(TemplatePath);
    if (!window) return nullptr;
    // The action is in place before the window is shown, so a confirm tap cannot come before it.
    window->AddConfirmCallback(std::move(confirm));
    window->Show();
    return window;
}

void RefreshSeasonQuestPopup::OnCreated() {
    Popup::OnCreated();
    windows->refresh = Ref<RefreshSeasonQuestPopup>(this);
}

void RefreshSeasonQuestPopup::AddConfirmCallback(std::function<void()> action) {
    // An empty action is refused, so onConfirm is either empty or callable and the chain below
    // never calls an empty function.
    if (!action) return;
    if (!onConfirm) {
        onConfirm = std::move(action);
        return;
    }
    // The earlier action is moved into the new one, and both run in the order they were added. The
    // captures are made before the assignment, so moving out of onConfirm and writing to it in one
    // statement works.
    onConfirm = [first = std::move(onConfirm), then = std::move(action)] {
        first();
        then();
    };
}

void RefreshSeasonQuestPopup::OnShow() {
    if (titleText) titleText->set_text(Locale::Get("ui.RefreshSeasonQuestPopup.title"));
    if (messageText) messageText->set_text(Locale::Get("ui.RefreshSeasonQuestPopup.message"));
    Ref<RefreshSeasonQuestPopup> self(this);
    OnClick(confirmButton, [self] {
        if (!self) return;
        // Only with a sand glass: the button is off without one, and the spend asks again.
        if (!Wallet::HaveSandGlass(1)) return;
        std::function<void()> action = self->onConfirm;
        if (action) action();
        if (self) self->Close();
    });
    OnClick(cancelButton, [self] {
        if (self) self->Close();
    });
    OnClick(buySandGlass, [self] {
        if (!PopupManager::HasInstance()) return;
        BuySandGlassPopup::Open(Locale::Get("ui.BuySandGlassPopup.title"), Locale::Get("ui.BuySandGlassPopup.message"),
                                [self] {
                                    if (SeasonEventManager* season = Season()) season->ConfirmBuySandGlass();
                                    if (self) self->RefreshUI();
                                });
        TouchBlock::PreventTouchUntil(10);
    });
    RefreshUI();
}

void RefreshSeasonQuestPopup::RefreshUI() {
    const int glasses = Wallet::SandGlassData() ? Wallet::SandGlassData()->value : 0;
    if (sandGlassCount) sandGlassCount->set_text(std::to_string(glasses));
    if (confirmButton) confirmButton->set_interactable(glasses >= 1);
    if (nextQuestCoolDownText) nextQuestCoolDownText->set_text(LeftText());
}

void RefreshSeasonQuestPopup::Update() {
    // Counts real seconds as the season window does, but changes the text alone. When the
    // countdown ends, no button here changes and the window stays open.
    clock_ += Time::unscaledDeltaTime();
    if (clock_ < 1) return;
    clock_ = 0;
    if (nextQuestCoolDownText) nextQuestCoolDownText->set_text(LeftText());
}
