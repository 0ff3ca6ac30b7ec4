#include "player/world_drop.h"

#include <algorithm>

#include "foundation/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"

namespace {
engine::EngineStatic<std::vector<engine::Ref<WorldDrop>>> drops;

constexpr int TutorialRewardCount = 20;
}  // namespace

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
    // A negative number is no layer, so the box then keeps the one it has.
    if (focus >= 0) gameObject()->set_layer(focus);
}

void WorldDrop::OnClick() {
    if (opened_) return;
    WorldDropServices& services = WorldDropServicesPort::Get();
    if (services.IsInputOverUI()) return;
    if (!Progress::CanOpenRewardBox()) return;
    if (services.FloatingEditPreventTouch()) return;
    opened_ = true;
    if (Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward)) {
        GetDefaultReward();
    } else {
        GetTutorialReward();
        services.OnFirstTimeOpenedReward();
    }
}

void WorldDrop::RemoveFromDrops() {
    auto& list = currentDrops();
    // Also sweeps out empty handles, not just this box.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<WorldDrop>& d) { return !d || d.get() == this; }),
               list.end());
}

void WorldDrop::GetDefaultReward() {
    RemoveFromDrops();
    Wallet::AddReward(rewardBox, "CatDrop");
    if (rewardBox) WorldDropServicesPort::Get().ShowRewards(*rewardBox, nullptr);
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
    Wallet::AddReward(&reward, "tutorial_firstdrop");
    WorldDropServicesPort::Get().ShowRewards(
        reward, [] { WorldDropServicesPort::Get().OnFirstTimeRewardPopupClosed(); });
    engine::Destroy(gameObject());
}
