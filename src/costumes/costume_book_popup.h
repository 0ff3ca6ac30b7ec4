#pragma once
// The costume book: every part of the catalogue, the owned ones drawn with their count, the
// others as silhouettes marked "not collected". Four tabs filter the parts by how they are got
// (all, lucky box, mileage, shop), a row of category buttons by slot, and its last button shows
// the sets. Each tab counts the distinct parts owned against the parts it lists. Parts sold by a
// time-limited offer show "connection required" while offline and "sale finished" once the offer
// has ended (shop parts only). The book only shows: a tap on a part does nothing.
//
// Everything is worked out once when the book opens (CostumeBookPopup::Open, the one way in, for
// the HUD's button and the costume box window's Mileage tab).
#include <map>
#include <string>
#include <vector>

#include "costumes/costume_data.h"
#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "platform/core/datetime.h"

class SaveData;

enum class CostumeBookMode { All = 0, RandomBox = 1, Mileage = 2, Shop = 3 };
inline constexpr int kCostumeBookModeCount = 4;

// One part's tile in the book.
class CostumeBookItem : public engine::Component {
public:
    engine::Ref<engine::GameObject> costume, countObject, setIcon, saleFinished, connectionRequired, notCollected, isDev;
    engine::Ref<engine::Image> costumeThumbnail, intimacyGrade, costumeGrade, rarityOutline;
    engine::Ref<engine::Text> costumeName, countText;
    const CostumePartData* data = nullptr;
    int count = 0;
    bool isSet = false;
    bool owned = false;

    void Init(const CostumePartData* part);
    void SetCount(int value) { count = value; }
    void UpdateUI();
    // The owned look (pictures in colour, the count) or the silhouette ("not collected").
    void UpdateBookInfo(bool show);
    // The offer's marks: offline "connection required"; online "sale finished" for a shop part of
    // an offer that has ended at `utcNow`.
    void UpdateBookEventInfo(const EventCostumeInfo& offer, bool online, engine::DateTime utcNow);
    void ShowInfoAll(bool visible);

    static CostumeBookItem* Build(engine::GameObject* parent, float size);
};

class CostumeBookPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/CostumeBookPopup";
    static constexpr int CostumeSetButtonIndex = kCostumeSetTabIndex;

    std::vector<engine::Ref<engine::Button>> tabButtons;
    std::vector<engine::Ref<engine::Text>> tabCountTexts;
    engine::Ref<engine::Text> titleText, tabDesc, thereIsNoCostumeText;
    engine::Ref<engine::GameObject> costumeNormalView, costumeSetView, normalListContent, setListContent,
        categoryButtonTemplateParent;
    std::vector<engine::Ref<engine::Button>> categoryButtons;
    std::vector<engine::Ref<CostumeBookItem>> shownItems;
    std::vector<engine::Ref<CostumeBookItem>> shownSetParts;
    int shownSetRows = 0;
    CostumeBookMode currentCostumeBookMode = CostumeBookMode::All;
    int currentCostumeCategoryIndex = 0;
    std::vector<const CostumePartData*> costumeDataList;
    std::vector<OwnedCostume> ownedCostumeList;
    std::map<std::string, int> costumeMap;
    std::vector<EventCostumeInfo> offers;
    bool online = true;
    engine::DateTime utcNow;

    // Opens the book on the tab (All from the HUD, Mileage from the costume box window).
    static CostumeBookPopup* Open(CostumeBookMode mode = CostumeBookMode::All);
    static CostumeBookPopup* Current();
    static void RegisterTemplates();

    void Show(CostumeBookMode mode);
    using Popup::Show;
    void ShowCostume(CostumeBookMode mode, int category);
    void ShowCostumeSet(CostumeBookMode mode);

    // Part key to owned count: the stock plus one per entry in a resident's given parts; only
    // counts above 0.
    static std::map<std::string, int> OwnedMap(const SaveData& save);
    // "{0}/{1}" of the distinct parts owned and listed on the tab.
    static std::string TabCountText(CostumeBookMode mode, const std::vector<const CostumePartData*>& parts,
                                    const std::map<std::string, int>& owned);
    // The parts a tab lists at a category (All: every one), in catalogue order.
    static std::vector<const CostumePartData*> PartsOf(CostumeBookMode mode, int category,
                                                       const std::vector<const CostumePartData*>& parts);
    // The sets a tab lists, by the way their first part is got.
    static std::vector<const CostumeSetItemData*> SetsOf(CostumeBookMode mode);
    static bool TabKeeps(CostumeBookMode mode, CostumeBookCategory getCategory);

private:
    void SelectTab(CostumeBookMode mode);
    void SelectCategory(int index);
    void ApplyMarks(CostumeBookItem& item);
};
