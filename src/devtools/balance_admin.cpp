#include "devtools/balance_admin.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "devtools/admin.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/layout_build.h"
#include "foundation/numbers.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/facility_data.h"

using engine::Log;

const std::array<std::string, 5>& BalanceAdmin::DayStepLabels() {
    static const std::array<std::string, 5> labels = {"아침 9시", "점심 12시", "오후 4시", "저녁 8시", "밤 11시"};
    return labels;
}

// ---- the panel ------------------------------------------------------------------------------------

BalanceAdmin* BalanceAdmin::CreatePanel(engine::GameObject* parent) {
    using namespace engine;
    using namespace ui_build;
    BuildScope scope;
    GameObject* root = GameObject::CreateWith<RectTransform>("BalanceAdmin", parent ? parent->transform() : nullptr);
    auto* rect = static_cast<RectTransform*>(root->transform());
    // In the lower left corner over the sea, above the HUD's bottom buttons and clear of the island.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->set_pivot({0, 0});
    rect->set_anchoredPosition({24, 190});
    rect->set_sizeDelta({330, 0});
    auto* back = root->AddComponent<engine::Image>();
    back->set_color(Color{0.1f, 0.12f, 0.16f, 0.72f});
    // Only its buttons take a tap: the island under the labels stays in reach.
    back->raycastTarget = false;
    auto* column = root->AddComponent<VerticalLayoutGroup>();
    column->spacing = 8;
    column->padding = RectOffset{12, 12, 12, 12};
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    auto* fitter = root->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* panel = root->AddComponent<BalanceAdmin>();
    auto label = [root](const std::string& name, int size) {
        engine::Text* t = SizedLabel(root, name, "", size, size + 14.0f, -1, 1, TextAnchor::MiddleLeft);
        t->set_color(Color{1, 1, 1, 1});
        t->raycastTarget = false;
        return Ref<engine::Text>(t);
    };
    panel->playingTimeText = label("playingTimeText", 30);
    panel->estimateIncomeGoldsText = label("estimateIncomeGoldsText", 30);
    panel->moveHourText = label("moveHourText", 30);
    // The controls fold away under one small button, so the panel covers little of the island.
    GameObject* controls = GameObject::CreateWith<RectTransform>("Controls", root->transform());
    auto* controlColumn = controls->AddComponent<VerticalLayoutGroup>();
    controlColumn->spacing = 8;
    controlColumn->childControlWidth = true;
    controlColumn->childControlHeight = true;
    controlColumn->childForceExpandWidth = true;
    controlColumn->childForceExpandHeight = false;
    Ref<GameObject> folded(controls);
    engine::Button* toggle = ActionButton(root, "BalanceToggle", "Balance controls", UIStyle::ButtonKind::Yellow, -1, 56, 24);
    toggle->onClick.AddPersistentListener([folded] {
        if (folded) folded->SetActive(!folded->activeSelf());
    });
    controls->transform()->SetAsLastSibling();
    Ref<BalanceAdmin> self(panel);
    auto button = [controls, self](const std::string& name, const std::string& text, std::function<void(BalanceAdmin&)> run) {
        engine::Button* b = ActionButton(controls, name, text, UIStyle::ButtonKind::Normal, -1, 64, 26);
        b->onClick.AddPersistentListener([self, run] {
            if (self) run(*self);
        });
    };
    button("ElapseTimeSquencial", "Next step of the day", [](BalanceAdmin& b) { b.ElapseTimeSquencial(); });
    button("ElapseTime1", "+1 hour", [](BalanceAdmin& b) { b.ElapseTime(1); });
    button("ElapseTime5", "+5 hours", [](BalanceAdmin& b) { b.ElapseTime(5); });
    button("AutoPlay5", "Auto play 5 hours", [](BalanceAdmin& b) { b.AutoPlay(5); });
    button("AutoPlayDay1", "Auto play a day", [](BalanceAdmin& b) { b.AutoPlayDay(1); });
    controls->SetActive(false);
    root->SetActive(false);
    return panel;
}

void BalanceAdmin::Init() {
    const bool development = Admin::DevelopmentToolsEnabled();
    gameObject()->SetActive(development);
    if (!development) return;
    UpdatePlayingTime();
    UpdateEstimateIncome();
    UpdateElapseTimeSequential();
}

// ---- the labels -----------------------------------------------------------------------------------

std::string BalanceAdmin::PlayingTimeText(engine::TimeSpan span) {
    const int64_t total = span.ticks / engine::TimeSpan::TicksPerSecond;
    const int64_t days = total / 86400;
    const int64_t hours = (total / 3600) % 24;
    const int64_t minutes = (total / 60) % 60;
    const int64_t seconds = total % 60;
    return std::to_string(days) + "일 " + std::to_string(hours) + ":" + std::to_string(minutes) + ":" +
           std::to_string(seconds);
}

void BalanceAdmin::UpdatePlayingTime() {
    if (playingTimeText) playingTimeText->set_text(PlayingTimeText(PlayData::TotalPlayingTime()));
}

void BalanceAdmin::UpdateEstimateIncome() {
    const double gold = FacilityManager::HasInstance()
                            ? FacilityManager::Instance()->GetElapseTimeGoldEarning(EstimateSeconds)
                            : 0.0;
    if (estimateIncomeGoldsText) estimateIncomeGoldsText->set_text(Numbers::NumberFormat(gold, false));
}

void BalanceAdmin::UpdateElapseTimeSequential() {
    if (ElapseTimeSquential_index < 0 || ElapseTimeSquential_index >= static_cast<int>(DayStepLabels().size())) return;
    if (moveHourText) moveHourText->set_text(DayStepLabels()[static_cast<size_t>(ElapseTimeSquential_index)]);
}

void BalanceAdmin::Update() {
    if (time >= 1.0f) {
        UpdatePlayingTime();
        UpdateEstimateIncome();
        time -= 1.0f;
    }
    time += engine::Time::deltaTime();
}

// ---- letting time pass ----------------------------------------------------------------------------

int BalanceAdmin::EarningSecondsOf(int hour) {
    if (hour <= 0) return 0;
    const int capped = std::min(hour, 2);
    return static_cast<int>(capped * 3600 * 1.5);
}

double BalanceAdmin::ElapseTimeWithOffLineBonus(int hour) {
    if (hour < 0) {
        // Playing time running backwards would make the save look younger than it is.
        Log::Error("BalanceAdmin: " + std::to_string(hour) + " hours cannot pass; nothing changed");
        return 0;
    }
    DeveloperChanges::MarkSaveChanged();
    PlayData::AddPlayingTime(engine::TimeSpan::FromHours(hour));
    const int seconds = EarningSecondsOf(hour);
    const double gold = FacilityManager::HasInstance()
                            ? FacilityManager::Instance()->GetElapseTimeGoldEarningWithoutBonus(seconds)
                            : 0.0;
    Wallet::AddGold(gold);
    return gold;
}

void BalanceAdmin::ElapseTimeSquencial() {
    const int index = ElapseTimeSquential_index;
    if (index >= 0 && index < static_cast<int>(DayStepHours.size()))
        ElapseTimeWithOffLineBonus(DayStepHours[static_cast<size_t>(index)]);
    if (index == 4) {
        // The night: the new day's gems, and the marina's ad skips are there again.
        Wallet::AddGem(NightGems, "");
        if (SaveData* save = PlayData::Data()) save->marinaAdWatchCount = 0;
    }
    ElapseTimeSquential_index = (index + 1) % 5;
    UpdateElapseTimeSequential();
}

void BalanceAdmin::AutoPlayDay(int day) {
    const int passes = day * 5;
    for (int i = 0; i < passes; ++i) AutoPlay(5);
}

void BalanceAdmin::AutoPlay(int hour) {
    const double income = ElapseTimeWithOffLineBonus(hour);
    std::ostringstream growth;
    growth << income / lastIncome;
    Log::Warning("수익:" + Numbers::NumberFormat(income, false) + " /t 상승률: " + growth.str());
    lastIncome = income;
    auto pair = GetLowestFacility();
    while (pair.first && Wallet::Golds().Value() > pair.second) {
        // The level cap stops an upgrade the cost did not (the pass never loops on a refusal).
        if (!pair.first->Upgrade()) break;
        ++upgradesMade;
        pair = GetLowestFacility();
    }
}

std::pair<Facility*, double> BalanceAdmin::GetLowestFacility() {
    if (!FacilityManager::HasInstance()) return {nullptr, 0.0};
    const IslandBaseData* island = FacilityManager::CurrentIslandData();
    const int max = island ? island->maxLv : 0;
    std::vector<std::pair<Facility*, double>> candidates;
    for (Facility* f : FacilityManager::Instance()->CatUsableFacilities())
        if (f && f->data && f->data->level < max) candidates.emplace_back(f, f->data->UpgradeCost());
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& c : candidates)
        if (c.first && engine::Ref<Facility>(c.first)) return c;
    return {nullptr, 0.0};
}

#endif
