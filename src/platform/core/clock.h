#pragma once
// The device clock: the system's clock unless a test (or a tool) has set it.
#include "platform/core/datetime.h"

namespace engine {

class DeviceClock {
public:
    static DateTime UtcNow();
    // Local time: UTC plus the time zone's offset.
    static DateTime Now();
    static int UtcOffsetMinutes();

    // Freezes the clock at `utc` (it then moves only when set again or advanced).
    static void SetUtcNow(DateTime utc);
    static void Advance(TimeSpan span);
    static void SetUtcOffsetMinutes(int minutes);
    // Back to the system clock and the system's time zone.
    static void UseSystemClock();
};

// Real time that only runs forward: the machine's steady clock, which neither the device's wall
// clock being set nor the frame's capped time step can move. Time spent in the background counts.
// Tests freeze it and advance it by hand.
class MonotonicClock {
public:
    // Seconds since an arbitrary origin fixed for the process.
    static double Seconds();
    // From now on the clock stands still at its current reading until advanced.
    static void Freeze();
    static void Advance(double seconds);
    static void UseSystemClock();
};

}  // namespace engine
