#pragma once
// What a facility asks of the cats: nearby free cats gather at a new building's congratulation
// seats to celebrate its opening. The cats answer it and game/ installs their answer; until then
// the opening goes on without a gathering.
#include "foundation/port.h"

class Facility;

struct FacilityCats {
    virtual ~FacilityCats() = default;
    virtual void CallOpenCongratulationEvent(Facility& facility) = 0;
};

struct NullFacilityCats final : FacilityCats {
    void CallOpenCongratulationEvent(Facility&) override {}
};

using FacilityCatsPort = Port<FacilityCats, NullFacilityCats>;
