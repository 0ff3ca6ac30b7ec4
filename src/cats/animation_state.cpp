/*
 * Derives a cat state's stance and hash from its name, and the names of a state's other phases
 * from its start phase.
 */
#include "cats/animation_state.h"

Stance StanceOfName(const std::string& name) {
    if (name.find("stand") != std::string::npos) return Stance::stand;
    if (name.find("sit") != std::string::npos) return Stance::sit;
    return Stance::lie;
}

// The members are initialised in declaration order, so `name` is already filled when the stance
// and hash are computed from it.
AnimationState::AnimationState(std::string stateName)
    : name(std::move(stateName)), stance(StanceOfName(name)), hash(engine::Animator::StringToHash(name)) {}

std::string AnimationState::ToString() const {
    return "{" + name + ": " + std::to_string(hash) + "}";
}

std::string CatAnimStateName(CatAnimState state) {
    return Enums::Name(state);
}

std::string PhaseName(const std::string& startName, const std::string& phase) {
    std::string out = startName;
    // Only the first "start" changes: "sit_start" with "loop" gives "sit_loop". A name without it
    // comes back as it was.
    const size_t at = out.find("start");
    if (at != std::string::npos) out.replace(at, 5, phase);
    return out;
}
