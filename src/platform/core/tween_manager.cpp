// The tween manager: the running tweens of an engine, advanced once per frame.
#include <exception>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/static_state.h"
#include "platform/core/tween_core.h"

namespace engine::detail {

namespace {

EngineStatic<TweenManager> g_tweens;

void Tick(Engine* e) {
    TweenManager& m = g_tweens.Get();
    // The manager serves one engine, so a hook that runs for a different one does nothing.
    if (m.engine != e) return;
    m.Merge();
    m.ticking = true;
    const double dt = e->deltaTime();
    const double udt = e->unscaledDeltaTime();
    const size_t n = m.active.size();  // tweens made during the pass wait in `pending`
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = m.active[i].get();
        if (t->killed || t->nested || !t->playing) continue;
        try {
            // A standard exception out of one tween kills that tween, and the pass goes on with
            // the next.
            t->Advance(t->unscaled ? udt : dt);
        } catch (const std::exception& ex) {
            Log::Error(std::string("Tween failed and was killed: ") + ex.what());
            t->MarkKilled();
        }
    }
    // Cleared before the sweep, when the loop no longer indexes `active`.
    m.ticking = false;
    m.Sweep();
    m.Merge();
}

}  // namespace

// Gives the state without hooking into an engine or logging, unlike Manager().
TweenManager& ManagerState() {
    return g_tweens.Get();
}

// Hooks Tick into the current engine on the first call that finds one. Until then each call tries
// again, but the error is logged once.
TweenManager& Manager() {
    TweenManager& m = g_tweens.Get();
    if (!m.hooked) {
        if (Engine* e = Engine::Current()) {
            m.engine = e;
            m.hooked = true;
            e->AddHook(FramePhase::Tweens, [e] { Tick(e); });
        } else if (!m.warned) {
            m.warned = true;
            Log::Error("Tweens need a running engine; tweens made now will not play");
        }
    }
    return m;
}

void Register(const std::shared_ptr<TweenCore>& core) {
    Manager().pending.push_back(core);
}

// An empty or killed tween is refused silently, a nested one with a warning.
bool Controllable(TweenCore* core, const char* what) {
    if (!core || core->killed) return false;
    if (core->nested) {
        Log::Warning(std::string("A nested tween can't be ") + what +
                     " on its own; its sequence controls it");
        return false;
    }
    return true;
}

// NaN, infinities and negative values become 0: -2 gives 0, while 0.5 stays 0.5.
double NonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

}  // namespace engine::detail
