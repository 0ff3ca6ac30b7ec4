#include "player/saved_cooldowns.h"

#include <memory>

#include "foundation/widgets.h"
#include "player/play_data.h"

namespace {

struct PlayerSavedCooldowns final : SavedCooldowns {
    int64_t LeftTicks(const std::string& id) const override { return PlayData::LeftCooldown(id).ticks; }
};

}  // namespace

void InstallSavedCooldowns() {
    if (!SavedCooldownsPort::IsInstalled()) SavedCooldownsPort::Install(std::make_shared<PlayerSavedCooldowns>());
}
