#pragma once
// The fishing effect of one decoration: the fish jumps from the bucket when the decoration's
// animation says so, and the water splashes when the catch succeeds.
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/particle_system.h"

class EffectFishingBucket : public engine::Component {
public:
    engine::Ref<engine::Animator> fish;
    engine::Ref<engine::ParticleSystem> waterFx;

    // In the main scene the decoration's animation event plays the fish.
    void Start() override;
    void Play();
    void PlayWaterFx();
};

class EffectFish : public engine::Component {
public:
    engine::Ref<EffectFishingBucket> effect;
    // Called by the fish's animation.
    void OnFishSuccess();
};
