// The game host: runs the frames in a window when there is a display, else (or with --headless)
// without one.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "accounts/authentication_manager.h"
#include "devtools/admin.h"
#include "foundation/edition_settings.h"
#include "gallery_scene.h"
#include "host_options.h"
#include "host_scenes.h"
#include "models/showcase_scene.h"
#include "platform/app/application.h"
#include "platform/audio/sound_output.h"
#include "platform/core/core.h"
#include "platform/input/input_script.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_renderer.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "window_host.h"
#include "world/camera_test_scene.h"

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

    // The edition follows the application identifier, as on a device: --edition picks that identifier.
    if (!opt.edition.empty()) {
        const EditionSettings* edition =
            opt.edition == EditionSettings::PublisherFile ? &EditionSettings::Publisher()
            : opt.edition == EditionSettings::StudioFile  ? &EditionSettings::Studio()
                                                          : nullptr;
        if (!edition || edition->appId().empty()) {
            std::fprintf(stderr, "velmora: unknown edition '%s' (%s or %s)\n", opt.edition.c_str(),
                         EditionSettings::StudioFile, EditionSettings::PublisherFile);
            return 2;
        }
        facts.identifier = edition->appId();
        Log::Info("Edition: " + opt.edition + " (" + facts.identifier + ")");
    }

    // A phone held upright: the size the game's layouts are made for. A window sets its own size.
    Screen::SetResolution(1080, 1920);
    Screen::SetDpi(420.0f);
    Screen::SetSafeArea(Rect{0, 0, 1080, 1920});

    std::unique_ptr<velmora_host::WindowHost> window;
    if (!opt.headless) {
        std::string why;
        window = velmora_host::WindowHost::Open(engine, opt, &why);
        if (!window) Log::Warning("Running headless: " + why);
    }
    // The input script's "screenshot FILE": the picture on screen now; headless, a renderer is made
    // at the first such command when none draws yet.
    std::unique_ptr<ScreenRenderer> scriptScreen;
    auto takeScreenshot = [&engine, &scriptScreen](const std::string& file) {
        ScreenRenderer* screen = ScreenRenderer::Attached();
        if (!screen) {
            scriptScreen = ScreenRenderer::CreateHeadless();
            if (!scriptScreen) {
                Log::Error("No rendering here; the screenshot " + file + " is skipped");
                return;
            }
            scriptScreen->Attach(engine);
            screen = scriptScreen.get();
        }
        screen->RenderFrame();
        screen->SaveLastFrame(file);
    };
    if (!opt.inputScript.empty() &&
        !InputScriptPlayer::Install(engine, opt.inputScript, opt.fixedStep, takeScreenshot)) {
        std::fprintf(stderr, "velmora: the input script '%s' could not be used\n", opt.inputScript.c_str());
        return 2;
    }

    velmora_host::RegisterDefaultScenes();
    // Services of the whole run: the server clock (asking the edition's time source, which is the
    // machine's own clock unless a time server is set), the cloud account with its first read, the
    // full reset's link, and in development builds the clock overlay.
    NetworkTimeSynchronizer::Instance();
    NetworkManager::Instance();
    AuthenticationManager::Instance()->Init();
    Admin::Install();
    if (facts.isDevelopmentBuild) TimeChecker::CreateOverlay();
    models::RegisterShowcaseScene();
    velmora_host::RegisterGalleryScene();
    world::RegisterCameraTestScene();
    if (!opt.scene.empty()) {
        if (!SceneManager::IsRegistered(opt.scene)) {
            std::fprintf(stderr, "velmora: no scene '%s'\n", opt.scene.c_str());
            return 2;
        }
        SceneManager::LoadScene(opt.scene);
    } else {
        SceneManager::LoadScene("loading");
    }

    if (window) {
        const long frameLimit = opt.frames ? *opt.frames : -1;
        const double secondsLimit = opt.seconds ? *opt.seconds : -1.0;
        const int code = window->Run(frameLimit, secondsLimit);
        window.reset();
        Log::Info("Ran " + std::to_string(engine.frameCount()) + " frames; scene '" +
                  SceneManager::ActiveSceneName() + "'");
        return code;
    }

    // Headless pictures only when asked for: the last frame, for --screenshot.
    std::unique_ptr<ScreenRenderer> screen;
    if (!opt.screenshot.empty()) {
        screen = ScreenRenderer::CreateHeadless();
        if (!screen) {
            std::fprintf(stderr, "velmora: no headless rendering here; cannot write %s\n",
                         opt.screenshot.c_str());
            return 1;
        }
        screen->Attach(engine);
    }

    // Headless, sound is mixed into nowhere, as a device would take it.
    NullAudioDevice nullAudio;

    const float dt = opt.fixedStep;
    long frames = -1;
    if (opt.frames)
        frames = *opt.frames;
    else if (opt.seconds)
        frames = static_cast<long>(*opt.seconds / dt + 0.5);
    else
        frames = 600;  // headless without a limit: ten seconds of game time

    for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
        if (screen && (i + 1 == frames)) engine.RequestRender();
        engine.Step(dt);
    }
    int code = 0;
    if (screen) {
        if (frames == 0 || engine.quitRequested()) {
            engine.RequestRender();  // the game ended early, or no frame ran: picture the state as it is
            screen->RenderFrame();
        }
        if (!screen->SaveLastFrame(opt.screenshot)) code = 1;
        screen->Detach();
    }
    if (!engine.isQuitting()) {
        engine.NotifyQuit();
        engine.Step(dt);
    }
    Log::Info("Ran " + std::to_string(engine.frameCount()) + " frames; scene '" +
              SceneManager::ActiveSceneName() + "'; sound mixed: " + std::to_string(nullAudio.framesMixed()) +
              " frames, peak " + std::to_string(nullAudio.peak()));
    return code;
}
