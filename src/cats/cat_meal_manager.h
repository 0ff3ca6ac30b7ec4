#pragma once
// Cat meals: every island has a meal place beside its cat house. Once the cat house is built and
// the whole tutorial is done, a tap on it while the meal is due gives the cats a meal: the player
// gets 300 s of the island's earning (with the temporary gold buff), the nearest idle cats gather
// on the meal seats to eat, a gold label flies up, and a new cool-down of 240 minutes starts on
// the server clock. While it cools down the bowl shows the filled meal and a tap shows a bar with
// the time left. The cool-down is the save's "cat_meal" (no entry: due at once).
//
// `CatMealPlace` holds the parts of one island's meal place (bowl, sign, bar, effect, seats);
// `CatMealManager` (the main scene's manager) binds to the current island's place at `Init` and
// keeps one progress routine at a time.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"
#include "world/input_behaviour.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

// The meal gathering: the nearest idle cats walk to the free seats and eat there until their eating
// animation ends. Answered by the island's group-event seats once they are in the game; until
// then nobody comes to eat (the meal itself is given all the same).
struct CatMealGathering {
    virtual ~CatMealGathering() = default;
    virtual void CallCatMealEvent(const std::vector<engine::Transform*>& seats) = 0;
};
struct NullCatMealGathering final : CatMealGathering {
    void CallCatMealEvent(const std::vector<engine::Transform*>&) override {}
};
using CatMealGatheringPort = Port<CatMealGathering, NullCatMealGathering>;

// One island's meal place: its parts, found by the manager of the island the player is on.
class CatMealPlace : public engine::Component {
public:
    std::string islandKey;
    engine::Ref<engine::ParticleSystem> giveCatMealEffect;
    engine::Ref<engine::GameObject> mealObject;
    engine::Ref<engine::GameObject> giveMealUI;
    engine::Ref<engine::GameObject> remainTimeBar;
    engine::Ref<engine::Image> remainTimeProgress;
    engine::Ref<engine::Text> remainTimeText;
    std::vector<engine::Ref<engine::Transform>> catMealSeats;

    // Builds the meal place of island `islandKey` under the island's root at `localPosition`: a
    // bowl with its tap target, the filled meal, the sign, the bar, the effect and five seats.
    static CatMealPlace* Build(engine::Transform* island, const std::string& islandKey,
                               glm::vec3 localPosition);
};

// The meal place's tap target: ahead of cats and facilities (priority 0), on the layer "Focus".
class CatMealCollider : public InputBehaviour {
public:
    void Start() override;
    // The tap: nothing while the cat house is locked (or absent), before the tutorial ends, during a
    // camera event or while the decoration editor holds touches; offline the connection alert; due:
    // the meal; otherwise the bar for 3 s.
    void OnClick();
};

class CatMealManager : public Singleton<CatMealManager> {
public:
    inline static const std::string CooldownKey = "cat_meal";
    static constexpr int MealEarningSeconds = 300;

    engine::Ref<engine::ParticleSystem> giveCatMealEffect;
    engine::Ref<engine::GameObject> mealObject;
    engine::Ref<engine::GameObject> giveMealUI;
    engine::Ref<engine::GameObject> remainTimeBar;
    engine::Ref<engine::CanvasGroup> remainTimeBarCanvasGroup;
    engine::Ref<engine::Image> remainTimeProgress;
    engine::Ref<engine::Text> remainTimeText;
    float mealFxDelay = 1;
    engine::Tween fadeOutTween;
    std::vector<engine::Ref<engine::Transform>> catMealSeats;

    // The cool-down "cat_meal" has run out (no entry counts as run out).
    static bool IsTimeOver();
    // Minutes of the cool-down: 240, 0.3 in a development build.
    static double MealCooldownTime();
    // The cool-down's finish minus the server clock's now; negative once due.
    static engine::TimeSpan RemainTime();
    // The cat house is built (an island without one counts as locked).
    static bool IsCatHouseUnlocked();
    // The progress bar's text: hours, minutes and seconds of the time left, "{0:00}:{1:00}:{2:00}".
    static std::string RemainTimeText(engine::TimeSpan left);

    void Start() override;
    // Binds the current island's meal place and, when the island has a cat house, shows its state.
    void Init();
    void CheckMeal();
    void ShowUI();
    void HideUI();
    // The meal is due at once (the quest's start action "ResetCatMeal").
    void ResetRemainTime();
    // Asks the server clock, then pays 300 s of earning once per cool-down.
    void GiveMeal();
    void FadeProgressBar(float alpha, float preDelay, float duration);
    void SetProgressBarFadeOut(float alpha, float preDelay, float duration);
    // The bar for 3 s (a tap while the meal cools down).
    void FlashProgressBar();
    // The seats of the meal gathering on the current island.
    std::vector<engine::Transform*> MealSeats() const;
    // Progress routines running now (one at most).
    int RunningProgressRoutines() const { return runningProgress_; }
    bool IsBound() const { return static_cast<bool>(place_); }
    bool IsBoundTo(const CatMealPlace* place) const { return place && place == place_.get(); }

private:
    void Bind(CatMealPlace* place);
    void SetCatMealCooldown();
    void StartProgress();
    engine::Routine MealPresentation(double amount);
    engine::Routine ProgressRoutine();
    void UpdateProgress();

    engine::Ref<CatMealPlace> place_;
    engine::RoutineHandle progress_;
    engine::RoutineHandle presentation_;
    int runningProgress_ = 0;
};
