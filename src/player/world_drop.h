#pragma once
// WorldDrop: the gift box a visiting cat leaves on the ground. Tapping it grants the cat's visit
// reward through the one reward road, shows it in the reward window and removes the box; during the
// first-run tutorial the first box gives the tutorial reward instead.
//
// A box is opened once: two taps in one frame (two fingers) reach it twice before its destruction
// takes effect at the end of the frame, so it marks itself opened before it grants anything.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "foundation/reward_box_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

// What a box asks of the input, the decoration editor, the reward window and the tutorial. The game
// installs the owners' answers; the null object blocks no tap, shows no window and marks nothing.
struct WorldDropServices {
    virtual ~WorldDropServices() = default;
    // The pointer is over the UI.
    virtual bool IsInputOverUI() = 0;
    // The decoration editor's floating window blocks touches.
    virtual bool FloatingEditPreventTouch() = 0;
    // The reward window for a record, with a close callback (may be none).
    virtual void ShowRewards(const RewardBoxData& reward, std::function<void()> onClose) = 0;
    // The tutorial's marks: the first box was opened (and the highlight circle stops), the first
    // reward window closed.
    virtual void OnFirstTimeOpenedReward() = 0;
    virtual void OnFirstTimeRewardPopupClosed() = 0;
};

struct NullWorldDropServices final : WorldDropServices {
    bool IsInputOverUI() override { return false; }
    bool FloatingEditPreventTouch() override { return false; }
    void ShowRewards(const RewardBoxData&, std::function<void()>) override {}
    void OnFirstTimeOpenedReward() override {}
    void OnFirstTimeRewardPopupClosed() override {}
};

using WorldDropServicesPort = Port<WorldDropServices, NullWorldDropServices>;

class WorldDrop : public engine::Component {
public:

    // The boxes lying on the island, oldest first (the cat manager's list of live drops).
    static std::vector<engine::Ref<WorldDrop>>& currentDrops();

    // The record of the cat that dropped it (its kind's key) and the reward it grants.
    std::string catKey;
    std::optional<RewardBoxData> rewardBox;
    // What a tap does and its priority (lowest wins; a box beats cats and facilities); the island's
    // input reaches them through the box's tap target (world/world_drop_collider.h).
    std::function<void()> onClick;
    int priority = 0;

    // A box of a cat with its visit reward; it joins the live drops.
    void Spawn(const std::string& dropCatKey, std::optional<RewardBoxData> visitReward);
    bool IsOpened() const { return opened_; }

    void Start() override;
    void OnClick();
    void GetTutorialReward();
    void GetDefaultReward();

private:
    void RemoveFromDrops();
    bool opened_ = false;
};
