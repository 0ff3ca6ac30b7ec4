#pragma once
// The gold buff: for a few minutes every facility earns twice the gold. The player starts it from
// the main screen's gold-buff button with a rewarded ad or an ad ticket. Its end is kept in the save
// (and written at once, so a crash never loses a watched ad) and measured against the server clock.
#include <functional>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "platform/core/object.h"

namespace engine {
class Image;
}

// What the main screen shows of the buff (the HUD installs it through the game).
struct GoldBuffScreen {
    virtual ~GoldBuffScreen() = default;
    // The buff's icon or the button, by IsGoldBuff.
    virtual void UpdateGoldBuffUI() = 0;
    // The start effect on the buff's icon.
    virtual void PlayGoldBuffFX() = 0;
};
struct NullGoldBuffScreen final : GoldBuffScreen {
    void UpdateGoldBuffUI() override {}
    void PlayGoldBuffFX() override {}
};
using GoldBuffScreenPort = Port<GoldBuffScreen, NullGoldBuffScreen>;

class GoldBuffManager : public Singleton<GoldBuffManager> {
public:
    static constexpr float DefaultGoldBuff = 1.0f;
    static constexpr float MaxGoldBuff = 2.0f;

    // The gauge: its fill shows the elapsed part of the buff.
    engine::Ref<engine::Image> goldBuffFillImage;
    // What facilities multiply their earning by.
    float goldBuffBonus = DefaultGoldBuff;
    engine::DateTime goldBuffEndDate = engine::DateTime::MinValue();
    float timer = 0;

    // Minutes of one buff: half a minute in development builds, five otherwise.
    static float GoldBuffMinites();
    static float GoldBuffSeconds() { return GoldBuffMinites() * 60.0f; }
    // The end minus now (the server clock when synchronised, else the device's UTC clock).
    engine::TimeSpan LeftBuffTime() const;
    bool IsGoldBuff() const;

    // Reads the end from the save.
    void Init();
    void SetGoldBuff();
    // The main screen's gold-buff button: straight to the ad without tickets, else the choice window.
    void GoldBuffButtonClick();
    // The choice window's confirm: offline says so; a ticket if held; else the ad.
    void OnGoldBuffButtonClick();
    void StartGoldBuffByTicket();
    void StartGoldBuffByAd(std::function<void()> onWatchAdWithTicket = nullptr);
    void StartGoldBuff();
    void OnStartGoldBuff();
    void UpdateGoldBuffIcon();

    void Update() override;

    // The multiplier facilities read (1 without a manager).
    static float CurrentBonus();
};
