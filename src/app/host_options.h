#pragma once
// Command line of the game host.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora_host {

// The longest run the host accepts: a day of game time, however it is given. Longer runs are a
// mistake on the command line (or a number that overflowed), never a test or a screenshot.
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr double kMinStep = 0.0001;
inline constexpr long kMaxFrames = 864000000L;  // a day at the finest step
// A headless run given neither --frames nor --seconds stops after this many frames (ten seconds of
// game time at the default step).
inline constexpr long kDefaultHeadlessFrames = 600;
// The window's size in points, and the headless screen's in pixels, unless --size says otherwise.
inline constexpr int kDefaultWindowWidth = 540;
inline constexpr int kDefaultWindowHeight = 960;
inline constexpr int kDefaultScreenWidth = 1080;
inline constexpr int kDefaultScreenHeight = 1920;
inline constexpr int kMinSize = 100;
inline constexpr int kMaxSize = 8192;

struct HostSize {
    int width = 0;
    int height = 0;
    bool operator==(const HostSize&) const = default;
};

struct HostOptions {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<HostSize> size;  // the window's size, or headless the screen's
    std::string dataDir;           // empty: the user's data directory
    std::string contentDir;        // empty: the built-in content folder
    std::string authoringDir;      // where authoring tools write; empty: "authoring" in the data folder
    std::string edition;
    // The cloud server's address (http://host:port or https://...); empty: the edition's setting
    // "accounts.cloudServer", else the data folder's own store.
    std::string cloudServer;
    std::string inputScript;
    std::string screenshot;  // PNG of the last frame; empty: none
    std::string scene;       // a tool scene to start in instead of the loading scene; empty: the game
    float fixedStep = 1.0f / 60.0f;
    std::optional<long> seed;  // the random source's start, so a scripted run plays the same again
    bool killed = false;       // headless: the run ends as a killed process does, saving nothing
    bool gameClock = false;    // the device and server clocks follow the frames' time (FrameClock)
    bool offline = false;      // the device has no internet connection for the run
    // A development build plays by a player's rules for the run (Application::isDevelopmentBuild()
    // answers false); the developer tools stay compiled in. A build for players changes nothing.
    bool asPlayer = false;
    bool help = false;
};

struct ParseOutcome {
    HostOptions options;
    std::string error;  // empty when the command line was understood
};

ParseOutcome ParseHostOptions(const std::vector<std::string>& args);

// The options an input script names on its first line ("# options: --seed 2 --game-clock"), so the
// script plays as it was written to; empty when its first line names none or the file cannot be read.
// They stand before the command line's own, which therefore win.
std::vector<std::string> ScriptOptions(const std::string& scriptPath);
// The command line with the options of the --input script it names (if any) put before its own.
std::vector<std::string> WithScriptOptions(const std::vector<std::string>& args);

// Whether the run plays by a development build's rules: only a development build, and only
// without --as-player. What Application::isDevelopmentBuild() answers for the run.
bool DevelopmentRules(const HostOptions& options, bool developmentBuild);

// Where the game clock starts (--game-clock): a Monday morning, UTC, the same for every run.
inline constexpr int kGameClockStart[] = {2027, 1, 4, 9, 0, 0};
std::string HostUsage();

// The folder relative paths of the command line are meant from: the caller's folder, which the run
// script hands over in VELMORA_CALLER_DIR before it changes into the project; else the current one.
std::string CallerDirectory();
// `path` as meant from `callerDir`: absolute paths and empty ones stay as they are.
std::string ResolveFromCaller(const std::string& path, const std::string& callerDir);
// Every file and folder option resolved from `callerDir`.
void ResolvePaths(HostOptions& options, const std::string& callerDir);

// The player's language as the game names its languages ("German", "ChineseTraditional", ...), read
// from the desktop's locale settings: the first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES
// and LANG that is set. "English" when none names a language the game is written in (C, POSIX).
// `getenv` is the environment to read.
std::string SystemLanguageFromLocale(const std::function<const char*(const char*)>& getenv);

}  // namespace velmora_host
