#include "host_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace velmora_host {
namespace {

// Whole texts only, finite and within the type's range: strtod takes "inf", "nan" and answers
// HUGE_VAL on overflow, strtol clamps to the largest long; neither is a number the host may use.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_floating_point_v<T>) {
        const double value = std::strtod(text.c_str(), &end);
        if (errno == ERANGE || !std::isfinite(value)) return false;
        out = static_cast<T>(value);
    } else {
        const long value = std::strtol(text.c_str(), &end, 10);
        if (errno == ERANGE) return false;
        out = static_cast<T>(value);
    }
    return end && *end == '\0';
}

}  // namespace

std::string HostUsage() {
    return "usage: velmora [--headless] [--frames N | --seconds S] [--data-dir DIR] [--content DIR]\n"
           "               [--edition NAME] [--input FILE] [--step SECONDS] [--screenshot FILE.png]\n"
           "               [--scene NAME]\n"
           "Without --headless the game opens a window when a display is there; --screenshot writes\n"
           "the last frame drawn as PNG; --scene starts in a tool scene (showcase: the model island;\n"
           "gallery: every icon and skin part).\n";
}

ParseOutcome ParseHostOptions(const std::vector<std::string>& args) {
    ParseOutcome out;
    HostOptions& o = out.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return false;
            }
            dst = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
                out.error = "--frames takes a whole number of frames from 0 to " + std::to_string(kMaxFrames);
                return out;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, s) || s < 0 || s > kMaxSeconds) {
                out.error = "--seconds takes a number of seconds from 0 to " +
                            std::to_string(static_cast<int>(kMaxSeconds));
                return out;
            }
            o.seconds = s;
        } else if (a == "--step") {
            double s = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, s) || s < kMinStep || s > 1) {
                out.error = "--step takes a frame time in seconds (0.0001 to 1)";
                return out;
            }
            o.fixedStep = static_cast<float>(s);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return out;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return out;
        } else if (a == "--edition") {
            if (!value(o.edition)) return out;
        } else if (a == "--scene") {
            if (!value(o.scene)) return out;
            if (o.scene.empty()) {
                out.error = "--scene takes a scene name";
                return out;
            }
        } else if (a == "--input") {
            if (!value(o.inputScript)) return out;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return out;
            if (o.screenshot.empty()) {
                out.error = "--screenshot takes a file name";
                return out;
            }
        } else {
            out.error = "unknown option " + a;
            return out;
        }
    }
    return out;
}

}  // namespace velmora_host
