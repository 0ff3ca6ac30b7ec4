#pragma once
// The player-level table: the experience curve of 85 levels. Nothing grants player experience yet and
// no screen reads the table; it is kept for the player-level feature and its HUD widget.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

struct UserLevelInfo {
    int32_t level = 0;
    // Experience needed to reach this level from the previous one.
    int32_t requiredExp = 0;
    // Total experience needed from level 0.
    int32_t accumulatedExp = 0;
};

class UserLevelData {
public:
    static constexpr float LEVEL_EXP = 1.05f;
    static constexpr int32_t ADD_NUM = 9;
    static constexpr int32_t MAX_LEVEL = 85;

    // The table; empty until InitExpTable. Each engine starts with an empty one.
    static std::vector<UserLevelInfo>& levels();

    // round(1.05^(level - 1) + level + 9) in single precision, halves to even.
    static int32_t RequiredExp(int level);
    // Appends levels 0 and 1 (no experience), then levels 2 to 84. A second call appends a second run.
    static void InitExpTable();
    // The entry at position 84 (the last level of the first run); nothing before InitExpTable.
    static const UserLevelInfo* MaxLevelInfo();
};

// The HUD widget of the player level: a level text, a progress bar and the player's icon.
class UserLevelButton : public engine::Component {
public:
    engine::Ref<engine::Text> userLevelText;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Image> userIcon;
};
