#pragma once
// The cloud account: sign-in, the first read of the user's cloud document, and the cloud save.
//
// At start-up Init signs in (anonymously for now: the linked providers come with the accounts
// subsystem) and reads the user's document once. PlayData's load compares the cloud save text
// with the local save; when the text arrives only after the load, the comparison is made here.
//
// Nothing is sent to the cloud before the first read of this run has been answered and compared
// for the signed-in user (the write gate): a new install whose first read failed or is still under
// way must never send its fresh save over the player's real progress. A save asked for while the
// gate is closed is held (and the read tried again if it failed) and sent once the gate opens,
// unless a newer cloud copy is then waiting for the player's choice.
#include <functional>
#include <optional>
#include <string>

#include "foundation/singleton.h"

class AuthenticationManager : public PersistentSingleton<AuthenticationManager> {
public:
    static constexpr const char* SaveDataField = "save_data";
    static constexpr const char* GiftBoxField = "gift_box";

    // Signs in and starts the first read of the user's document (once per run).
    void Init();

    // The signed-in user's id, or the empty text while nobody is signed in.
    std::string UserId() const { return user_ ? *user_ : std::string(); }
    // UserId is not empty or white space.
    bool IsUserIdLinked() const;
    bool CheckUserIdLinked(bool /*log*/) const { return IsUserIdLinked(); }

    // Called by the sign-in when it completes: the user stays for the run.
    void SetSignedInUser(std::string userId);
    void SignOut() { user_.reset(); }

    // True once the first read of the user's cloud document has finished, successfully or not.
    bool loadDataInitialized = false;
    // The cloud save text of that read; empty when there is none or after OnPlayDataLoaded.
    std::string loadedData;
    // The first read was answered (the document or its absence is known).
    bool firstReadAnswered() const { return firstReadAnswered_; }
    // Whether the cloud may be written for the signed-in user.
    bool IsWriteGateOpen() const;

    void OnPlayDataLoaded() { loadedData.clear(); }
    // The cloud text has been compared with the local save: the later read does not compare again.
    void ServerDataUseChecked();

    // Sends the save text as the field "save_data" of the user's document.
    void SaveData(const std::string& json);
    // Runs after each cloud save that succeeded.
    std::function<void()> onSaveComplete;

private:
    void ReadUserDocument();
    void OnUserDocument(bool faulted, bool exists, const std::string& saveText);
    void OpenGate();
    void SendNow(const std::string& json);

    std::optional<std::string> user_;
    bool initStarted_ = false;
    bool readInFlight_ = false;
    bool firstReadAnswered_ = false;
    bool serverDataUseChecked_ = false;
    std::string gateUser_;  // the user whose cloud copy has been compared this run
    bool saveHeld_ = false;
};
