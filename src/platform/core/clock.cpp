/*
 * Answers the wall clock and the steady clock, either from the system or from overrides held in
 * one shared state. Each reading looks for its override first, so setting, freezing or advancing a
 * clock means storing a value there. The frame clock fixes both and then moves them together by
 * each frame's unscaled time.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/frame_clock.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

struct ClockState {
    std::optional<DateTime> fixedUtc;
    std::optional<int> offsetMinutes;
    std::optional<double> frozenSeconds;
    bool followsFrames = false;
};
EngineStatic<ClockState> g_clock;

int SystemOffsetMinutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving in force now: 32400 gives
    // 540.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

DateTime DeviceClock::UtcNow() {
    if (g_clock->fixedUtc) return *g_clock->fixedUtc;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 nanoseconds.
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return {DateTime::UnixEpochTicks + ticks, DateTimeKind::Utc};
}

DateTime DeviceClock::Now() {
    DateTime utc = UtcNow();
    int64_t ticks = utc.ticks + static_cast<int64_t>(UtcOffsetMinutes()) * TimeSpan::TicksPerMinute;
    if (ticks < DateTime::MinTicks) ticks = DateTime::MinTicks;
    if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
    return {ticks, DateTimeKind::Local};
}

int DeviceClock::UtcOffsetMinutes() {
    if (g_clock->offsetMinutes) return *g_clock->offsetMinutes;
    return SystemOffsetMinutes();
}

void DeviceClock::SetUtcNow(DateTime utc) {
    g_clock->fixedUtc = DateTime{utc.ticks, DateTimeKind::Utc};
}

void DeviceClock::Advance(TimeSpan span) {
    // Starting from the current reading means that advancing a running system clock also fixes it,
    // at now plus `span`.
    DateTime now = UtcNow();
    int64_t ticks = now.ticks + span.ticks;
    if (ticks < DateTime::MinTicks) ticks = DateTime::MinTicks;
    if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
    g_clock->fixedUtc = DateTime{ticks, DateTimeKind::Utc};
}

void DeviceClock::SetUtcOffsetMinutes(int minutes) {
    g_clock->offsetMinutes = minutes;
}

void DeviceClock::UseSystemClock() {
    // Ends frame following too, but a frozen MonotonicClock stays frozen until its own
    // UseSystemClock.
    g_clock->followsFrames = false;
    g_clock->fixedUtc.reset();
    g_clock->offsetMinutes.reset();
}

double MonotonicClock::Seconds() {
    if (g_clock->frozenSeconds) return *g_clock->frozenSeconds;
    // Set by the first reading that is not frozen, and kept for the process.
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

void MonotonicClock::Freeze() {
    g_clock->frozenSeconds = Seconds();
}

void MonotonicClock::Advance(double seconds) {
    if (seconds < 0) return;  // it only runs forward
    g_clock->frozenSeconds = Seconds() + seconds;
}

void MonotonicClock::UseSystemClock() {
    g_clock->frozenSeconds.reset();
}

void FrameClock::Follow(Engine& engine, DateTime startUtc) {
    DeviceClock::SetUtcNow(startUtc);
    DeviceClock::SetUtcOffsetMinutes(0);
    MonotonicClock::Freeze();
    g_clock->followsFrames = true;
    // The hook goes through Skip, so it moves nothing once followsFrames is cleared.
    engine.AddHook(FramePhase::Input, [] { FrameClock::Skip(Time::unscaledDeltaTime()); });
}

bool FrameClock::following() {
    return g_clock->followsFrames;
}

bool FrameClock::Skip(double seconds) {
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!g_clock->followsFrames || !(seconds >= 0)) return false;
    DeviceClock::Advance(TimeSpan::FromSeconds(seconds));
    MonotonicClock::Advance(seconds);
    return true;
}

}  // namespace engine
