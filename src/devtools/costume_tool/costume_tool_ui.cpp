#include "devtools/costume_tool/costume_tool_ui.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "devtools/costume_tool/costume_camera_controller.h"
#include "devtools/costume_tool/costume_tool_manager.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "foundation/cat_anim_state.h"
#include "foundation/enums.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;
using namespace ui_build;

namespace {

constexpr int kText = 26;
constexpr float kSide = 400;      // the width of the left panels
constexpr float kRight = 640;     // the width of the right panels (the inspector's rows)
constexpr float kTop = 100;       // the height of the top bar
constexpr float kMenu = 380;      // the height of the two menus
constexpr float kMargin = 10;

const char* const kAxes[3] = {"x", "y", "z"};
const char* const kKinds[3] = {"Position", "Rotation", "Scale"};

engine::Button* Small(GameObject* parent, const std::string& name, const std::string& label, float width, float height,
              UIStyle::ButtonKind kind = UIStyle::ButtonKind::Normal) {
    engine::Button* b = ActionButton(parent, name, label, kind, width, height, kText);
    return b;
}

// A panel of the inner style at a fixed place, laying its parts out as a column.
GameObject* Panel(GameObject* parent, const std::string& name) {
    engine::Image* back = ui_build::Image(name, parent, {0, 0}, {100, 100});
    UIStyle::Panel(back);
    Stack<VerticalLayoutGroup>(back->gameObject(), 8, 12, TextAnchor::UpperCenter, true);
    return back->gameObject();
}

// A grid of buttons `cell` big, `columns` wide; its group gives it the height of its rows.
GameObject* Grid(GameObject* parent, const std::string& name, glm::vec2 cell, int columns) {
    GameObject* go = ui_build::Rect(name, parent);
    auto* grid = go->AddComponent<GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = {6, 6};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    return go;
}

// A scrolling list whose content is a one-column grid of buttons; the content is returned.
GameObject* ButtonList(GameObject* panel, const std::string& name, float width) {
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ScrollArea(panel, name + "View", scroll, content, 120);
    content->set_name(name);
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {width, 56};
    grid->spacing = {6, 6};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    return content;
}

std::string Fixed(float v, int decimals) {
    if (std::fabs(v) < 0.5f * std::pow(10.0f, static_cast<float>(-decimals))) v = 0.0f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- part rows -------------------------------------------------------------------------------

void CostumePartListItem::BindParts() {
    ListItemRenderer<CostumePartData*>::BindParts();
    thumbnailIcon = FindPart<engine::Image>("Icon");
    nameText = FindPart<engine::Text>("Name");
    categoryText = FindPart<engine::Text>("Category");
    selectedIcon = FindChildObject("Selected");
}

void CostumePartListItem::UpdateUI() {
    EnsureBound();
    if (!Data) return;
    name = Data->name;
    category = Data->category;
    // The row names its part beside its picture: the artist works with the keys.
    if (thumbnailIcon) thumbnailIcon->set_sprite(ImageData::Get(Data->Thumbnail()));
    if (nameText) nameText->set_text(name);
    if (categoryText) categoryText->set_text(CostumeCategoryName(category));
    Select(false);
}

void CostumePartListItem::Select(bool selected) {
    IsSelected = selected;
    if (selectedIcon) selectedIcon->SetActive(selected);
}

// ---- the window ------------------------------------------------------------------------------

void CostumeToolUI::Awake() {
    if (!manager) manager = Ref<CostumeToolManager>(FindObjectOfType<CostumeToolManager>());
}

engine::Button* CostumeToolUI::CopyTemplate(GameObject* group, const std::string& name, const std::string& label) {
    GameObject* templ = group->transform()->childCount() > 0 ? group->transform()->GetChild(0)->gameObject() : nullptr;
    if (!templ) return nullptr;
    GameObject* copy = Instantiate(templ, group->transform());
    copy->set_name(name);
    if (engine::Text* text = copy->GetComponentInChildren<engine::Text>(true)) text->set_text(label);
    copy->SetActive(true);
    return copy->GetComponent<engine::Button>();
}

void CostumeToolUI::Init() {
    Ref<CostumeToolManager> m = manager;
    if (saveButton) saveButton->onClick.AddListener([m] { if (m) m->Save(false); });
    if (saveAllButton) saveAllButton->onClick.AddListener([m] { if (m) m->SaveAll(false); });
    if (loadButton) loadButton->onClick.AddListener([m] { if (m) m->Load(); });
    if (resetButton) resetButton->onClick.AddListener([m] { if (m) m->ResetCostumeTransform(); });
    InitAnimButtons();
    InitTabButtons();
    InitThumbnailButtons();
    Ref<CostumeToolUI> self(this);
    if (toggleCatMenuButton) toggleCatMenuButton->onClick.AddListener([self] { if (self) self->ToggleCatMenu(); });
    if (toggleAnimMenuButton) toggleAnimMenuButton->onClick.AddListener([self] { if (self) self->ToggleAnimMenu(); });
    // The inspector's nudge buttons.
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            for (int d = 0; d < 2; ++d)
                if (nudgeButtons[k][a][d])
                    nudgeButtons[k][a][d]->onClick.AddListener([m, k, a, d] {
                        if (m) m->Nudge(static_cast<NudgeKind>(k), a, d == 0 ? -1 : 1);
                    });
    RefreshInspector();
}

void CostumeToolUI::InitCatButtons() {
    if (!catButtonTemplateParent || !manager) return;
    for (Transform* child : catButtonTemplateParent->transform()->children()) child->gameObject()->SetActive(false);
    for (auto& b : catButtons)
        if (b) Destroy(b->gameObject());
    catButtons.clear();
    Ref<CostumeToolManager> m = manager;
    for (auto& cat : manager->cats) {
        if (!cat) continue;
        const auto mesh = CostumeToolManager::GetMeshNameFromCat(cat->transform());
        const std::string label = mesh.value_or("?") + " - " + cat->name();
        engine::Button* b = CopyTemplate(catButtonTemplateParent.get(), cat->name(), label);
        if (!b) continue;
        const std::string name = cat->name();
        b->onClick.AddListener([m, name, label] { if (m) m->OnCatButtonClick(name, label); });
        catButtons.emplace_back(b);
    }
    SetCurrentCatText(CatButtonLabel(0));
    SetCurrentAnimText("none");
}

std::string CostumeToolUI::CatButtonLabel(size_t index) const {
    if (index >= catButtons.size() || !catButtons[index]) return "";
    engine::Text* text = catButtons[index]->GetComponentInChildren<engine::Text>(true);
    return text ? text->text() : "";
}

void CostumeToolUI::InitAnimButtons() {
    for (auto& b : animButtons)
        if (b) DestroyImmediate(b->gameObject());
    animButtons.clear();
    if (!animButtonTemplateParent) return;
    for (Transform* child : animButtonTemplateParent->transform()->children()) child->gameObject()->SetActive(false);
    if (manager && manager->currentCat)
        manager->currentAnimator = Ref<Animator>(manager->currentCat->gameObject()->GetComponent<Animator>());
    Ref<CostumeToolManager> m = manager;
    if (engine::Button* rebind = CopyTemplate(animButtonTemplateParent.get(), "rebind", "rebind")) {
        rebind->onClick.AddListener([m] { if (m) m->OnRebindButtonClick(); });
        animButtons.emplace_back(rebind);
    }
    // Every animation state in its number's order; None (the only negative) last.
    std::vector<std::pair<int, std::string>> states;
    for (const auto& [value, name] : EnumInfo<CatAnimState>::values) states.emplace_back(static_cast<int>(value), name);
    std::stable_sort(states.begin(), states.end(), [](const auto& a, const auto& b) {
        if ((a.first < 0) != (b.first < 0)) return a.first >= 0;
        return a.first < b.first;
    });
    for (const auto& [value, name] : states) {
        engine::Button* b = CopyTemplate(animButtonTemplateParent.get(), name, name);
        if (!b) continue;
        const std::string state = name;
        b->onClick.AddListener([m, state] { if (m) m->OnAnimationButtonClick(state); });
        animButtons.emplace_back(b);
    }
}

void CostumeToolUI::InitTabButtons() {
    if (!tabButtonTemplateParent) return;
    for (Transform* child : tabButtonTemplateParent->transform()->children()) child->gameObject()->SetActive(false);
    categoryTabButtons.clear();
    Ref<CostumeToolUI> self(this);
    for (int c = 0; c <= 6; ++c) {
        const auto category = static_cast<CostumeCategory>(c);
        engine::Button* b = CopyTemplate(tabButtonTemplateParent.get(), CostumeCategoryName(category), CostumeCategoryName(category));
        if (!b) continue;
        b->onClick.AddListener([self, category] { if (self) self->ShowCategoryMenu(category); });
        categoryTabButtons.emplace_back(b);
    }
}

void CostumeToolUI::InitThumbnailButtons() {
    Log::Warning("InitThumbnailButtons");
    if (manager && manager->thumbnailCamera) manager->thumbnailCamera->gameObject()->SetActive(false);
    if (saveCatThumbnailButton) saveCatThumbnailButton->gameObject()->SetActive(false);
    if (saveCostumeThumbnailButton) saveCostumeThumbnailButton->gameObject()->SetActive(false);
    if (thumbnailPreview) thumbnailPreview->gameObject()->SetActive(false);
    if (togglePresetSaveButton) togglePresetSaveButton->gameObject()->SetActive(false);
    // The preview shows the thumbnail camera's picture.
    if (thumbnailPreview && manager && manager->thumbnailCamera && manager->thumbnailCamera->cam)
        thumbnailPreview->texture = manager->thumbnailCamera->cam->targetTexture;
    ToggleThumbnailPresetSaveButtons();
    Ref<CostumeToolManager> m = manager;
    Ref<CostumeToolUI> self(this);
    if (toggleThumbnailButton) toggleThumbnailButton->onClick.AddListener([self] { if (self) self->ToggleThumbnail(); });
    if (saveCatThumbnailButton)
        saveCatThumbnailButton->onClick.AddListener([m] { if (m) m->OnSaveCatThumbnailButtonClick(); });
    if (saveCostumeThumbnailButton)
        saveCostumeThumbnailButton->onClick.AddListener([m] { if (m) m->OnSaveCostumeThumbnailButtonClick(); });
    if (togglePresetSaveButton)
        togglePresetSaveButton->onClick.AddListener([self] { if (self) self->ToggleThumbnailPresetSaveButtons(); });
    for (size_t i = 0; i < camPresetSaveButtons.size(); ++i)
        if (camPresetSaveButtons[i])
            camPresetSaveButtons[i]->onClick.AddListener([m, i] { if (m) m->SaveCameraPreset(static_cast<int>(i)); });
    for (size_t i = 0; i < camPresetLoadButtons.size(); ++i)
        if (camPresetLoadButtons[i])
            camPresetLoadButtons[i]->onClick.AddListener([m, i] { if (m) m->LoadCameraPreset(static_cast<int>(i)); });
}

void CostumeToolUI::ShowCategoryMenu(CostumeCategory category) {
    if (category == CostumeCategory::None) {
        Log::Error("wrong category!");
        return;
    }
    shownCategory = category;
    for (size_t i = 0; i < categoryTabButtons.size(); ++i) {
        if (!categoryTabButtons[i]) continue;
        UIStyle::Button(categoryTabButtons[i].get(), static_cast<int>(i) == static_cast<int>(category)
                                                         ? UIStyle::ButtonKind::Yellow
                                                         : UIStyle::ButtonKind::Normal);
    }
    if (!costumeList || !manager) return;
    std::vector<CostumePartData*> shown;
    for (CostumePartData* p : manager->costumePartList)
        if (category == CostumeCategory::All || p->category == category) shown.push_back(p);
    costumeList->ShowList(shown);
    costumeList->UpdateList();
    // The selected part keeps its mark when its row is shown again.
    if (manager->selectedCostumePartListItem)
        for (CostumePartListItem* row : costumeList->GetList())
            if (row->name == manager->selectedCostumePartListItem->name) {
                manager->selectedCostumePartListItem = Ref<CostumePartListItem>(row);
                row->Select(true);
            }
}

void CostumeToolUI::SetCurrentCatText(const std::string& text) {
    if (currentCatText) currentCatText->set_text("CurrentCat: " + text);
}
void CostumeToolUI::SetCurrentAnimText(const std::string& text) {
    if (currentAnimText) currentAnimText->set_text("Current Anim: " + text);
}
void CostumeToolUI::SetLogText(const std::string& text) {
    if (logText) logText->set_text(text);
}

void CostumeToolUI::ToggleCatMenu() {
    if (!catMenu) return;
    DOAnchorPos(catMenu.get(), isCatMenuOpen ? catMenuHidePos : catMenuShowPos, menuTransitionDuration);
    isCatMenuOpen = !isCatMenuOpen;
}

void CostumeToolUI::ToggleAnimMenu() {
    if (!animMenu) return;
    DOAnchorPos(animMenu.get(), isAnimMenuOpen ? animMenuHidePos : animMenuShowPos, menuTransitionDuration);
    isAnimMenuOpen = !isAnimMenuOpen;
}

void CostumeToolUI::ToggleThumbnail() {
    if (!manager || !manager->thumbnailCamera) return;
    GameObject* cam = manager->thumbnailCamera->gameObject();
    cam->SetActive(!cam->activeSelf());
    const bool on = cam->activeSelf();
    if (saveCatThumbnailButton) saveCatThumbnailButton->gameObject()->SetActive(on);
    if (saveCostumeThumbnailButton) saveCostumeThumbnailButton->gameObject()->SetActive(on);
    if (thumbnailPreview) thumbnailPreview->gameObject()->SetActive(on);
    if (togglePresetSaveButton) togglePresetSaveButton->gameObject()->SetActive(on);
}

void CostumeToolUI::ToggleThumbnailPresetSaveButtons() {
    for (auto& b : camPresetSaveButtons)
        if (b) b->gameObject()->SetActive(!b->gameObject()->activeSelf());
}

void CostumeToolUI::SetSelectedCostumeObjectText(const std::string& text) {
    if (selectedCostumeObjectText) selectedCostumeObjectText->set_text(text);
}
void CostumeToolUI::SetSelectedEditorObjectText(const std::string& text) {
    if (selectedEditorObjectText) selectedEditorObjectText->set_text(text);
}
void CostumeToolUI::UpdateSelectedEditorObjectTextColor(bool isSame) {
    if (!selectedEditorObjectText) return;
    selectedEditorObjectText->set_color(isSame && selectedCostumeObjectText ? selectedCostumeObjectText->color()
                                                                             : Color{1, 0, 0, 1});
}

void CostumeToolUI::RefreshInspector() {
    GameObject* part = nullptr;
    if (manager)
        for (auto& ref : manager->selectedCostumeObjects)
            if (ref) {
                part = ref.get();
                break;
            }
    glm::vec3 values[3] = {};
    if (part) {
        Transform* t = part->transform();
        values[0] = t->localPosition();
        values[1] = glm::degrees(glm::eulerAngles(t->localRotation()));
        values[2] = t->localScale();
    }
    const int decimals[3] = {3, 1, 2};
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            if (inspectorValues[k][a])
                inspectorValues[k][a]->set_text(part ? Fixed(values[k][a], decimals[k]) : "-");
    if (selectedCostumeObjectText)
        selectedCostumeObjectText->set_text(part ? part->name() + " on " + (part->transform()->parent()
                                                                                ? part->transform()->parent()->gameObject()->name()
                                                                                : std::string("?"))
                                                 : "No part selected");
    if (nudgeModeText && manager)
        nudgeModeText->set_text(std::string("Keys 1 2 3: ") + kKinds[static_cast<int>(manager->nudgeKind)] +
                                "; A/D S/W Q/E nudge x y z");
}

// ---- the template ----------------------------------------------------------------------------

namespace {

// The group's first child: a hidden button the group's buttons are copied from.
void TemplateButton(GameObject* group, float width, float height) {
    engine::Button* templ = Small(group, "Template", "", width, height);
    templ->gameObject()->SetActive(false);
}

void BuildTopBar(CostumeToolUI* w, GameObject* root) {
    engine::Image* bar = ui_build::Image("TopBar", root, {0, 0}, {100, kTop});
    UIStyle::Panel(bar);
    RectTransform* r = RectOf(bar->gameObject());
    r->SetAnchors({0, 1}, {1, 1});
    r->set_pivot({0.5f, 1});
    r->set_offsetMin({kMargin, -kTop - kMargin});
    r->set_offsetMax({-kMargin, -kMargin});
    Stack<HorizontalLayoutGroup>(bar->gameObject(), 10, 10, TextAnchor::MiddleLeft, false, true);
    w->toggleCatMenuButton = Small(bar->gameObject(), "ToggleCatMenuButton", "Cats", 150, 72);
    w->toggleAnimMenuButton = Small(bar->gameObject(), "ToggleAnimMenuButton", "Animations", 190, 72);
    GameObject* texts = Column(bar->gameObject(), "Texts", 2, TextAnchor::MiddleLeft);
    Size(texts, -1, -1, 1);
    w->currentCatText = SizedLabel(texts, "CurrentCatText", "CurrentCat: ", kText, 38);
    w->currentAnimText = SizedLabel(texts, "CurrentAnimText", "Current Anim: ", kText, 38);
    w->toggleThumbnailButton = Small(bar->gameObject(), "ToggleThumbnailButton", "Thumbnail", 190, 72);
}

GameObject* SidePanel(GameObject* root, const std::string& name, bool left, float top, float height) {
    GameObject* panel = Panel(root, name);
    const float kSide = left ? ::kSide : kRight;
    RectTransform* r = RectOf(panel);
    if (height > 0) {
        r->SetAnchors({left ? 0.0f : 1.0f, 1}, {left ? 0.0f : 1.0f, 1});
        r->set_pivot({left ? 0.0f : 1.0f, 1});
        r->set_sizeDelta({kSide, height});
        r->set_anchoredPosition({left ? kMargin : -kMargin, -top});
    } else {
        // From the bottom up to `top` below the screen's top.
        r->SetAnchors({left ? 0.0f : 1.0f, 0}, {left ? 0.0f : 1.0f, 1});
        r->set_pivot({left ? 0.0f : 1.0f, 0});
        r->set_offsetMin({left ? kMargin : -kMargin - kSide, kMargin});
        r->set_offsetMax({left ? kMargin + kSide : -kMargin, -top});
    }
    return panel;
}

void BuildMenus(CostumeToolUI* w, GameObject* root) {
    const float top = kTop + 2 * kMargin;
    GameObject* cats = SidePanel(root, "CatMenu", true, top, kMenu);
    SizedLabel(cats, "Title", "Cats (up / down)", kText, 36);
    w->catButtonTemplateParent = ButtonList(cats, "CatButtons", kSide - 48);
    TemplateButton(w->catButtonTemplateParent.get(), kSide - 48, 56);
    w->catMenu = Ref<RectTransform>(RectOf(cats));
    w->catMenuShowPos = {kMargin, -top};
    w->catMenuHidePos = {-kSide - 2 * kMargin, -top};

    GameObject* anims = SidePanel(root, "AnimMenu", false, top, kMenu);
    SizedLabel(anims, "Title", "Animations (left / right)", kText, 36);
    w->animButtonTemplateParent = ButtonList(anims, "AnimButtons", kRight - 48);
    TemplateButton(w->animButtonTemplateParent.get(), kRight - 48, 56);
    w->animMenu = Ref<RectTransform>(RectOf(anims));
    w->animMenuShowPos = {-kMargin, -top};
    w->animMenuHidePos = {kRight + 2 * kMargin, -top};
}

CostumePartListItem* PartRow(GameObject* list) {
    engine::Image* row = ui_build::Image("PartRow", list, {0, 0}, {kSide - 48, 72});
    UIStyle::Panel(row, true);
    Size(row->gameObject(), kSide - 48, 72);
    Lay<HorizontalLayoutGroup>(row->gameObject(), 8, RectOffset{8, 8, 4, 4}, TextAnchor::MiddleLeft);
    auto* button = row->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = row;
    Icon(row->gameObject(), "Icon", 52);
    // The key over its slot.
    GameObject* texts = Column(row->gameObject(), "Texts", 0, TextAnchor::MiddleLeft);
    Size(texts, -1, -1, 1);
    SizedLabel(texts, "Name", "", kText, 36);
    SizedLabel(texts, "Category", "", 24, 28);
    engine::Image* mark = Fill(row->gameObject(), "Selected");
    mark->set_color({1.0f, 0.85f, 0.2f, 0.35f});
    mark->raycastTarget = false;
    mark->gameObject()->SetActive(false);
    auto* item = row->gameObject()->AddComponent<CostumePartListItem>();
    item->EnsureBound();
    return item;
}

void BuildPartPanel(CostumeToolUI* w, GameObject* root) {
    const float top = kTop + 3 * kMargin + kMenu;
    GameObject* panel = SidePanel(root, "PartPanel", true, top, -1);
    SizedLabel(panel, "Title", "Parts", kText, 36);
    w->tabButtonTemplateParent = Grid(panel, "Tabs", {182, 48}, 2);
    TemplateButton(w->tabButtonTemplateParent.get(), 182, 48);
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ScrollArea(panel, "PartListView", scroll, content, 120);
    Stack<VerticalLayoutGroup>(content, 6, 0, TextAnchor::UpperCenter, false);
    // The list wakes with its first row and its row builder in place.
    BuildScope scope;
    auto* list = content->AddComponent<CostumeList>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    list->ResetAnchoredPosition = false;
    list->rowBuilder = [](GameObject* parent) { return PartRow(parent); };
    PartRow(content);
    w->costumeList = Ref<CostumeList>(list);
}

void BuildInspector(CostumeToolUI* w, GameObject* panel) {
    w->selectedCostumeObjectText = SizedLabel(panel, "SelectedCostumeObjectText", "No part selected", kText, 36);
    w->selectedEditorObjectText = SizedLabel(panel, "SelectedEditorObjectText", "", 24, 0);
    w->selectedEditorObjectText->gameObject()->SetActive(false);
    for (int k = 0; k < 3; ++k) {
        GameObject* row = Row(panel, std::string(kKinds[k]) + "Row", 48, 3);
        SizedLabel(row, "Label", kKinds[k], 24, 48, 84, 0);
        for (int a = 0; a < 3; ++a) {
            const std::string axis = std::string(kKinds[k]) + "_" + kAxes[a];
            w->nudgeButtons[k][a][0] = ActionButton(row, axis + "_minus", "-", UIStyle::ButtonKind::Normal, 44, 44, 24);
            w->inspectorValues[k][a] = SizedLabel(row, axis, "-", 24, 44, 80, 0, TextAnchor::MiddleCenter);
            w->nudgeButtons[k][a][1] = ActionButton(row, axis + "_plus", "+", UIStyle::ButtonKind::Normal, 44, 44, 24);
        }
    }
    w->nudgeModeText = SizedLabel(panel, "NudgeModeText", "", 24, 34);
}

void BuildToolPanel(CostumeToolUI* w, GameObject* root) {
    const float top = kTop + 3 * kMargin + kMenu;
    GameObject* panel = SidePanel(root, "ToolPanel", false, top, -1);
    BuildInspector(w, panel);
    GameObject* actions = Row(panel, "Actions", 60, 6);
    w->saveButton = Small(actions, "SaveButton", "Save", 110, 56, UIStyle::ButtonKind::Green);
    w->saveAllButton = Small(actions, "SaveAllButton", "Save all", 140, 56, UIStyle::ButtonKind::Green);
    w->loadButton = Small(actions, "LoadButton", "Load", 110, 56);
    w->resetButton = Small(actions, "ResetButton", "Reset", 110, 56);
    GameObject* shots = Row(panel, "Thumbnails", 56, 6);
    w->saveCatThumbnailButton = Small(shots, "SaveCatThumbnailButton", "Cat shot", 150, 52, UIStyle::ButtonKind::Yellow);
    w->saveCostumeThumbnailButton =
        Small(shots, "SaveCostumeThumbnailButton", "Part shot", 150, 52, UIStyle::ButtonKind::Yellow);
    w->togglePresetSaveButton = Small(shots, "TogglePresetSaveButton", "Presets", 150, 52);
    GameObject* loads = Grid(panel, "PresetLoadButtons", {56, 36}, 10);
    GameObject* saves = Grid(panel, "PresetSaveButtons", {56, 36}, 10);
    for (int i = 0; i < CostumeCamPresetData::Count; ++i) {
        w->camPresetLoadButtons.emplace_back(Small(loads, "LoadPreset" + std::to_string(i), std::to_string(i), 56, 36));
        w->camPresetSaveButtons.emplace_back(
            Small(saves, "SavePreset" + std::to_string(i), "S" + std::to_string(i), 56, 36, UIStyle::ButtonKind::Yellow));
    }
    w->logText = SizedLabel(panel, "LogText", "saved:", 24, 60, -1, 1, TextAnchor::UpperLeft);
    Size(w->logText->gameObject(), -1, 60, 1, 1);
}

void BuildPreview(CostumeToolUI* w, GameObject* root, const std::shared_ptr<Texture>& texture) {
    GameObject* frame = ui_build::Rect("ThumbnailPreview", root);
    RectTransform* r = RectOf(frame);
    r->SetAnchors({0.5f, 0}, {0.5f, 0});
    r->set_pivot({0.5f, 0});
    r->set_sizeDelta({300, 300});
    r->set_anchoredPosition({0, kMargin});
    auto* raw = frame->AddComponent<RawImage>();
    raw->texture = texture;
    raw->raycastTarget = false;
    w->thumbnailPreview = Ref<RawImage>(raw);
}

}  // namespace

CostumeToolUI* CostumeToolUI::Build(GameObject* canvas) {
    GameObject* root = Stretch(Name, canvas);
    auto* w = root->AddComponent<CostumeToolUI>();
    BuildTopBar(w, root);
    BuildMenus(w, root);
    BuildPartPanel(w, root);
    BuildToolPanel(w, root);
    std::shared_ptr<Texture> preview;
    if (CostumeToolManager* m = w->manager.get(); m && m->thumbnailCamera && m->thumbnailCamera->cam)
        preview = m->thumbnailCamera->cam->targetTexture;
    BuildPreview(w, root, preview);
    return w;
}
#endif
