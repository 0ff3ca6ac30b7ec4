#include "quests/quest_popup.h"

#include <algorithm>

#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "foundation/sound_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/reward_popup.h"
#include "quests/quest_manager.h"
#include "quests/quest_ports.h"
#include "records/quest_status.h"
#include "rules/claim_quest.h"
#include "world/game_manager.h"

using engine::Log;
using engine::Ref;

namespace {

// Null when no window is recorded, so whoever takes it through Current() tests it before use.
engine::EngineStatic<Ref<QuestPopup>> currentQuestPopup;

void SetShown(const Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void SetText(const Ref<engine::Text>& text, const std::string& value) {
    if (text) text->set_text(value);
}

// Gives null while no manager exists; callers test the result and skip their step.
QuestManager* Manager() {
    return QuestManager::HasInstance() ? QuestManager::Instance() : nullptr;
}

bool NetworkAvailable() {
    return GameManager::IsNetworkAvailable();
}

void AlertNoConnection() {
    if (PopupManager::HasInstance())
        PopupManager::Instance()->AlertError("required_connection", nullptr, "error.title");
}

// Finds the id in the ordered main chain: with links a, b, c, "a" and "b" give true and "c" gives
// false. An id that is not in the chain, or missing game data, also gives false, so the claim
// handler then treats the quest as the last link.
bool HasNextMainLink(const std::string& id) {
    GameData* data = GameData::Instance();
    if (!data) return false;
    const auto& chain = data->mainQuests;
    auto it = std::find_if(chain.begin(), chain.end(), [&id](const QuestData& q) { return q.id == id; });
    return it != chain.end() && std::next(it) != chain.end();
}

}  // namespace

// ---- the row -----------------------------------------------------------------------------------

void QuestItem::BindParts() {
    // The row's own parts (a copied row still names the template row's). The claim and guide buttons
    // get their handlers from the row's state, not from the list's click.
    rect = dynamic_cast<engine::RectTransform*>(transform());
    Rebind(questName);
    Rebind(questProgressImage);
    Rebind(questProgressText);
    for (auto& go : canGetReward) Rebind(go);
    Rebind(getRewardButton);
    Rebind(rewardViewer);
    Rebind(completed);
    Rebind(rewardReceived);
    Rebind(guideButton);
    // A copied button still tints, and pulses, the template's image: each takes its own.
    for (engine::Button* b : gameObject()->GetComponentsInChildren<engine::Button>(true)) {
        if (auto* image = b->GetComponent<engine::Image>()) b->targetGraphic = image;
        if (auto* pulse = b->GetComponent<PlayClickFx>())
            pulse->targetImage = b->GetComponent<engine::Image>();
    }
    if (RewardViewer* viewer = rewardViewer.get()) {
        // The viewer's parts too.
        if (auto* icon = FindPart<engine::Image>("rewardIcon")) viewer->rewardIcon = icon;
        if (auto* amount = FindPart<engine::Text>("rewardAmount")) viewer->rewardAmount = amount;
    }
}

// The button and its pulse are switched together, so the claim button pulses just when it can be
// pressed.
void QuestItem::SetInteractable(bool value) {
    if (getRewardButton) getRewardButton->set_interactable(value);
    if (fx) fx->showAnimation = value;
}

void QuestItem::BindClaim(std::function<void()> handler) {
    if (!getRewardButton) return;
    // UpdateUI binds the claim again at each redraw of a waiting row; without the clearing, one
    // click would run the handler several times.
    getRewardButton->onClick.RemoveAllListeners();
    getRewardButton->onClick.AddListener(std::move(handler));
}

// Puts the row into a neutral state first and lets UpdateUI add what the phase calls for. The
// resets are needed when a row is bound again: UpdateUI shows the claim parts of a waiting record
// but does not hide them for another phase.
void QuestItem::OnInit() {
    EnsureBound();
    // Fetched before SetInteractable below, which switches the pulse through fx.
    fx = getRewardButton ? getRewardButton->GetComponent<PlayClickFx>() : nullptr;
    if (questProgressImage) questProgressImage->set_fillAmount(0);
    SetText(questProgressText, "0 / 0");
    for (auto& go : canGetReward) SetShown(go, false);
    SetInteractable(false);
    InitRewardInfo();
    UpdateUI();
    if (guideButton) {
        guideButton->gameObject()->SetActive(false);
        if (Quest() && Quest()->IsDailyGuidedQuest()) {
            guideButton->gameObject()->SetActive(true);
            guideButton->onClick.RemoveAllListeners();
            // The handler holds a Ref and tests it, so a click does nothing once the row is gone.
            Ref<QuestItem> self(this);
            guideButton->onClick.AddListener([self] {
                if (self) self->OnClickGuide();
            });
        }
    }
}

// The reward is found by the quest row's rewardKey. Without a record, without its questData or
// when the key finds nothing, the viewer keeps what it showed before.
void QuestItem::InitRewardInfo() {
    if (!rewardViewer || !Quest() || !Quest()->questData) return;
    if (std::optional<RewardBoxData> reward = RewardBoxData::Find(Quest()->questData->rewardKey))
        rewardViewer->SetReward(*reward);
}

namespace {

// The arguments of a quest's title and description: its subject's name, then its count.
std::vector<engine::FormatArg> QuestTextArgs(const QuestData& row) {
    // The order of the arguments is a contract with the texts. A facilityUnlock row with
    // goalParams "marina" and goalCount 1 gives the text of "facilityName.marina" as {0} and 1 as
    // {1}, while a goal of the default case gives its count as {0}. Moving a goal type between the
    // cases means changing its texts too.
    switch (row.goalType) {
        case GoalType::catInvite:
            return {Locale::Get("catName." + row.goalParams), row.goalCount};
        case GoalType::facilityUnlock:
        case GoalType::facilityLevelMet:
            return {Locale::Get("facilityName." + row.goalParams), row.goalCount};
        case GoalType::getScore:
            return {Locale::Get("scoreType." + row.goalParams), row.goalCount};
        default:
            return {row.goalCount};
    }
}

}  // namespace

std::string QuestItem::QuestTitle(const QuestStatus& quest) {
    const std::string& id = quest.questId;
    // "levelUp#drinkShop30" becomes "levelUp". Without a "#", find returns npos and substr keeps
    // the whole id.
    const std::string titleId = id.substr(0, id.find('#'));
    const QuestData* row = quest.questData;
    if (!row) return Locale::Get("quest.title." + titleId);
    // All facilityLevelUp quests share one title text whatever their id, with the count as the
    // only argument.
    if (row->goalType == GoalType::facilityLevelUp)
        return Locale::Get("quest.title.facilityLevelUp", row->goalCount);
    return Locale::GetArgs(Locale::currentLanguage(), "quest.title." + titleId, QuestTextArgs(*row));
}

void QuestItem::UpdateQuestName() {
    if (Quest()) SetText(questName, QuestTitle(*Quest()));
}

void QuestItem::UpdateQuestProgress() {
    const QuestStatus* quest = Quest();
    if (!quest) return;
    // A record without questData counts as goal 0, which the bar below must not divide by: it is
    // drawn empty instead. With goal 5 and progress 7 both bar and text are capped, at 1.0 and at
    // 5 of 5. The cast to float keeps 2 of 5 at 0.4 instead of an integer 0.
    const int goal = quest->questData ? quest->questData->goalCount : 0;
    if (questProgressImage)
        questProgressImage->set_fillAmount(
            goal > 0 ? std::min(1.0f, static_cast<float>(quest->questProgress) / goal) : 0.0f);
    SetText(questProgressText, Numbers::Progress(std::min(quest->questProgress, goal), goal));
}

// Draws name and progress, then the marks for the phase. Completed shows both marks, WaitForReward
// shows the claim parts and arms the button, and other phases add nothing. Both marks are hidden
// before the null test, so a row without a record shows neither.
void QuestItem::UpdateUI() {
    SetShown(completed, false);
    SetShown(rewardReceived, false);
    QuestStatus* quest = Quest();
    if (!quest) {
        Log::Warning("QuestItem.Data is null!");
        return;
    }
    UpdateQuestName();
    UpdateQuestProgress();
    if (quest->questPhase == QuestPhase::Completed) {
        SetShown(completed, true);
        SetShown(rewardReceived, true);
    } else if (quest->questPhase == QuestPhase::WaitForReward) {
        for (auto& go : canGetReward) SetShown(go, true);
        SetInteractable(true);
        Ref<QuestItem> self(this);
        BindClaim([self] {
            if (self) self->OnClickGetReward();
        });
    }
}

// Claims through rules::ClaimQuest, then redraws by quest type. A main claim rebinds the whole
// window if the chain goes on. A daily claim redraws the bound rows, which lets the all-clear row
// notice that the last daily is done. Other types refresh the season window.
void QuestItem::OnClickGetReward() {
    // Held for the whole claim: a main claim puts the next link into the save, and the save lets go of
    // the claimed record while this handler still reads it.
    const std::shared_ptr<QuestStatus> quest = Data;
    // The phase is tested again at the click, because the record may have moved on since the
    // button was armed.
    if (!quest || quest->questPhase != QuestPhase::WaitForReward) {
        SetInteractable(false);
        return;
    }
    // Id and type are read before the claim, so the branches below go by the quest that was
    // claimed whatever the claim changes in the record.
    const std::string id = quest->questId;
    // Without questData the type counts as season, so the claim ends in the season window's
    // refresh.
    const QuestType family = quest->questData ? quest->questData->questType : QuestType::season;
    rules::ClaimQuest(quest);
    // The claim parts go off before the window is redrawn. In the other order this would switch
    // off the button of a next link that is already waiting for its reward.
    SetInteractable(false);
    for (auto& go : canGetReward) SetShown(go, false);
    QuestPopup* window = QuestPopup::Current();
    if (family == QuestType::main) {
        if (HasNextMainLink(id)) {
            SetShown(completed, false);
            // The main row shows the new link.
            if (window) window->Init();
        } else {
            // At the end of the chain there is no new record to bind, so the row stays on the
            // claimed one with its completed mark.
            SetShown(completed, true);
        }
    } else if (family == QuestType::daily) {
        SetShown(completed, true);
        SetShown(rewardReceived, true);
        if (window) window->Refresh();
    } else {
        QuestNeighbourWindowsPort::Get().RefreshSeasonEventPopup();
    }
    TouchBlock::PreventTouchUntil(10);
}

void QuestItem::OnClickGuide() {
    const QuestStatus* quest = Quest();
    if (!quest || static_cast<int>(quest->questPhase) > static_cast<int>(QuestPhase::Started)) return;
    Log::Warning("guide start!: " + quest->questId);
    QuestGuide& guides = QuestGuidePort::Get();
    const GuideType guide = QuestManager::Goal2Guide(quest->GetGoalType());
    guides.SetGuideType(GuideType::none);
    guides.SetGuideType(guide);
    guides.StartGuide(guide);
    if (QuestPopup* window = QuestPopup::Current()) {
        if (!Progress::IsMiniTutorialComplete(MiniTutorial::DailyQuest))
            window->tutorialDailyQuestGuideStarted = true;
        window->Close();
    }
    QuestNeighbourWindows& season = QuestNeighbourWindowsPort::Get();
    if (season.IsSeasonEventPopupOpen()) season.CloseSeasonEventPopup();
}

// ---- the main row ------------------------------------------------------------------------------

void MainQuestItem::BindParts() {
    QuestItem::BindParts();
    Rebind(questThumbnail);
    Rebind(questDescription);
}

// A key is a group and a name: catInvite with goalParams "x" gives "Cat.x", and goals without a
// subject take a fixed key. A goal without a case, including the none used for a record without
// questData, logs an error and gives an empty key, for which OnInit shows the dummy picture.
std::string MainQuestItem::ThumbnailKey(const QuestStatus& quest) {
    const QuestData* row = quest.questData;
    const GoalType goal = row ? row->goalType : GoalType::none;
    const std::string params = row ? row->goalParams : std::string();
    switch (goal) {
        case GoalType::facilityUnlock:
        case GoalType::facilityLevelMet:
            return "Facility." + params;
        case GoalType::catInvite:
            return "Cat." + params;
        case GoalType::catLevelMet:
            // "any" names no single cat, so the goal takes a general picture.
            return params == "any" ? "Etc.catLevelMet" : "Cat." + params;
        case GoalType::getScore:
            return "ScoreType." + params;
        case GoalType::giveCostume:
            return "Etc.costume";
        case GoalType::transferIsland:
            return "Island." + params;
        case GoalType::finishDailyQuest:
            return "Etc.finishDailyQuest";
        case GoalType::startPose:
            return "Etc.startPose";
        case GoalType::catBonusUpgrade_cat:
            return "Etc.catBonusUpgrade_cat";
        case GoalType::catBonusUpgrade_level:
            return "Etc.catBonusUpgrade_level";
        case GoalType::catBonusUpgrade_costume:
            return "Etc.catBonusUpgrade_costume";
        case GoalType::facilityLevelUp:
            return "Etc.facilityLevelUp";
        case GoalType::favoriteCatUpgrade:
        case GoalType::catHouseSpecialUpgrade:
        case GoalType::giveChuru:
            return "Resource.churu";
        case GoalType::tradeAny:
            return "Etc.trade";
        case GoalType::make_decoItem_recipe:
            return "Etc.make_decoItem_recipe";
        case GoalType::make_decoItem:
            return "Deco.[cherryBlossom]cushion";
        case GoalType::search_decoItem:
            return "Etc.decoResourceSearch";
        case GoalType::install_decoItem:
            return "Etc.Editmode";
        case GoalType::hairBall:
            return "Etc.HairBall";
        case GoalType::catInteraction:
            return "Etc.interaction";
        case GoalType::shareScreenshot:
            return "Etc.screenShot";
        case GoalType::catVisit:
            return "Facility.marina";
        case GoalType::giveCatMeal:
            return "Etc.giveCatmeal";
        case GoalType::getLuckyBox:
            return "Shop.rare_lucky_box_01";
        default:
            Log::Error(engine::Format("check goaltype, cannot assign sprite: {0}", Enums::Name(goal)));
            return {};
    }
}

std::string MainQuestItem::DescriptionKey(const QuestStatus& quest) {
    const QuestData* row = quest.questData;
    if (row && row->goalType == GoalType::facilityLevelUp) return "quest.desc.facilityLevelUp";
    // The whole id is tried first so that one link of a family can have a text of its own.
    // "levelUp#drinkShop30" looks for "quest.desc.levelUp#drinkShop30" and falls back to
    // "quest.desc.levelUp", whose existence is not checked.
    const std::string whole = "quest.desc." + quest.questId;
    if (Locale::IsExist(whole)) return whole;
    return "quest.desc." + quest.questId.substr(0, quest.questId.find('#'));
}

std::string MainQuestItem::Description(const QuestStatus& quest) {
    const QuestData* row = quest.questData;
    if (!row) return Locale::Get(DescriptionKey(quest));
    return Locale::GetArgs(Locale::currentLanguage(), DescriptionKey(quest),
                           row->goalType == GoalType::facilityLevelUp
                               ? std::vector<engine::FormatArg>{row->goalCount}
                               : QuestTextArgs(*row));
}

// Without a record the row keeps its last description and picture, since only the base part has
// run.
void MainQuestItem::OnInit() {
    QuestItem::OnInit();
    const QuestStatus* quest = Quest();
    if (!quest) return;
    SetText(questDescription, Description(*quest));
    if (questThumbnail) {
        const std::string key = ThumbnailKey(*quest);
        questThumbnail->set_sprite(ImageData::Get(key.empty() ? ImageData::DummyKey : key));
    }
}

// ---- the all-clear row -------------------------------------------------------------------------

void DailyAllQuestItem::BindParts() {
    QuestItem::BindParts();
    Rebind(cooldownTimer);
    Rebind(resetCaption);
}

// Does not call QuestItem::OnInit, because the bar and text here show the reset time and not a
// quest's progress. UpdateUI must come last: offline, CheckCooldown falls back to SetDefault,
// which hides the claim parts that a waiting record needs shown.
void DailyAllQuestItem::OnInit() {
    EnsureBound();
    fx = getRewardButton ? getRewardButton->GetComponent<PlayClickFx>() : nullptr;
    SetDefault();
    InitRewardInfo();
    CheckCooldown();
    UpdateTime();
    UpdateUI();
}

void DailyAllQuestItem::SetDefault() {
    SetShown(completed, false);
    for (auto& go : canGetReward) SetShown(go, false);
    SetInteractable(false);
    // The bar and its time as the reset stands (offline too): never a full bar over "00:00:00".
    UpdateTime();
}

void DailyAllQuestItem::CheckCooldown() {
    if (NetworkAvailable()) {
        if (QuestManager* manager = Manager()) manager->InitDailyAllQuest();
        StartCooldown();
    } else {
        // Offline no countdown is armed; SetDefault still draws the bar and time as they stand.
        AlertNoConnection();
        SetDefault();
    }
}

void DailyAllQuestItem::StartCooldown() {
    if (!cooldownTimer) return;
    Ref<DailyAllQuestItem> self(this);
    // The timer stops before it calls back, so the call comes once; ChangeQuests arms it again.
    cooldownTimer->onTimeout = [self] {
        const Ref<DailyAllQuestItem> row = self;  // the handler may be replaced while it runs
        if (row && Progress::CanShowDailyQuest()) row->ChangeQuests();
    };
    cooldownTimer->SetTimer(QuestManager::DailyAllQuestId);
}

void DailyAllQuestItem::ChangeQuests() {
    // Only when the synchronised server clock says the reset is due: a countdown that reached zero on
    // another clock redraws nothing and counts again.
    QuestManager* manager = Manager();
    if (!manager || !manager->ShouldUpdateQuest()) {
        // Asked again at the row's next one-second refresh.
        waitingForReset_ = true;
        return;
    }
    waitingForReset_ = false;
    Log::Info("!!!ChangeQuests");
    // The window rebinds its rows only after these manager calls, so they draw the records and the
    // cooldown as the reset leaves them. Rebinding earlier would show the state before it.
    manager->RefreshDailyQuests();
    manager->RefreshDailyAllQuest(true);
    manager->ResetDailyQuestTimer();
    manager->resetDailyQuest = false;
    if (QuestPopup* window = QuestPopup::Current()) {
        window->InitDailyQuestItems();
        window->InitDailyAllQuestItem();
        return;  // the new binding restarted the countdown
    }
    StartCooldown();
}

void DailyAllQuestItem::UpdateTime() {
    constexpr double minutesInDay = 24 * 60;
    const engine::TimeSpan leftTime = PlayData::LeftCooldown(QuestManager::DailyAllQuestId);
    const double left = leftTime.TotalMinutes();
    // Before the dailies open nothing is counted down: an empty bar and no caption, not a full bar
    // under "New dailies in" with no time.
    const bool counting = Progress::CanShowDailyQuest() && left > 0;
    SetShown(resetCaption, counting);
    // "New dailies in" always stands over its time: written here as well as by the countdown's
    // ticks, so it shows from the first frame and while the countdown waits for a connection.
    const CooldownTimeFormat format = cooldownTimer ? cooldownTimer->timeFormat : CooldownTimeFormat::Hours;
    SetText(questProgressText,
            counting ? CooldownTimer::FormatLeftTime(leftTime.ticks, format) : std::string());
    if (questProgressImage)
        questProgressImage->set_fillAmount(
            counting ? static_cast<float>(std::clamp((minutesInDay - left) / minutesInDay, 0.0, 1.0)) : 0.0f);
}

void DailyAllQuestItem::Update() {
    if (!Progress::CanShowDailyQuest()) return;
    timer += engine::Time::deltaTime();
    if (timer < 1.0f) return;
    timer = 0;
    if (!NetworkAvailable()) {
        Log::Warning("internet connection required!");
        return;
    }
    if (waitingForReset_) {
        QuestManager* manager = Manager();
        if (manager && manager->ShouldUpdateQuest()) {
            ChangeQuests();
        } else if (PlayData::LeftCooldown(QuestManager::DailyAllQuestId).ticks > 0) {
            // The timer moved on (set at the first time answer): count down again.
            waitingForReset_ = false;
            StartCooldown();
        }
    }
    if (QuestManager::ClockSynced())
        UpdateTime();
    else if (NetworkTimeSynchronizer* sync = NetworkTimeSynchronizer::Instance())
        sync->SyncOnlineTime();
}

// Works on the save's all-clear record and not on Data, which the window fills with a new record
// made from the id alone. Phase changes made here therefore go into the save's record.
void DailyAllQuestItem::UpdateUI() {
    SaveData* save = PlayData::Data();
    if (!save || !save->dailyAllQuest) return;
    QuestStatus& allClear = *save->dailyAllQuest;
    Ref<DailyAllQuestItem> self(this);
    switch (allClear.questPhase) {
        case QuestPhase::Started:
            if (PlayData::IsDailyQuestCompleteAll()) {
                for (auto& go : canGetReward) SetShown(go, true);
                SetInteractable(true);
                BindClaim([self] {
                    if (self) self->ClaimDirect();
                });
                // Drawing the row is also what moves the record on once all dailies are complete.
                // The next redraw then takes the WaitForReward case and replaces this handler with
                // ClaimWithConnection.
                allClear.questPhase = QuestPhase::WaitForReward;
            }
            break;
        case QuestPhase::WaitForReward:
            for (auto& go : canGetReward) SetShown(go, true);
            SetShown(completed, false);
            SetInteractable(true);
            BindClaim([self] {
                if (self) self->ClaimWithConnection();
            });
            break;
        case QuestPhase::Completed:
            for (auto& go : canGetReward) SetShown(go, false);
            SetShown(completed, true);
            SetInteractable(false);
            break;
        default:
            Log::Warning(engine::Format("quest.questPhase not valid: {0}, fix",
                                        static_cast<int>(allClear.questPhase)));
            // The second call meets the Started case, so the recursion goes one level deep.
            allClear.questPhase = QuestPhase::Started;
            UpdateUI();
            break;
    }
}

void DailyAllQuestItem::ClaimDirect() {
    CompleteQuest();
    SetInteractable(false);
    SetShown(completed, true);
    TouchBlock::PreventTouchUntil(10);
}

// Offline nothing is claimed: the button goes off but the record keeps waiting, so a later
// UpdateUI arms the claim again.
void DailyAllQuestItem::ClaimWithConnection() {
    if (NetworkAvailable()) {
        CompleteQuest();
        SetShown(completed, true);
        SetInteractable(false);
    } else {
        AlertNoConnection();
        SetDefault();
    }
    TouchBlock::PreventTouchUntil(10);
}

void DailyAllQuestItem::CompleteQuest() {
    // Claimed once, through the all-clear rule: the record must be waiting, and is marked claimed
    // with the reward in one write.
    if (!rules::ClaimDailyAllClear()) return;
    // Reached only after the claim went through. If the reward entry or the popup manager is
    // missing, just the popup is skipped and the claim stands.
    if (const auto reward = RewardBoxData::Find("DailyQuestReward_completeAll");
        reward && PopupManager::HasInstance())
        RewardPopup::Open(*reward);
    SetInteractable(false);
    for (auto& go : canGetReward) SetShown(go, false);
}

// ---- the window --------------------------------------------------------------------------------

QuestPopup* QuestPopup::Current() {
    return currentQuestPopup->get();
}

void QuestPopup::OnCreated() {
    Popup::OnCreated();
    // The current quest window whoever opened it (the HUD's button, a guide, a test).
    *currentQuestPopup = Ref<QuestPopup>(this);
    Ref<QuestPopup> self(this);
    onClose.Add([self] {
        // Cleared only while it still names this window: if a second window was created before
        // this one closed, the entry belongs to the second.
        if (currentQuestPopup->get() == self.get()) *currentQuestPopup = nullptr;
    });
}

void QuestPopup::OnShow() {
    Init();
}

void QuestPopup::Init() {
    SetText(titleText, Locale::Get("ui.popup.quest.title"));
    // Comes before the rows are bound, so that they read the save after the daily check and not
    // before it. Init also runs after a main claim, so its steps must bear repeating.
    if (QuestManager* manager = Manager()) manager->CheckUpdateDailyQuest();
    InitMainQuestItem();
    InitDailyQuestItems();
    InitDailyAllQuestItem();
}

void QuestPopup::InitMainQuestItem() {
    SaveData* save = PlayData::Data();
    // Without a save the row is bound to null and draws no quest.
    if (mainQuestItem) mainQuestItem->Init(save ? save->mainQuest : nullptr);
}

std::string QuestItem::DailyRowName(const std::string& questId) {
    std::string name = "DailyQuest_" + questId;
    // Where the name is written down (a script's tap-on line), a '#' would start a comment and a '/'
    // would part a path of names.
    for (char& c : name)
        if (c == '#' || c == '/') c = '_';
    return name;
}

void QuestPopup::InitDailyQuestItems() {
    SetShown(dailyQuestGroup, false);
    if (notReayYetText) notReayYetText->gameObject()->SetActive(true);
    SaveData* save = PlayData::Data();
    if (!save || !save->canShowDailyQuest) return;
    SetShown(dailyQuestGroup, true);
    if (notReayYetText) notReayYetText->gameObject()->SetActive(false);
    for (auto& row : dailyQuestItems)
        if (row && row.get() != nullptr) engine::Destroy(row->gameObject());
    dailyQuestItems.clear();
    engine::Transform* parent = dailyQuestItemTemplateParent.get();
    if (!parent || parent->childCount() == 0) return;
    engine::GameObject* rowTemplate = parent->GetChild(0)->gameObject();
    for (engine::Transform* child : parent->children()) child->gameObject()->SetActive(false);
    for (const auto& record : save->dailyQuests) {
        engine::GameObject* copy = engine::Instantiate(rowTemplate, parent);
        auto* row = copy->GetComponent<QuestItem>();
        if (!row) continue;
        row->Init(record);
        if (record) copy->set_name(QuestItem::DailyRowName(record->questId));
        copy->SetActive(true);
        dailyQuestItems.emplace_back(row);
    }
}

void QuestPopup::InitDailyAllQuestItem() {
    if (dailyAllQuestItem)
        dailyAllQuestItem->Init(std::make_shared<QuestStatus>(QuestManager::DailyAllQuestId));
}

// Redraws the rows in place and does not pick up records that were replaced in the save; that
// needs the Init methods. A daily claim calls this from inside a row's click handler, where a
// rebuild would destroy the very row that is running.
void QuestPopup::Refresh() {
    if (mainQuestItem) mainQuestItem->UpdateUI();
    for (auto& row : dailyQuestItems)
        if (row) row->UpdateUI();
    if (dailyAllQuestItem) dailyAllQuestItem->UpdateUI();
}

// ---- opening ----------------------------------------------------------------------------------------

QuestPopup* QuestPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    // The template has to be known before the window is created from TemplatePath. This runs at
    // each opening, so registering must bear repeats.
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<QuestPopup>(TemplatePath);
    if (popup) popup->Show();
    return popup;
}
