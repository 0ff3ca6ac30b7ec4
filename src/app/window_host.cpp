#include "window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/app/application.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sound_output.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_renderer.h"

using namespace engine;

namespace velmora_host {
namespace {

// Upper bound of the step given to the engine: after a stall of 2 seconds the game moves on by
// 0.1.
constexpr float kMaxFrameTime = 0.1f;  // a stall (a dragged window) must not jump the game ahead
constexpr int kOutputRate = 48000;

KeyCode KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        default:
            return KeyCode::None;
    }
}

// The bit of a button in the snapshot's mouse masks. SDL counts left, middle, right, but here
// right is 1 and middle 2. Other buttons give -1, which must be tested before shifting by it.
int MouseBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

struct WindowHost::State {
    Engine& engine;
    HostOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // Zero means no device is open, as SDL never gives 0 for an opened one.
    SDL_AudioDeviceID audio = 0;
    std::unique_ptr<SoundOutput> sound;
    std::unique_ptr<ScreenRenderer> screen;
    int inputHook = -1;
    bool quitAsked = false;

    // Input gathered from the events of a frame.
    InputSnapshot next;
    // Held keys, fingers and mouse buttons live outside the snapshot because Pump empties that
    // every frame, while SDL reports only changes.
    std::vector<KeyCode> held;
    std::map<SDL_FingerID, Touch> fingers;
    uint32_t mouseHeld = 0;
    glm::vec2 mouse{0.0f}, lastMouse{0.0f};

    State(Engine& e, const HostOptions& o) : engine(e), options(o) {}

    // The scale covers displays where a window unit is more than one pixel. With a 540x960 window
    // on a 1080x1920 screen, the point (100, 200) becomes (200, 1920 - 400) = (200, 1520). The
    // lower bound of 1 keeps a window of no size from dividing by zero.
    glm::vec2 ToScreen(float windowX, float windowY) const {
        // Window points (top-left origin, window units) to screen pixels (bottom-left origin).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
        const float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
        return {windowX * sx, static_cast<float>(Screen::height()) - windowY * sy};
    }

    void UpdateScreenSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // An empty drawable leaves the last good size in place, and an unchanged one does not set
        // the resolution again.
        if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetResolution(w, h);
    }

    // Last frame's lifted fingers go; the others stand still until an event moves them.
    void AgeFingers() {
        for (auto it = fingers.begin(); it != fingers.end();) {
            if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) {
                it = fingers.erase(it);
            } else {
                it->second.phase = TouchPhase::Stationary;
                it->second.deltaPosition = {};
                ++it;
            }
        }
    }

    void OnWindowEvent(const SDL_WindowEvent& w) {
        if (w.event == SDL_WINDOWEVENT_CLOSE) quitAsked = true;
        if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            engine.NotifyFocus(false);
            engine.NotifyPause(true);
        }
        if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            engine.NotifyFocus(true);
            engine.NotifyPause(false);
        }
        if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
    }

    void OnMouseButton(const SDL_MouseButtonEvent& b, InputSnapshot& in) {
        if (b.which == SDL_TOUCH_MOUSEID) return;
        mouse = ToScreen(static_cast<float>(b.x), static_cast<float>(b.y));
        const int bit = MouseBit(b.button);
        if (bit < 0) return;
        if (b.type == SDL_MOUSEBUTTONDOWN) {
            in.mouseDown |= 1u << bit;
            mouseHeld |= 1u << bit;
        } else {
            in.mouseUp |= 1u << bit;
            mouseHeld &= ~(1u << bit);
        }
    }

    void OnKey(const SDL_KeyboardEvent& key, InputSnapshot& in) {
        const KeyCode k = KeyFromSdl(key.keysym.sym);
        if (k == KeyCode::None) return;
        if (key.type == SDL_KEYDOWN) {
            if (key.repeat) return;
            in.keysDown.push_back(k);
            if (std::find(held.begin(), held.end(), k) == held.end()) held.push_back(k);
        } else {
            in.keysUp.push_back(k);
            std::erase(held, k);
        }
    }

    // Small ids, as phones give them: the lowest one no finger holds.
    int LowestFreeFingerId() const {
        int id = 0;
        for (bool used = true; used; ++id) {
            used = false;
            for (const auto& [_, f] : fingers) used = used || f.fingerId == id;
            if (!used) break;
        }
        return id;
    }

    void OnFinger(const SDL_TouchFingerEvent& f) {
        // Finger coordinates are 0..1 of the window, top-left origin.
        const glm::vec2 p{f.x * static_cast<float>(Screen::width()),
                          (1.0f - f.y) * static_cast<float>(Screen::height())};
        auto found = fingers.find(f.fingerId);
        if (f.type == SDL_FINGERDOWN || found == fingers.end()) {
            Touch t;
            t.fingerId = LowestFreeFingerId();
            t.position = p;
            t.phase = TouchPhase::Began;
            found = fingers.insert_or_assign(f.fingerId, t).first;
            if (f.type == SDL_FINGERDOWN) return;
        }
        Touch& t = found->second;
        t.deltaPosition += p - t.position;
        t.position = p;
        if (f.type == SDL_FINGERUP)
            t.phase = TouchPhase::Ended;
        else if (t.phase != TouchPhase::Began)
            t.phase = TouchPhase::Moved;
    }

    void OnEvent(const SDL_Event& e, InputSnapshot& in) {
        switch (e.type) {
            case SDL_QUIT:
                quitAsked = true;
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(e.window);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    mouse = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                OnMouseButton(e.button, in);
                break;
            case SDL_MOUSEWHEEL:
                in.mouseScrollDelta +=
                    glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                OnKey(e.key, in);
                break;
            case SDL_TEXTINPUT:
                in.text += e.text.text;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                OnFinger(e.tfinger);
                break;
            default:
                break;
        }
    }

    void Pump() {
        InputSnapshot& in = next;
        in = InputSnapshot{};
        in.touchSupported = true;
        AgeFingers();
        SDL_Event e;
        while (SDL_PollEvent(&e)) OnEvent(e, in);
        in.mousePosition = mouse;
        in.mouseDelta = mouse - lastMouse;
        lastMouse = mouse;
        in.mouseHeld = mouseHeld | in.mouseDown;
        in.keysHeld = held;
        for (auto& [_, t] : fingers) in.touches.push_back(t);
        std::sort(in.touches.begin(), in.touches.end(),
                  [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    }
};

WindowHost::WindowHost(Engine& engine, const HostOptions& options)
    : s_(std::make_unique<State>(engine, options)) {}

std::unique_ptr<WindowHost> WindowHost::Open(Engine& engine, const HostOptions& options, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // Touches stay touches and the mouse stays the mouse: the event system tells them apart.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    PreferDriverThread();  // before SDL loads the GL driver
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL cannot start video: ") + SDL_GetError());

    std::unique_ptr<WindowHost> host(new WindowHost(engine, options));
    State& s = *host->s_;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A phone held upright, at half size, unless --size says otherwise.
    const HostSize size = options.size.value_or(HostSize{kDefaultWindowWidth, kDefaultWindowHeight});
    s.window =
        SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        std::string reason = std::string("no window: ") + SDL_GetError();
        SDL_Quit();
        return fail(reason);
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        // Desktops without ES get desktop GL 3.3 core; the renderer's shaders follow the context.
        Log::Warning(std::string("No OpenGL ES 3 context (") + SDL_GetError() +
                     "); trying desktop OpenGL 3.3 core");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        s.gl = SDL_GL_CreateContext(s.window);
    }
    if (!s.gl) {
        std::string reason = std::string("no OpenGL context: ") + SDL_GetError();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_Quit();
        return fail(reason);
    }
    SDL_GL_MakeCurrent(s.window, s.gl);
    SDL_GL_SetSwapInterval(1);
    s.screen = ScreenRenderer::CreateForCurrentContext();
    if (!s.screen)
        return fail("the renderer could not start on the window's context");  // the destructor closes SDL
    Log::Info("Window rendering with " + s.screen->contextDescription());

    s.UpdateScreenSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(s.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi);
    s.screen->Attach(engine);
    engine.set_renderEveryFrame(true);
    s.inputHook = engine.AddHook(FramePhase::Input, [&s] { Input::SetSnapshot(s.next); });

    // Sound is a bonus: without an audio device the game runs silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        s.sound = std::make_unique<SoundOutput>(AudioMixer::Feed(), kOutputRate);
        SDL_AudioSpec want{}, have{};
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = [](void* self, Uint8* stream, int len) {
            static_cast<SoundOutput*>(self)->Mix(reinterpret_cast<float*>(stream),
                                                 static_cast<size_t>(len) / sizeof(float) / 2);
        };
        want.userdata = s.sound.get();
        s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (s.audio)
            SDL_PauseAudioDevice(s.audio, 0);
        else
            Log::Warning(std::string("No sound output: ") + SDL_GetError());
    } else {
        Log::Warning(std::string("No sound output: ") + SDL_GetError());
    }
    SDL_StartTextInput();
    return host;
}

WindowHost::~WindowHost() {
    State& s = *s_;
    if (s.audio) SDL_CloseAudioDevice(s.audio);  // stops the callback before the mixer goes
    s.sound.reset();
    if (s.inputHook >= 0 && Engine::Current() == &s.engine) s.engine.RemoveHook(s.inputHook);
    s.engine.set_renderEveryFrame(false);
    // The renderer was made for this context, so it goes before the context, and the context
    // before its window.
    s.screen.reset();
    if (s.gl) SDL_GL_DeleteContext(s.gl);
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_Quit();
}

// A negative limit means none. With a limit of 0, no frame runs, but `atEnd` and the quit notice
// still do.
int WindowHost::Run(long frameLimit, double secondsLimit,
                    const std::function<void(const ScreenRenderer&)>& atEnd) {
    State& s = *s_;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    // The first frame has no earlier one to measure, so it takes a sixtieth of a second.
    float dt = 1.0f / 60.0f;
    long frames = 0;
    while (!s.engine.quitRequested()) {
        if (frameLimit >= 0 && frames >= frameLimit) break;
        if (secondsLimit >= 0 &&
            static_cast<double>(last - start) / static_cast<double>(freq) >= secondsLimit)
            break;
        s.Pump();
        // A wish to close ends the loop before another step, and the quit notice follows below.
        if (s.quitAsked) break;
        s.engine.Step(dt);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(s.window, &w, &h);
        s.screen->Present(w, h);
        SDL_GL_SwapWindow(s.window);
        ++frames;
        // The game's frame-rate cap: wait out the rest of the frame's share.
        if (const int target = Application::targetFrameRate(); target > 0) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(freq);
            // At a target of 60 a frame's share is 16.7 ms; after 10 ms of work 6.7 are left, and
            // the delay is cut to 6 whole milliseconds so that rounding does not make the frame
            // late. Less than a millisecond is not waited for.
            const double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
        // Taken after the delay, so the next step covers the whole time this frame took, waiting
        // included. The lower bound keeps the step above zero.
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = std::clamp(static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq)),
                        1e-4f, kMaxFrameTime);
        last = now;
    }
    // Comes before the quit step, so the caller gets the renderer as the last played frame left
    // it.
    if (atEnd) atEnd(*s.screen);
    // The quit notice is given once, here, unless the engine is quitting already; one more step
    // lets the game act on it.
    if (!s.engine.isQuitting()) {
        s.engine.NotifyQuit();
        s.engine.Step(dt);
    }
    Log::Info("Window closed after " + std::to_string(frames) + " frames");
    return 0;
}

}  // namespace velmora_host
