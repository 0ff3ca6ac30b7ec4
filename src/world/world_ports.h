#pragma once
// The services the world (the start-up, the island set-up, the camera and its sequences) and the
// feature folders above it call in folders above the world: the island's facilities, the cat roster,
// the tutorial and the quests. Each is a port (foundation/port.h): declared here, implemented by its
// owner, installed only by game/ (InstallGame). The null objects stand for a feature that is not in
// the game: nothing happens, nothing is found, nothing is completed.
#include <string>

#include "foundation/port.h"

namespace engine {
class Transform;
}

// The island's facilities and boats (facilities/).
struct IslandFacilities {
    virtual ~IslandFacilities() = default;
    // Binds the scene's facilities to the save.
    virtual void Init() = 0;
    // The sign over the next facility that can be built.
    virtual void ShowNextUnlockable() = 0;
    virtual void HideNextUnlockable() = 0;
    virtual void FadeUnlockSign(float alpha, float seconds) = 0;
    virtual bool Unlock(const std::string& key, bool showEffect, bool admin) = 0;
    // Gold all facilities earn in the seconds, bonuses included.
    virtual double GoldEarning(int seconds) = 0;
    virtual void InitCatHouseWorldUI() = 0;
    virtual engine::Transform* Marina() = 0;
    virtual engine::Transform* Atelier() = 0;
    // The atelier's figures back to "Idle" and its working effect stopped.
    virtual void StopAtelierWork() = 0;
    // The last boat that set out; nothing when none is at sea.
    virtual engine::Transform* LastBoat() = 0;
};

struct NullIslandFacilities final : IslandFacilities {
    void Init() override {}
    void ShowNextUnlockable() override {}
    void HideNextUnlockable() override {}
    void FadeUnlockSign(float, float) override {}
    bool Unlock(const std::string&, bool, bool) override { return false; }
    double GoldEarning(int) override { return 0; }
    void InitCatHouseWorldUI() override {}
    engine::Transform* Marina() override { return nullptr; }
    engine::Transform* Atelier() override { return nullptr; }
    void StopAtelierWork() override {}
    engine::Transform* LastBoat() override { return nullptr; }
};

using IslandFacilitiesPort = Port<IslandFacilities, NullIslandFacilities>;

// The island's cats (cats/): made at start-up, followed by the camera, counted by the tools.
struct CatRoster {
    virtual ~CatRoster() = default;
    virtual void Init() = 0;
    // The cat meals start with the cat house.
    virtual void InitCatMeals() = 0;
    virtual void SpawnTutorialCat() = 0;
    virtual void DestroyHairBalls() = 0;
    virtual int CatCount() = 0;
    virtual engine::Transform* CatAt(int index) = 0;
    // Some cat of the scene: the fallback target of a glide.
    virtual engine::Transform* AnyCat() = 0;
    // The bone a followed cat is tracked by; nothing when the cat is followed by its root.
    virtual engine::Transform* SpineBone(engine::Transform* cat) = 0;
};

struct NullCatRoster final : CatRoster {
    void Init() override {}
    void InitCatMeals() override {}
    void SpawnTutorialCat() override {}
    void DestroyHairBalls() override {}
    int CatCount() override { return 0; }
    engine::Transform* CatAt(int) override { return nullptr; }
    engine::Transform* AnyCat() override { return nullptr; }
    engine::Transform* SpineBone(engine::Transform*) override { return nullptr; }
};

using CatRosterPort = Port<CatRoster, NullCatRoster>;

// The tutorial (tutorial/).
struct TutorialGuide {
    virtual ~TutorialGuide() = default;
    // Whether the tutorial is in the game: without it a fresh start shows the sign over the first
    // facility to build, and building the marina leaves the sign up.
    virtual bool InGame() = 0;
    virtual void Init() = 0;
    virtual void Start(int progress) = 0;
    // The running mini tutorial's number (MiniTutorial), -1 for none.
    virtual int RunningMiniTutorial() = 0;
    // The highlighter stopped everywhere.
    virtual void HighlighterStopAll() = 0;
    // The invite ceremony of the first invitation has played its camera sequence.
    virtual void SetFirstTimeInviteEvent() = 0;
    // The player has pressed the invite button while the tutorial's invite step is open (the step
    // goes on at once; the ceremony's own flag comes later). Nothing without a tutorial.
    virtual void SetFirstTimeInvite() {}
};

struct NullTutorialGuide final : TutorialGuide {
    bool InGame() override { return false; }
    void Init() override {}
    void Start(int) override {}
    int RunningMiniTutorial() override { return -1; }
    void HighlighterStopAll() override {}
    void SetFirstTimeInviteEvent() override {}
};

using TutorialGuidePort = Port<TutorialGuide, NullTutorialGuide>;

// The quests (quests/).
struct QuestBoard {
    virtual ~QuestBoard() = default;
    virtual void Init() = 0;
    virtual bool IsQuestCompleted(const std::string& questId) = 0;
};

struct NullQuestBoard final : QuestBoard {
    void Init() override {}
    bool IsQuestCompleted(const std::string&) override { return false; }
};

using QuestBoardPort = Port<QuestBoard, NullQuestBoard>;
