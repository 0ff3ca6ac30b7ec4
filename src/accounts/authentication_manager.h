#pragma once
// The cloud account: sign-in, linking other sign-in providers, the user's cloud document (the cloud
// copy of the save and the gift box) and the cloud save.
//
// At start-up Init signs in: on a phone through the platform's game account (Google Play Games on
// Android, Game Center on iOS), on the desktop and in the editor anonymously. Then the user's
// document is read once. PlayData's load compares the cloud save text with the local save; when the
// text arrives only after the load, the comparison is made here.
//
// Nothing is sent to the cloud before the read of the signed-in user's document has been answered
// and compared in this run (the write gate). The gate belongs to one user: a sign-in as another user
// (a platform account that belongs to someone else) closes it, reads that user's document, compares
// and, when their copy has more playing time, offers the choice before anything is written. A save
// asked for while the gate is closed is held (and a failed read tried again) and sent once the gate
// opens, unless a newer cloud copy is then waiting for the player's choice.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/singleton.h"

namespace engine {
struct CloudAuthCause;
struct CloudSignInResult;
}  // namespace engine

class AuthenticationManager : public PersistentSingleton<AuthenticationManager> {
public:
    static constexpr const char* USER_KEY = "users";
    static constexpr const char* SAVE_KEY = "save_data";
    static constexpr const char* GIFT_KEY = "gift_data";
    static constexpr const char* SaveDataField = SAVE_KEY;
    static constexpr const char* GiftBoxField = GIFT_KEY;
    // The gift box's field in documents written before it was named "gift_data"; a read moves it.
    static constexpr const char* OldGiftKey = "gift_box";
    static constexpr float reTryInterval = 180;
    static constexpr const char* AppleProviderId = "apple";
    static constexpr int MaxNickNameLength = 12;
    static const char* PlayGameProviderId();
    static const char* GoogleProviderId();
    static const char* GameCenterProviderId();
    static const char* FacebookProviderId();

    enum class LoginResult {
        AnonymousCanceled = 0,
        AnonymousFaulted = 1,
        GoogleCanceled = 2,
        GoogleFaulted = 3,
        FacebookError = 4,
        FacebookCanceled = 5,
        FacebookFaulted = 6,
        FacebookInitFailed = 7,
        Success = 8,
    };
    enum class LoadDataResult { NotExist = 0, LoginFailed = 1, LoadSuccess = 2 };
    using FieldMap = nlohmann::ordered_json;

    // ---- start-up and sign-in ----
    // Signs in and starts the first read of the user's document (once per run).
    void Init();
    void AnonymousLogin(std::function<void(LoginResult)> onResult);
    void OnAnnoymousLogin(LoginResult result);
    // Signs in to the platform's game account, then to the cloud with its server auth code.
    void AuthenticateFirebaseAndLinkToGooglePlay();
    void AuthenticateFirebaseAndLinkToGameCenter();
    void LinkToGooglePlay(const std::string& authCode);
    void LinkToGameCenter();
    // Links a Google account to the signed-in user (never a sign-in as another user).
    void LinkToGoogle();
    void RetryLater(float waitTime);
    // The sign-in service's code of a failure (6, 10 or 15), or 0.
    static int GetExceptionType(const std::vector<engine::CloudAuthCause>& causes);

    // ---- the account ----
    // The signed-in user's id, or the empty text while nobody is signed in.
    std::string UserId() const { return user_ ? *user_ : std::string(); }
    bool IsUserIdLinked() const;
    // IsUserIdLinked; when it fails and `showError` is set, the "authnotlinked" alert first.
    bool CheckUserIdLinked(bool showError) const;
    // The signed-in user has a provider of this id (letter case aside).
    bool CheckLinkProvider(const std::string& providerId) const;
    bool IsLinkedToGooglePlay() const { return CheckLinkProvider(PlayGameProviderId()); }
    bool IsLinkedToGameCenter() const { return CheckLinkProvider(GameCenterProviderId()); }
    bool IsLinkedToGoogleAccount() const { return CheckLinkProvider(GoogleProviderId()); }
    bool IsLinkedToAppleAccount() const { return CheckLinkProvider(AppleProviderId); }
    bool IsLinkedToFacebook() const { return CheckLinkProvider(FacebookProviderId()); }
    bool IsLinked() const;

    // Takes the user of a sign-in (the providers they have linked with it); another user closes the
    // write gate until their document has been read and compared.
    void SetSignedInUser(std::string userId, std::vector<std::string> providers = {});
    void SignOut() { user_.reset(); }

    // ---- the user's document ----
    void LoadData();
    void OnLoadFromFirebase(LoadDataResult result, const FieldMap* fields);
    // The account window's read: the cloud save text, handed over on the main thread.
    void LoadDataString(std::function<void(const std::string&)> onLoaded);
    void OnPlayDataLoaded() { loadedData.clear(); }
    // The cloud text has been compared with the local save: the gate opens for this user.
    void ServerDataUseChecked();
    // Sends the save text as the field "save_data" of the user's document.
    void SaveData(const std::string& json);
    // A save the player asked for: `done` gets true once it is written, false when it is refused
    // (saving blocked, no user, the tutorial not finished, the gate closed) or fails. Only one at a
    // time: a second while one waits is answered false at once.
    void SaveForPlayer(std::function<void(bool)> done);
    // The gift box text of the user's document ("" when there is none); false when the read failed
    // or nobody is signed in (answered, so no waiting window stays up).
    void LoadGiftBox(std::function<void(bool, const std::string&)> onLoadGiftResult);
    // Writes the gift box text; false when it could not be written, nobody is signed in or the game
    // data names a test user.
    void GetGiftData(const std::string& json, std::function<void(bool)> onGetGiftResult);
    // The gift box text with the document's version (0 when there is no document). A document that
    // still keeps the box under its old name has it moved to "gift_data" first (one write, on
    // condition that nobody wrote meanwhile). Always answered, on the main thread.
    void LoadGiftBoxVersioned(std::function<void(bool, const std::string&, int64_t)> done);
    // Writes the gift box text when the document is still at `version` (the version of a document
    // that does not exist being 0): 0 written, 1 refused because the document changed, 2 failed.
    void WriteGiftBoxAt(const std::string& json, int64_t version, std::function<void(int)> done);

    // True once the first read of the user's cloud document has finished, successfully or not.
    bool loadDataInitialized = false;
    // The cloud save text of that read; empty when there is none or after OnPlayDataLoaded.
    std::string loadedData;
    // The first read for the signed-in user was answered (the document or its absence is known).
    bool firstReadAnswered() const { return readUser_ == UserId() && !readUser_.empty(); }
    // ---- friends records (the data side of a friends feature; no window shows them yet) ----
    static constexpr const char* CollectionKey_ID = "id";
    static constexpr const char* DocumentKey_SNSID = "sns_id";
    static constexpr const char* ValueKey_SNSID = "idseed";
    static constexpr const char* CollectionKey_UID_To_SNS_ID = "uid_to_sns_id";
    static constexpr const char* CollectionKey_SNS_ID_To_UID = "sns_id_to_uid";
    static constexpr const char* CollectionKey_FriendAction = "friendAction";
    static constexpr const char* CollectionKey_RecommandFriend = "recommandFriend";
    static constexpr const char* DocumentKey_Current = "current";
    // The state of one social id request.
    struct GenerateNewSNSIDReq {
        bool waitForNewSNSid = false;
        int64_t newSnsID = -1;
        std::string newSnsIdString;
        int64_t r = 0;
        void StartReq();
        void OnSuccess();
        void OnFailed();
    };
    struct FriendAction {
        std::string actionType, uid, snsId, nickname, value1, value2, value3;
        std::string ToJson() const;
    };
    struct RecommandFriend {
        std::string uid, snsId, nickname;
        int64_t timeStamp = 0;  // UTC, ticks of 100 ns since the year 1
        std::string ToJson() const;
    };
    enum class SetOption { Overwrite, MergeAll };
    // The social id text of number n with the random part r: "0000-0000-4821-0005" for 5 and 4821.
    static std::string FormatSnsId(int64_t n, int64_t r);
    // UTC now in ticks of 100 ns since the year 1.
    static int64_t UtcTicksNow();
    bool GenerateNewSNSID();
    void GetSNSId();
    void AddSNS_uid();
    void AddSNS_sns_id();
    bool ChangeNickname(const std::string& nickname);
    void AddSNS_FriendAction(std::function<void()> onSuccessAction = {});
    void GetFriendActionData();
    bool WriteSNSFriendAction(const std::string& friendUid, const std::string& actionType, const std::string& value1,
                              const std::string& value2, const std::string& value3);
    void GetRecommandFriend(int addDay);
    void UpdateRecommandFriend();
    bool WriteFirestore(const std::string& collectionKey, const std::string& docKey,
                        const std::vector<std::pair<std::string, std::string>>& writeJsonDic, SetOption setOption,
                        std::function<void()> successAction = {});
    static int GetFirestoreExceptionType(int code);
    std::string snsId;
    std::string snsNickname;
    GenerateNewSNSIDReq generateNewSNSIDReq;
    int MaxRecommandUpdateCount = 100;

    // Whether the cloud may be written for the signed-in user.
    bool IsWriteGateOpen() const;
    // Runs after each cloud save that succeeded.
    std::function<void()> onSaveServerComplete;

    void Update() override;

private:
    void OnCredentialSignIn(const engine::CloudSignInResult& result, const std::string& platformWord);
    void ReadUserDocument();
    void OnUserDocument(bool faulted, bool exists, const FieldMap& fields);
    void CompareWithCurrent(const std::string& saveText);
    void OpenGate();
    void SendNow(const std::string& json);
    void AnswerPlayerSave(bool ok);
    void ShowIdAlreadyUsed();

    std::optional<std::string> user_;
    std::vector<std::string> providers_;
    bool initStarted_ = false;
    bool readInFlight_ = false;
    std::string readFor_;   // the user whose read is under way
    std::string readUser_;  // the user whose document has been read this run
    bool docExists_ = false;  // that user's document exists (read or written)
    bool needToCheckServerDataUse_ = true;
    bool shouldShowCloudPopup_ = false;
    float retryWait_ = 0;
    std::string gateUser_;  // the user whose cloud copy has been compared this run
    bool saveHeld_ = false;
    std::function<void(bool)> playerSave_;
};
