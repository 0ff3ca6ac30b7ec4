#pragma once
// Application facts and actions. The host sets the facts at start; tests set them per case.
#include <functional>
#include <string>
#include <vector>

#include "platform/app/development_build.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Editor, Desktop };
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct ApplicationFacts {
    std::string identifier = "com.orlevak.velmora";
    std::string version = "1.0.0";
    std::string productName = "Velmora";
    RuntimePlatform platform = RuntimePlatform::Desktop;
    // The host turns the development paths on at start; a test of a development build may leave
    // them off to play a run as players have it. A build for players has none whatever is set.
    bool isDevelopmentBuild = false;
    // The system language by its English name ("English", "Korean", "Japanese", ...).
    std::string systemLanguage = "English";
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string deviceModel = "Desktop";
    std::string operatingSystem = "Linux";
    // Empty: the default data folder (VELMORA_DATA_DIR, else the user's XDG data directory).
    std::string persistentDataPath;
    std::string temporaryCachePath;
};

class Application {
public:
    static ApplicationFacts& Facts();

    static const std::string& identifier() { return Facts().identifier; }
    static const std::string& version() { return Facts().version; }
    static const std::string& productName() { return Facts().productName; }
    static RuntimePlatform platform() { return Facts().platform; }
    static bool isEditor() { return Facts().platform == RuntimePlatform::Editor; }
    static bool isMobilePlatform();
    // The one question "is this a development build": always false in a build for players.
    static bool isDevelopmentBuild() { return kDevelopmentBuild && Facts().isDevelopmentBuild; }
    static const std::string& systemLanguage() { return Facts().systemLanguage; }
    static NetworkReachability internetReachability() { return Facts().internetReachability; }
    // The folder for the player's data, created on first use.
    static std::string persistentDataPath();
    static std::string temporaryCachePath();

    // Asks the host to end the game after this frame (components are told OnApplicationQuit).
    static void Quit();
    static bool isQuitting();
    // Opens a web address or a mail draft: the desktop host logs it; tests read the list.
    static void OpenURL(const std::string& url);
    // The frame rate the window host aims at; -1 (the default) leaves it to the display.
    static int targetFrameRate();
    static void set_targetFrameRate(int framesPerSecond);
    // Seconds without input before the screen dims; SleepTimeoutNeverSleep keeps it on.
    static constexpr int SleepTimeoutNeverSleep = -1;
    static int sleepTimeout();
    static void set_sleepTimeout(int seconds);
    static const std::vector<std::string>& openedUrls();
};

// The user's data directory for the game: $XDG_DATA_HOME/velmora or ~/.local/share/velmora.
std::string DefaultDataDirectory();

}  // namespace engine
