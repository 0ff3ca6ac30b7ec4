#include "accounts/sign_in_test_scenes.h"

#if VELMORA_DEVELOPMENT_BUILD
#include "accounts/account_windows_port.h"
#include "foundation/edition_settings.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/services/game_services.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace {

using engine::CloudSignInResult;
using engine::Log;
using engine::PixelRect;

constexpr const char* kNewLine = "\r\n";

std::string UserLine(const std::string& format, const engine::CloudUser& user) {
    return engine::Format(format, user.DisplayName, user.UserId);
}

// The text form of a user in the output areas.
std::string UserText(const engine::CloudUser& user) {
    std::string providers;
    for (const auto& p : user.ProviderData) providers += (providers.empty() ? "" : ",") + p.ProviderId;
    return "CloudUser(" + user.UserId + (user.IsAnonymous ? ", anonymous" : "") +
           (providers.empty() ? "" : ", " + providers) + ")";
}

const char* AuthErrorName(int code) {
    switch (code) {
        case 6:
            return "AccountExistsWithDifferentCredentials";
        case 10:
            return "CredentialAlreadyInUse";
        case 15:
            return "ProviderAlreadyLinked";
        default:
            return "Failure";
    }
}

void WarnWithoutWebClientId() {
    if (EditionSettings::Current().Find("accounts.googleWebClientId").empty())
        Log::Warning("Google sign-in: the edition sets no web client id");
}

// ---- what both sign-in scenes share -------------------------------------------------------------
// AuthSampleTest and AuthTest press the same account calls and show their answers the same way;
// these run them for either scene (its `auth`, `user`, `signedIn` and `outputString`).

// The answer of an anonymous or token sign-in in the scene's output area; `keepUser`: the scene
// keeps the signed-in user.
template <class Scene>
std::function<void(const CloudSignInResult&)> ShowAnonymousSignIn(Scene* scene, bool keepUser) {
    return [self = engine::Ref<Scene>(scene), keepUser](const CloudSignInResult& r) {
        if (!self) return;
        if (r.IsCanceled) {
            self->outputString = "SignInAnonymouslyAsync was canceled.";
            Log::Error(self->outputString);
        } else if (r.IsFaulted) {
            self->outputString = "SignInAnonymouslyAsync encountered an error: " + r.error;
            Log::Error(self->outputString);
        } else {
            if (keepUser) self->user = r.user;
            self->outputString = UserLine("User signed in successfully: {0} ({1})", r.user);
            Log::Info(self->outputString);
        }
    };
}

// The Google account's id token, then a sign-in with it (link = false) or a link of it to the
// signed-in user (link = true).
template <class Scene>
void GoogleSignInFlow(Scene* scene, bool link) {
    WarnWithoutWebClientId();
    scene->outputString = "2222";
    engine::GameServices::Instance().GoogleSignInAsync(
        [self = engine::Ref<Scene>(scene), link](bool canceled, bool faulted, const std::string& idToken) {
            if (!self) return;
            self->outputString = "33333";
            if (canceled || faulted) {
                const std::string word =
                    canceled ? "Google Login task.IsCanceled" : "Google Login task.IsFaulted";
                self->outputString = word + " ";
                Log::Info(word);
                return;
            }
            self->outputString = "4444";
            auto done = [self](const CloudSignInResult& r) {
                if (!self) return;
                if (r.IsCanceled) {
                    self->outputString = "Google Login authTask.IsCanceled";
                } else if (r.IsFaulted) {
                    self->outputString = "Google Login authTask.IsFaulted" + r.error;
                } else {
                    self->user = r.user;
                    self->outputString = UserLine("Google User signed in successfully: {0} ({1})", r.user);
                }
                Log::Info(self->outputString);
            };
            const engine::CloudCredential credential{engine::kGoogleProviderId, idToken};
            if (link)
                self->auth->LinkWithCredentialAsync(credential, done);
            else
                self->auth->SignInWithCredentialAsync(credential, done);
        });
}

template <class Scene>
void SignOutOf(Scene* scene) {
    if (!scene->auth->CurrentUser()) return;  // nobody signed in: nothing changes, not even the text
    scene->auth->SignOut();
    scene->outputString = "Signed out";
}

template <class Scene>
void DeleteUserOf(Scene* scene) {
    if (!scene->auth->CurrentUser()) return;
    scene->auth->DeleteUserAsync([self = engine::Ref<Scene>(scene)](const engine::CloudWriteResult&) {
        if (self) self->outputString = "Deleted";
    });
}

// Follows the account's signed-in user, writing each sign-out and sign-in into the output.
template <class Scene>
void FollowAuthState(Scene* scene) {
    const std::optional<engine::CloudUser> now = scene->auth->CurrentUser();
    const std::optional<engine::CloudUser>& user = scene->user;
    const bool same = (now && user && now->UserId == user->UserId) || (!now && !user);
    if (same) return;
    if (!now && user) {
        const std::string line = "FB Signed out " + user->UserId;
        scene->outputString += line;
        Log::Info(line);
    }
    scene->user = now;
    scene->signedIn = now.has_value();
    if (now) {
        const std::string line = "FB Signed in " + now->UserId;
        scene->outputString += line;
        Log::Info(line);
    }
}

}  // namespace

int GetSignInTestExceptionType(const CloudSignInResult* failure, std::string& out) {
    out += std::string(kNewLine) + " authException : " + (failure ? failure->error : std::string());
    if (!failure) {
        out += " null";
        return 0;
    }
    std::vector<engine::CloudAuthCause> inner;
    for (size_t i = 1; i < failure->causes.size(); ++i) inner.push_back(failure->causes[i]);
    out += std::string(kNewLine) + " innerException Count : " + std::to_string(inner.size());
    for (const auto& c : inner) out += std::string(kNewLine) + " zzz : " + c.message;
    for (const auto& c : inner) {
        if (c.fromSignInService) {
            out += std::string(kNewLine) + " ttt : " + AuthErrorName(c.code);
            if (c.code == 6 || c.code == 10 || c.code == 15) return c.code;
        } else {
            out += std::string(kNewLine) + " ttt2 : " + c.message;
        }
    }
    return 0;
}

// ---- AuthSampleTest ---------------------------------------------------------------------------

void AuthSampleTest::Awake() {
    auth = &engine::CloudAccount::TestInstance();
    platform = std::make_unique<GooglePlayPlatform>();
    if (!gameObject()->GetComponent<engine::ImmediateGui>())
        gameObject()->AddComponent<engine::ImmediateGui>();
}

void AuthSampleTest::Update() {
    auto* gui = gameObject()->GetComponent<engine::ImmediateGui>();
    if (!gui) return;
    if (gui->Button({0, 0, 200, 100}, "익명 로그인")) AnonyLogin();
    if (gui->Button({210, 0, 200, 100}, "구글 로그인")) GoogleLogin();
    if (gui->Button({420, 0, 200, 100}, "로그아웃")) SignOut();
    if (gui->Button({630, 0, 200, 100}, "유저삭제")) UserDelete();
    gui->Button({0, 150, 200, 100}, "페이스북 로그인");
    if (gui->Button({210, 150, 200, 100}, "LinkToFacebook")) LinkToFacebook();
    if (gui->Button({420, 150, 100, 100}, "Providers")) PrintProviders();
    if (gui->Button({510, 150, 200, 100}, "파베 로그인후\r\n게임센터"))
        AuthenticateFirebaseAndLinkToGameCenter();
    if (gui->Button({0, 300, 200, 100}, "익명->구글 연동")) AnonyToGoogle();
    if (gui->Button({300, 300, 200, 100}, "파베 로그인후\r\n구글플레이로긴"))
        AuthenticateFirebaseAndLinkToGooglePlay();
    if (gui->Button({500, 300, 200, 100}, "LinkToGoogle")) LinkToGoogle();
    if (gui->Button({900, 300, 200, 100}, "익명->이메일연동")) AnonyToEmail();
    gui->TextArea({100, 450, 700, 300}, outputString);
    gui->TextArea({100, 760, 700, 300}, outputString2);
}

void AuthSampleTest::AnonyLogin() {
    auth->SignInAnonymouslyAsync(ShowAnonymousSignIn(this, /*keepUser=*/false));
}

void AuthSampleTest::GoogleLogin() {
    GoogleSignInFlow(this, /*link=*/false);
}
void AuthSampleTest::AnonyToGoogle() {
    GoogleSignInFlow(this, /*link=*/true);
}

void AuthSampleTest::SignOut() {
    SignOutOf(this);
}

void AuthSampleTest::UserDelete() {
    DeleteUserOf(this);
}

void AuthSampleTest::PrintProviders() {
    if (user && !user->ProviderData.empty()) {
        for (const auto& p : user->ProviderData) outputString += std::string(kNewLine) + p.ProviderId;
        return;
    }
    Log::Info("user : " + (user ? UserText(*user) : std::string()));
    if (user) Log::Info("user.ProviderData : ");
}

void AuthSampleTest::LinkToGoogle() {
    WarnWithoutWebClientId();
    outputString2 = "LinkToGoogle started";
    engine::Ref<AuthSampleTest> self(this);
    engine::GameServices::Instance().GoogleSignInAsync([self](bool canceled, bool faulted,
                                                              const std::string& idToken) {
        if (!self) return;
        if (canceled || faulted) {
            self->outputString2 = canceled ? "Google Login task.IsCanceled" : "Google Login task.IsFaulted";
            Log::Info(self->outputString2);
            return;
        }
        self->auth->LinkWithCredentialAsync(
            {engine::kGoogleProviderId, idToken}, [self](const CloudSignInResult& r) {
                if (!self) return;
                if (r.IsCanceled) {
                    self->outputString2 = "Google Login authTask.IsCanceled";
                } else if (!r.IsFaulted) {
                    self->user = r.user;
                    self->outputString2 = UserLine("Google User signed in successfully: {0} ({1})", r.user);
                } else {
                    self->outputString2 = "Google Login authTask.IsFaulted" + r.error;
                    const int code = self->GetExceptionType(&r);
                    self->outputString2 += std::string(kNewLine) + AuthErrorName(code);
                    if (auto current = self->auth->CurrentUser()) {
                        self->outputString2 += std::string(kNewLine) + UserText(*current);
                        self->outputString2 +=
                            std::string(kNewLine) + UserLine(" 1111 Google Login: {0} ({1})", *current);
                    } else {
                        self->outputString2 += std::string(kNewLine) + " auth.CurrentUser is null";
                    }
                }
                Log::Info(self->outputString2);
            });
    });
}

void AuthSampleTest::AuthenticateFirebaseAndLinkToGooglePlay() {
    outputString2 = "AuthenticateFirebaseAndLinkToGooglePlay started";
    engine::Ref<AuthSampleTest> self(this);
    AuthenticateByFirebase([self](bool success, const std::string& error) {
        if (!self) return;
        if (success)
            self->LinkToGooglePlay(engine::GameServices::Instance().GetServerAuthCode());
        else
            self->outputString2 = "AuthenticateFirebaseAndLinkToGooglePlay failed" + error;
    });
}

void AuthSampleTest::AuthenticateByFirebase(std::function<void(bool, const std::string&)> callback) {
    outputString2 = "Try AuthenticateByFirebase .. ";
    Log::Info(outputString2);
    engine::Ref<AuthSampleTest> self(this);
    platform->Authenticate([self, callback](bool success, const std::string& error) {
        if (!self) return;
        self->outputString2 =
            std::string("Authenticate result: ") + (success ? "True" : "False") + ", error: " + error;
        const std::string line = self->outputString2;
        if (callback) callback(success, error);
        Log::Info(line);
    });
}

void AuthSampleTest::LinkToGooglePlay(const std::string& authCode) {
    auth = &engine::CloudAccount::TestInstance();
    engine::Ref<AuthSampleTest> self(this);
    auth->SignInWithCredentialAsync(
        {engine::kPlayGamesProviderId, authCode}, [self](const CloudSignInResult& r) {
            if (!self) return;
            if (r.IsCanceled) {
                self->outputString2 = "GooglePlay SignInWithCredentialAsync was canceled.";
                Log::Error(self->outputString2);
            } else if (!r.IsFaulted) {
                self->user = r.user;
                self->outputString2 = UserLine("GooglePlay User signed in successfully: {0} ({1})", r.user);
                Log::Info(self->outputString2);
            } else {
                self->outputString2 =
                    "GooglePlay  SignInWithCredentialAsync encountered an error: " + r.error;
                Log::Error(self->outputString2);
                const int code = self->GetExceptionType(&r);
                self->outputString2 += std::string(kNewLine) + AuthErrorName(code);
            }
        });
}

void AuthSampleTest::AuthenticateFirebaseAndLinkToGameCenter() {
    outputString = "firebase init : AuthenticateFirebaseAndLinkToGameCenter";
    Log::Info(outputString);
    engine::Ref<AuthSampleTest> self(this);
    engine::GameServices::Instance().AuthenticateAsync([self](bool success, const std::string& error) {
        if (!self) return;
        if (!success)
            self->outputString = "fail : " + error;
        else
            self->LinkToGameCenter();
    });
}

void AuthSampleTest::LinkToGameCenter() {
    outputString2 = "1111";
    auth = &engine::CloudAccount::TestInstance();
    const std::string credential = engine::GameServices::Instance().GetGameCenterCredential();
    outputString2 = "2222";
    if (credential.empty()) return;  // the credential request failed: nothing more happens
    engine::Ref<AuthSampleTest> self(this);
    auth->SignInWithCredentialAsync(
        {engine::kGameCenterProviderId, credential}, [self](const CloudSignInResult& r) {
            if (!self) return;
            if (r.IsCanceled) {
                self->outputString2 = "GameCenter SignInWithCredentialAsync was canceled.";
                Log::Error(self->outputString2);
            } else if (!r.IsFaulted) {
                self->user = r.user;
                self->outputString2 = UserLine("GameCenter User signed in successfully: {0} ({1})", r.user);
            } else {
                self->outputString2 =
                    "GameCenter  SignInWithCredentialAsync encountered an error: " + r.error;
                Log::Error(self->outputString2);
                const int code = self->GetExceptionType(&r);
                self->outputString2 += std::string(kNewLine) + AuthErrorName(code);
                if (code == 15) AccountWindowsPort::Get().RefreshAccountWindows();
            }
        });
}

void AuthSampleTest::FBAuthStateChanged() {
    FollowAuthState(this);
}

// ---- AuthTest ---------------------------------------------------------------------------------

void AuthTest::Awake() {
    auth = &engine::CloudAccount::TestInstance();
    if (!gameObject()->GetComponent<engine::ImmediateGui>())
        gameObject()->AddComponent<engine::ImmediateGui>();
}

void AuthTest::Update() {
    auto* gui = gameObject()->GetComponent<engine::ImmediateGui>();
    if (!gui) return;
    gui->TextField({0, 0, 300, 15}, annoyToken);
    if (gui->Button({0, 30, 200, 50}, "익명 로그인")) AnonyLogin();
    if (gui->Button({250, 30, 200, 50}, "토큰-익명 로그인")) AnonyLoginWithToken(annoyToken);
    if (gui->Button({500, 30, 200, 50}, "구글 로그인")) GoogleLogin();
    if (gui->Button({0, 110, 200, 50}, "로그아웃")) SignOut();
    if (gui->Button({250, 110, 200, 50}, "유저삭제")) UserDelete();
    if (gui->Button({500, 110, 200, 50}, "파이어스토어테스트")) FirestoreTest();
    if (gui->Button({250, 190, 200, 50}, "auth.CurrentUser")) ShowCurrentUser();
    if (gui->Button({250, 270, 200, 50}, "익명->구글 연동")) AnonyToGoogle();
    if (gui->Button({0, 270, 200, 50}, "익명->이메일연동")) AnonyToEmail();
    gui->TextArea({10, 350, 500, 300}, outputString);
}

void AuthTest::AnonyLogin() {
    auth->SignInAnonymouslyAsync(ShowAnonymousSignIn(this, /*keepUser=*/true));
}

void AuthTest::AnonyLoginWithToken(const std::string& token) {
    auth->SignInWithCustomTokenAsync(token, ShowAnonymousSignIn(this, /*keepUser=*/false));
}

void AuthTest::GoogleLogin() {
    GoogleSignInFlow(this, /*link=*/false);
}
void AuthTest::AnonyToGoogle() {
    GoogleSignInFlow(this, /*link=*/true);
}

void AuthTest::SignOut() {
    SignOutOf(this);
}

void AuthTest::UserDelete() {
    DeleteUserOf(this);
}

void AuthTest::ShowCurrentUser() {
    const std::optional<engine::CloudUser> current = auth->CurrentUser();
    Log::Info("auth.CurrentUser : " + (current ? UserText(*current) : std::string("null")));
    if (!current) return;
    outputString = current->DisplayName + current->UserId;
    Log::Info(current->DisplayName);
    Log::Info(current->UserId);
}

void AuthTest::FirestoreTest() {
    // The cloud client is always ready here: the check answers at once, without an exception.
    InitFirestore();
}

void AuthTest::InitFirestore() {
    if (!user) return;
    const PlayerDataFirestoreTest record = PlayerDataFirestoreTest::TestValues();
    Log::Info(user->UserId);
    engine::Ref<AuthTest> self(this);
    const std::string uid = user->UserId;
    auth->GetDocumentAsync("users", uid, [self, uid, record](const engine::CloudDocumentResult&) {
        if (!self) return;
        self->auth->GetDocumentAsync("users", uid,
                                     [self, uid, record](const engine::CloudDocumentResult& second) {
                                         if (!self) return;
                                         Log::Info(second.fields.dump());
                                         // Merged: the document's other fields stay.
                                         self->auth->SetDocumentAsync(
                                             "users", uid, engine::CloudJson{{"userInfo", record.ToJson()}},
                                             [uid](const engine::CloudWriteResult& r) {
                                                 if (r.IsFaulted)
                                                     Log::Warning("userInfo write failed: " + r.error);
                                                 else
                                                     Log::Info(uid);
                                             },
                                             true);
                                     });
    });
}

void AuthTest::FBAuthStateChanged() {
    FollowAuthState(this);
}

// ---- FirebaseTest -----------------------------------------------------------------------------

bool PlayerDataFirestoreTest::operator==(const PlayerDataFirestoreTest& o) const {
    return Name == o.Name && Color[0] == o.Color[0] && Color[1] == o.Color[1] && Color[2] == o.Color[2] &&
           Color[3] == o.Color[3] && Resource == o.Resource;
}

std::string PlayerDataFirestoreTest::ToJson() const {
    return engine::CloudJson{{"Name", Name},
                             {"Color", {{"r", Color[0]}, {"g", Color[1]}, {"b", Color[2]}, {"a", Color[3]}}},
                             {"Resource", Resource}}
        .dump();
}

PlayerDataFirestoreTest PlayerDataFirestoreTest::TestValues() {
    PlayerDataFirestoreTest d;
    d.Name = "Heheheab";
    d.Color[0] = 1;
    d.Color[3] = 1;
    d.Resource = 3346;
    return d;
}

void FirebaseTest::Awake() {
    InitFirestore();
}

void FirebaseTest::SetResource(int resource) {
    if (resource == _playerData.Resource) return;
    _playerData.Resource = resource;
    OnPlayerUpdated.Invoke();
}

void FirebaseTest::UpdatePlayer(const PlayerDataFirestoreTest& playerData) {
    if (playerData == _playerData) return;
    _playerData = playerData;
    OnPlayerUpdated.Invoke();
}

engine::Routine FirebaseTest::LoadSceneCoroutine() {
    const bool exists = SaveExists();
    co_await engine::NextFrame{};
    Log::Info(exists ? "SaveExist" : "No Save");
    _coroutine = false;
}

void FirebaseTest::InitFirestore() {
    firestore = &engine::CloudAccount::TestInstance();
    const PlayerDataFirestoreTest record = PlayerDataFirestoreTest::TestValues();
    engine::Ref<FirebaseTest> self(this);
    // The test store keeps the per-user rules: users/"info" belongs to nobody, so a store that
    // answers as the cloud does refuses it; the refusal ends the test in the log.
    firestore->GetDocumentAsync("users", "info", [self, record](const engine::CloudDocumentResult& read) {
        if (!self) return;
        if (read.IsFaulted) {
            Log::Warning("FirebaseTest: reading users/info failed: " + read.error);
            return;
        }
        Log::Info(read.fields.dump());
        engine::CloudJson map{{"userInfo", record.ToJson()}};
        self->firestore->SetDocumentAsync(
            "users", "info", map,
            [self, map](const engine::CloudWriteResult& first) mutable {
                if (!self) return;
                if (first.IsFaulted) {
                    Log::Warning("FirebaseTest: writing users/info failed: " + first.error);
                    return;
                }
                map["test"] = "ttt";
                self->firestore->SetDocumentAsync(
                    "users", "info", map,
                    [](const engine::CloudWriteResult& second) {
                        if (second.IsFaulted)
                            Log::Warning("FirebaseTest: writing users/info failed: " + second.error);
                        else
                            Log::Info("info");
                    },
                    true);
            },
            true);
    });
}

// ---- the scenes -------------------------------------------------------------------------------

namespace {

template <class T>
void BuildTestScene(const char* name) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
    if constexpr (!std::is_same_v<T, FirebaseTest>) go->AddComponent<engine::ImmediateGui>();
    go->AddComponent<T>();
}

}  // namespace

void RegisterSignInTestScenes() {
    if (!engine::SceneManager::IsRegistered("AuthSampleTest"))
        engine::SceneManager::Register("AuthSampleTest",
                                       [] { BuildTestScene<AuthSampleTest>("AuthSampleTest"); });
    if (!engine::SceneManager::IsRegistered("AuthTest"))
        engine::SceneManager::Register("AuthTest", [] { BuildTestScene<AuthTest>("AuthTest"); });
    if (!engine::SceneManager::IsRegistered("FirebaseTest"))
        engine::SceneManager::Register("FirebaseTest", [] { BuildTestScene<FirebaseTest>("FirebaseTest"); });
}
#endif
