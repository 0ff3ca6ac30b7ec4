#pragma once
// The device clock and the steady clock (clock.h) moved by the frames' own time instead of the
// machine's: from `startUtc` on, each frame of `engine` advances both by its unscaled time step, in
// the UTC time zone. A scripted run then waits out visits, cool-downs and daily resets as fast as its
// frames run, and plays the same on every machine and every day. `Skip` jumps both forward at once
// (the player away from the game); it refuses while the clocks follow the machine.
// DeviceClock::UseSystemClock ends the following.
#include "platform/core/datetime.h"

namespace engine {

class Engine;

class FrameClock {
public:
    static void Follow(Engine& engine, DateTime startUtc);
    static bool following();
    static bool Skip(double seconds);
};

}  // namespace engine
