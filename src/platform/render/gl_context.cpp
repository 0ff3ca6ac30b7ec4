#include "platform/render/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build's defaults for every program that can open the headless display (the game,
// the tests, the benchmarks; ASAN_OPTIONS adds to them and wins). The leak checker does not follow
// the C library's lookups of thread storage of loaded modules: with them followed, the graphics
// driver (whose display and worker threads stay for the whole process) now and then left the main
// thread a record with a nonsense range, and the check at the end read it and crashed after all
// had gone well. The storage itself is still checked through the heap.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace engine {
namespace {

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// The display is initialised once and kept for the life of the process (EGL displays are
// process-wide anyway): terminating it would unload the driver each time a context goes, which is
// slow and leaves the driver's allocations without a module to name them by.
EGLDisplay SharedDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay, std::string& why) {
    static std::string failure;
    static const EGLDisplay display = [&] {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) {
            failure = "no surfaceless EGL display";
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            failure = "eglInitialize failed (EGL error " + std::to_string(eglGetError()) + ")";
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    if (display == EGL_NO_DISPLAY) why = failure;
    return display;
}

class EglSurfacelessContext : public GLContext {
public:
    ~EglSurfacelessContext() override {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        }
    }

    bool Init(std::string& why) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!getPlatformDisplay || !clientExt || !std::strstr(clientExt, "EGL_MESA_platform_surfaceless")) {
            why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
            return false;
        }
        display_ = SharedDisplay(getPlatformDisplay, why);
        if (display_ == EGL_NO_DISPLAY) return false;
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            why = "EGL cannot bind OpenGL ES";
            return false;
        }
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Surfaceless contexts do not need a config; take one when there is one for compatibility.
        if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count == 0)
            config = EGL_NO_CONFIG_KHR;
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                         EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            why = "no OpenGL ES 3 context (EGL error " + std::to_string(eglGetError()) + ")";
            return false;
        }
        if (!MakeCurrent()) {
            why = "cannot make the surfaceless context current";
            return false;
        }
        description_ = GlString(GL_VERSION) + " / " + GlString(GL_RENDERER);
        return true;
    }

    bool MakeCurrent() override {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    std::string description() const override { return description_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::string description_;
};

class BorrowedContext : public GLContext {
public:
    BorrowedContext() : description_(GlString(GL_VERSION) + " / " + GlString(GL_RENDERER)) {}
    bool MakeCurrent() override { return true; }  // the host keeps it current
    std::string description() const override { return description_; }

private:
    std::string description_;
};

}  // namespace

void PreferDriverThread() {
    // Drivers other than Mesa's ignore it.
    setenv("mesa_glthread", "true", /*overwrite=*/0);
}

std::unique_ptr<GLContext> GLContext::CreateHeadless(std::string* why) {
    PreferDriverThread();
    auto ctx = std::make_unique<EglSurfacelessContext>();
    std::string reason;
    if (!ctx->Init(reason)) {
        Log::Warning("Headless rendering unavailable: " + reason);
        if (why) *why = reason;
        return nullptr;
    }
    Log::Info("Headless rendering with " + ctx->description());
    return ctx;
}

std::unique_ptr<GLContext> GLContext::WrapCurrent() {
    return std::make_unique<BorrowedContext>();
}

bool CurrentContextIsES() {
    return GlString(GL_VERSION).rfind("OpenGL ES", 0) == 0;
}

}  // namespace engine
