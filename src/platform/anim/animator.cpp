/*
 * Plays an AnimatorController on a tree of transforms. Each update moves the state times of every
 * layer, fires the clip events passed, finishes blends, checks transitions and then poses the
 * bones. Bind turns curve paths into slots shared by bound_, rest_ and the pose buffers, and
 * ApplyPose fills those slots layer by layer. With transform culling the pose is put off until a
 * frame is drawn, so calls that change states, weights or bindings first run PoseNow to settle the
 * waiting one.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/draw_preparation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"

namespace engine {

// ---------------------------------------------------------------- controller

void AnimatorController::AddParameter(const std::string& parameterName, AnimatorParameterType type) {
    // A repeated name keeps its first type and defaults.
    for (const auto& p : parameters)
        if (p.name == parameterName) return;
    AnimatorParameter p;
    p.name = parameterName;
    p.type = type;
    parameters.push_back(p);
}

AnimatorState& AnimatorController::AddState(const std::string& stateName, std::shared_ptr<AnimationClip> clip,
                                            int layer) {
    // An unusable layer index falls back to layer 0, so the controller needs at least one layer.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) layer = 0;
    auto& states = layers[static_cast<size_t>(layer)].states;
    for (auto& s : states)
        if (s.name == stateName) {
            // Adding a known name again swaps only its clip; speed, transitions and behaviours
            // stay.
            s.motion = std::move(clip);
            return s;
        }
    AnimatorState s;
    s.name = stateName;
    s.nameHash = Animator::StringToHash(stateName);
    s.motion = std::move(clip);
    states.push_back(std::move(s));
    // The reference points into the layer's vector, so adding another state can invalidate it.
    return states.back();
}

AnimatorState* AnimatorController::FindState(const std::string& stateName, int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
    for (auto& s : layers[static_cast<size_t>(layer)].states)
        if (s.name == stateName) return &s;
    return nullptr;
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string destination, int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) layer = 0;
    auto& list = layers[static_cast<size_t>(layer)].anyStateTransitions;
    list.push_back({});
    list.back().destination = std::move(destination);
    return list.back();
}

int AnimatorController::AddLayer(const std::string& layerName, float weight) {
    AnimatorControllerLayer l;
    l.name = layerName;
    l.defaultWeight = weight;
    layers.push_back(std::move(l));
    return static_cast<int>(layers.size()) - 1;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    // A clip used by several states is listed once, in the order first met.
    std::set<const AnimationClip*> seen;
    for (const auto& l : layers)
        for (const auto& s : l.states)
            if (s.motion && seen.insert(s.motion.get()).second) out.push_back(s.motion);
    return out;
}

// ---------------------------------------------------------------- animator

Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      cullingMode(other.cullingMode),
      controller_(other.controller_),
      layers_(other.layers_),
      floats_(other.floats_),
      ints_(other.ints_),
      bools_(other.bools_),
      triggers_(other.triggers_) {}

int Animator::StringToHash(const std::string& name) {
    // Bytes are taken as unsigned so that names beyond ASCII hash alike whatever the sign of char.
    // The result can be negative as an int, so compare hashes only for equality.
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    PoseNow();  // the old controller's last pose stands
    controller_ = std::move(controller);
    layers_.clear();
    floats_.clear();
    ints_.clear();
    bools_.clear();
    triggers_.clear();
    // Binding waits for the next Advance, which looks the bones up for the new controller's clips.
    bound = false;
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        switch (p.type) {
            case AnimatorParameterType::Float:
                floats_[p.name] = p.defaultFloat;
                break;
            case AnimatorParameterType::Int:
                ints_[p.name] = p.defaultInt;
                break;
            case AnimatorParameterType::Bool:
                bools_[p.name] = p.defaultBool;
                break;
            case AnimatorParameterType::Trigger:
                triggers_[p.name] = false;
                break;
        }
    }
    layers_.resize(controller_->layers.size());
    // Every layer gets its start state before any OnStateEnter runs, so a behaviour that asks
    // about another layer finds it set up.
    for (size_t i = 0; i < layers_.size(); ++i) {
        const auto& l = controller_->layers[i];
        layers_[i].weight = i == 0 ? 1.0f : l.defaultWeight;
        // Without a named default the first state starts. A layer with no states, or with a
        // default name that is not found, gets -1 and plays nothing.
        int start = l.defaultState.empty() ? (l.states.empty() ? -1 : 0)
                                           : StateIndex(static_cast<int>(i), l.defaultState);
        layers_[i].current = {start, 0};
    }
    // Entering the default states is heard on the first update, when the object is awake.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].current.state >= 0) Enter(static_cast<int>(i), layers_[i].current.state);
}

namespace {
// Only parameters declared by the controller, and of the matching type, can be set; anything else
// logs a warning and changes nothing.
template <class Map, class V>
bool SetParam(Map& m, const std::string& name, V value, const char* kind) {
    auto it = m.find(name);
    if (it == m.end()) {
        Log::Warning(std::string("Animator: no ") + kind + " parameter '" + name + "'");
        return false;
    }
    it->second = value;
    return true;
}
// An unknown name reads as zero or false, without a warning.
template <class Map>
auto GetParam(const Map& m, const std::string& name) {
    auto it = m.find(name);
    return it == m.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

void Animator::SetFloat(const std::string& name, float value) {
    SetParam(floats_, name, value, "float");
}
float Animator::GetFloat(const std::string& name) const {
    return GetParam(floats_, name);
}
void Animator::SetInteger(const std::string& name, int value) {
    SetParam(ints_, name, value, "int");
}
int Animator::GetInteger(const std::string& name) const {
    return GetParam(ints_, name);
}
void Animator::SetBool(const std::string& name, bool value) {
    SetParam(bools_, name, value, "bool");
}
bool Animator::GetBool(const std::string& name) const {
    return GetParam(bools_, name);
}
// A trigger stays set until a transition that names it is taken or it is reset.
void Animator::SetTrigger(const std::string& name) {
    SetParam(triggers_, name, true, "trigger");
}
void Animator::ResetTrigger(const std::string& name) {
    SetParam(triggers_, name, false, "trigger");
}

// The index is kept in Playing, so removing or reordering a controller's states while it plays
// would point the animator at the wrong state.
int Animator::StateIndex(int layer, const std::string& name) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return -1;
    const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// A negative layer searches all layers and the lowest with the state wins; otherwise only the
// given layer is looked at. The result is -1 when nothing matches.
int Animator::LayerOf(const std::string& stateName, int layer) const {
    if (!controller_) return -1;
    if (layer >= 0) return StateIndex(layer, stateName) >= 0 ? layer : -1;
    for (int l = 0; l < static_cast<int>(controller_->layers.size()); ++l)
        if (StateIndex(l, stateName) >= 0) return l;
    return -1;
}

// The parameter multiplies the state's own speed. One that is not declared as a float reads as 0,
// and the state stands still.
float Animator::StateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    if (!s.speedParameter.empty()) v *= GetFloat(s.speedParameter);
    return v;
}

// The lower limit keeps divisions by the length valid for empty clips; a state without a clip
// counts as one second long.
float Animator::StateLength(const AnimatorState& s) const {
    return s.motion ? std::max(1e-4f, s.motion->length) : 1.0f;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const AnimatorState& s =
        controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    info.name = s.name;
    info.shortNameHash = s.nameHash;
    info.fullPathHash = StringToHash(controller_->layers[static_cast<size_t>(layer)].name + "." + s.name);
    info.length = StateLength(s);
    // Not wrapped for loops: 2.5 seconds into a one-second clip gives 2.5, so the whole part
    // counts finished rounds.
    info.normalizedTime = p.time / info.length;
    info.speed = StateSpeed(s);
    info.loop = s.motion ? s.motion->loop : false;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

// A next state of 0 or above is the only mark of a running blend, so ending one means resetting
// next.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<size_t>(layer)].next.state >= 0;
}

bool Animator::HasState(int layer, int stateHash) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
    for (const auto& s : controller_->layers[static_cast<size_t>(layer)].states)
        if (s.nameHash == stateHash) return true;
    return false;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(layer)].weight
                                                                  : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The waiting pose belongs to the old weight, so it is applied before the change. Layer 0 is
    // fixed at full weight and a call for it is ignored.
    PoseNow();
    if (layer > 0 && layer < static_cast<int>(layers_.size()))
        layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::ClipLength(const std::string& clipName) const {
    if (!controller_) return -1;
    for (const auto& c : controller_->animationClips())
        if (c->name == clipName) return c->length;
    return -1;
}

int Animator::AddEventListener(std::function<void(const AnimationEvent&)> listener) {
    // Ids only count upward, so removing a listener never frees its id for another.
    listeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void Animator::RemoveEventListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

void Animator::Enter(int layer, int state) {
    const AnimatorState& s =
        controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (s.behaviours.empty()) return;
    // The info describes the state at time 0, even when it is entered with an offset.
    const auto info = Info(layer, {state, 0});
    for (const auto& b : s.behaviours) b->OnStateEnter(*this, info, layer);
}

void Animator::Exit(int layer, int state) {
    // Callers may pass the current state unchecked: a layer that plays nothing has -1.
    if (state < 0) return;
    const AnimatorState& s =
        controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (s.behaviours.empty()) return;
    const auto info = Info(layer, {state, 0});
    for (const auto& b : s.behaviours) b->OnStateExit(*this, info, layer);
}

// Switches at once, dropping a running blend. A normalizedTime of NaN stands for no start time: a
// state already playing alone goes on undisturbed, another starts at 0.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    PoseNow();  // a waiting pose is the one of the states before the switch
    const int l = LayerOf(stateName, layer);
    if (l < 0) {
        Log::Warning("Animator.Play: no state '" + stateName + "' on " + name());
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(l)];
    const int s = StateIndex(l, stateName);
    const float len = StateLength(controller_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)]);
    // During a blend from walk to run, Play("walk") does not count as the same state: run and walk
    // are both exited and walk is entered afresh.
    const bool same = run.current.state == s && run.next.state < 0;
    if (run.next.state >= 0) Exit(l, run.next.state);
    run.next = {};
    if (same && std::isnan(normalizedTime)) return;
    if (!same) Exit(l, run.current.state);
    // Times are kept in seconds, so 0.5 of a two-second clip becomes 1.
    run.current = {s, std::isnan(normalizedTime) ? 0.0f : normalizedTime * len};
    if (!same) Enter(l, s);
}

void Animator::PlayInFixedTime(const std::string& stateName, int layer, float fixedTime) {
    const int l = LayerOf(stateName, layer);
    if (l < 0) {
        Log::Warning("Animator.Play: no state '" + stateName + "' on " + name());
        return;
    }
    const int s = StateIndex(l, stateName);
    const float len = StateLength(controller_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)]);
    // Play multiplies by the same length again, which restores the seconds. NaN survives the
    // division and keeps its meaning there.
    Play(stateName, l, fixedTime / len);
}

// Starts a blend within one layer. Both indices must be valid already, as the callers see to
// through LayerOf and StateIndex. Duration and offset are in seconds.
void Animator::StartTransition(int layer, int destination, float seconds, float offsetSeconds) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.next.state >= 0) {
        // A new blend during one: the state being blended in is taken as the one playing.
        Exit(layer, run.current.state);
        // The incoming state keeps its time but loses its partial weight: it now counts as fully
        // playing, and only two states are ever blended in a layer.
        run.current = run.next;
        run.next = {};
    }
    // With no duration, or nothing to fade from, the switch happens at once.
    if (seconds <= 0 || run.current.state < 0) {
        Exit(layer, run.current.state);
        run.current = {destination, offsetSeconds};
        Enter(layer, destination);
        return;
    }
    run.next = {destination, offsetSeconds};
    run.elapsed = 0;
    run.duration = seconds;
    // The new state is entered when the blend begins; the old one is exited only when Advance
    // completes it.
    Enter(layer, destination);
}

void Animator::CrossFade(const std::string& stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    PoseNow();
    const int l = LayerOf(stateName, layer);
    if (l < 0) {
        Log::Warning("Animator.CrossFade: no state '" + stateName + "' on " + name());
        return;
    }
    const LayerRun& run = layers_[static_cast<size_t>(l)];
    const auto& states = controller_->layers[static_cast<size_t>(l)].states;
    // The duration is a fraction of the current state's length and the offset a fraction of the
    // destination's. Fading over 0.25 from a two-second clip takes 0.5 seconds.
    const float fromLen =
        run.current.state >= 0 ? StateLength(states[static_cast<size_t>(run.current.state)]) : 1.0f;
    const int s = StateIndex(l, stateName);
    const float toLen = StateLength(states[static_cast<size_t>(s)]);
    StartTransition(l, s, normalizedTransitionDuration * fromLen, normalizedTimeOffset * toLen);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
    PoseNow();
    const int l = LayerOf(stateName, layer);
    if (l < 0) {
        Log::Warning("Animator.CrossFade: no state '" + stateName + "' on " + name());
        return;
    }
    StartTransition(l, StateIndex(l, stateName), fixedTransitionDuration, fixedTimeOffset);
}

// All conditions must hold, so an empty list passes; CheckTransitions handles that case itself.
// Each name is looked up among triggers, bools, floats and ints in that order, and an unknown one
// fails the transition.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const auto& c : t.conditions) {
        if (auto it = triggers_.find(c.parameter); it != triggers_.end()) {
            if (!it->second) return false;
            continue;
        }
        if (auto it = bools_.find(c.parameter); it != bools_.end()) {
            // For bools, any mode other than IfNot asks for true.
            const bool want = c.mode != AnimatorConditionMode::IfNot;
            if (it->second != want) return false;
            continue;
        }
        // Ints are compared as floats. A mode without a comparison, such as If, passes for any
        // number other than zero.
        float v = 0;
        if (auto it = floats_.find(c.parameter); it != floats_.end())
            v = it->second;
        else if (auto jt = ints_.find(c.parameter); jt != ints_.end())
            v = static_cast<float>(jt->second);
        else
            return false;
        switch (c.mode) {
            case AnimatorConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                if (v != c.threshold) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (v == c.threshold) return false;
                break;
            default:
                if (v == 0) return false;
                break;
        }
    }
    return true;
}

// Runs only for a transition that is taken, so a trigger whose other conditions fail stays set for
// a later frame.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const auto& c : t.conditions)
        if (auto it = triggers_.find(c.parameter); it != triggers_.end()) it->second = false;
}

void Animator::CheckTransitions(int layer) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.next.state >= 0 || run.current.state < 0) return;  // no interruptions mid-blend
    const auto& lay = controller_->layers[static_cast<size_t>(layer)];
    const AnimatorState& cur = lay.states[static_cast<size_t>(run.current.state)];
    const float len = StateLength(cur);
    const auto take = [&](const AnimatorStateTransition& t) {
        const int dest = StateIndex(layer, t.destination);
        // An unknown destination leaves the triggers unspent and lets the search go on to the next
        // transition.
        if (dest < 0) return false;
        // Triggers are cleared before StartTransition because that calls behaviours, and a trigger
        // set by one of them must survive.
        ConsumeTriggers(t);
        const float destLen = StateLength(lay.states[static_cast<size_t>(dest)]);
        StartTransition(layer, dest, t.hasFixedDuration ? t.duration : t.duration * len, t.offset * destLen);
        return true;
    };
    // These come before the state's own transitions and ignore exit times, so one without
    // conditions is skipped; it would hold in every state.
    for (const auto& t : lay.anyStateTransitions) {
        if (t.conditions.empty() || !ConditionsHold(t)) continue;
        if (!t.canTransitionToSelf && t.destination == cur.name) continue;
        if (take(t)) return;
    }
    // Counted across loops, so an exit time of 0.9 is met at 0.9 and stays met in every later
    // round.
    const float normalized = run.current.time / len;
    for (const auto& t : cur.transitions) {
        if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire at once, forever
        if (t.hasExitTime && normalized < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        if (take(t)) return;
    }
}

// Fires the events in the span after `from` up to and including `to`. As each step begins where
// the last ended, an event on the border fires once. Standing still or playing backwards fires
// none.
void Animator::FireEvents(int layer, const Playing& p, float from, float to) {
    const AnimatorState& s =
        controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    if (!s.motion || s.motion->events.empty() || to <= from) return;
    const AnimationClip& clip = *s.motion;
    const float len = StateLength(s);
    // The pointers lead into the clip's own list, so handlers must not add or remove events of
    // this clip while they run.
    std::vector<const AnimationEvent*> due;
    // Every event whose time is passed between `from` and `to`, loop by loop.
    const float loops0 = std::floor(from / len);
    // For a one-second loop going from 0.9 to 2.3, rounds 0 to 2 are tried and an event at 0.25
    // fires twice, at 1.25 and 2.25. A clip that does not loop has only round 0, so past its end
    // nothing fires.
    const float loops1 = clip.loop ? std::floor(to / len) : 0.0f;
    for (float k = loops0; k <= loops1; k += 1.0f) {
        for (const auto& e : clip.events) {
            const float at = e.time + k * len;
            // An event at the very start fires on the state's first step.
            if ((at > from || (at == 0 && from == 0)) && at <= to) due.push_back(&e);
        }
        if (!clip.loop) break;
    }
    if (due.empty()) return;
    std::vector<AnimationEventReceiver*> receivers;
    // Only components on the animator's own object receive events, not those of its children.
    for (const auto& c : gameObject()->components())
        if (!c->IsDestroyed())
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(r);
    // Working on a copy lets a listener add or remove listeners while called; the change counts
    // from the next batch.
    const auto listeners = listeners_;
    for (const AnimationEvent* e : due) {
        for (auto* r : receivers) r->OnAnimationEvent(*e);
        for (const auto& l : listeners) l.second(*e);
    }
}

// Gives each distinct curve path one slot, with bound_ and rest_ in step. The rest pose is
// whatever the transforms hold at this moment, so binding in the middle of a movement makes that
// the rest.
void Animator::Bind() {
    bound_.clear();
    rest_.clear();
    clipBindings_.clear();
    bound = true;
    if (!controller_) return;
    std::unordered_map<std::string, int> byPath;
    for (const auto& clip : controller_->animationClips()) {
        std::vector<int> idx;
        for (const auto& c : clip->curves) {
            auto it = byPath.find(c.path);
            if (it == byPath.end()) {
                Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
                // A path that is not found is remembered as -1, so it is searched for once and its
                // curves are skipped when sampling.
                int i = -1;
                if (t) {
                    i = static_cast<int>(bound_.size());
                    bound_.push_back(t);
                    rest_.push_back({t->localPosition(), t->localRotation(), t->localScale()});
                }
                it = byPath.emplace(c.path, i).first;
            }
            // One entry per curve, missing bones included, because SampleState pairs curves and
            // slots by index.
            idx.push_back(it->second);
        }
        clipBindings_[clip.get()] = std::move(idx);
    }
}

void Animator::Rebind() {
    PoseNow();  // the pose the bones were waiting for lands on the bones it was sampled for
    Bind();
}

// Writes a state's curves over `out`, which must hold one pose per slot. Properties without a
// curve keep what the caller put there, and the keyed bones are marked in `touched`.
void Animator::SampleState(int layer, const Playing& p, std::vector<Pose>& out, std::vector<char>* touched) {
    const AnimatorState& s =
        controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    if (!s.motion) return;
    const AnimationClip& clip = *s.motion;
    const float len = StateLength(s);
    float t = p.time;
    // A loop wraps, so 2.3 seconds of a one-second clip samples 0.3, and exactly 1 samples 0
    // again. Other clips are held at their last pose.
    if (clip.loop)
        t = std::fmod(std::max(0.0f, t), len);
    else
        t = std::clamp(t, 0.0f, len);
    auto it = clipBindings_.find(&clip);
    // A clip given to a state after binding has no entry here and moves nothing until Rebind.
    if (it == clipBindings_.end()) return;
    const auto& idx = it->second;
    for (size_t c = 0; c < clip.curves.size() && c < idx.size(); ++c) {
        const int b = idx[c];
        if (b < 0) continue;
        const TransformCurve& curve = clip.curves[c];
        Pose& pose = out[static_cast<size_t>(b)];
        switch (curve.property) {
            case CurveProperty::Position:
                pose.position = curve.SampleVector(t);
                break;
            case CurveProperty::Rotation:
                pose.rotation = curve.SampleRotation(t);
                break;
            case CurveProperty::Scale:
                pose.scale = curve.SampleVector(t);
                break;
        }
        if (touched) (*touched)[static_cast<size_t>(b)] = 1;
    }
}

namespace {
// A weight of 0 keeps dst and 1 takes src. With a mask only the marked bones change; null blends
// them all.
template <class P>
void BlendInto(std::vector<P>& dst, const std::vector<P>& src, float w, const std::vector<char>* only) {
    for (size_t i = 0; i < dst.size(); ++i) {
        if (only && !(*only)[i]) continue;
        dst[i].position = glm::mix(dst[i].position, src[i].position, w);
        dst[i].rotation = glm::slerp(dst[i].rotation, src[i].rotation, w);
        dst[i].scale = glm::mix(dst[i].scale, src[i].scale, w);
    }
}
}  // namespace

// Moves the states on by dt seconds. Times, events and transitions run even when posing is put
// off, so game logic does not depend on whether the object is drawn.
void Animator::Advance(float dt) {
    if (!controller_ || layers_.empty()) return;
    if (!bound) Bind();
    const float step = dt * speed;
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        LayerRun& run = layers_[static_cast<size_t>(l)];
        const auto& states = controller_->layers[static_cast<size_t>(l)].states;
        if (run.current.state >= 0) {
            const float before = run.current.time;
            run.current.time += step * StateSpeed(states[static_cast<size_t>(run.current.state)]);
            FireEvents(l, run.current, before, run.current.time);
        }
        if (run.next.state >= 0) {
            const float before = run.next.time;
            run.next.time += step * StateSpeed(states[static_cast<size_t>(run.next.state)]);
            FireEvents(l, run.next, before, run.next.time);
            // The absolute step lets a blend finish during backward playback as well; a speed of 0
            // freezes it.
            run.elapsed += std::abs(step);
            if (run.elapsed >= run.duration) {
                Exit(l, run.current.state);
                // The new state carries on at the time it reached while fading in.
                run.current = run.next;
                run.next = {};
            }
        }
        // Checked after the times have moved, so an exit time reached in this step counts at once.
        // A blend started here has elapsed 0 and shows from the next step.
        CheckTransitions(l);
        // Only the current state gets OnStateUpdate; one that is fading in waits until it takes
        // over.
        if (run.current.state >= 0) {
            const AnimatorState& s = states[static_cast<size_t>(run.current.state)];
            if (!s.behaviours.empty()) {
                const auto info = Info(l, run.current);
                for (const auto& b : s.behaviours) b->OnStateUpdate(*this, info, l);
            }
        }
    }
    if (bound_.empty()) return;
    if (cullingMode == AnimatorCullingMode::CullUpdateTransforms) {
        WaitForDrawing();
        return;
    }
    ApplyPose();
}

namespace {
// The animators of the running engine whose bones wait for a drawn frame.
struct WaitingPoses {
    std::vector<Ref<Animator>> animators;
    bool preparerAdded = false;
};
// Kept per running engine, so the list and the mark that its preparer was added stay together.
EngineStatic<WaitingPoses> g_waiting;
}  // namespace

// Marks the pose as due and puts the animator on the list once. Several updates between two drawn
// frames then cost a single pose, sampled from the latest times.
void Animator::WaitForDrawing() {
    poseWaiting_ = true;
    if (listed_) return;
    Ref<Animator> self(this);
    if (!self) {  // not in a scene: nothing would find it again, so it poses as it goes
        PoseNow();
        return;
    }
    listed_ = true;
    WaitingPoses& w = g_waiting.Get();
    w.animators.push_back(self);
    if (w.preparerAdded) return;
    w.preparerAdded = true;
    AddDrawPreparer([] {
        std::vector<Ref<Animator>> due;
        // The list is emptied before the loop, so an animator that asks to wait again meanwhile
        // goes onto the next list.
        due.swap(g_waiting->animators);
        for (const Ref<Animator>& a : due)
            if (Animator* animator = a.get()) {
                // Cleared so the next update can list the animator again, even if its pose was
                // already applied early and PoseNow has nothing left to do.
                animator->listed_ = false;
                animator->PoseNow();
            }
    });
}

// Applies a waiting pose and otherwise returns at once, so state changes can call it freely.
void Animator::PoseNow() {
    if (!poseWaiting_) return;
    poseWaiting_ = false;
    if (controller_ && !layers_.empty() && !bound_.empty()) ApplyPose();
}

void Animator::ApplyPose() {
    ++posesApplied_;
    // Pose: the first layer over the rest pose, the others blended over it by weight.
    pose_ = rest_;
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        LayerRun& run = layers_[static_cast<size_t>(l)];
        if (run.current.state < 0) continue;
        const float lw = l == 0 ? 1.0f : run.weight;
        if (lw <= 0) continue;
        // The base layer starts from the rest pose, so bones it does not key return to rest.
        // Higher layers start from the pose below and keep it where they have no keys.
        scratch_ = l == 0 ? rest_ : pose_;
        touched_.assign(bound_.size(), 0);
        SampleState(l, run.current, scratch_, &touched_);
        if (run.next.state >= 0) {
            // The incoming state gets the same starting pose as the outgoing one, so a bone keyed
            // by only one of them blends with that pose.
            next_ = l == 0 ? rest_ : pose_;
            SampleState(l, run.next, next_, &touched_);
            // After 0.1 of 0.4 seconds the incoming state counts for 0.25. The lower limit avoids
            // dividing by zero.
            BlendInto(scratch_, next_, std::clamp(run.elapsed / std::max(1e-6f, run.duration), 0.0f, 1.0f),
                      nullptr);
        }
        // The base replaces the pose whole; higher layers blend in by weight, and only on bones
        // their clips touched.
        if (l == 0)
            pose_ = scratch_;
        else
            BlendInto(pose_, scratch_, lw, &touched_);
    }
    for (size_t i = 0; i < bound_.size(); ++i) {
        Transform* t = bound_[i];
        // A bone destroyed since binding keeps its slot, so the other indices stay right.
        if (t->IsDestroyed()) continue;
        // All three parts are written for every bound bone, keyed or not, so values set on these
        // transforms from elsewhere are replaced at the next pose.
        t->set_localPosition(pose_[i].position);
        t->set_localRotation(pose_[i].rotation);
        t->set_localScale(pose_[i].scale);
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

}  // namespace engine
