#pragma once
// The player's progress: the first-run tutorial's stages, the mini tutorials seen, and the gates
// that open parts of the game before the tutorial is over (the cat and facility windows, upgrades,
// the invite conditions, the reward box, the daily quests, a facility's favourite cat).
//
// Everything here is read from and written to the save record (PlayData::Data()); nothing is kept
// beside it. Progress does not save by itself: the tutorial's stages and the windows that change it
// keep the change through the save service (player/save_service.h) with their own reason.
#include "records/tutorial_progress.h"

class Progress {
public:
    // ---- the first-run tutorial -------------------------------------------------------------
    static bool IsTutorialComplete(TutorialProgress stage);
    static bool IsTutorialCompleteAll();
    static void ResetTutorial();
    // Marks `stage` and every stage before it done (and none after it).
    static void SetTutorialComplete(TutorialProgress stage);

    // ---- the mini tutorials -------------------------------------------------------------------
    static bool IsMiniTutorialComplete(MiniTutorial tutorial);
    static void SetMiniTutorialComplete(MiniTutorial tutorial);
    static void ResetMiniTutorial();

    // ---- the gates ----------------------------------------------------------------------------
    static bool CanOpenCatInfoPopup();
    static bool CanOpenFacilityInfoPopup();
    static bool CanUpgradeFacility();
    static bool CanShowInviteCondition();
    static bool CanOpenRewardBox();
    static bool CanShowDailyQuest();
    static bool CanShowFacilitFavoriteCat();
};
