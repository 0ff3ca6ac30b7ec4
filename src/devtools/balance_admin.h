#pragma once
// The balance panel of development builds: the player's total playing time and the gold the island
// would earn in the next three hours, refreshed once a second, and controls that let time pass as
// designers check the economy's pace: hours with the offline-income rules, a simulated day of five
// steps (morning, noon, afternoon, evening, night), and an automatic play that collects simulated
// income and spends it all on the cheapest facility upgrades, logging the income growth of each
// pass. A build for players has no panel (the game makes none; this code is not compiled in).
//
// Every change goes through the player state (playing time, gold, gems, facility levels, the marina's
// ad count); the panel saves nothing itself. A save whose playing time or gold the panel changed is
// the developer's and stays off the cloud (player/developer_changes.h).
//
// Its texts are the designers' own fixed developer texts (Korean, as the studio wrote them), not
// string keys; the control labels are developer English.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <array>
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/core/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class Facility;

class BalanceAdmin : public engine::Component {
public:
    // The seconds the income estimate looks ahead.
    static constexpr int EstimateSeconds = 10800;
    // The hours each step of the simulated day lets pass, and the clock label shown while a step is
    // the current one.
    static constexpr std::array<int, 5> DayStepHours = {3, 4, 4, 3, 10};
    static const std::array<std::string, 5>& DayStepLabels();
    // The gems the night step brings.
    static constexpr int NightGems = 100;

    engine::Ref<engine::Text> estimateIncomeGoldsText;
    engine::Ref<engine::Text> playingTimeText;
    engine::Ref<engine::Text> moveHourText;
    float time = 0;
    int ElapseTimeSquential_index = 0;
    double lastIncome = 1.0;

    // The panel on `parent` (a canvas over the HUD), inactive until Init.
    static BalanceAdmin* CreatePanel(engine::GameObject* parent);

    // The last step of the main scene's start-up: the panel shows exactly in a development run and
    // then fills its three labels.
    void Init();
    void UpdatePlayingTime();
    void UpdateEstimateIncome();
    void UpdateElapseTimeSequential();
    void Update() override;

    // "{0}일 {1}:{2}:{3}": whole days, hours, minutes and seconds, without leading zeros.
    static std::string PlayingTimeText(engine::TimeSpan span);

    // The current step of the simulated day, then the next step's label.
    void ElapseTimeSquencial();
    // `hour` hours pass with the offline-income rules: all of them count as playing time, at most two
    // earn (1.5 x 3600 s of un-buffed earning each, truncated). The gold granted; nothing for a
    // negative number of hours (logged).
    double ElapseTimeWithOffLineBonus(int hour);
    void ElapseTimeWithOffLineBonus_ui(int hour) { ElapseTimeWithOffLineBonus(hour); }
    void ElapseTime(int hour) { ElapseTimeWithOffLineBonus(hour); }
    // `day` x 5 passes of AutoPlay with 5 hours.
    void AutoPlayDay(int day);
    // One pass: the income of `hour` hours, its growth logged, then the cheapest upgrades while the
    // gold is strictly above their cost.
    void AutoPlay(int hour);
    // The cheapest next upgrade of the cat-usable facilities below the island's top level (equal
    // costs keep the list's order); no facility and cost 0 when there is none.
    static std::pair<Facility*, double> GetLowestFacility();
    // The seconds of un-buffed earning `hour` hours bring with the offline-income rules.
    static int EarningSecondsOf(int hour);

    // How many facility upgrades the auto-play made (a figure for the log and the benchmark).
    int upgradesMade = 0;
};
#endif
