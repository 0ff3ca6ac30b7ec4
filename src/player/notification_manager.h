#pragma once
// Local notifications while the game is in the background: lunch and evening reminders on chosen
// days, offline income full two hours after leaving, each harbour visit when it finishes, and the
// cat meal when it is ready. They are scheduled when the application is paused and all cancelled
// when it resumes, through the device's local-notification service.
//
// The reminders and the offline-income notice fire at device times. A harbour visit's finish is a
// time of the server clock, so its remaining time is measured on the server clock too.
#include <functional>
#include <memory>
#include <string>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"

// The cat meal's cool-down, kept by the cats' meal place (installed by the game): the seconds left
// on the server clock, negative once the meal is due. The null object has no meal, so no meal
// notification is scheduled.
struct MealClock {
    virtual ~MealClock() = default;
    virtual bool HasMeal() = 0;
    virtual double RemainingSeconds() = 0;
};
struct NullMealClock final : MealClock {
    bool HasMeal() override { return false; }
    double RemainingSeconds() override { return 0; }
};
using MealClockPort = Port<MealClock, NullMealClock>;

class PlatformNotification {
public:
    float purple[4] = {0.7f, 0.0f, 0.7f, 1.0f};
    std::string timeLunchAt = "12:30:00";
    std::string timeEveningAt = "19:30:00";

    virtual ~PlatformNotification() = default;
    virtual void Init(const std::string& lunchAt, const std::string& eveningAt);
    virtual void RegisterAllNotification();
    virtual void RemoveAllNotification() {}
    virtual void RegisterRemindNotification();
    virtual void RegisterOfflineRewardNotification();
    virtual void RegisterMarinaNotification();
    virtual void RegisterMealNotification();
    // fireDate is a device local time.
    virtual void ScheduleNotification(engine::DateTime fireDate, const std::string& title,
                                      const std::string& message);

    std::string RemindTitle() const;
    // A message drawn afresh on every read (msg01 to msg08).
    std::string RemindMessage() const;
    virtual std::string PlatformName() const { return "base"; }
};

// The variant that hands every notification to the device's local-notification service.
class AndroidNotification : public PlatformNotification {
public:
    void RemoveAllNotification() override;
    void ScheduleNotification(engine::DateTime fireDate, const std::string& title,
                              const std::string& message) override;
    void ScheduleNotification(engine::TimeSpan delay, const std::string& title, const std::string& message,
                              const std::string& methodName);
    std::string PlatformName() const override { return "Android"; }
};

class NotificationManager : public PersistentSingleton<NotificationManager> {
public:
    std::unique_ptr<PlatformNotification> platform;

    void Start() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnCreated() override;
};
