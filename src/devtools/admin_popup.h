#pragma once
// The developer console of development builds, opened by the HUD's admin button. Two tabs: the
// command menu (currencies, items, decorations, facilities, islands, quests, camera presets, the
// screenshot, the ad and the number format check) and every cat kind, which a tap adds as a
// resident. Commands change the save through the player state; the ones that say so write the save
// (and some reload the scene so the world is rebuilt from it). Its texts are developer English, shown
// in its status line and the log; no string keys.
//
// While a cloud save conflict is open the console writes nothing and reloads nothing: the player's
// choice between the two saves comes first. A save the console changed is kept off the cloud
// (player/developer_changes.h).
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/popup.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

class AdminPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/AdminPopup";
    // The camera presets the console keeps: numbers 0 to 9.
    static constexpr int MaxCamPresets = 10;

    std::vector<engine::Ref<engine::Button>> tabButtons;
    std::vector<engine::Ref<engine::GameObject>> menus;
    engine::Ref<engine::Button> SetGoldBtn;
    engine::Ref<engine::InputField> GoldInputField;
    engine::Ref<engine::Button> SetGemBtn;
    engine::Ref<engine::InputField> GemInputField;
    engine::Ref<engine::Button> resetButton;
    engine::Ref<engine::Button> QuestStart;
    engine::Ref<engine::InputField> QuestIndexInputField;
    engine::Ref<engine::InputField> CountInputField;
    engine::Ref<engine::Text> camPresetNumberText;
    // The save target the developer chose: the studio edition (true) or the publisher's. Only the
    // console reads it; its two buttons show the choice by their "back" child.
    engine::Ref<engine::Button> ToggleSaveDataOrlevak;
    engine::Ref<engine::Button> ToggleSaveDataPellaro;
    bool saveTargetOrlevak = true;
    engine::Ref<engine::Text> statusText;
    // The second tab's rows, one per cat kind of the game data, in table order.
    engine::Ref<engine::GameObject> catList;
    std::vector<std::string> catKeys;
    std::string currentSceneName;
    int currentTab = -1;

    static void RegisterTemplates();
    // Opens the console (a development build only; false otherwise), or closes the open one.
    static AdminPopup* Open();
    static void Toggle();
    static bool IsOpen();

    void ShowMenu(int tabIndex);
    // Stores the save target and marks its button.
    void ToggleSaveTarget(bool saveTargetOrlevak);
    // The second tab's row of the kind at `index`: a new resident of that kind on the island.
    void OnClickCatItem(int index);

    // ---- economy ------------------------------------------------------------------------------
    void AddGold();
    void RemoveGold();
    void SetGoldByInputField();
    void AddGem();
    void RemoveGem();
    void SetGemByInputField();
    void AddCatnip();
    void RemoveCatnip();
    void RemoveSeasonEventPoint();
    void AddChuru();
    void AddAdTicket();
    void RemoveAdTicket();
    void AddMouseDoll();
    void AddFishDoll();
    void AddAllItem();
    void AddFacilityAddOn();
    void RemoveAllItem();
    void AddInvenItem();
    void AddCostumeItem();
    void LuckyBoxTest_rare(int count);
    void LuckyBoxTest_costume(int count);
    // ---- decorations ----------------------------------------------------------------------------
    void AddDecoItems();
    void RemoveInstallDeco();
    void RemoveInvenDeco();
    void AddAllDecoResource();
    void RemoveAllDecoResource();
    void AddDecoResource(const std::string& key);
    void ClearDecoRecipes();
    // ---- world ----------------------------------------------------------------------------------
    void SetFacilityLevel(int level);
    void UnlockAllFacility(int index);
    void TransferIsland(int index);
    // ---- quests ---------------------------------------------------------------------------------
    void StartQuestMain(int index);
    void StartQuestMainByInputField();
    void StartQuestAll();
    void StartQuestDaily();
    void StartNextQuest();
    void StartPrevQuest();
    void CompleteQuest();
    void ChangeQuest();
    // ---- camera presets -------------------------------------------------------------------------
    void IncreaseCamPresetIndex();
    void DecreaseCamPresetIndex();
    void SaveCameraTransform();
    void LoadCameraTransform();
    void RemoveCameraTransform();
    // ---- costumes, poses, the world drop, the inspectors ---------------------------------------
    // One of every costume part of the costume table.
    void AddAllCostumes();
    // Every resident cat's poses drawn again, one reward window per pose slot (PoseRerollPort).
    void GetMaxPose();
    void ToggleRuntimeInspectors();
    void AddWorldDrop();
    // ---- prepared states and resets (devtools/scripted_states.h) -------------------------------
    void ResetSaveData();
    void ResetSaveDataWithResource();
    void StartTutorial();
    void StarIsland(int index);
    // A prepared state by its command ("StartTutorialCatHouseBuild", "FinishMainQuest52", ...).
    bool StartState(const std::string& command);
    // ---- the rest -------------------------------------------------------------------------------
    void OpenElapseTimePopup();

    // A text as the console reads a number: the whole text, finite; none otherwise.
    static std::optional<double> ParseDecimal(const std::string& text);
    static std::optional<int> ParseInteger(const std::string& text);

    // Writes the save (false, logged and shown, while a cloud conflict is open); every write marks
    // the save as changed by the developer tools.
    bool Save();
    // Writes the save and loads the scene again (nothing while a conflict is open).
    bool Reload();
    // The status line and the log.
    void Report(const std::string& message, bool error = false);

    // The command menu: a label per command, in the order the menu shows them.
    struct Command {
        std::string label;
        std::function<void(AdminPopup&)> run;
    };
    static const std::vector<Command>& Commands();

protected:
    void OnCreated() override;
    void OnShow() override;

private:
    // A change the console made: the save is the developer's now (kept off the cloud).
    static void Changed();
    void ShowCamPresetIndex();
};
#endif
