#pragma once
// The implementations game/ installs in the ports of the layers below (InstallGame). Each looks its
// manager up when it is called, so a reloaded scene is found afresh. Tests that want the real one
// over a recorder install it themselves.
#include <string>

#include "world/world_ports.h"

// The island's facilities: the scene's FacilityManager, its sign and its boats.
class GameIslandFacilities final : public IslandFacilities {
public:
    void Init() override;
    void ShowNextUnlockable() override;
    void HideNextUnlockable() override;
    void FadeUnlockSign(float alpha, float seconds) override;
    bool Unlock(const std::string& key, bool showEffect, bool admin) override;
    double GoldEarning(int seconds) override;
    void InitCatHouseWorldUI() override;
    engine::Transform* Marina() override;
    engine::Transform* Atelier() override;
    void StopAtelierWork() override;
    engine::Transform* LastBoat() override;
};

// The cat roster: the scene's CatManager and HairBallManager (the island transfer takes the hair
// balls away). The meals are not in the game yet: that call does nothing. The camera tracks a
// followed cat by its spine bone.
class GameCatRoster final : public CatRoster {
public:
    void Init() override;
    void InitCatMeals() override {}
    void SpawnTutorialCat() override;
    void DestroyHairBalls() override;
    int CatCount() override;
    engine::Transform* CatAt(int index) override;
    engine::Transform* AnyCat() override { return CatAt(0); }
    engine::Transform* SpineBone(engine::Transform* cat) override;
};
