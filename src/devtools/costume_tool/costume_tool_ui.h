#pragma once
// The costume fitting tool's window: the cat menu and the animation menu (they slide in and out),
// category tabs over the list of parts, the inspector of the selected part (its local position,
// rotation and scale with nudge buttons), the save, save-all, load and reset buttons, thumbnail mode
// with its preview and the ten camera presets, and the texts of the current cat, the current
// animation and the log of the last save. Developer English; every control forwards to the tool.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "costumes/costume_data.h"
#include "foundation/list_ui.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine
class CostumeToolManager;

class CostumePartListItem : public ListItemRenderer<CostumePartData*> {
public:
    engine::Ref<engine::Image> thumbnailIcon;
    engine::Ref<engine::GameObject> selectedIcon;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> categoryText;
    std::string name;
    CostumeCategory category = CostumeCategory::None;

    void UpdateUI() override;
    void Select(bool selected);

protected:
    void OnInit() override { UpdateUI(); }
    void BindParts() override;
};

class CostumeList : public ListUI<CostumePartListItem, CostumePartData*> {};

class CostumeToolUI : public engine::Component {
public:
    inline static const std::string Name = "CostumeToolUI";
    engine::Ref<CostumeToolManager> manager;
    engine::Ref<engine::Button> saveButton, saveAllButton, loadButton, resetButton;
    engine::Ref<engine::Button> toggleThumbnailButton, saveCatThumbnailButton, saveCostumeThumbnailButton;
    engine::Ref<engine::RawImage> thumbnailPreview;
    std::vector<engine::Ref<engine::Button>> camPresetSaveButtons, camPresetLoadButtons;
    engine::Ref<engine::Button> togglePresetSaveButton;
    engine::Ref<engine::GameObject> catButtonTemplateParent;
    std::vector<engine::Ref<engine::Button>> catButtons;
    engine::Ref<engine::GameObject> animButtonTemplateParent;
    std::vector<engine::Ref<engine::Button>> animButtons;
    engine::Ref<engine::GameObject> tabButtonTemplateParent;
    std::vector<engine::Ref<engine::Button>> categoryTabButtons;
    engine::Ref<CostumeList> costumeList;
    engine::Ref<engine::Text> selectedCostumeObjectText, selectedEditorObjectText;
    engine::Ref<engine::Text> logText;
    engine::Ref<engine::Text> currentCatText, currentAnimText;
    engine::Ref<engine::RectTransform> catMenu, animMenu;
    engine::Ref<engine::Button> toggleCatMenuButton, toggleAnimMenuButton;
    bool isCatMenuOpen = true, isAnimMenuOpen = true;
    glm::vec2 catMenuHidePos{0.0f}, catMenuShowPos{0.0f}, animMenuHidePos{0.0f}, animMenuShowPos{0.0f};
    float menuTransitionDuration = 0.3f;
    // The inspector: nine values (position, rotation in degrees, scale; x, y, z), the nudge buttons
    // (minus and plus per value) and the line telling what the nudge keys change.
    engine::Ref<engine::Text> inspectorValues[3][3];
    engine::Ref<engine::Button> nudgeButtons[3][3][2];
    engine::Ref<engine::Text> nudgeModeText;
    // The category the list shows.
    CostumeCategory shownCategory = CostumeCategory::All;

    void Awake() override;
    void Init();
    void InitCatButtons();
    void InitAnimButtons();
    void InitTabButtons();
    void InitThumbnailButtons();
    void ShowCategoryMenu(CostumeCategory category);
    void SetCurrentCatText(const std::string& text);
    void SetCurrentAnimText(const std::string& text);
    void SetLogText(const std::string& text);
    void ToggleCatMenu();
    void ToggleAnimMenu();
    void ToggleThumbnail();
    void ToggleThumbnailPresetSaveButtons();
    void SetSelectedCostumeObjectText(const std::string& text);
    void SetSelectedEditorObjectText(const std::string& text);
    void UpdateSelectedEditorObjectTextColor(bool isSame);
    // Shows the selected part's local values (or dashes without a selection) and the nudge mode.
    void RefreshInspector();
    // The label of the cat button at `index` ("" outside the list).
    std::string CatButtonLabel(size_t index) const;

    // Builds the window's objects under `canvas` and returns the component.
    static CostumeToolUI* Build(engine::GameObject* canvas);

private:
    engine::Button* CopyTemplate(engine::GameObject* group, const std::string& name, const std::string& label);
};
#endif
