// The tween handles, the global tween calls and the routines' wait for a tween. The rest of the
// tweens: eases (tween_ease.cpp), paths (tween_path.cpp), the timeline and the manager
// (tween_core.h, tween_manager.cpp), the kinds (tween_kinds.*), sequences (tween_sequence.*) and
// transform tweens (tween_transform.cpp).
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/tween_kinds.h"
#include "platform/core/tween_sequence.h"

namespace engine {

// ---------------------------------------------------------------- handles

using detail::TweenCore;

bool TweenBase::IsActive() const {
    return core_ && !core_->killed;
}
bool TweenBase::IsComplete() const {
    return core_ && core_->complete;
}
bool TweenBase::IsPlaying() const {
    return core_ && !core_->killed && core_->playing && !core_->complete;
}
bool TweenBase::IsNested() const {
    return core_ && core_->nested;
}

// One loop of 0.5 s played 3 times gives 1.5. A zero duration returns before the loop test, so
// endless loops of no length give 0, not infinity.
float TweenBase::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops || core_->duration <= 0) return static_cast<float>(core_->duration);
    if (core_->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(core_->duration * core_->loops);
}

float TweenBase::Elapsed() const {
    // position includes the delay: with a delay of 1, position 0.4 gives 0 and position 1.5 gives
    // 0.5.
    return core_ ? static_cast<float>(std::max(0.0, core_->position - core_->delay)) : 0.0f;
}
int TweenBase::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

void TweenBase::Kill(bool complete) {
    // Controllable must answer false for an empty handle, because core_ is dereferenced right
    // after it. The word passed is the action being attempted; the other control methods follow
    // the same pattern.
    if (detail::Controllable(core_.get(), "killed")) core_->Kill(complete);
}

void TweenBase::Complete(bool withCallbacks) {
    if (detail::Controllable(core_.get(), "completed")) core_->CompleteNow(withCallbacks);
}

void TweenBase::Pause() {
    if (detail::Controllable(core_.get(), "paused")) core_->playing = false;
}

void TweenBase::Play() {
    // A tween already playing returns here, so a redundant Play() doesn't make OnPlay run again.
    if (!detail::Controllable(core_.get(), "played") || core_->playing) return;
    core_->playing = true;
    core_->played = false;  // OnPlay runs again at the next step
}

void TweenBase::TogglePause() {
    if (!core_) return;
    if (core_->playing)
        Pause();
    else
        Play();
}

namespace {
// Options that shape the timeline are fixed once a tween has started or joined a sequence.
bool TimingOpen(TweenCore* core, const char* what) {
    // Empty and killed handles are refused silently; only a nested or started tween earns a
    // warning.
    if (!core || core->killed) return false;
    if (core->nested) {
        Log::Warning(std::string(what) + " can't change on a tween inside a sequence");
        return false;
    }
    if (core->started) {
        Log::Warning(std::string(what) + " can't change once a tween has started");
        return false;
    }
    return true;
}
}  // namespace

void TweenBase::DoSetEase(Ease ease) {
    // Doesn't ask TimingOpen, so the ease can still be changed on a running or nested tween.
    if (core_ && !core_->killed) core_->ease = ease;
}

void TweenBase::DoSetDelay(float delay) {
    if (TimingOpen(core_.get(), "The delay")) core_->delay = detail::NonNegative(delay);
}

void TweenBase::DoSetLoops(int loops, LoopType type) {
    if (!TimingOpen(core_.get(), "The loops")) return;
    // Any negative count becomes -1 and 0 becomes 1, so -5 is endless and 0 plays once. Other code
    // can then test loops < 0 for endless.
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
}

void TweenBase::DoSetUpdate(bool ignoreTimeScale) {
    if (core_ && !core_->killed) core_->unscaled = ignoreTimeScale;
}

void TweenBase::DoSetTarget(Object* target) {
    if (!core_ || core_->killed) return;
    core_->target = target ? Ref<Object>(target) : Ref<Object>();
    // The bare address is what DOTween::Kill, Complete and IsTweening compare with. Setting a null
    // target clears all three fields together.
    core_->targetKey = target;
    core_->hasTarget = target != nullptr;
}

void TweenBase::DoSetLink(Object* link) {
    if (!core_ || core_->killed) return;
    // No key is stored for a link, so DOTween::Kill(target) doesn't find a tween by its linked
    // object.
    core_->link = link ? Ref<Object>(link) : Ref<Object>();
    core_->hasLink = link != nullptr;
}

void TweenBase::DoSetId(std::string id) {
    if (core_ && !core_->killed) core_->id = std::move(id);
}

void TweenBase::DoSetRelative(bool relative) {
    if (TimingOpen(core_.get(), "Relative values")) core_->relative = relative;
}

void TweenBase::DoSetLookAt(float lookAhead) {
    if (!core_ || core_->killed) return;
    if (!core_->SetLookAhead(lookAhead)) Log::Warning("SetLookAt applies to path tweens only");
}

void TweenBase::DoFrom(bool relative) {
    if (!TimingOpen(core_.get(), "From")) return;
    // A second From() is ignored without a warning; the first one stands.
    if (core_->fromApplied) return;
    if (!core_->MakeFrom(relative)) Log::Warning("From() needs a value tween whose target is alive");
}

void TweenBase::DoSetCallback(CallbackKind kind, std::function<void()> fn) {
    if (!core_ || core_->killed) return;  // a dead tween would only keep the capture alive
    // Each kind has one slot, so setting a callback again replaces the earlier one, and an empty
    // function clears it.
    switch (kind) {
        case CallbackKind::Start:
            core_->onStart = std::move(fn);
            break;
        case CallbackKind::Play:
            core_->onPlay = std::move(fn);
            break;
        case CallbackKind::Update:
            core_->onUpdate = std::move(fn);
            break;
        case CallbackKind::StepComplete:
            core_->onStepComplete = std::move(fn);
            break;
        case CallbackKind::Complete:
            core_->onComplete = std::move(fn);
            break;
        case CallbackKind::Kill:
            core_->onKill = std::move(fn);
            break;
    }
}

// ---------------------------------------------------------------- DOTween, DOVirtual

engine::Sequence DOTween::Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    detail::Register(core);
    return engine::Sequence(core);
}

int DOTween::Kill(const Object* target, bool complete) {
    // Null must stop here: SetTarget(nullptr) leaves a null targetKey, which would otherwise
    // match.
    if (!target) return 0;
    auto list = detail::Manager().Select([target](const TweenCore& t) { return t.targetKey == target; });
    // The loop walks its own list, so callbacks run by Kill may create or kill tweens without
    // upsetting it. The count returned is of tweens selected before the first Kill.
    for (auto& t : list) t->Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::Kill(const std::string& id, bool complete) {
    if (id.empty()) return 0;
    auto list = detail::Manager().Select([&id](const TweenCore& t) { return t.id == id; });
    for (auto& t : list) t->Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::KillAll(bool complete) {
    auto list = detail::Manager().Select([](const TweenCore&) { return true; });
    for (auto& t : list) t->Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::Complete(const Object* target) {
    if (!target) return 0;
    // Endless tweens have no end to jump to, so they are left running and out of the count.
    auto list = detail::Manager().Select(
        [target](const TweenCore& t) { return t.targetKey == target && t.loops >= 0; });
    for (auto& t : list) t->CompleteNow(false);
    return static_cast<int>(list.size());
}

bool DOTween::IsTweening(const Object* target, bool alsoCheckIfIsPlaying) {
    if (!target) return false;
    return !detail::Manager()
                .Select([&](const TweenCore& t) {
                    // With the flag set, paused tweens no longer count.
                    return t.targetKey == target && (!alsoCheckIfIsPlaying || t.playing);
                })
                .empty();
}

int DOTween::TotalActiveTweens() {
    return static_cast<int>(detail::Manager().Select([](const TweenCore&) { return true; }).size());
}

int DOTween::TotalPlayingTweens() {
    return static_cast<int>(detail::Manager().Select([](const TweenCore& t) { return t.playing; }).size());
}

void DOTween::Init() {
    detail::Manager();
}

bool DOTween::IsInitialized() {
    // Reads the state directly, as Manager() would create what is being asked about. A manager
    // hooked to an engine other than the current one counts as not initialized.
    auto& m = detail::ManagerState();
    return m.hooked && m.engine == Engine::Current();
}

Tween DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    // Getter and setter outlive this call and must see the same number, so they share it on the
    // heap. The tween gets no target: whatever onUpdate captures must outlive it, unless the
    // caller adds SetTarget or SetLink.
    auto value = std::make_shared<float>(from);
    return DOTween::To([value] { return *value; },
                       [value, onUpdate = std::move(onUpdate)](float v) {
                           *value = v;
                           // Calling an empty std::function would throw, so a null onUpdate just
                           // lets the value run.
                           if (onUpdate) onUpdate(v);
                       },
                       to, duration);
}

Tween DOVirtual::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    engine::Sequence s = DOTween::Sequence();
    // The sequence holds nothing but the interval, and its end fires the callback. Using the step
    // slot leaves OnComplete free for the caller, while chaining OnStepComplete would replace the
    // callback. SetLoops(3) on the result runs it three times.
    s.AppendInterval(delay).OnStepComplete(std::move(callback)).SetUpdate(ignoreTimeScale);
    return s;
}

float DOVirtual::EasedValue(float from, float to, float fraction, Ease ease) {
    // EvaluateEase clamps the fraction, so from 10 to 20 a fraction of 1.5 gives 20.
    return from + (to - from) * EvaluateEase(ease, fraction);
}

// ---------------------------------------------------------------- routines

bool WaitForCompletion::await_ready() const noexcept {
    // Empty, killed and completed handles all skip the suspension, so the routine carries on at
    // once.
    return !tween_.IsActive() || tween_.IsComplete();
}

void WaitForCompletion::await_suspend(Routine::Handle h) const {
    // The condition captures its own handle, which keeps the tween's core alive while the routine
    // waits and doesn't depend on this awaiter. Completion is tested as well as activity because a
    // nested tween completes without being killed. A paused tween keeps the routine waiting.
    Tween t = tween_;
    detail::SetWait(h, WaitKind::Condition, 0, [t] { return !t.IsActive() || t.IsComplete(); });
}

}  // namespace engine
