#pragma once
// The views that show costume parts in the costume windows: the part row `CostumeItem`, which
// picks its overlays from four facts (a set part, given to the bound cat, within the cat's grade,
// in stock), the set row `CostumeSetItem` with its owned count, the dress-up window's slot
// `CostumeSlot` with its two-tap take-off, and the small bonus explanation window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "costumes/costume_data.h"
#include "foundation/popup.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class CatData;
class CatCostume;
class CatCostumePopup;

// The context a row is shown in.
enum class DisplayMode : int { None = -1, CatCostumePopup = 0, Inven = 1, GiveCostume = 2, ReturnCostume = 3 };

// Which parts of a row show: the base look is the picture with its two grade pictures (and the set
// mark for a set part); the empty look hides the picture and the grade pictures for a placeholder.
struct CostumeItemLook {
    bool costume = true, grades = true, setIcon = false, empty = false;
    bool doesNotHave = false, alreadyHave = false, locked = false, count = false;
    bool operator==(const CostumeItemLook&) const = default;
};
// The look of a row in a context from its four facts; an unknown context gets the base look (and
// the error "displaymode not set!").
CostumeItemLook LookOf(DisplayMode mode, bool isSet, bool catHasItem, bool isIntimacyMet, bool haveItem);

class CostumeItem : public engine::Component {
public:
    bool isSet = false;
    DisplayMode popupMode = DisplayMode::None;
    engine::Ref<engine::GameObject> doesNotHave, alreadyHave, costume, locked, takeOff, empty, count, setIcon,
        equippedIcon, selectedOutline, isDev;
    engine::Ref<engine::Image> costumeThumbnail, categoryImage, intimacyGrade, costumeGrade, rarityOutline;
    engine::Ref<engine::Text> costumeName, intimacyLockedText, categoryText, countText;
    engine::Ref<engine::Button> button;
    std::shared_ptr<CatData> catData;
    std::function<void()> takeOffCallback;
    std::function<void(CostumeItem&)> onClick;
    bool setItemMode = false;
    bool isEquipped = false;
    const CostumePartData* data = nullptr;

    void SetCatData(std::shared_ptr<CatData> cat) { catData = std::move(cat); }
    void SetMode(DisplayMode mode) { popupMode = mode; }
    void SetItemMode(bool value) { setItemMode = value; }
    // Binds the row to a part and redraws it; a row without a part, or before its mode is set, logs
    // the error and stays as it was. The stock is only read: binding never makes a stock record.
    void Init(const CostumePartData* part);
    bool CatHasItem() const;
    bool IsIntimacyMet() const;
    bool HaveItem() const;
    int StockCount() const;
    void UpdateUI();
    void ShowEquipped(bool shown);
    void ShowSetIcon(bool shown);
    void Select(bool selected);
    bool IsSelected() const;
    void TakeOff();
    void OnClickButton();

    // A row's objects under `parent` (the template the lists copy).
    static CostumeItem* Build(engine::GameObject* parent, float size);

private:
    void Apply(const CostumeItemLook& look);
    bool selected_ = false;
};

// The parts of one set, each a part row, with "owned / all" for the bound cat.
class CostumeSetItem : public engine::Component {
public:
    engine::Ref<engine::Text> setNameText, setPartCountText;
    engine::Ref<engine::GameObject> setPartTemplateParent;
    std::vector<engine::Ref<CostumeItem>> setParts;
    std::function<void(CostumeItem&)> onClickPartItem;
    std::shared_ptr<CatData> data;
    engine::Ref<CatCostume> costume;
    DisplayMode popupMode = DisplayMode::None;
    const CostumeSetItemData* set = nullptr;

    void Init(const CostumeSetItemData& setData);
    void UpdateUI();
    // The set's parts less the distinct keys of the set the cat has not been given.
    int GetCatOwnedSetItemCount() const;

    static CostumeSetItem* Build(engine::GameObject* parent);
};

// The dress-up window's picture of one slot.
class CostumeSlot : public engine::Component {
public:
    engine::Ref<engine::GameObject> notEquipped, equipped, takeOffButtonObject, selectedOutline;
    engine::Ref<engine::Image> categoryImage, costumeThumbnail;
    engine::Ref<engine::Text> categoryText, takeOffText;
    engine::Ref<engine::Button> takeOffButton, cancelTakeOffButton, button;
    std::function<void()> takeOffCallback;
    bool takeOffReady = false;
    CostumeCategory category = CostumeCategory::None;
    engine::Ref<CatCostumePopup> popup;
    const CostumePartData* data = nullptr;

    void Init(CatCostumePopup* window, CostumeCategory slotCategory);
    void Equip(const CostumePartData* part);
    // True when it took the worn part off (an armed slot); an unarmed worn slot is armed instead.
    bool TakeOff();
    void TakeOffImmediate();
    void Clear();
    void Refresh();
    void ShowOutLine(bool shown);
    void SetTakeOffButton(bool shown);
    bool IsEquipped() const;
    void OnTap();

    static CostumeSlot* Build(engine::GameObject* parent);
};

// What a part above the cat's grade still adds.
class CostumeBonusInfoPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/CostumeBonusInfoPopup";
    engine::Ref<engine::Text> costumeBonusLimitText;
    void OnShow() override;
    static void RegisterTemplates();
    static CostumeBonusInfoPopup* Open();
};
