#pragma once
// The developer console's re-roll of the cats' poses asks the poses through this port: a new random
// pose in a slot the cat holds, shown in the reward window. The poses' owner answers it; the null
// object draws nothing (false).
#include "foundation/port.h"
#include "records/cat_data.h"

struct PoseReroll {
    virtual ~PoseReroll() = default;
    // A pose the cat does not have yet in the slot (replacing the slot's pose), shown; false when
    // nothing was drawn.
    virtual bool AddPose(CatData& cat, const PoseSlotInfo& slot) = 0;
};
struct NullPoseReroll final : PoseReroll {
    bool AddPose(CatData&, const PoseSlotInfo&) override { return false; }
};
using PoseRerollPort = Port<PoseReroll, NullPoseReroll>;
