#pragma once
// The cat's animation vocabulary beside CatAnimState: the stance a state's name carries, the small
// record the animator keeps of a state, and the relay of the fishing clip's event.
#include <functional>
#include <string>
#include <utility>

#include "foundation/enums.h"
#include "foundation/game_enums.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"

enum class Stance : int { lie = 0, sit = 1, stand = 2 };

template <>
struct EnumInfo<Stance> {
    static constexpr std::pair<Stance, const char*> values[] = {
        {Stance::lie, "lie"}, {Stance::sit, "sit"}, {Stance::stand, "stand"}};
};

// The stance of a state name: "stand" is looked for first, then "sit"; any other name lies.
Stance StanceOfName(const std::string& name);

// A state by name, with its stance and the animation system's hash of the name. The empty record
// (never built from a name) has an empty name, stance lie and hash 0.
struct AnimationState {
    std::string name;
    Stance stance = Stance::lie;
    int hash = 0;

    AnimationState() = default;
    explicit AnimationState(std::string stateName);

    bool IsStanceEqual(const AnimationState& other) const { return stance == other.stance; }
    // "{name: hash}".
    std::string ToString() const;
};

// The name of the state that plays a value (its enumeration name).
std::string CatAnimStateName(CatAnimState state);
// "start" replaced by another phase word ("loop", "end") in a three-phase state name.
std::string PhaseName(const std::string& startName, const std::string& phase);

// Sits on an animated object whose clip raises the event "FishDrop" (the fishing rod's catch); the
// fishing bucket beside a facility sets `onPlay` to start its fish.
class AnimationEvent : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::function<void()> onPlay;

    void FishDrop() {
        if (onPlay) onPlay();
    }
    void OnAnimationEvent(const engine::AnimationEvent& e) override {
        if (e.functionName == "FishDrop") FishDrop();
    }
};
