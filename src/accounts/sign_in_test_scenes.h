#pragma once
// The sign-in test scenes of development builds: AuthSampleTest and AuthTest press the cloud
// sign-in, the Google account sign-in, the platform sign-ins and linking from rows of on-screen
// buttons and show what came back; FirebaseTest runs a document test by itself. They use a
// separate test account and store (CloudAccount::TestInstance, cloud_test.sqlite in the data
// folder): nothing they do reaches the player's account, save or gift box. Compiled only into a
// development build; `--scene AuthSampleTest` (AuthTest, FirebaseTest) starts one.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/game_service_manager.h"
#include "foundation/callback_list.h"
#include "foundation/singleton.h"
#include "platform/core/core.h"
#include "platform/services/cloud_account.h"
#include "platform/ui/immediate_gui.h"

// The test account's failure analysis: appends its lines to `out` and gives the sign-in service's
// code (6, 10 or 15) of the first such cause, else 0.
int GetSignInTestExceptionType(const engine::CloudSignInResult* failure, std::string& out);

class AuthSampleTest : public engine::Component {
public:
    engine::CloudAccount* auth = nullptr;
    std::optional<engine::CloudUser> user;
    bool signedIn = false;
    std::unique_ptr<GooglePlayPlatform> platform;
    std::string outputString;
    std::string outputString2;

    void Awake() override;
    void Update() override;

    void AnonyLogin();
    void GoogleLogin();
    void AnonyToGoogle();
    void SignOut();
    void UserDelete();
    void PrintProviders();
    void LinkToGoogle();
    void AuthenticateFirebaseAndLinkToGooglePlay();
    void AuthenticateByFirebase(std::function<void(bool, const std::string&)> callback);
    void LinkToGooglePlay(const std::string& authCode);
    void AuthenticateFirebaseAndLinkToGameCenter();
    void LinkToGameCenter();
    int GetExceptionType(const engine::CloudSignInResult* failure) {
        return GetSignInTestExceptionType(failure, outputString2);
    }
    void FBAuthStateChanged();
    void LinkToFacebook() {}
    void AnonyToEmail() {}
};

class AuthTest : public engine::Component {
public:
    engine::CloudAccount* auth = nullptr;
    std::optional<engine::CloudUser> user;
    bool signedIn = false;
    std::string outputString;
    std::string annoyToken;

    void Awake() override;
    void Update() override;

    void AnonyLogin();
    void AnonyLoginWithToken(const std::string& token);
    void GoogleLogin();
    void AnonyToGoogle();
    void SignOut();
    void UserDelete();
    void FirestoreTest();
    void InitFirestore();
    void ShowCurrentUser();
    void FBAuthStateChanged();
    void AnonyToEmail() {}
};

struct PlayerDataFirestoreTest {
    std::string Name;
    float Color[4] = {0, 0, 0, 0};
    int Resource = 0;
    bool operator==(const PlayerDataFirestoreTest& o) const;
    std::string ToJson() const;
    // The test values the document tests write.
    static PlayerDataFirestoreTest TestValues();
};

class FirebaseTest : public engine::Component {
public:
    engine::CloudAccount* firestore = nullptr;
    std::string outputString;
    static constexpr const char* PLAYER_KEY = "PLAYER_KEY";
    CallbackList<> OnPlayerUpdated;

    void Awake() override;
    PlayerDataFirestoreTest PlayerData() const { return _playerData; }
    const std::string& Name() const { return _playerData.Name; }
    int Resource() const { return _playerData.Resource; }
    void SetResource(int resource);
    void UpdatePlayer(const PlayerDataFirestoreTest& playerData);
    // Always answers at once: no record, no save.
    std::optional<PlayerDataFirestoreTest> LoadPlayer() { return std::nullopt; }
    bool SaveExists() { return false; }
    engine::Routine LoadSceneCoroutine();
    void InitFirestore();
    void HandlePlayerUpdated() {}
    void SavePlayer(const PlayerDataFirestoreTest&) {}
    void EraseSave() {}

private:
    PlayerDataFirestoreTest _playerData;
    bool _coroutine = false;
};

// An empty service kept across scene loads.
class AuthSample : public PersistentSingleton<AuthSample> {};

// Registers the scenes "AuthSampleTest", "AuthTest" and "FirebaseTest".
void RegisterSignInTestScenes();
#endif
