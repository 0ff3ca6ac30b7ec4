#pragma once
// The developer tools service and the full reset of the player's state.
//
// The service and its flags are part of every build: the season window reads bShowAdmin, the lists
// read showDevItems, the cats read showPath, and the save migration schedules the full reset for
// records of old test versions. Its test commands and the developer console exist only in a
// development build (VELMORA_DEVELOPMENT_BUILD): a build for players has none of their code.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/game_enums.h"
#include "foundation/singleton.h"
#include "platform/app/development_build.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class CameraController;
class Cat;

inline constexpr bool kDevelopmentToolsCompiled = engine::kDevelopmentBuild;

class Admin : public PersistentSingleton<Admin> {
public:
    // Set by Init in a development build; nothing in the game reads it.
    bool Enabled = false;
    // The season window shows its developer objects while true; Init clears it in a build for players.
    bool bShowAdmin = true;
    // Development builds only: lists take the entries that are not open yet too.
    bool showDevItems = true;
    // Development builds only: every cat draws its path line.
    bool showPath = true;
    // The world camera controller, kept by Init.
    engine::Ref<CameraController> cam;
    // The runtime hierarchy and inspector panels of a development build (made by Init over the
    // scene, hidden at every start; ToogleInspectors shows them).
    std::vector<engine::Ref<engine::GameObject>> runtimeHierarchyGO;

    // The developer tools on in this run: compiled in and a development build.
    static bool DevelopmentToolsEnabled();

    // Start-up, after the save has been loaded: the admin tools in a development build (bShowAdmin
    // cleared otherwise), and a full reset that an earlier run scheduled but never carried out
    // scheduled again.
    void Init();

    // The flags as their readers take them: only a development build has them.
    bool ShowDevItems() const { return DevelopmentToolsEnabled() && showDevItems; }
    bool ShowPath() const { return DevelopmentToolsEnabled() && showPath; }

    // Schedules the one-shot full reset for the end of the next island set-up; returns at once.
    // Scheduling twice resets once.
    static void ResetAllData();
    static bool IsResetScheduled();

    // The end of island set-up: the scheduled full reset, if any (it clears itself first).
    static void RunOnInit();

#if VELMORA_DEVELOPMENT_BUILD
    // ---- test commands (development builds only) ------------------------------------------------
    // None saves the game: the console saves after the commands that it says save.
    static std::vector<Cat*> Cats();
    static Cat* RandomCat();

    // The saved record of the facility (appended when missing) gets the level and special level; no
    // event, no scene change. A key without a facility row changes nothing (false).
    static bool SetFacilityLevel(const std::string& facilityKey, int level, int specialLevel);
    // A new resident record of the kind at grade 1, appended to the save (shown after a reload).
    static bool AddResidentCat(const std::string& catKey);
    static void SpawnResidentCatAsGuest();
    // The main quest and then every daily quest brought to its goal.
    static void CompleteQuest();
    // Every saved facility of the current island or an earlier one raised by `amount` (its upgrade
    // event fires). A facility whose island key has no island number is skipped and logged.
    static int AddCurrentIslandFacilityLevel(int amount);
    // The island number of a key such as "velmora02" (2); none for a key without one.
    static std::optional<int> IslandNumberOf(const std::string& islandKey);
    static void SingleGachaTest();
    static void MultipleGachaTest();
    // Shows the box without granting it; false (logged by the table) for a key it lacks.
    static bool RewardTest(const std::string& rewardKey);
    static void VisitRewardTest();
    // What `count` draws of the grade's visit reward box would hold, logged and returned.
    static std::map<std::string, int> VisitRewardTest(int count, Grade grade);
    static void CatnipRewardTest();
    // A gift box of the first scene cat at (0, 2, 0), turned by a whole number of degrees, holding
    // the first drop's box; nothing (false) without a cat in the scene.
    static bool CreateDummyRewardBox();
    // Shows or hides the runtime hierarchy and inspector panels.
    void ToogleInspectors();
    // The first resident cat of the scene uses the tube tent; 15 s later it starts its invitation
    // (the cat window closed if open). A routine; nothing without a resident cat.
    void TestInviteDuringFacility();
    // One clean screenshot, "<identifier>_<language>.png" in the data folder (routine).
    void TakeScreenShot();
    // The file TakeScreenShot writes.
    static std::string ScreenShotPath();
    // A rewarded ad; on success the gold of 1200 s of every unlocked facility.
    static void TestRewardedAd();

private:
    static engine::Routine TakeScreenShotRoutine();
    static engine::Routine TestInviteDuringFacilityRoutine();
    // The first cat of the scene whose record is a resident's; none without one.
    static Cat* FirstResidentCat();
    // Makes the runtime panels over the current scene when it has none yet.
    void MakeRuntimeInspectors();
#endif
};

// The lists ask the game data whether to take the entries that are not open yet: the console's
// switch, once its start-up has enabled it (the game installs it as DevItemsSwitchPort).
struct AdminDevItemsSwitch final : DevItemsSwitch {
    bool ShowDevItems() const override;
};
