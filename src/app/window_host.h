#pragma once
// The window host: an SDL2 window with an OpenGL ES 3 context (desktop GL 3.3 core when ES cannot
// be had), input from SDL events, sound from the audio mixer's feed, frames at the real frame time.
#include <functional>
#include <memory>
#include <string>

#include "host_options.h"

namespace engine {
class Engine;
class ScreenRenderer;
}  // namespace engine

namespace velmora_host {

class WindowHost {
public:
    // Opens the window, or gives null with the reason in *why (no display, SDL or GL failing).
    static std::unique_ptr<WindowHost> Open(engine::Engine& engine, const HostOptions& options,
                                            std::string* why);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Runs frames until the window closes, the game quits, or the limit (frames, or real seconds)
    // is reached; then hands the renderer with the last frame to `atEnd` (for the screenshot) before
    // the quit notification. Returns the exit code.
    int Run(long frameLimit, double secondsLimit,
            const std::function<void(const engine::ScreenRenderer&)>& atEnd = nullptr);

private:
    struct State;
    explicit WindowHost(engine::Engine& engine, const HostOptions& options);
    std::unique_ptr<State> s_;
};

}  // namespace velmora_host
