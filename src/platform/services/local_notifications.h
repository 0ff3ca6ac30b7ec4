#pragma once
// Local notifications of the device: shown by the system at their time while the game is not in
// front. The game schedules them when it goes to the background and cancels them all when it
// comes back.
//
// The local stand-in keeps the schedule in a JSON file of the data folder
// (<persistentDataPath>/notifications.json: {"notifications":[...]}, each with its id, fire time as
// UTC ticks and as text, delay in seconds, title, message and presentation), written whole to a
// temporary file and renamed, so a reader never sees half a schedule.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct LocalNotification {
    int id = 0;
    double delaySeconds = 0;  // from the moment it was scheduled
    int64_t fireUtcTicks = 0;
    std::string title;
    std::string message;
    bool sound = true;
    bool vibration = true;
    bool lights = true;
    float tint[4] = {1, 1, 1, 1};  // small icon colour
    std::string smallIcon = "small_icon";
    std::string largeIcon;
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "notifications.json";

    // Adds one to the schedule; false (logged) when it could not be kept.
    static bool Schedule(const LocalNotification& notification);
    // Removes every notification the game scheduled.
    static bool CancelAll();
    // The schedule as kept (an unreadable file reads as empty, logged).
    static std::vector<LocalNotification> Scheduled();
    static std::string schedulePath();
};

}  // namespace engine
