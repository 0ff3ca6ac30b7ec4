// The game host: runs the frames in a window when there is a display, else (or with --headless)
// without one.
#include <cstdio>
#include <cstdlib>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

#include "accounts/authentication_manager.h"
#include "devtools/costume_tool/costume_tool_files.h"
#include "foundation/atlas_cache.h"
#include "foundation/cache_file.h"
#include "foundation/edition_settings.h"
#include "foundation/sound_library.h"
#include "gallery_scene.h"
#include "game/install_game.h"
#include "host_options.h"
#include "host_scenes.h"
#include "models/showcase_scene.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/audio/sound_output.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/frame_clock.h"
#include "platform/input/input_script.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_renderer.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "screen_targets.h"
#include "screenshot_file.h"
#include "window_host.h"
#include "world/camera_test_scene.h"
#include "accounts/sign_in_test_scenes.h"
#include "foundation/edition_settings.h"
#include "platform/services/cloud_account.h"

using namespace engine;
using namespace velmora_host;

namespace {

constexpr int kExitPictureFailed = 1;
constexpr int kExitBadCommand = 2;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return kExitBadCommand;
}

// The edition follows the application identifier, as on a device: --edition picks that identifier.
bool ApplyEdition(const std::string& name) {
    if (name.empty()) return true;
    const EditionSettings* edition = name == EditionSettings::PublisherFile ? &EditionSettings::Publisher()
                                     : name == EditionSettings::StudioFile  ? &EditionSettings::Studio()
                                                                            : nullptr;
    if (!edition || edition->appId().empty()) {
        std::fprintf(stderr, "velmora: unknown edition '%s' (%s or %s)\n", name.c_str(),
                     EditionSettings::StudioFile, EditionSettings::PublisherFile);
        return false;
    }
    Application::Facts().identifier = edition->appId();
    Log::Info("Edition: " + name + " (" + Application::Facts().identifier + ")");
    return true;
}

// Pictures the run writes: --screenshot at the end and the input script's "screenshot FILE" on the
// way. A picture that may not or cannot be written is logged with the reason and fails the run.
class Pictures {
public:
    Pictures(Engine& engine, std::string callerDir, std::string dataDir)
        : engine_(engine), callerDir_(std::move(callerDir)), dataDir_(std::move(dataDir)) {}
    ~Pictures() {
        if (scriptScreen_) scriptScreen_->Detach();
    }

    // Why the script's pictures cannot be taken (empty when they can): checked before it plays.
    std::string CheckScript(const InputScript& script) const {
        for (const InputScriptCommand& c : script.commands) {
            if (c.kind != InputScriptCommand::Kind::Screenshot) continue;
            const std::string why =
                ScreenshotRefusal(ResolveFromCaller(c.text, callerDir_), dataDir_, ScreenshotCheck::Before);
            if (!why.empty()) return "line " + std::to_string(c.line) + ": " + why;
        }
        return {};
    }

    // Headless, a script that takes pictures gets a renderer from the first frame on, so the windows it
    // opens find a picture of the screen for their blurred backdrop.
    void PrepareFor(const InputScript& script) {
        if (TakesPictures(script)) AttachHeadless();
    }
    static bool TakesPictures(const InputScript& script) {
        for (const InputScriptCommand& c : script.commands)
            if (c.kind == InputScriptCommand::Kind::Screenshot) return true;
        return false;
    }

    // The script's "screenshot FILE": the picture on screen now.
    void TakeFromScript(const std::string& file) {
        ScreenRenderer* screen = ScreenRenderer::Attached();
        if (!screen) screen = AttachHeadless();
        if (!screen) {
            Fail(file, "no rendering on this machine");
            return;
        }
        screen->RenderFrame();
        Save(*screen, ResolveFromCaller(file, callerDir_));
    }

    // The last frame drawn, written to `path` (already resolved from the caller's folder).
    void Save(const ScreenRenderer& screen, const std::string& path) {
        if (const std::string why = ScreenshotRefusal(path, dataDir_); !why.empty()) {
            Fail(path, why);
            return;
        }
        if (!screen.SaveLastFrame(path)) failed_ = true;  // logged with the reason
    }

    void Fail(const std::string& path, const std::string& why) {
        Log::Error("The picture " + path + " was not written: " + why);
        failed_ = true;
    }
    bool failed() const { return failed_; }

    ScreenRenderer* AttachHeadless() {
        if (ScreenRenderer* attached = ScreenRenderer::Attached()) return attached;
        if (!scriptScreen_) {
            scriptScreen_ = ScreenRenderer::CreateHeadless();
            if (!scriptScreen_) return nullptr;
        }
        scriptScreen_->Attach(engine_);
        return scriptScreen_.get();
    }

private:
    Engine& engine_;
    std::string callerDir_;
    std::string dataDir_;
    std::unique_ptr<ScreenRenderer> scriptScreen_;
    bool failed_ = false;
};

// Services of the whole run and the scenes, then the first scene: the loading scene, or the tool
// scene --scene names. False when that scene does not exist.
bool StartGame(const HostOptions& opt) {
    // The game's sounds are read from the data folder's cache or made on worker threads while the
    // first frames run; the music fades in when its clip is there.
    SoundLibrary::SetMakeInBackground(true);
    // The painted icon and skin atlases are written to the cache on a worker thread too, and a
    // catalogue painted anew paints first what the first frames ask for, the rest on a worker.
    cache_file::SetWriteInBackground(true);
    atlas_cache::SetPaintLater(true);
    // One renderer draws the whole run: the atlas pages live on the GPU once drawn and written.
    atlas_cache::SetLetPixelsGoOnceDrawn(true);
    RegisterDefaultScenes();
    // The server clock (asking the edition's time source, which is the machine's own clock unless a
    // time server is set), the game's ports and links, and in development builds the clock overlay.
    // The cloud account with its first read starts from the analytics start-up, once the cloud
    // client is ready.
    NetworkTimeSynchronizer::Instance();
    NetworkManager::Instance();
    InstallGame();
    // The cloud: the host option, else the edition's server, else the data folder's own store.
    const std::string cloudServer =
        opt.cloudServer.empty() ? EditionSettings::Current().Find("accounts.cloudServer") : opt.cloudServer;
    if (!cloudServer.empty()) CloudAccount::Instance().UseServer(cloudServer);
    if (Application::isDevelopmentBuild()) TimeChecker::CreateOverlay();
    models::RegisterShowcaseScene();
    RegisterGalleryScene();
    world::RegisterCameraTestScene();
#if VELMORA_DEVELOPMENT_BUILD
    RegisterSignInTestScenes();
#endif
    if (opt.scene.empty()) {
        SceneManager::LoadScene("loading");
        return true;
    }
    if (!SceneManager::IsRegistered(opt.scene)) return false;
    SceneManager::LoadScene(opt.scene);
    return true;
}

// The frames a run lasts: --frames, else --seconds, else an input script's own length, else `fallback`.
long RunFrames(const HostOptions& opt, const InputScriptPlayer* script, float dt, long fallback) {
    if (opt.frames) return *opt.frames;
    if (opt.seconds) return static_cast<long>(*opt.seconds / dt + 0.5);
    if (script) return static_cast<long>(script->pendingFrames()) + 1;  // and the frame after its last
    return fallback;
}

// A run told to stop before its script's end says so: the script's last steps never happened.
void WarnIfScriptUnfinished(const InputScriptPlayer* script) {
    if (script && !script->finished())
        Log::Warning("The run ended before its input script did: " + std::to_string(script->pendingFrames()) +
                     " of its frames were not played");
}

// Headless: a fixed step for the asked frames, the last one drawn when a picture is asked for.
int RunHeadless(Engine& engine, const HostOptions& opt, Pictures& pictures, const InputScriptPlayer* script) {
    std::unique_ptr<ScreenRenderer> screen;
    if (!opt.screenshot.empty()) {
        screen = ScreenRenderer::CreateHeadless();
        if (!screen) {
            pictures.Fail(opt.screenshot, "no headless rendering on this machine");
            return kExitPictureFailed;
        }
        screen->Attach(engine);
    }
    // Headless, sound is taken as a device would take it, its play heads moved on without mixing.
    NullAudioDevice nullAudio;
    const float dt = opt.fixedStep;
    const long frames = RunFrames(opt, script, dt, kDefaultHeadlessFrames);

    for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
        if (screen && (i + 1 == frames)) engine.RequestRender();
        engine.Step(dt);
    }
    WarnIfScriptUnfinished(script);
    if (screen) {
        if (frames == 0 || engine.quitRequested()) {
            engine.RequestRender();  // the game ended early, or no frame ran: picture the state as it is
            screen->RenderFrame();
        }
        pictures.Save(*screen, opt.screenshot);
        screen->Detach();
    }
    if (opt.killed) {
        // As a killed process: no quit notice, so nothing is saved on the way out.
        Log::Info("Killed after " + std::to_string(engine.frameCount()) + " frames");
        std::fflush(nullptr);
        std::_Exit(pictures.failed() ? kExitPictureFailed : 0);
    }
    if (!engine.isQuitting()) {
        engine.NotifyQuit();
        engine.Step(dt);
    }
    Log::Info("Ran " + std::to_string(engine.frameCount()) + " frames; scene '" +
              SceneManager::ActiveSceneName() +
              "'; sound advanced: " + std::to_string(nullAudio.framesMixed()) + " frames");
    return pictures.failed() ? kExitPictureFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Big buffers (an atlas page read again for its upload, a sound clip) are mapped on their own,
    // so what they held goes back to the system once they are freed instead of staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    const auto parsed = ParseHostOptions(WithScriptOptions(std::vector<std::string>(argv + 1, argv + argc)));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n%s", parsed.error.c_str(), HostUsage().c_str());
        return kExitBadCommand;
    }
    HostOptions opt = parsed.options;
    if (opt.help) {
        std::fputs(HostUsage().c_str(), stdout);
        return 0;
    }
    const std::string callerDir = CallerDirectory();
    ResolvePaths(opt, callerDir);
    if (!opt.contentDir.empty()) Resources::SetContentRoot(opt.contentDir);
#if VELMORA_DEVELOPMENT_BUILD
    costume_tool_files::SetFolderFromCommandLine(opt.authoringDir);
#endif

    Engine engine;
    if (opt.seed) Random::Seed(static_cast<uint64_t>(*opt.seed));
    if (opt.gameClock) {
        const int* d = kGameClockStart;
        FrameClock::Follow(engine,
                           DateTime::FromParts(d[0], d[1], d[2], d[3], d[4], d[5], 0, DateTimeKind::Utc));
        Log::Info("The clocks follow the game's frames from " + FormatDateTime(DeviceClock::UtcNow()));
    }
    auto& facts = Application::Facts();
    facts.persistentDataPath = opt.dataDir.empty() ? DefaultDataDirectory() : opt.dataDir;
    facts.systemLanguage = SystemLanguageFromLocale([](const char* name) { return std::getenv(name); });
    if (opt.offline) {
        facts.internetReachability = NetworkReachability::NotReachable;
        Log::Info("The device is offline for this run (--offline)");
    }
    // The build decides: a build for players answers false whatever the fact says; a development
    // build run --as-player plays by a player's rules too.
    facts.isDevelopmentBuild = DevelopmentRules(opt, kDevelopmentBuild);
    Log::Info(Application::isDevelopmentBuild() ? "The run plays by a development build's rules"
                                                : (kDevelopmentBuild ? "The run plays by a player's rules (--as-player)"
                                                                     : "The run plays by a player's rules"));
    Pictures pictures(engine, callerDir, facts.persistentDataPath);
    if (!opt.screenshot.empty())
        if (const std::string why =
                ScreenshotRefusal(opt.screenshot, facts.persistentDataPath, ScreenshotCheck::Before);
            !why.empty())
            return Refuse("--screenshot " + why);
    InputScript script;
    if (!opt.inputScript.empty()) {
        script = InputScript::LoadFile(opt.inputScript);  // a bad script logs each bad line
        if (!script.ok()) return Refuse("the input script '" + opt.inputScript + "' could not be used");
        if (const std::string why = pictures.CheckScript(script); !why.empty())
            return Refuse("the input script '" + opt.inputScript + "' " + why);
    }
    Log::Info("Data folder: " + Application::persistentDataPath());
    if (!ApplyEdition(opt.edition)) return kExitBadCommand;

    // A phone held upright: the size the game's layouts are made for. A window sets its own size.
    const HostSize screen = opt.size.value_or(HostSize{kDefaultScreenWidth, kDefaultScreenHeight});
    Screen::SetResolution(screen.width, screen.height);
    Screen::SetDpi(420.0f);
    Screen::SetSafeArea(Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)});

    std::unique_ptr<WindowHost> window;
    if (!opt.headless) {
        std::string why;
        window = WindowHost::Open(engine, opt, &why);
        if (!window) Log::Warning("Running headless: " + why);
    }
    if (!window && opt.screenshot.empty()) pictures.PrepareFor(script);
    // Headless with no picture to take, nothing is ever drawn: the atlases keep the places and sizes
    // of their pictures, not their pixels.
    if (!window && opt.screenshot.empty() && !Pictures::TakesPictures(script)) atlas_cache::SetKeepPixels(false);
    std::shared_ptr<const InputScriptPlayer> player;
    if (!opt.inputScript.empty()) {
        player = InputScriptPlayer::Install(
            engine, opt.inputScript, opt.fixedStep,
            [&pictures](const std::string& file) { pictures.TakeFromScript(file); }, ScreenPointOfObject);
        if (!player) return Refuse("the input script '" + opt.inputScript + "' could not be used");
    }

    if (!StartGame(opt)) return Refuse("no scene '" + opt.scene + "'");

    if (!window) return RunHeadless(engine, opt, pictures, player.get());
    // A window runs until it is closed, or for as long as it was told to or its script lasts.
    const long frameLimit = opt.seconds ? -1 : RunFrames(opt, player.get(), opt.fixedStep, -1);
    const double secondsLimit = opt.seconds ? *opt.seconds : -1.0;
    int code = window->Run(frameLimit, secondsLimit, [&](const ScreenRenderer& last) {
        if (!opt.screenshot.empty()) pictures.Save(last, opt.screenshot);
    });
    window.reset();
    WarnIfScriptUnfinished(player.get());
    Log::Info("Ran " + std::to_string(engine.frameCount()) + " frames; scene '" +
              SceneManager::ActiveSceneName() + "'");
    if (pictures.failed()) code = kExitPictureFailed;
    return code;
}
