#pragma once
// The cat list window: the island tab (visiting guests, then the residents) and the all-kinds tab
// (every kind of the game with its live or saved record when the player has one). A sort button
// cycles three orders; tapping a row opens the cat's detail window. An icon tells the player that the
// favourite items of a new kind are collected; viewing the all-kinds tab clears it.
//
// The template ("Popup/CatsPopup") is laid out by layout groups: the tab bar, the rows of each list
// in a scroll view, and the parts of each row.
#include <memory>
#include <string>
#include <vector>

#include "foundation/enums.h"
#include "foundation/popup.h"
#include "platform/core/object.h"
#include "records/cat_data.h"

class CatList;
class CatListItem;
class TabButton;

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

enum class CatSortMode : int { Basic = 0, Rarity = 1, IntimacyGrade = 2 };

template <>
struct EnumInfo<CatSortMode> {
    static constexpr std::pair<CatSortMode, const char*> values[] = {
        {CatSortMode::Basic, "Basic"},
        {CatSortMode::Rarity, "Rarity"},
        {CatSortMode::IntimacyGrade, "IntimacyGrade"}};
};

class CatsPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/CatsPopup";
    static constexpr int SortModeCount = 3;

    // 0: the island tab, 1: the all-kinds tab.
    std::vector<engine::Ref<TabButton>> tabButtons;
    engine::Ref<CatList> allList;
    engine::Ref<CatList> residentList;
    engine::Ref<engine::Transform> residentContainer;
    engine::Ref<engine::Transform> allContainer;
    engine::Ref<engine::GameObject> inviteNotiIcon;
    bool showUIWhenClosing = true;
    bool ShowTopUIWhenClosing = false;
    bool isAll = false;
    engine::Ref<engine::Button> sortButton;
    engine::Ref<engine::Image> sortModeButtonIcon;
    // The name of the current order beside its icon.
    engine::Ref<engine::Text> sortModeText;
    // The template's order; not saved, every new window starts from it.
    CatSortMode sortMode = CatSortMode::Basic;

    void Start() override;
    void UpdateList(bool showAll);
    void ShowInIslandCats();
    void ShowAllCats();
    std::vector<std::shared_ptr<CatData>> SortCatDatas(std::vector<std::shared_ptr<CatData>> catDatas) const;
    // A stable sort: records of equal keys keep their input order.
    static std::vector<std::shared_ptr<CatData>> SortCatDatas(std::vector<std::shared_ptr<CatData>> catDatas,
                                                              CatSortMode mode);
    void SetSortModeButton(CatSortMode mode);
    void OnSortButtonClick();
    void ShowInviteIconIf();
    void HideInviteNotiIcon();
    void OnChangeListItem(CatListItem* item);
    void OnClickListItem(CatListItem* item);
    engine::Transform* AllContainer() const { return allContainer.get(); }

    // The all-kinds records: every kind of the table (only the open ones in a release build) as a
    // fresh record, replaced by a visiting guest's record of its key, then by a saved resident's.
    static std::vector<std::shared_ptr<CatData>> AllKindRecords();
    // The island's records: the visiting guests in their order, then the saved residents.
    static std::vector<std::shared_ptr<CatData>> InIslandRecords();

    static void RegisterTemplates();
    // The cat list and the windows around it (rename, grade, extra information, cat selection),
    // each registered with a sample opener of long texts, so the whole set is in the window
    // catalogue from the start (cats_popup_samples.cpp).
    static void RegisterCatalogue();
    // The open list window, none when closed.
    static CatsPopup* Current();
    static bool IsOpen() { return Current() != nullptr; }
    // Hides nothing itself: makes the window from its template, shows it and records it.
    static CatsPopup* Open();

protected:
    void OnCreated() override;

private:
    void OnClosing();
};
