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

}  // namespace engine
