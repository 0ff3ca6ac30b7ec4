#include "cats/grade_reward_button.h"

#include <string>

#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/reward_popup.h"

using namespace engine;

void GradeRewardButton::HideAll() {
    for (const auto& go : {rewardLocked, rewardReady, rewardReceived})
        if (go) go->SetActive(false);
}

bool GradeRewardButton::Init(GradeRewardStatus status, int resourceAmount,
                             std::function<bool()> onRewardButtonClick) {
    amount_ = resourceAmount;
    if (rewardText) rewardText->set_text(Format("x{0}", resourceAmount));
    onReceiveReward = std::move(onRewardButtonClick);
    if (rewardButton) rewardButton->onClick.RemoveAllListeners();
    HideAll();
    status_ = status;
    switch (status) {
        case GradeRewardStatus::Available: {
            if (rewardReady) rewardReady->SetActive(true);
            Ref<GradeRewardButton> self(this);
            if (rewardButton)
                rewardButton->onClick.AddListener([self] {
                    if (self) self->ClaimReward();
                });
            break;
        }
        case GradeRewardStatus::Received:
            if (rewardReceived) rewardReceived->SetActive(true);
            break;
        case GradeRewardStatus::GradeNotMet:
            if (rewardLocked) rewardLocked->SetActive(true);
            break;
        case GradeRewardStatus::None:
            break;
        default:
            // The status comes from the save: a value outside the four shows nothing and claims nothing.
            Log::Error(Format("GradeRewardButton.Init: status {0} is no grade reward status",
                              static_cast<int>(status)));
            status_ = GradeRewardStatus::None;
            gameObject()->SetActive(false);
            return false;
    }
    gameObject()->SetActive(true);
    return true;
}

void GradeRewardButton::ClaimReward() {
    if (status_ != GradeRewardStatus::Available) return;
    status_ = GradeRewardStatus::Received;
    const int amount = amount_;
    // The grade reward rule marks the reward received and grants the gems in one write: a stop
    // right after the claim can neither lose the gems nor offer the reward again.
    auto receive = onReceiveReward;
    if (!receive || !receive()) return;
    if (PopupManager::HasInstance()) {
        RewardBoxData reward;
        reward.gem = amount;
        RewardPopup::Open(reward);
    }
    TouchBlock::PreventTouchUntil(10);
}
