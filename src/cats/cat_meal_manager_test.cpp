#include "cats/cat_meal_manager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/saved_facility_test_support.h"
#include "foundation/quest_events.h"

#include "cats/cat_test_support.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/net/time_request.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "player/network_manager.h"
#include "player/player_ports_test_support.h"
#include "player/save_data.h"
#include "records/facility_data.h"
#include "player/wallet.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Stands in for the cats: it keeps the seat list of each call, so a test can check how often they
// were called and to how many seats.
struct SeatRecorder final : CatMealGathering {
    std::vector<std::vector<engine::Transform*>> calls;
    void CallCatMealEvent(const std::vector<engine::Transform*>& seats) override { calls.push_back(seats); }
};

class CatMealTest : public CatTestBase {
protected:
    CatMealTest() {
        engine::Screen::SetResolution(1080, 1920);
        PopupManager::Build();
        now = DateTime::FromParts(2026, 12, 28, 12, 0, 0, 0, engine::DateTimeKind::Utc);
        NetworkManager* network = NetworkManager::Instance();
        network->timeUri = engine::kDeviceClockTimeSource;
        network->timeUriValid = true;
        // The clock reads the fixture's `now` through `this`, so a later change of `now` is seen
        // at once without a new install.
        InstallServerClock([this] { return now; });
        engine::DeviceClock::SetUtcNow(now);
        // The tests use 2047 as the finished tutorial. Without it OnClick returns early and
        // CheckMeal hides both the sign and the meal.
        PlayData::Data()->tutorialProgress = 2047;
        engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
        island = engine::GameObject::Create("velmora01");
        place = CatMealPlace::Build(island->transform(), "velmora01", {1, 0, 2});
        gathering = std::make_shared<SeatRecorder>();
        CatMealGatheringPort::Install(gathering);
    }
    ~CatMealTest() override {
        // Both ports outlive the fixture. The clock must be reset because its lambda holds a
        // pointer to this object.
        CatMealGatheringPort::Reset();
        ServerClockPort::Reset();
    }

    // A building of the island with its saved record, bound by the facility manager.
    static Facility* Build(const std::string& key, int level) { return BuildSavedFacility(key, level); }
    CatMealManager* Meals() {
        if (!meals) meals = engine::GameObject::Create("CatMealManager")->AddComponent<CatMealManager>();
        return meals;
    }
    CatMealCollider* Bowl() const { return island->GetComponentInChildren<CatMealCollider>(true); }
    bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->activeSelf(); }
    // The tap, as the input passes it on, and the server's answer a few frames later.
    void TapAndWait() {
        Bowl()->OnClick();
        Step(5);
    }
    void Pass(TimeSpan span) {
        now = now + span;
        engine::DeviceClock::SetUtcNow(now);
    }

    DateTime now;
    engine::GameObject* island = nullptr;
    CatMealPlace* place = nullptr;
    CatMealManager* meals = nullptr;
    std::shared_ptr<SeatRecorder> gathering;
};

TEST_F(CatMealTest, TheFirstMealIsDueAtOnceAndPaysFiveMinutesOfEarningOnce) {
    Build("catHouse", 1);
    Build("fishingSpot", 10);
    Meals();
    Step();
    Meals()->Init();
    EXPECT_TRUE(Shown(place->giveMealUI)) << "no cool-down yet: the sign says a meal can be given";
    EXPECT_FALSE(Shown(place->mealObject));
    int given = 0;
    QuestEvents::Get().onGiveMeal.Subscribe([&given] { ++given; });

    const double amount = FacilityManager::Instance()->GetElapseTimeGoldEarning(300);
    ASSERT_GT(amount, 0);
    const double before = Wallet::Golds().Value();
    // Two taps before the server answers: the second answer finds the meal given already.
    Bowl()->OnClick();
    Bowl()->OnClick();
    Step(5);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before + amount);
    EXPECT_EQ(given, 1);
    EXPECT_FALSE(CatMealManager::IsTimeOver());
    EXPECT_EQ(PlayData::GetCooldown(CatMealManager::CooldownKey),
              now.ticks + TimeSpan::FromMinutes(240).ticks);
    EXPECT_EQ(PlayData::Data()->lastMealDate, engine::FormatDateTime(now));
    EXPECT_FALSE(Shown(place->giveMealUI));
    EXPECT_TRUE(place->giveCatMealEffect->gameObject()->activeSelf());
    ASSERT_EQ(gathering->calls.size(), 1u);
    EXPECT_EQ(gathering->calls[0].size(), 5u) << "the cats are called to the five seats of the bowl";

    Step(70);  // the meal effect's second
    EXPECT_TRUE(Shown(place->mealObject));
    EXPECT_EQ(place->remainTimeText->text(), "04:00:00");

    // A tap while it cools down shows the bar and pays nothing.
    Pass(TimeSpan::FromMinutes(90));
    TapAndWait();
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before + amount);
    EXPECT_EQ(given, 1);
    EXPECT_TRUE(Shown(place->remainTimeBar));
    EXPECT_EQ(place->remainTimeText->text(), "02:30:00");
    EXPECT_NEAR(place->remainTimeProgress->fillAmount(), 150.0f / 240.0f, 1e-3);

    // Due again four hours after the meal: the next tap pays again.
    Pass(TimeSpan::FromMinutes(150));
    EXPECT_TRUE(CatMealManager::IsTimeOver());
    TapAndWait();
    EXPECT_EQ(given, 2);
}

TEST_F(CatMealTest, EveryCheckKeepsOneProgressRoutine) {
    Build("catHouse", 1);
    // A cool-down already running makes each check below take the branch that starts a progress
    // routine.
    PlayData::SetCooldown(CatMealManager::CooldownKey, now.ticks + TimeSpan::FromMinutes(60).ticks);
    Meals();
    Step();
    // The start-up, a ceremony's end, a screenshot's end and a quest's reset each check the meal.
    Meals()->Init();
    Meals()->CheckMeal();
    Meals()->ShowUI();
    // Hiding leaves the progress routine running, so the ShowUI after it has to replace that
    // routine and not add another.
    Meals()->HideUI();
    Meals()->ShowUI();
    Step(3);
    // Init, CheckMeal and the two ShowUI calls each started a routine; one is left because each
    // start stops the one before.
    EXPECT_EQ(Meals()->RunningProgressRoutines(), 1);
    EXPECT_TRUE(Shown(place->mealObject));
    EXPECT_EQ(place->remainTimeText->text(), "01:00:00");
    // Due: the routine sees it within a second and ends; the meal stays shown until the next check.
    Pass(TimeSpan::FromMinutes(61));
    // 70 frames cover the routine's wait of one second, after which it reads the clock again and
    // leaves its loop.
    Step(70);
    EXPECT_EQ(Meals()->RunningProgressRoutines(), 0);
    EXPECT_TRUE(Shown(place->mealObject));
    EXPECT_FALSE(Shown(place->giveMealUI));
    Meals()->ResetRemainTime();
    EXPECT_TRUE(Shown(place->giveMealUI));
    EXPECT_FALSE(Shown(place->mealObject));
}

TEST_F(CatMealTest, WithoutABuiltCatHouseTheMealPlaceStaysShutAndATapDoesNothing) {
    struct Case {
        const char* what;
        int catHouseLevel;  // -1: no cat house on the island at all
    };
    for (const Case& c : {Case{"no cat house", -1}, Case{"cat house not built", 0}}) {
        SCOPED_TRACE(c.what);
        if (c.catHouseLevel >= 0) Build("catHouse", c.catHouseLevel);
        Build("fishingSpot", 10);
        Meals();
        Step();
        Meals()->Init();
        EXPECT_FALSE(CatMealManager::IsCatHouseUnlocked());
        EXPECT_FALSE(Shown(place->giveMealUI));
        EXPECT_FALSE(Shown(place->mealObject));
        const double before = Wallet::Golds().Value();
        TapAndWait();
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before);
        EXPECT_TRUE(CatMealManager::IsTimeOver());
        EXPECT_TRUE(gathering->calls.empty());
    }
}

TEST_F(CatMealTest, BeforeTheTutorialEndsOrOfflineNoMealIsGiven) {
    Build("catHouse", 1);
    Build("fishingSpot", 10);
    Meals();
    Step();
    PlayData::Data()->tutorialProgress = 1023;
    Meals()->Init();
    EXPECT_FALSE(Shown(place->giveMealUI));
    const double before = Wallet::Golds().Value();
    TapAndWait();
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before);

    PlayData::Data()->tutorialProgress = 2047;
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    TapAndWait();
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before);
    EXPECT_TRUE(CatMealManager::IsTimeOver());
    auto* alert = engine::FindObjectOfType<DialogPopup>();
    ASSERT_NE(alert, nullptr) << "offline: the connection alert";
    EXPECT_EQ(alert->messageText->text(), Locale::Get("ui.popup.error.required_connection"));
}

TEST_F(CatMealTest, TheBarReadsHoursMinutesAndSecondsAndNeverBelowZero) {
    struct Case {
        TimeSpan left;
        const char* text;
    };
    for (const Case& c :
         {Case{TimeSpan::FromMinutes(240), "04:00:00"}, Case{TimeSpan::FromSeconds(3723), "01:02:03"},
          Case{TimeSpan::FromSeconds(59.9), "00:00:59"}, Case{TimeSpan::Zero(), "00:00:00"},
          Case{TimeSpan::FromSeconds(-5), "00:00:00"}})
        EXPECT_EQ(CatMealManager::RemainTimeText(c.left), c.text);
}

TEST_F(CatMealTest, TheCoolDownIsKeptInTheSaveAndADevelopmentBuildShortensIt) {
    Build("catHouse", 1);
    Build("fishingSpot", 10);
    engine::Application::Facts().isDevelopmentBuild = true;
    Meals();
    Step();
    Meals()->Init();
    TapAndWait();
    // A build for players keeps the full cool-down whatever the fact says.
    EXPECT_EQ(PlayData::GetCooldown(CatMealManager::CooldownKey),
              now.ticks + (engine::kDevelopmentBuild ? TimeSpan::FromSeconds(18)
                                                     : TimeSpan::FromMinutes(GameData::MealCooldown))
                              .ticks);
    engine::Application::Facts().isDevelopmentBuild = false;
    // Sets a full cool-down by hand, so the rest of the test is the same in both kinds of build.
    PlayData::SetCooldown(CatMealManager::CooldownKey, now.ticks + TimeSpan::FromMinutes(240).ticks);
    SaveService::Commit(SaveReason::localSave);
    // Loading replaces the data in memory with what was committed, so the check below reads the
    // cool-down from the save.
    ASSERT_TRUE(PlayData::Load());
    EXPECT_FALSE(CatMealManager::IsTimeOver());
    Pass(TimeSpan::FromMinutes(240));
    EXPECT_TRUE(CatMealManager::IsTimeOver());
    // At the exact finish nothing is left, yet the meal is already due: the limit itself belongs
    // to the due side.
    EXPECT_EQ(CatMealManager::RemainTime().ticks, 0);
}

TEST_F(CatMealTest, OnlyTheMealPlaceOfTheIslandThePlayerIsOnGivesMeals) {
    Build("catHouse", 1);
    Build("fishingSpot", 10);
    engine::GameObject* second = engine::GameObject::Create("velmora02");
    CatMealPlace* other = CatMealPlace::Build(second->transform(), "velmora02", {0, 0, 0});
    Meals();
    Step();
    Meals()->Init();
    EXPECT_TRUE(Meals()->IsBoundTo(place));
    EXPECT_FALSE(Shown(other->giveMealUI));
    const double before = Wallet::Golds().Value();
    second->GetComponentInChildren<CatMealCollider>(true)->OnClick();
    Step(5);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before);
    EXPECT_TRUE(CatMealManager::IsTimeOver());
    TapAndWait();
    EXPECT_GT(Wallet::Golds().Value(), before);
}

}  // namespace
