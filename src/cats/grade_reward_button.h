#pragma once
// The gem reward of one intimacy grade of a cat, in the grade window: locked until the cat reaches
// the grade, then ready to claim once, then received.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "records/cat_data.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class GradeRewardButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> rewardLocked;
    engine::Ref<engine::GameObject> rewardReady;
    engine::Ref<engine::GameObject> rewardReceived;
    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::Text> rewardText;
    // The claim (the grade window asks the grade reward rule): true when the reward was received
    // and its gems granted.
    std::function<bool()> onReceiveReward;

    void Awake() override { HideAll(); }
    // Shows the state of `status`. A status outside the four (read from a save) is logged, hides
    // the button and answers false.
    bool Init(GradeRewardStatus status, int resourceAmount, std::function<bool()> onRewardButtonClick);
    void HideAll();
    // The claim of a ready reward: received with its gems in one save write, then the reward window
    // and a short touch block. A second claim (another tap in the same frame) does nothing.
    void ClaimReward();

    GradeRewardStatus Status() const { return status_; }
    int Amount() const { return amount_; }

private:
    GradeRewardStatus status_ = GradeRewardStatus::None;
    int amount_ = 0;
};
