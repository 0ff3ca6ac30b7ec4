#include "costumes/costume_book_popup.h"

#include <algorithm>

#include "costumes/tile_parts.h"
#include "costumes/costume_window_parts.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/label_size_group.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "records/cat_data.h"

using namespace engine;
using namespace tile_parts;

namespace {

EngineStatic<Ref<CostumeBookPopup>> currentBook;

constexpr int kRowTiles = 5;
constexpr float kTileSize = 150;
constexpr float kSilhouetteAlpha = 0.3f;

using ui_calls::SetShown;
void ShowImage(const Ref<Image>& image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}
using ui_calls::SetText;
using ui_calls::Clear;

const char* ModeName(CostumeBookMode mode) {
    switch (mode) {
        case CostumeBookMode::All: return "All";
        case CostumeBookMode::RandomBox: return "RandomBox";
        case CostumeBookMode::Mileage: return "Mileage";
        case CostumeBookMode::Shop: return "Shop";
    }
    return "All";
}

std::string DescOf(CostumeBookMode mode) {
    switch (mode) {
        case CostumeBookMode::Shop: return Locale::Get("ui.CostumeBookPopup.shopDesc");
        case CostumeBookMode::Mileage: return Locale::Get("ui.CostumeBookPopup.mileage");
        case CostumeBookMode::RandomBox: return Locale::Get("ui.CostumeBookPopup.luckyBoxDesc");
        case CostumeBookMode::All: return "";
    }
    return "";
}

}  // namespace

// ---- one part's tile ------------------------------------------------------------------------------

void CostumeBookItem::Init(const CostumePartData* part) {
    data = part;
    if (!part) {
        Log::Error("Data not found!");
        return;
    }
    isSet = std::any_of(part->setName.begin(), part->setName.end(), [](unsigned char c) { return !std::isspace(c); });
    if (costumeThumbnail) costumeThumbnail->set_sprite(ImageData::Get("Costume." + part->name));
    SetText(costumeName, Locale::Get("costume." + part->name));
    if (intimacyGrade) intimacyGrade->set_sprite(ImageData::Get(Format("IntimacyGrade.{0}", part->intimacyGrade)));
    const std::string grade = Enums::Name(part->costumeGrade);
    if (costumeGrade) costumeGrade->set_sprite(ImageData::Get("Grade." + grade));
    if (rarityOutline) rarityOutline->set_color(ImageData::GetGradeColor(grade));
    SetShown(isDev, !part->isOpen && GameData::ShowDevItems());
    UpdateUI();
}

void CostumeBookItem::ShowInfoAll(bool visible) {
    SetShown(countObject, visible);
    ShowImage(intimacyGrade, visible);
    ShowImage(costumeGrade, visible);
    SetShown(setIcon, visible && isSet);
    SetShown(connectionRequired, false);
    SetShown(saleFinished, false);
}

void CostumeBookItem::UpdateUI() {
    SetText(countText, Format("{0}", count));
    ShowInfoAll(false);
    ShowImage(intimacyGrade, true);
    ShowImage(costumeGrade, true);
    SetShown(setIcon, isSet);
    SetShown(costume, true);
}

void CostumeBookItem::UpdateBookInfo(bool show) {
    owned = show;
    ShowImage(intimacyGrade, show);
    ShowImage(costumeGrade, show);
    if (costumeThumbnail) costumeThumbnail->set_color(show ? Color{1, 1, 1, 1} : Color{0, 0, 0, kSilhouetteAlpha});
    ShowImage(costumeThumbnail, true);
    SetShown(notCollected, !show);
    SetShown(countObject, show);
    SetText(countText, Format("{0}", count));
}

void CostumeBookItem::UpdateBookEventInfo(const EventCostumeInfo& offer, bool online, DateTime utcNow) {
    if (!online) {
        SetShown(connectionRequired, true);
        SetShown(saleFinished, false);
        return;
    }
    // The end is written in UTC.
    const bool ended = utcNow.ticks > offer.EndDate().ticks;
    SetShown(saleFinished, ended && data && data->getCategory == CostumeBookCategory::Shop);
    SetShown(connectionRequired, false);
}

CostumeBookItem* CostumeBookItem::Build(GameObject* parent, float size) {
    const float nameHeight = 46;
    GameObject* holder = ub::Rect("CostumeBookItemHolder", parent, {0, 0}, {size, size + nameHeight});
    ub::Size(holder, size, size + nameHeight, 0, 0);
    Button* b = ub::Button("CostumeBookItem", holder, {0, 0}, {size, size + nameHeight}, UIStyle::ButtonKind::Normal);
    Place(b->gameObject(), {0, 0}, {1, 1});
    if (Text* label = ub::LabelOf(b)) DestroyImmediate(label->gameObject());
    // The book sells nothing: a tap only holds the next touches for a moment.
    b->onClick.AddListener([] { TouchBlock::PreventTouchUntil(10); });
    GameObject* root = b->gameObject();
    auto* item = root->AddComponent<CostumeBookItem>();
    const float pic = size / (size + nameHeight);
    item->rarityOutline = Ref<Image>(Frame(root, "rarityOutline", "panel.border", {1, 1, 1, 1}));
    GameObject* costume = ub::Rect("costume", root);
    Place(costume, {0, 1 - pic}, {1, 1}, {10, 10});
    item->costume = Ref<GameObject>(costume);
    item->costumeThumbnail = Ref<Image>(PlacedIcon(costume, "costumeThumbnail", {0.12f, 0.1f}, {0.88f, 0.86f}));
    item->intimacyGrade = Ref<Image>(PlacedIcon(root, "intimacyGrade", {0.02f, 1 - pic * 0.26f}, {0.26f, 1}));
    item->costumeGrade = Ref<Image>(PlacedIcon(root, "costumeGrade", {0.02f, 1 - pic}, {0.24f, 1 - pic * 0.76f}));
    item->setIcon = Ref<GameObject>(
        PlacedIcon(root, "setIcon", {0.76f, 1 - pic}, {0.98f, 1 - pic * 0.76f}, "CostumeCategory.Set")->gameObject());
    item->costumeName = Ref<Text>(NameUnderPicture(root, pic));
    Text* countText = nullptr;
    item->countObject = Ref<GameObject>(CountBadge(root, pic, countText)->gameObject());
    item->countText = Ref<Text>(countText);
    const auto mark = [&](const char* objectName, const std::string& key, Color back, glm::vec2 min, glm::vec2 max) {
        Image* plate = ub::Image(objectName, root, {0, 0}, {10, 10});
        plate->set_sprite(UIStyle::Skin("panel.inner"));
        plate->type = Image::Type::Sliced;
        plate->set_color(back);
        plate->raycastTarget = false;
        Place(plate->gameObject(), min, max, {6, 0});
        Text* t = PlacedLabel(plate->gameObject(), "text", Locale::Get(key), 20, {0, 0}, {1, 1}, {4, 1});
        t->set_color(UIStyle::Palette("text.light"));
        t->gameObject()->AddComponent<LocaleText>()->key = key;
        return Ref<GameObject>(plate->gameObject());
    };
    item->notCollected = mark("notCollected", "ui.CostumeBookPopup.notCollected", {0.2f, 0.2f, 0.25f, 0.75f},
                              {0, 1 - pic * 0.62f}, {1, 1 - pic * 0.38f});
    item->saleFinished = mark("saleFinished", "ui.CostumeBookPopup.saleFinished", {0.65f, 0.15f, 0.15f, 0.85f},
                              {0, 1 - pic * 0.98f}, {1, 1 - pic * 0.76f});
    item->connectionRequired = mark("connectionRequired", "ui.CostumeBookPopup.connectionRequired",
                                    {0.15f, 0.3f, 0.6f, 0.85f}, {0, 1 - pic * 0.98f}, {1, 1 - pic * 0.76f});
    Text* dev = PlacedLabel(root, "isDev", "DEV", 18, {0.3f, 1 - pic * 0.2f}, {0.66f, 1});
    item->isDev = Ref<GameObject>(dev->gameObject());
    for (const Ref<GameObject>& go : {item->notCollected, item->saleFinished, item->connectionRequired, item->isDev,
                                      item->setIcon, item->countObject})
        go->SetActive(false);
    return item;
}

// ---- the book's arithmetic -------------------------------------------------------------------------

std::map<std::string, int> CostumeBookPopup::OwnedMap(const SaveData& save) {
    std::map<std::string, int> owned;
    std::string logText;
    for (const auto& record : save.costumeItems) {
        if (!record) continue;
        owned[record->key] += record->value;
        if (!logText.empty()) logText += ",\n";
        logText += Format("{0}: {1}", record->key, record->value);
    }
    Log::Warning("invenCostumeMap: " + logText);
    for (const auto& cat : save.residentCatDatas)
        if (cat)
            for (const std::string& key : cat->costumes) owned[key] += 1;
    std::erase_if(owned, [](const auto& entry) { return entry.second <= 0; });
    return owned;
}

bool CostumeBookPopup::TabKeeps(CostumeBookMode mode, CostumeBookCategory getCategory) {
    return mode == CostumeBookMode::All || static_cast<int>(getCategory) + 1 == static_cast<int>(mode);
}

std::string CostumeBookPopup::TabCountText(CostumeBookMode mode, const std::vector<const CostumePartData*>& parts,
                                           const std::map<std::string, int>& owned) {
    int have = 0;
    int total = 0;
    for (const CostumePartData* part : parts) {
        if (!TabKeeps(mode, part->getCategory)) continue;
        ++total;
        if (owned.count(part->name)) ++have;
    }
    return Format("{0}/{1}", have, total);
}

std::vector<const CostumePartData*> CostumeBookPopup::PartsOf(CostumeBookMode mode, int category,
                                                              const std::vector<const CostumePartData*>& parts) {
    std::vector<const CostumePartData*> kept;
    for (const CostumePartData* part : parts) {
        if (!TabKeeps(mode, part->getCategory)) continue;
        if (category != static_cast<int>(CostumeCategory::All) && static_cast<int>(part->category) != category) continue;
        kept.push_back(part);
    }
    return kept;
}

std::vector<const CostumeSetItemData*> CostumeBookPopup::SetsOf(CostumeBookMode mode) {
    std::vector<const CostumeSetItemData*> sets;
    for (const CostumeSetItemData& set : CostumeSetData::Instance()->costumeSets) {
        if (mode != CostumeBookMode::All) {
            if (set.parts.empty()) continue;
            const CostumePartData* first = CostumeData::Instance()->Find(set.parts.front().costumeKey);
            const CostumeBookCategory got = first ? first->getCategory : set.parts.front().getCategory;
            if (!TabKeeps(mode, got)) continue;
        }
        sets.push_back(&set);
    }
    return sets;
}

// ---- the window ------------------------------------------------------------------------------------

CostumeBookPopup* CostumeBookPopup::Current() { return currentBook->get(); }

CostumeBookPopup* CostumeBookPopup::Open(CostumeBookMode mode) {
    if (!PopupManager::HasInstance() || !PlayData::Data()) return nullptr;
    RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<CostumeBookPopup>(TemplatePath, currentBook);
    if (!popup) return nullptr;
    popup->Show(mode);
    return popup;
}

void CostumeBookPopup::Show(CostumeBookMode mode) {
    Popup::Show();
    SetText(titleText, Locale::Get("ui.CostumeBookPopup.title"));
    // Worked out once for this opening.
    costumeDataList = GameData::ShowDevItems() ? CostumeData::Instance()->All() : CostumeData::Instance()->OpenItems();
    costumeMap = OwnedMap(*PlayData::Data());
    ownedCostumeList.clear();
    for (const CostumePartData* part : costumeDataList)
        if (auto it = costumeMap.find(part->name); it != costumeMap.end())
            ownedCostumeList.push_back({part->name, part->getCategory, part->category, it->second});
    offers = EventCostumes();
    online = Application::internetReachability() != NetworkReachability::NotReachable;
    utcNow = DeviceClock::UtcNow();
    const Ref<CostumeBookPopup> self(this);
    for (int i = 0; i < static_cast<int>(tabButtons.size()); ++i) {
        const Ref<Button>& tab = tabButtons[static_cast<size_t>(i)];
        if (!tab) continue;
        tab->onClick.RemoveAllListeners();
        tab->onClick.AddListener([self, i] {
            if (!self) return;
            self->ShowCostume(static_cast<CostumeBookMode>(i), self->currentCostumeCategoryIndex);
            TouchBlock::PreventTouchUntil(10);
        });
    }
    for (int i = 0; i < static_cast<int>(tabCountTexts.size()); ++i)
        SetText(tabCountTexts[static_cast<size_t>(i)], TabCountText(static_cast<CostumeBookMode>(i), costumeDataList, costumeMap));
    costume_parts::CategoryTabs(categoryButtonTemplateParent.get(), categoryButtons, [self](int index) {
        if (!self) return;
        if (index == CostumeSetButtonIndex)
            self->ShowCostumeSet(self->currentCostumeBookMode);
        else
            self->ShowCostume(self->currentCostumeBookMode, index);
    });
    currentCostumeCategoryIndex = 0;
    currentCostumeBookMode = CostumeBookMode::All;
    ShowCostume(mode, static_cast<int>(CostumeCategory::All));
}

void CostumeBookPopup::SelectTab(CostumeBookMode mode) {
    for (int i = 0; i < static_cast<int>(tabButtons.size()); ++i)
        if (const auto& tab = tabButtons[static_cast<size_t>(i)])
            UIStyle::Button(tab.get(), i == static_cast<int>(mode) ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
}

void CostumeBookPopup::SelectCategory(int index) { costume_parts::MarkTab(categoryButtons, index); }

void CostumeBookPopup::ApplyMarks(CostumeBookItem& item) {
    if (!item.data) return;
    if (const EventCostumeInfo* offer = EventCostumeInfo::Selling(offers, item.data->name))
        item.UpdateBookEventInfo(*offer, online, utcNow);
    if (auto it = costumeMap.find(item.data->name); it != costumeMap.end()) {
        item.SetCount(it->second);
        item.UpdateBookInfo(true);
    } else {
        item.UpdateBookInfo(false);
    }
}

void CostumeBookPopup::ShowCostume(CostumeBookMode mode, int category) {
    currentCostumeBookMode = mode;
    // A tab change while "Set" is selected shows the new tab's sets.
    const bool setView = category == CostumeSetButtonIndex && currentCostumeCategoryIndex == CostumeSetButtonIndex;
    currentCostumeCategoryIndex = category;
    SetShown(costumeSetView, setView);
    SetShown(costumeNormalView, !setView);
    SelectCategory(category);
    SelectTab(mode);
    if (setView) {
        ShowCostumeSet(mode);
        return;
    }
    SetText(tabDesc, DescOf(mode));
    const std::vector<const CostumePartData*> kept = PartsOf(mode, category, costumeDataList);
    Clear(normalListContent);
    shownItems.clear();
    GameObject* line = nullptr;
    for (size_t i = 0; i < kept.size() && normalListContent; ++i) {
        if (i % kRowTiles == 0) line = ub::Row(normalListContent.get(), "PartRow", kTileSize + 46, 10);
        CostumeBookItem* item = CostumeBookItem::Build(line, kTileSize);
        item->Init(kept[i]);
        ApplyMarks(*item);
        shownItems.emplace_back(item);
    }
    if (thereIsNoCostumeText) thereIsNoCostumeText->gameObject()->SetActive(shownItems.empty());
}

void CostumeBookPopup::ShowCostumeSet(CostumeBookMode mode) {
    currentCostumeCategoryIndex = CostumeSetButtonIndex;
    SetShown(costumeNormalView, false);
    SetShown(costumeSetView, true);
    SelectCategory(CostumeSetButtonIndex);
    SetText(tabDesc, DescOf(mode));
    Clear(setListContent);
    shownSetParts.clear();
    shownSetRows = 0;
    if (!setListContent) return;
    for (const CostumeSetItemData* set : SetsOf(mode)) {
        Image* plate = ub::Plate(setListContent.get(), "CostumeBookSetItem", kTileSize + 110, true);
        ub::SizedLabel(plate->gameObject(), "setNameText", Locale::Get("costume.set." + set->setName), ub::Sizes::BodyText, 50);
        GameObject* parts = ub::Row(plate->gameObject(), "setParts", kTileSize + 46, 10);
        ++shownSetRows;
        for (const CostumeSetPart& setPart : set->parts) {
            const CostumePartData* part = CostumeData::Instance()->Find(setPart.costumeKey);
            if (!part) {
                Log::Error("CostumeSetItem Oninit(): CostumePartData not found: " + setPart.costumeKey);
                break;
            }
            CostumeBookItem* item = CostumeBookItem::Build(parts, kTileSize);
            item->Init(part);
            ApplyMarks(*item);
            shownSetParts.emplace_back(item);
        }
    }
}

// ---- the template ----------------------------------------------------------------------------------

namespace {

GameObject* BuildBook() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("CostumeBookPopup", panel, {40, 150});
    auto* popup = root->AddComponent<CostumeBookPopup>();
    costume_parts::Heading(panel, popup);
    GameObject* tabs = ub::Row(panel, "Tabs", 100, 10, TextAnchor::MiddleCenter);
    for (int i = 0; i < kCostumeBookModeCount; ++i) {
        const std::string name = ModeName(static_cast<CostumeBookMode>(i));
        Button* tab = ub::ActionButton(tabs, "tab" + name, "", UIStyle::ButtonKind::Normal, 220, 96);
        if (Text* label = ub::LabelOf(tab)) DestroyImmediate(label->gameObject());
        GameObject* column = ub::Column(tab->gameObject(), "Labels", 0, TextAnchor::MiddleCenter);
        Place(column, {0, 0}, {1, 1}, {8, 4});
        ub::Caption(column, "label", "ui.CostumeBookPopup.tab." + name, ub::Sizes::CaptionText, 44, -1, 1, TextAnchor::MiddleCenter);
        popup->tabCountTexts.emplace_back(ub::SizedLabel(column, "count", "0/0", ub::Sizes::CaptionText, 40, -1, 1, TextAnchor::MiddleCenter));
        popup->tabButtons.emplace_back(tab);
    }
    // One label size along the tabs, whatever the language.
    tabs->AddComponent<LabelSizeGroup>();
    popup->tabDesc = Ref<Text>(ub::SizedLabel(panel, "tabDesc", "", ub::Sizes::CaptionText, 48));
    popup->categoryButtonTemplateParent =
        Ref<GameObject>(ub::Row(panel, "categoryButtonTemplateParent", 88, 8, TextAnchor::MiddleCenter));
    GameObject* content = nullptr;
    GameObject* normal = costume_parts::TileList(panel, "costumeNormalView", 2 * (kTileSize + 46) + 12, false, content);
    popup->costumeNormalView = Ref<GameObject>(normal);
    popup->normalListContent = Ref<GameObject>(content);
    popup->thereIsNoCostumeText =
        Ref<Text>(costume_parts::Note(normal, "thereIsNoCostumeText", "ui.CostumeBookPopup.noCostume"));
    GameObject* sets = costume_parts::TileList(panel, "costumeSetView", 2 * (kTileSize + 46) + 12, true, content);
    popup->costumeSetView = Ref<GameObject>(sets);
    popup->setListContent = Ref<GameObject>(content);
    sets->SetActive(false);
    return root;
}

}  // namespace

void CostumeBookPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildBook);
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* { return CostumeBookPopup::Open(); });
}
