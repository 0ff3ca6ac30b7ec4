#pragma once
// OpenGL contexts the renderer draws with.
//
// Headless runs and tests use EGL on Mesa's surfaceless platform: no display and no GPU needed, the
// context has no window surface and every picture goes into an off-screen target. In a window the
// host creates the context (SDL) and the renderer simply draws with whatever context is current.
#include <memory>
#include <string>

namespace engine {

class GLContext {
public:
    virtual ~GLContext() = default;
    virtual bool MakeCurrent() = 0;
    // "OpenGL ES 3.2 Mesa ..." and the like; shaders are chosen by it.
    virtual std::string description() const = 0;

    // An OpenGL ES 3 context without any surface, made current. Null (with the reason logged and in
    // *why) when no EGL display or context can be made.
    static std::unique_ptr<GLContext> CreateHeadless(std::string* why = nullptr);
    // The context the host made current (SDL window); the wrapper does not own it.
    static std::unique_ptr<GLContext> WrapCurrent();
};

// Asks Mesa to run the driver's own work (vertex processing, triangle set-up, state checks) on a
// thread of its own, so the game's thread only records each frame's GL calls: on the software
// rasteriser that work was most of the main thread's frame. Call before the first context is made
// (the headless context calls it itself); "mesa_glthread" set in the environment wins.
void PreferDriverThread();

// True when the current context is OpenGL ES (else desktop core profile).
bool CurrentContextIsES();

}  // namespace engine
