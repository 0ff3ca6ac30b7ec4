// The game host: runs the frames, headless or (later) in a window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_options.h"
#include "host_scenes.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/input/input_script.h"
#include "platform/render/screen.h"

using namespace engine;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = velmora_host::ParseHostOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n%s", parsed.error.c_str(), velmora_host::HostUsage().c_str());
        return 2;
    }
    const auto& opt = parsed.options;
    if (opt.help) {
        std::fputs(velmora_host::HostUsage().c_str(), stdout);
        return 0;
    }
    if (!opt.contentDir.empty()) Resources::SetContentRoot(opt.contentDir);

    Engine engine;
    auto& facts = Application::Facts();
    facts.persistentDataPath = opt.dataDir.empty() ? DefaultDataDirectory() : opt.dataDir;
#ifndef NDEBUG
    facts.isDevelopmentBuild = true;
#endif
    Log::Info("Data folder: " + Application::persistentDataPath());

    bool headless = opt.headless;
    if (!headless) {
        Log::Warning("No window support in this build; running headless");
        headless = true;
    }

    // A phone held upright: the size the game's layouts are made for.
    Screen::SetResolution(1080, 1920);
    Screen::SetDpi(420.0f);
    Screen::SetSafeArea(Rect{0, 0, 1080, 1920});
    if (!opt.inputScript.empty() && !InputScriptPlayer::Install(engine, opt.inputScript, opt.fixedStep)) {
        std::fprintf(stderr, "velmora: the input script '%s' could not be used\n", opt.inputScript.c_str());
        return 2;
    }

    velmora_host::RegisterDefaultScenes();
    SceneManager::LoadScene("loading");

    const float dt = opt.fixedStep;
    long frames = -1;
    if (opt.frames)
        frames = *opt.frames;
    else if (opt.seconds)
        frames = static_cast<long>(*opt.seconds / dt + 0.5);
    else
        frames = 600;  // headless without a limit: ten seconds of game time

    for (long i = 0; i < frames && !engine.quitRequested(); ++i) engine.Step(dt);
    if (!engine.isQuitting()) {
        engine.NotifyQuit();
        engine.Step(dt);
    }
    Log::Info("Ran " + std::to_string(engine.frameCount()) + " frames; scene '" + SceneManager::ActiveSceneName() + "'");
    return 0;
}
