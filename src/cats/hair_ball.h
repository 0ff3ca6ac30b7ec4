#pragma once
// Hair balls: idle cats shed them. One pops out next to a cat, rolls and lies on the island for
// 60 s; a tap collects it for the reward box "hairball" and counts for the daily hair-ball quest.
// The island holds at most as many as it has resident cats (never more than 20). Time away turns
// into hair balls too: one per ten minutes, up to the free room.
//
// A hair ball is collected once: two taps in one frame reach it twice before its destruction takes
// effect at the end of the frame, so it marks itself collected before it grants anything.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "world/input_behaviour.h"

class Cat;
class HairBallManager;

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

class HairBall : public InputBehaviour {
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::ParticleSystem> hairParticle;
    engine::Material* meshRendererMat = nullptr;
    engine::Material* particleMat = nullptr;
    engine::Ref<HairBallManager> hairballManager;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The tap: refused over the UI and while the decoration editor holds touches.
    void OnClick();
    // Takes the cat's body colour: its skin's body texture when it has one, else the colour its
    // skin is painted with.
    void SetTexture(Cat* cat);
    bool IsCollected() const { return collected_; }

private:
    bool collected_ = false;
};

class HairBallManager : public Singleton<HairBallManager> {
public:
    static constexpr int MAX_HAIRBALL_COUNT = 20;
    static constexpr int DESTROY_TIME = 60;
    inline static const std::string RewardKey = "hairball";

    std::vector<engine::Ref<engine::GameObject>> currentHairBalls;
    std::function<void()> onHairBallClick;

    // 30 s (5 s in a development build) before the first one.
    static float FirstWaitDelay();
    static float HairBallCreateDelay() { return 10.0f; }
    // min(resident cats, MAX_HAIRBALL_COUNT).
    int maxHairBallCount() const;

    void Start() override;
    // `count` hair balls at random island points, coloured after a random live cat; nothing for 0
    // or less. Without a live cat they keep their own colour.
    void MakeHairBall(int count);
    // The batch of an absence of `offlineTime` minutes: one per HairBallCreateDelay, up to the room.
    void MakeOfflineHairBall(float offlineTime);
    // How many the batch of `offlineTime` minutes makes.
    int OfflineHairBallCount(float offlineTime) const;
    void Remove(engine::GameObject* hairBall);
    // Every hair ball goes (the island transfer).
    void DestroyAll();
    // The live cats that may shed one now.
    std::vector<Cat*> Candidates() const;

    // The hair ball and its reward, through the quest goal, the offline income and the island
    // transfer (installed by game/).
    static void RegisterTemplates();

private:
    engine::Routine SpawnLoop();
    engine::GameObject* Make(glm::vec3 position, Cat* colourOf, float lifetime);
    void ShedFrom(Cat* cat, float lifetime);
};
