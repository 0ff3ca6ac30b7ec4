#pragma once
// The resource search's windows: the search window with one row per slot (locked, idle with the
// resource toggles and the start button, searching with the time left and the skip, finished with
// the button to the return scene), the cat choice window in which two cats are picked, and the cat
// card with its list, shared by the rows, the choice window and the return scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "foundation/widgets.h"
#include "platform/core/routine.h"
#include "records/deco_resource_search_slot_data.h"

class CatData;
class UpgradeButton;

// How a card shows its cat: choosing, on a search, or with its find in the return scene.
enum class SearchMode : int { Wating = 0, Searching = 1, Finished = 2 };

// The card of one cat: character, name, grade, picture, the chosen mark, its find and the collected
// mark.
class CatSearchThumbnail : public ListItemRenderer<std::shared_ptr<CatData>> {
public:
    engine::Ref<engine::GameObject> characterObject;
    engine::Ref<engine::Text> characterText;
    engine::Ref<engine::Image> characterImage;
    engine::Ref<engine::Text> catName;
    engine::Ref<engine::Image> catIntimacyGradeImage;
    engine::Ref<engine::Image> catThumbnail;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::GameObject> successObject;
    engine::Ref<engine::GameObject> successBG;
    engine::Ref<engine::GameObject> failObject;
    engine::Ref<engine::Text> successText;
    engine::Ref<engine::GameObject> rewardCompletedObject;
    SearchMode mode = SearchMode::Wating;

    void SetMode(SearchMode m) { mode = m; }
    void SetSelected(bool value);
    void UpdateUI() override;
    SearchResult GetResult() const;
    bool IsReceived() const;
    // The return scene's tap: collects the find (nothing for a card without a result).
    void OnClickListItem();
    void GetRewardFromResult();
    std::string CatKey() const;

protected:
    void OnInit() override;
    void BindParts() override;

private:
    void HideAll();
};

class SearchCatList : public ListUI<CatSearchThumbnail, std::shared_ptr<CatData>> {
public:
    SearchMode mode = SearchMode::Wating;
    void SetMode(SearchMode m) { mode = m; }
    void ShowList(const std::vector<std::shared_ptr<CatData>>& cats) override;
};

// One resource toggle: the resource's picture and name.
class DecoSearchResourceToggle : public engine::Component {
public:
    engine::Ref<engine::Image> resourceImage;
    engine::Ref<engine::Text> resourceText;
    void SetData(const std::string& resourceKey);
};

// The row of one slot.
class DecoResourceSearchSlotItem : public engine::Component {
public:
    static constexpr double slotUnlockCost = 2e12;

    std::shared_ptr<DecoResourceSearchSlotData> Data;
    engine::Ref<SearchCatList> searchingCatItems;
    engine::Ref<engine::GameObject> defaultGroup;
    engine::Ref<engine::ToggleGroup> resourceToggleGroup;
    std::vector<engine::Ref<engine::Toggle>> resourceToggles;
    engine::Ref<engine::Button> startButton;
    engine::Ref<engine::GameObject> searchingGroup;
    engine::Ref<engine::Image> targetResourceIcon;
    engine::Ref<ProgressGauge> searchProgress;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Text> onGoingText;
    engine::Ref<engine::Text> getRewardText;
    engine::Ref<engine::Button> showResultButton;
    engine::Ref<engine::GameObject> lockedGroup;
    engine::Ref<engine::GameObject> openNextIsland;
    engine::Ref<engine::GameObject> canUnlock;
    engine::Ref<UpgradeButton> unlockButton;

    void Init(std::shared_ptr<DecoResourceSearchSlotData> slot);
    void UpdateUI();
    engine::Button* StartButton() const { return startButton.get(); }
    // The timer's text and fill for the server time `now`: "{0:00}:{1:00}:{2:00}" of the time left
    // and the share of the whole search that has run (a search of no length counts as done).
    static std::string RemainText(const DecoResourceSearchSlotData& slot, engine::DateTime now);
    static float ElapsedShare(const DecoResourceSearchSlotData& slot, engine::DateTime now);
    void StartCheckTime();
    void StopCheckTime();

    void OnClickStart();
    void OnClickSkip();
    void OnClickShowResult();
    void UnlockSlot();

private:
    void HideAll();
    void SetUpToggles();
    void ShowLocked();
    void ShowSearching(bool finished);
    void UpdateTimer();
    engine::Routine CheckTime();
    engine::RoutineHandle timer_;
    bool togglesWired_ = false;
};

class DecoResourceSearchPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/DecoResourceSearchPopup";

    engine::Ref<DecoResourceSearchSlotItem> searchSlot1;
    engine::Ref<DecoResourceSearchSlotItem> searchSlot2;
    engine::Ref<engine::Button> resetAllButton;

    // The open window, none when closed.
    static DecoResourceSearchPopup* Current();
    static DecoResourceSearchPopup* Open();
    void OnShow() override;
    void UpdateUI();
    engine::Button* StartButton() const;
    void AdminResetAllSearchData();

    static void RegisterTemplates();

protected:
    void OnCreated() override;
};

// The choice of the two cats for a slot's search.
class ResourceSearchCatSelectPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/ResourceSearchCatSelectPopup";

    engine::Ref<SearchCatList> searchCatList;
    engine::Ref<SearchCatList> selectedSearchCatList;
    std::vector<std::shared_ptr<CatData>> selectedCats;
    engine::Ref<engine::Text> luckyCharacterDescText;
    CatCharacter bonusCharacter = CatCharacter::shy;
    engine::Ref<engine::Text> successProbText;
    float sucessRate = 0;
    std::shared_ptr<DecoResourceSearchSlotData> searchData;

    static ResourceSearchCatSelectPopup* Current();
    // Opens the choice for the slot; `onStarted` runs after the confirm (the row's refresh).
    static ResourceSearchCatSelectPopup* Open(std::shared_ptr<DecoResourceSearchSlotData> slot,
                                              std::function<void()> onStarted);
    void SetSearchData(std::shared_ptr<DecoResourceSearchSlotData> slot);
    SearchCatList* SearchCatList_() const { return searchCatList.get(); }
    const std::vector<std::shared_ptr<CatData>>& SelectedCats() const { return selectedCats; }
    void OnShow() override;
    void OnClickSearchCat(CatSearchThumbnail* card);
    void UpdateSuccessRate();
    // The candidates in the window's order: the bonus character's cats by level (high first),
    // then the others by level; equal levels keep the residents' order; cats named by a slot left out.
    static std::vector<std::shared_ptr<CatData>> Candidates(CatCharacter bonus);
    // Starts the search (after the clock's refresh) and opens the send-off.
    void OnConfirm();

protected:
    void OnCreated() override;

private:
    void EnableConfirm(bool on);
};

void RegisterResourceSearchTemplates();
