#include "player/world_drop.h"

#include <algorithm>

#include "foundation/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "player/play_data.h"

namespace {
engine::EngineStatic<WorldDrop::Links> linkSlots;
engine::EngineStatic<std::vector<engine::Ref<WorldDrop>>> drops;

constexpr int TutorialRewardCount = 20;
}  // namespace

WorldDrop::Links& WorldDrop::links() {
    return *linkSlots;
}
std::vector<engine::Ref<WorldDrop>>& WorldDrop::currentDrops() {
    return *drops;
}

void WorldDrop::Spawn(const std::string& dropCatKey, std::optional<RewardBoxData> visitReward) {
    catKey = dropCatKey;
    rewardBox = std::move(visitReward);
    currentDrops().emplace_back(this);
}

void WorldDrop::Start() {
    onClick = [this] { OnClick(); };
    priority = 0;
    const int focus = engine::LayerMask::NameToLayer("Focus");
    if (focus >= 0) gameObject()->set_layer(focus);
}

void WorldDrop::OnClick() {
    if (opened_) return;
    auto& l = links();
    if (l.isInputOverUI && l.isInputOverUI()) return;
    if (!PlayData::CanOpenRewardBox()) return;
    if (l.floatingEditPreventTouch && l.floatingEditPreventTouch()) return;
    opened_ = true;
    if (PlayData::IsTutorialComplete(TutorialProgress::UseFacilityAndReward)) {
        GetDefaultReward();
    } else {
        GetTutorialReward();
        if (l.onFirstTimeOpenedReward) l.onFirstTimeOpenedReward();
    }
}

void WorldDrop::RemoveFromDrops() {
    auto& list = currentDrops();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<WorldDrop>& d) { return !d || d.get() == this; }),
               list.end());
}

void WorldDrop::GetDefaultReward() {
    RemoveFromDrops();
    PlayData::AddReward(rewardBox, "CatDrop");
    if (rewardBox && links().showRewards) links().showRewards(*rewardBox, nullptr);
    engine::Destroy(gameObject());
}

void WorldDrop::GetTutorialReward() {
    RemoveFromDrops();
    RewardBoxData reward;
    const CatBaseData* cat = nullptr;
    for (const auto& c : GameData::Instance()->catBaseDatas)
        if (c.key == GameData::TutorialCatKey) cat = &c;
    if (cat)
        reward.AddInvenItem(cat->favoriteCatItem, TutorialRewardCount);
    else
        engine::Log::Error("WorldDrop: the tutorial cat '" + GameData::TutorialCatKey +
                           "' is not in the game data");
    PlayData::AddReward(&reward, "tutorial_firstdrop");
    if (links().showRewards)
        links().showRewards(reward, [] {
            if (auto& closed = links().onFirstTimeRewardPopupClosed) closed();
        });
    engine::Destroy(gameObject());
}
