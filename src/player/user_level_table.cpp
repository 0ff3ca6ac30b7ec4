/*
 * Builds the experience table so that, in the first run, a level is also its position, and reads
 * the last level back by that position.
 */
#include "player/user_level_table.h"

#include <cmath>

#include "platform/core/static_state.h"

namespace {
engine::EngineStatic<std::vector<UserLevelInfo>> table;
}  // namespace

std::vector<UserLevelInfo>& UserLevelData::levels() {
    return *table;
}

int32_t UserLevelData::RequiredExp(int level) {
    // The power is taken in double and brought back to float, then the sum is a float.
    const float power = static_cast<float>(std::pow(static_cast<double>(LEVEL_EXP), level - 1.0));
    const float exp = power + static_cast<float>(level) + static_cast<float>(ADD_NUM);
    return static_cast<int32_t>(std::nearbyint(exp));
}

void UserLevelData::InitExpTable() {
    auto& list = levels();
    list.push_back({0, 0, 0});
    list.push_back({1, 0, 0});
    int32_t total = 0;
    for (int level = 2; level < MAX_LEVEL; ++level) {
        // A level costs the curve's value one level below: level 2 needs RequiredExp(1) = 11,
        // level 3 needs 12, so its total is 23.
        const int32_t required = RequiredExp(level - 1);
        total += required;
        list.push_back({level, required, total});
    }
}

const UserLevelInfo* UserLevelData::MaxLevelInfo() {
    auto& list = levels();
    if (list.size() < static_cast<size_t>(MAX_LEVEL)) return nullptr;
    // Points into the vector, so a later append may invalidate it.
    return &list[MAX_LEVEL - 1];
}
