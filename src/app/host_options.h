#pragma once
// Command line of the game host.
#include <optional>
#include <string>
#include <vector>

namespace velmora_host {

// The longest run the host accepts: a day of game time, however it is given. Longer runs are a
// mistake on the command line (or a number that overflowed), never a test or a screenshot.
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr double kMinStep = 0.0001;
inline constexpr long kMaxFrames = 864000000L;  // a day at the finest step

struct HostOptions {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string dataDir;     // empty: the user's data directory
    std::string contentDir;  // empty: the built-in content folder
    std::string edition;
    std::string inputScript;
    std::string screenshot;  // PNG of the last frame; empty: none
    std::string scene;       // a tool scene to start in instead of the loading scene; empty: the game
    float fixedStep = 1.0f / 60.0f;
    bool help = false;
};

struct ParseOutcome {
    HostOptions options;
    std::string error;  // empty when the command line was understood
};

ParseOutcome ParseHostOptions(const std::vector<std::string>& args);
std::string HostUsage();

}  // namespace velmora_host
