#pragma once
// The windows of the account and the cloud save:
// - SaveDataInfoUI: the summary of one save (its date, the gold of 10 seconds, gems, residents,
//   playing time), shown twice by each comparison window;
// - CloudPopup: the choice between the local save and the cloud copy (at start-up when the cloud copy
//   has more playing time; forced from the account window's load);
// - SaveBackupPopup: the comparison before saving to the platform's backup, loading from it, or
//   bringing back the save a cloud copy replaced;
// - AuthSelectPopup: the account window (the user id and its copy button, the two link buttons with
//   their marks, saving to and loading from the cloud, the earlier save back).
//
// Taking a copy (the cloud's, the backup's) never loses the save it replaces: that save and its date
// are kept first (SavesKeptByAccount), and the backup window offers it back.
#include <functional>
#include <optional>
#include <string>

#include "foundation/popup.h"
#include "player/save_data.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class SaveDataInfoUI : public engine::Component {
public:
    engine::Ref<engine::Text> saveDataTitle;
    engine::Ref<engine::Text> saveDateText;
    engine::Ref<engine::GameObject> dataObject;
    engine::Ref<engine::Text> noDataText;
    engine::Ref<engine::Text> saveGoldText;
    engine::Ref<engine::Text> saveGemText;
    engine::Ref<engine::Text> saveResidentCatNumberText;
    engine::Ref<engine::Text> playingTimeText;

    void SetTitle(const std::string& title);
    void UpdateUI(const std::optional<SaveData>& saveData);
    void SetNoData();
    // The gold all the record's facilities earn in 10 seconds, without temporary bonuses.
    static double GoldEarningPerSecond(const SaveData& saveData);
    // "{hours}:{minutes}:{seconds}" of a playing time in milliseconds, the days counted as hours.
    static std::string PlayingTimeText(double playingTimeMs);
    static int ResidentCount(const SaveData& saveData);
};

class CloudPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/CloudPopup";

    engine::Ref<engine::GameObject> arrowUp;
    engine::Ref<engine::GameObject> arrowDown;
    engine::Ref<SaveDataInfoUI> cloudSaveInfoUI;
    engine::Ref<SaveDataInfoUI> localSaveInfoUI;
    std::string serverDataString;
    bool force = false;
    bool useServerSave = false;

    static CloudPopup* Open(const std::string& serverDataString, bool force);
    void Confirm(const std::string& title, const std::string& message,
                 std::optional<std::string> confirmButtonText = std::nullopt,
                 std::optional<std::string> cancelButtonText = std::nullopt,
                 std::function<void()> onConfirm = nullptr) override;
    std::optional<SaveData> GetLocalData() const;
    std::optional<SaveData> GetCloudData() const;
    // Use the cloud copy.
    void OnClickConfirmButton() override;
    // Keep the local save.
    void OnClickCancelButton() override;
    void OnClickCloseButton();
    void OnShow() override;
    // While the player has not chosen (the start-up choice), closing it (the back key) is the
    // "keep local" answer with its question, never a silent close.
    void Close() override;

    static void RegisterTemplate();

protected:
    void OnCreated() override;

private:
    void OnClosed();
    bool closedHandled_ = false;
};

class SaveBackupPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/SaveBackupPopup";
    enum class Mode { Save, Load, RestoreBeforeCloud };

    engine::Ref<engine::GameObject> arrowUp;
    engine::Ref<engine::GameObject> arrowDown;
    engine::Ref<SaveDataInfoUI> cloudSaveInfoUI;
    engine::Ref<SaveDataInfoUI> localSaveInfoUI;
    bool save = false;
    Mode mode = Mode::Load;

    // Saving to (`toSave`) or loading from the platform's backup.
    static SaveBackupPopup* Open(bool toSave);
    // The save a cloud copy replaced, offered back.
    static SaveBackupPopup* OpenRestore();
    void Confirm(const std::string& title, const std::string& message,
                 std::optional<std::string> confirmButtonText = std::nullopt,
                 std::optional<std::string> cancelButtonText = std::nullopt,
                 std::function<void()> onConfirm = nullptr) override;
    std::optional<SaveData> GetLocalData() const;
    std::optional<SaveData> GetCloudData() const;
    void OnClickConfirmButton() override;
    void SaveToCloud();

    static void RegisterTemplate();

protected:
    void OnCreated() override;
};

class AuthSelectPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/AuthSelectPopup";

    engine::Ref<engine::Text> userIdText;
    engine::Ref<engine::Button> copyUserIdButton;
    engine::Ref<engine::Button> linkToGooglePlayButton;
    engine::Ref<engine::Button> linkToGameCenterButton;
    engine::Ref<engine::Button> linkToAppleButton;
    engine::Ref<engine::Button> linkToGoogleAccountButton;
    engine::Ref<engine::Button> linkToFacebookButton;
    engine::Ref<engine::GameObject> isLinkedToGooglePlay;
    engine::Ref<engine::GameObject> isLinkedToGameCenter;
    engine::Ref<engine::GameObject> isLinkedToApple;
    engine::Ref<engine::GameObject> isLinkedToGoogleAccount;
    engine::Ref<engine::GameObject> isLinkedToFacebook;
    engine::Ref<engine::Button> loadFromCloudButton;
    engine::Ref<engine::Button> saveToCloudButton;
    engine::Ref<engine::Button> restoreButton;
    engine::Ref<engine::Text> descriptionText;
    static bool& shouldRefresh();

    static AuthSelectPopup* Open();
    void InitCloudButtons();
    void InitLinkButtons();
    void ShowLinkButtons();
    void Refresh();
    void LinkAction(std::function<void()> linkAction);
    void OnShow() override;
    void Update() override;
    void SaveToCloud();
    void LoadFromCloud();

    static void RegisterTemplate();

protected:
    void OnCreated() override;
};

// Registers the account windows in the window catalogue with their samples.
void RegisterAccountWindows();
