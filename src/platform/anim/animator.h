#pragma once
// Animation controllers and the Animator component.
//
// A controller has parameters (float, int, bool, trigger) and layers; a layer has states by name,
// each playing a clip at a speed, with transitions that fire when all their conditions hold (and,
// with exit time, once the state's normalised time reaches it), cross-fading over a duration in
// seconds (or in the source state's length). Any-state transitions are checked first. A trigger
// stays set until a transition uses it. State behaviours hear when their state is entered, updated
// and left; clip events go to the animator's listeners and to components of the animated object
// that receive animation events.
//
// Play and CrossFade take effect at once: the state information answers the new state straight
// away. Layers above the first blend over it by their weight, only on the transforms their clips
// move. The animator updates after the game's components (execution order 1000), so poses are set
// before the camera and the world UI follow them in LateUpdate.
//
// An animator whose bones are only seen (culling mode CullUpdateTransforms) advances its clocks,
// transitions, behaviours and events every frame but poses its bones only when a frame is drawn
// (the world renderer prepares the drawing first) or when someone asks for the pose (PoseNow). The
// pose is the same either way: it depends only on the states, their times and the weights.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"

namespace engine {

class Animator;
class Transform;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0;  // whole loops plus the fraction of the current one
    float length = 0;          // seconds of one loop of the clip
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& stateName) const { return stateName == name; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    bool hasFixedDuration = true;
    float duration = 0.25f;            // seconds, or a fraction of the source state's length
    float offset = 0;                  // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::shared_ptr<AnimationClip> motion;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying the speed, when set
    std::vector<AnimatorStateTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

    AnimatorStateTransition& AddTransition(std::string destination) {
        transitions.push_back({});
        transitions.back().destination = std::move(destination);
        return transitions.back();
    }
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;
    std::vector<AnimatorState> states;
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorStateTransition> anyStateTransitions;
};

class AnimatorController {
public:
    AnimatorController() { layers.front().name = "Base Layer"; }
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorControllerLayer> layers = std::vector<AnimatorControllerLayer>(1);

    void AddParameter(const std::string& parameterName, AnimatorParameterType type);
    AnimatorState& AddState(const std::string& stateName, std::shared_ptr<AnimationClip> clip, int layer = 0);
    AnimatorState* FindState(const std::string& stateName, int layer = 0);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination, int layer = 0);
    int AddLayer(const std::string& layerName, float weight = 1.0f);
    // Every distinct clip the states play.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
};

// A component that hears the clip events of the animator on its object.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

enum class AnimatorCullingMode {
    AlwaysAnimate,         // the bones posed every frame
    CullUpdateTransforms,  // the bones posed for drawn frames and on request only
};

class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    std::shared_ptr<AnimatorController> runtimeAnimatorController() const { return controller_; }
    void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);
    float speed = 1.0f;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    static int StringToHash(const std::string& name);

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Switches a layer to a state at once (layer -1: the first layer that has it). A normalised time
    // of NaN keeps the state's time when it is already playing, else starts it from 0.
    void Play(const std::string& stateName, int layer = -1,
              float normalizedTime = std::numeric_limits<float>::quiet_NaN());
    void PlayInFixedTime(const std::string& stateName, int layer = -1, float fixedTime = 0);
    // Blends to a state over a fraction of the current state's length, or over seconds.
    void CrossFade(const std::string& stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(const std::string& stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // The length in seconds of a clip of the controller by name (-1 when it has none).
    float ClipLength(const std::string& clipName) const;

    // Listeners of clip events; the id removes it again.
    int AddEventListener(std::function<void(const AnimationEvent&)> listener);
    void RemoveEventListener(int id);

    // Advances by dt seconds (times speed) and poses the transforms. Update calls it with the
    // frame's scaled time; tests and tools may call it directly.
    void Advance(float dt);
    // Finds the animated transforms again (after the hierarchy changed).
    void Rebind();
    // Poses the bones now if the last advance left them for a drawn frame (code that reads a bone's
    // place calls it first; switching states, weights, controller or bones does it on its own).
    void PoseNow();
    bool poseWaiting() const { return poseWaiting_; }
    // How many times this animator has posed its bones.
    uint64_t posesApplied() const { return posesApplied_; }

    int ExecutionOrder() const override { return 1000; }
    void Update() override;

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    struct Playing {
        int state = -1;
        float time = 0;  // seconds into the state, at speed 1
    };
    struct LayerRun {
        Playing current, next;
        float elapsed = 0, duration = 0;  // of the transition to `next`
        float weight = 1;
    };

    void Bind();
    int StateIndex(int layer, const std::string& name) const;
    int LayerOf(const std::string& stateName, int layer) const;
    float StateSpeed(const AnimatorState& s) const;
    float StateLength(const AnimatorState& s) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    void StartTransition(int layer, int destination, float seconds, float offsetSeconds);
    void Enter(int layer, int state);
    void Exit(int layer, int state);
    void FireEvents(int layer, const Playing& p, float from, float to);
    void SampleState(int layer, const Playing& p, std::vector<Pose>& out, std::vector<char>* touched);
    void CheckTransitions(int layer);
    void ApplyPose();
    void WaitForDrawing();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<LayerRun> layers_;
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, int> ints_;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_map<std::string, bool> triggers_;
    std::vector<Transform*> bound_;
    std::vector<Pose> rest_, pose_, scratch_, next_;
    std::vector<char> touched_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
    bool bound = false;
    std::vector<std::pair<int, std::function<void(const AnimationEvent&)>>> listeners_;
    int nextListener_ = 0;
    bool poseWaiting_ = false;  // the bones show an older pose than the states'
    bool listed_ = false;       // in the running engine's list of poses waiting for a drawn frame
    uint64_t posesApplied_ = 0;
};

}  // namespace engine
