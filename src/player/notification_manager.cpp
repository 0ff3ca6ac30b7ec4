#include "player/notification_manager.h"

#include <cstdio>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/services/local_notifications.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/progress.h"

namespace {

// "hh:mm:ss" as a time of day; midnight (logged) when it does not read.
engine::TimeSpan TimeOfDay(const std::string& text) {
    int h = 0, m = 0, s = 0;
    // Two fields are enough, so "12:30" reads as 12:30:00 with s left at 0. "24:00" fails the hour
    // range and becomes midnight.
    if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) < 2 || h < 0 || h > 23 || m < 0 || m > 59 ||
        s < 0 || s > 59) {
        engine::Log::Error("Notification time of day is unreadable: " + text);
        return {};
    }
    return engine::TimeSpan::FromHours(h) + engine::TimeSpan::FromMinutes(m) +
           engine::TimeSpan::FromSeconds(s);
}

engine::DateTime ServerNow() {
    return PlayData::ServerUtcNow();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void PlatformNotification::Init(const std::string& lunchAt, const std::string& eveningAt) {
    timeLunchAt = lunchAt;
    timeEveningAt = eveningAt;
}

std::string PlatformNotification::RemindTitle() const {
    return Locale::Get("notification.remind.title");
}

std::string PlatformNotification::RemindMessage() const {
    GameData* data = GameData::Instance();
    // Without game data the choice falls back to 8 messages.
    const int max = data ? data->MaxRemindMessageNum : 8;
    const int n = engine::Random::Range(1, max + 1);
    char key[64];
    // The number is padded to two digits, so 3 gives "notification.remind.msg03"; the locale keys
    // must follow that form.
    std::snprintf(key, sizeof key, "notification.remind.msg%02d", n);
    return Locale::Get(key);
}

void PlatformNotification::RegisterAllNotification() {
    // Checked once here so that a missing save is logged; the methods below make the same check
    // but return silently.
    if (!PlayData::Data()) {
        engine::Log::Error("RegisterAllNotification: no save record loaded; no notification scheduled");
        return;
    }
    engine::Log::Info("base RegisterAllNotification on " + PlatformName());
    RegisterRemindNotification();
    RegisterOfflineRewardNotification();
    RegisterMealNotification();
    RegisterMarinaNotification();
}

void PlatformNotification::RegisterRemindNotification() {
    SaveData* save = PlayData::Data();
    GameData* data = GameData::Instance();
    if (!save || !data || !save->useNotification) return;
    // Reminders follow the device's clock, because they are meant for a time of the player's day
    // and not for a moment on the server.
    const engine::DateTime now = engine::DeviceClock::Now();
    for (int d : data->RemindDays) {
        // Day 1 is today and day 2 tomorrow, counted from midnight. With d = 1 at 15:00, a lunch
        // time of 12:00 is already three hours past and Android's scheduling drops it, while an
        // evening time of 19:00 is kept.
        const engine::DateTime day = now.Date().AddDays(d - 1);
        ScheduleNotification(day + TimeOfDay(timeLunchAt), RemindTitle(), RemindMessage());
        // RemindMessage() is called again, so lunch and evening draw their texts separately.
        ScheduleNotification(day + TimeOfDay(timeEveningAt), RemindTitle(), RemindMessage());
    }
}

void PlatformNotification::RegisterOfflineRewardNotification() {
    SaveData* save = PlayData::Data();
    if (!save || !Progress::IsTutorialCompleteAll() || !save->useNotification) return;
    const double gold = PlayerFeaturesPort::Get().GoldEarningWithoutBonus(
        static_cast<int>(GameData::RewardFullTimeSeconds * 0.75));
    ScheduleNotification(engine::DeviceClock::Now().AddMinutes(GameData::RewardFullTimeMinutes),
                         Locale::Get("notification.offlinerewardfull.title"),
                         Locale::Get("notification.offlinerewardfull.message", Numbers::NumberFormat(gold)));
}

void PlatformNotification::RegisterMarinaNotification() {
    SaveData* save = PlayData::Data();
    if (!save || !Progress::IsTutorialCompleteAll() || !save->marinaNotification) return;
    // Visit finish times are times of the server clock.
    const engine::DateTime serverNow = ServerNow();
    for (const auto& slot : save->catVisits) {
        if (!slot) continue;
        const engine::DateTime finish = slot->GetFinishDate();
        if (finish < serverNow || finish.Year() > 9998) continue;
        if (engine::Application::isDevelopmentBuild())
            engine::Log::Info("finishDate: " + engine::FormatDateTime(finish));
        const engine::TimeSpan left = finish - serverNow;
        if (left.ticks < 0) continue;
        ScheduleNotification(engine::DeviceClock::Now() + left, Locale::Get("notification.marina.title"),
                             Locale::Get("notification.marina.message"));
    }
}

void PlatformNotification::RegisterMealNotification() {
    SaveData* save = PlayData::Data();
    if (!save || !Progress::IsTutorialCompleteAll() || !save->mealNotification) return;
    MealClock& meal = MealClockPort::Get();
    if (!meal.HasMeal()) return;
    const engine::DateTime now = engine::DeviceClock::Now();
    const engine::DateTime fire = now.AddSeconds(meal.RemainingSeconds());
    if (fire < now) return;
    ScheduleNotification(fire, Locale::Get("notification.meal.title"),
                         Locale::Get("notification.meal.message"));
}

void PlatformNotification::ScheduleNotification(engine::DateTime fireDate, const std::string& title,
                                                const std::string& message) {
    engine::Log::Info(engine::Format("[dev] ScheduleNotification() fireDate: {0}, title: {1}, message: {2}",
                                     engine::FormatDateTime(fireDate), title, message));
}

// ---------------------------------------------------------------------------------------------

void AndroidNotification::RemoveAllNotification() {
    engine::LocalNotifications::CancelAll();
}

void AndroidNotification::ScheduleNotification(engine::DateTime fireDate, const std::string& title,
                                               const std::string& message) {
    // fireDate must be a time of DeviceClock::Now(), as the register methods supply; a server or
    // UTC time would shift the delay by the difference between the clocks.
    ScheduleNotification(fireDate - engine::DeviceClock::Now(), title, message, "RegisterRemindNotification");
}

void AndroidNotification::ScheduleNotification(engine::TimeSpan delay, const std::string& title,
                                               const std::string& message, const std::string& methodName) {
    // Times already past are dropped here, which lets callers pass them without checking; a delay
    // of zero is still scheduled.
    if (delay.ticks < 0) {
        engine::Log::Info(methodName + " delay.Ticks < 0, do not register notification");
        return;
    }
    engine::LocalNotification n;
    n.id = engine::Random::Range(0, 2147483647);
    n.delaySeconds = delay.TotalSeconds();
    // Adding the delay to UtcNow() gives UTC ticks, even though the fire date was expressed in the
    // device's Now().
    n.fireUtcTicks = (engine::DeviceClock::UtcNow() + delay).ticks;
    n.title = title;
    n.message = message;
    n.sound = n.vibration = n.lights = true;
    for (int i = 0; i < 4; ++i) n.tint[i] = purple[i];
    n.largeIcon = "app_icon";
    engine::LocalNotifications::Schedule(n);
}

// ---------------------------------------------------------------------------------------------

void NotificationManager::OnCreated() {
    PersistentSingleton<NotificationManager>::OnCreated();
    platform = std::make_unique<AndroidNotification>();
}

// The times come from the game data. If that is missing, Init is skipped, and
// RegisterRemindNotification also returns early while no game data exists.
void NotificationManager::Start() {
    GameData* data = GameData::Instance();
    if (platform && data) platform->Init(data->NotificationTimeLunch, data->NotificationTimeEvening);
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (!platform) return;
    // Cancels on pause as well as on resume. Ids are drawn at random, so a new registration would
    // not replace the old one, and without this step a repeated pause would add a second set.
    platform->RemoveAllNotification();
    if (paused) platform->RegisterAllNotification();
}
