#pragma once
// What the quests ask of features beside them: the tutorial (the mini tutorials a quest's open
// action starts) and its guides, the cats (hair balls, the meal bowl, the petting requests) and the
// windows of the shop and the season event. Each is a port with a null object: until its owner is
// installed by the game's composition root a call does nothing (and says so once in the log for a
// mini tutorial), so the quest chain never waits for a feature that is not there.
#include <string>

#include "foundation/port.h"
#include "foundation/widgets.h"
#include "records/tutorial_progress.h"

// The tutorial manager: the mini tutorials.
struct QuestTutorial {
    virtual ~QuestTutorial() = default;
    virtual void StartMiniTutorial(MiniTutorial tutorial) = 0;
    // The mini tutorial running now; None when none runs.
    virtual MiniTutorial CurrentMiniTutorial() const = 0;
};

struct NullQuestTutorial final : QuestTutorial {
    void StartMiniTutorial(MiniTutorial tutorial) override;
    MiniTutorial CurrentMiniTutorial() const override { return MiniTutorial::None; }
};
using QuestTutorialPort = Port<QuestTutorial, NullQuestTutorial>;

// The guide manager: the guide shown now, and the guides a daily row's guide button starts.
struct QuestGuide {
    virtual ~QuestGuide() = default;
    // Starts the ad, screenshot or marina guide (nothing for none).
    virtual void StartGuide(GuideType guide) = 0;
    virtual GuideType CurrentGuideType() const = 0;
    virtual void SetGuideType(GuideType guide) = 0;
};

struct NullQuestGuide final : QuestGuide {
    void StartGuide(GuideType) override {}
    GuideType CurrentGuideType() const override { return GuideType::none; }
    void SetGuideType(GuideType) override {}
};
using QuestGuidePort = Port<QuestGuide, NullQuestGuide>;

// The cat managers the start actions reach.
struct QuestCats {
    virtual ~QuestCats() = default;
    // Spawns hair balls on the island.
    virtual void MakeHairBall(int count) = 0;
    // The meal bowl can be filled at once.
    virtual void ResetCatMealRemainTime() = 0;
    // Starts the loop in which resident cats ask to be petted.
    virtual void StartCatInteractionLoop() = 0;
};

struct NullQuestCats final : QuestCats {
    void MakeHairBall(int) override {}
    void ResetCatMealRemainTime() override {}
    void StartCatInteractionLoop() override {}
};
using QuestCatsPort = Port<QuestCats, NullQuestCats>;

// The shop's and the season event's windows, which quest rows refresh or close.
struct QuestNeighbourWindows {
    virtual ~QuestNeighbourWindows() = default;
    // The shop window's lucky-box section, when the shop is open.
    virtual void RefreshShopLuckyBox() = 0;
    virtual bool IsSeasonEventPopupOpen() const = 0;
    virtual void RefreshSeasonEventPopup() = 0;
    virtual void CloseSeasonEventPopup() = 0;
};

struct NullQuestNeighbourWindows final : QuestNeighbourWindows {
    void RefreshShopLuckyBox() override {}
    bool IsSeasonEventPopupOpen() const override { return false; }
    void RefreshSeasonEventPopup() override {}
    void CloseSeasonEventPopup() override {}
};
using QuestNeighbourWindowsPort = Port<QuestNeighbourWindows, NullQuestNeighbourWindows>;
