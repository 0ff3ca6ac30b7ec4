#pragma once
// The facts and actions of other features the HUD shows and calls: the income line, the red dots,
// the status buttons (gold buff, marina, season event, workshop), the shop and marina badges and the
// offline reward button. The game installs the owners' answers (game/hud_sources_installation.cpp);
// the null object answers nothing, so a button whose feature is missing stays hidden and a dot
// stays off.
#include <optional>

#include "foundation/port.h"

struct HudSources {
    virtual ~HudSources() = default;
    // Gold all facilities earn in the seconds, bonuses included.
    virtual double GoldEarning(int seconds) = 0;
    // The resident cats' total gold bonus as a fraction (0.25 is 25 %).
    virtual double TotalCatGoldBonus() = 0;
    virtual bool CanMakeResidentCat() = 0;
    virtual bool IsInviteItemCollected() = 0;
    virtual bool CanTransferIsland() = 0;
    virtual bool SeasonEventShowNoti() = 0;
    // A season event runs (its button shows).
    virtual bool IsSeasonEventOpen() = 0;
    virtual bool ResourceSearchIdleOrFinished() = 0;
    // Whether the gold buff runs; none while its state is not known (neither its offer nor its coin
    // shows then).
    virtual std::optional<bool> GoldBuff() = 0;
    virtual bool IsMarinaIdle() = 0;
    virtual bool IsMarinaVisitReady() = 0;
    virtual bool IsMarinaAdAvailable() = 0;
    // The shop and marina buttons refresh their own badges.
    virtual void UpdateShopButton() = 0;
    virtual void UpdateMarinaButton() = 0;
    // The atelier's level; none while the island has no atelier.
    virtual std::optional<int> AtelierLevel() = 0;
    // The offline reward button.
    virtual void TryGetAdditionalOfflineGold() = 0;
};

struct NullHudSources final : HudSources {
    double GoldEarning(int) override { return 0; }
    double TotalCatGoldBonus() override { return 0; }
    bool CanMakeResidentCat() override { return false; }
    bool IsInviteItemCollected() override { return false; }
    bool CanTransferIsland() override { return false; }
    bool SeasonEventShowNoti() override { return false; }
    bool IsSeasonEventOpen() override { return false; }
    bool ResourceSearchIdleOrFinished() override { return false; }
    std::optional<bool> GoldBuff() override { return std::nullopt; }
    bool IsMarinaIdle() override { return false; }
    bool IsMarinaVisitReady() override { return false; }
    bool IsMarinaAdAvailable() override { return false; }
    void UpdateShopButton() override {}
    void UpdateMarinaButton() override {}
    std::optional<int> AtelierLevel() override { return std::nullopt; }
    void TryGetAdditionalOfflineGold() override {}
};

using HudSourcesPort = Port<HudSources, NullHudSources>;
