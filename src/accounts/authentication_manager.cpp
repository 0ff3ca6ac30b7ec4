#include "accounts/authentication_manager.h"

#include <algorithm>
#include <cctype>

#include "accounts/account_windows_port.h"
#include "accounts/game_service_manager.h"
#include "accounts/saves_kept_by_account.h"
#include "foundation/edition_settings.h"
#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/text_format.h"
#include "platform/core/engine.h"
#include "platform/services/cloud_account.h"
#include "platform/services/game_services.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/progress.h"
#include "player/save_service.h"
#include "world/logo_manager.h"

namespace {

// Empty text is blank too, as the loop finds nothing to reject. The bytes are taken as unsigned
// because std::isspace is undefined for negative values, which a plain char may give for non-ASCII
// text.
bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (!std::isspace(c)) return false;
    return true;
}

// Works on its own copy, byte by byte, so the caller's text stays as it was.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Refresh() {
    AccountWindowsPort::Get().RefreshAccountWindows();
}

// A test id of spaces counts as not set, and so does a missing GameData. While one is set,
// SaveData and GetGiftData write nothing to the cloud.
bool TestUserSet() {
    GameData* data = GameData::Instance();
    return data && !IsBlank(data->testUserId);
}

std::vector<std::string> ProvidersOf(const engine::CloudUser& user) {
    std::vector<std::string> ids;
    for (const auto& p : user.ProviderData) ids.push_back(p.ProviderId);
    return ids;
}

}  // namespace

const char* AuthenticationManager::PlayGameProviderId() { return engine::kPlayGamesProviderId; }
const char* AuthenticationManager::GoogleProviderId() { return engine::kGoogleProviderId; }
const char* AuthenticationManager::GameCenterProviderId() { return engine::kGameCenterProviderId; }
const char* AuthenticationManager::FacebookProviderId() { return engine::kFacebookProviderId; }

// ---- the account ---------------------------------------------------------------------------------

bool AuthenticationManager::IsUserIdLinked() const {
    // Signed out, UserId gives the empty text, which is blank, so no separate test of `user_` is
    // needed.
    return !IsBlank(UserId());
}

bool AuthenticationManager::CheckUserIdLinked(bool showError) const {
    if (IsUserIdLinked()) return true;
    if (showError) AccountWindowsPort::Get().AlertError("authnotlinked", "error.title");
    return false;
}

bool AuthenticationManager::CheckLinkProvider(const std::string& providerId) const {
    // SignOut resets `user_` but leaves `providers_` filled; this test keeps the last user's
    // providers from answering for nobody.
    if (!user_) return false;
    const std::string wanted = Lower(providerId);
    return std::any_of(providers_.begin(), providers_.end(),
                       [&](const std::string& p) { return Lower(p) == wanted; });
}

// The Apple provider is not among those asked, so a user with that one alone gives false.
bool AuthenticationManager::IsLinked() const {
    return IsLinkedToGooglePlay() || IsLinkedToGoogleAccount() || IsLinkedToGameCenter() || IsLinkedToFacebook();
}

// The providers are replaced even when the user is the same, because linking a provider changes
// the list and keeps the id. The rest of the state is reset for a different id, or for a sign-in
// after SignOut.
void AuthenticationManager::SetSignedInUser(std::string userId, std::vector<std::string> providers) {
    providers_ = std::move(providers);
    if (user_ && *user_ == userId) return;
    user_ = std::move(userId);
    // Another user: their document is unknown and their cloud copy not compared yet. What this
    // device learnt of the last user's document (that it exists) says nothing of this one's.
    docExists_ = false;
    // With this empty, firstReadAnswered is false, so a save that meets the closed gate starts a
    // read for the new user.
    readUser_.clear();
    // Makes OnLoadFromFirebase compare again; left false, the new user's cloud save would be
    // loaded without a comparison.
    needToCheckServerDataUse_ = true;
}

bool AuthenticationManager::IsWriteGateOpen() const {
    // The gate is a comparison of ids, not a flag to reset: with `gateUser_` "A", a sign-in as "B"
    // closes it at once, and OpenGate opens it by storing "B".
    return user_ && !gateUser_.empty() && gateUser_ == *user_;
}

// ---- start-up and sign-in --------------------------------------------------------------------------

void AuthenticationManager::Init() {
    // Set before the sign-in starts, since that finishes later and a second call in between must
    // not start another.
    if (initStarted_) return;
    initStarted_ = true;
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            AuthenticateFirebaseAndLinkToGooglePlay();
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            AuthenticateFirebaseAndLinkToGameCenter();
            break;
        default:
            // The desktop takes the editor's way: an anonymous user of this data folder.
            engine::Ref<AuthenticationManager> self(this);
            AnonymousLogin([self](LoginResult result) {
                if (self) self->OnAnnoymousLogin(result);
            });
            break;
    }
}

void AuthenticationManager::AnonymousLogin(std::function<void(LoginResult)> onResult) {
    auto& cloud = engine::CloudAccount::Instance();
    // A user the cloud service still knows is taken over without a new sign-in. `onResult` then
    // runs before this method returns, so callers can't count on it coming later.
    if (std::optional<engine::CloudUser> current = cloud.CurrentUser()) {
        SetSignedInUser(current->UserId, ProvidersOf(*current));
        if (onResult) onResult(LoginResult::Success);
        return;
    }
    // The answer may come when this object is gone; the callbacks in this class that use it hold
    // such a reference and test it first.
    engine::Ref<AuthenticationManager> self(this);
    cloud.SignInAnonymouslyAsync([self, onResult](const engine::CloudSignInResult& result) {
        if (!self) return;
        if (result.IsCanceled) {
            if (onResult) onResult(LoginResult::AnonymousCanceled);
            return;
        }
        if (result.IsFaulted) {
            engine::Log::Error("SignInAnonymously failed: " + result.error);
            if (onResult) onResult(LoginResult::AnonymousFaulted);
            return;
        }
        // The user must be set before `onResult` runs: OnAnnoymousLogin goes on to LoadData, which
        // does nothing without one.
        self->SetSignedInUser(result.user.UserId, ProvidersOf(result.user));
        if (onResult) onResult(LoginResult::Success);
    });
}

void AuthenticationManager::OnAnnoymousLogin(LoginResult result) {
    if (result == LoginResult::FacebookInitFailed) return;
    if (result != LoginResult::Success) {
        engine::Log::Error("User sign in failed");
        // LoginFailed marks the first load as finished, so that a start-up waiting for it can go
        // on with the local save, but it leaves the write gate closed.
        OnLoadFromFirebase(LoadDataResult::LoginFailed, nullptr);
        Refresh();
        return;
    }
    auto current = engine::CloudAccount::Instance().CurrentUser();
    engine::Log::Info(engine::Format("User signed in successfully: {0} ({1})",
                                     current ? current->DisplayName : std::string(), UserId()));
    LoadData();
}

void AuthenticationManager::AuthenticateFirebaseAndLinkToGooglePlay() {
    engine::Ref<AuthenticationManager> self(this);
    GameServiceManager* games = GameServiceManager::Instance();
    if (!games) return;
    games->AuthenticateByFirebase([self](bool success, const std::string&) {
        if (!self || !success) return;
        // The auth code is asked for inside the callback, once the platform's sign-in has
        // succeeded.
        self->LinkToGooglePlay(engine::GameServices::Instance().GetServerAuthCode());
    });
}

void AuthenticationManager::AuthenticateFirebaseAndLinkToGameCenter() {
    engine::Ref<AuthenticationManager> self(this);
    GameServiceManager* games = GameServiceManager::Instance();
    if (!games) return;
    games->AuthenticateByFirebase([self](bool success, const std::string&) {
        if (self && success) self->LinkToGameCenter();
    });
}

void AuthenticationManager::LinkToGooglePlay(const std::string& authCode) {
    engine::Ref<AuthenticationManager> self(this);
    // This is a sign-in, not a link: the cloud may answer with another user than the current one.
    // OnCredentialSignIn therefore reads and compares the document again, which LinkToGoogle has
    // no need to do.
    engine::CloudAccount::Instance().SignInWithCredentialAsync(
        {engine::kPlayGamesProviderId, authCode}, [self](const engine::CloudSignInResult& result) {
            if (self) self->OnCredentialSignIn(result, "GooglePlay");
        });
}

void AuthenticationManager::LinkToGameCenter() {
    engine::Ref<AuthenticationManager> self(this);
    engine::CloudAccount::Instance().SignInWithCredentialAsync(
        {engine::kGameCenterProviderId, engine::GameServices::Instance().GetGameCenterCredential()},
        [self](const engine::CloudSignInResult& result) {
            if (self) self->OnCredentialSignIn(result, "GameCenter");
        });
}

// The common end of both platform sign-ins; `platformWord` just marks the log lines. On cancel or
// failure the current user, their gate and their providers stay as they were.
void AuthenticationManager::OnCredentialSignIn(const engine::CloudSignInResult& result,
                                               const std::string& platformWord) {
    if (result.IsCanceled) {
        engine::Log::Error(platformWord + " SignInWithCredentialAsync was canceled.");
        return;
    }
    if (result.IsFaulted) {
        engine::Log::Error(platformWord + "  SignInWithCredentialAsync encountered an error: " + result.error);
        // Codes 6 and 10 show the toast that the id is already used, 15 redraws the account
        // windows, and anything else is left at the log line.
        const int code = GetExceptionType(result.causes);
        if (code == 6 || code == 10)
            ShowIdAlreadyUsed();
        else if (code == 15)
            Refresh();
        return;
    }
    // Possibly another user than before: SetSignedInUser closes the gate for them, and the read
    // below compares their copy before anything is written.
    SetSignedInUser(result.user.UserId, ProvidersOf(result.user));
    engine::Log::Info(engine::Format(platformWord + " User signed in successfully: {0} ({1})",
                                     result.user.DisplayName, result.user.UserId));
    LoadData();
    Refresh();
}

void AuthenticationManager::LinkToGoogle() {
    engine::Ref<AuthenticationManager> self(this);
    // The Google account sign-in is configured by the edition's web client id (a setting).
    if (EditionSettings::Current().Find("accounts.googleWebClientId").empty())
        engine::Log::Warning("Google sign-in: the edition sets no web client id");
    // Two steps, one inside the other: the platform gives an id token, then the cloud links that
    // token to the current user. A missing web client id logs a warning but does not stop the
    // attempt.
    engine::GameServices::Instance().GoogleSignInAsync(
        [self](bool canceled, bool faulted, const std::string& idToken) {
            if (!self) return;
            if (canceled) {
                engine::Log::Info("Google Login task.IsCanceled");
                return;
            }
            if (faulted) {
                engine::Log::Info("Google Login task.IsFaulted");
                return;
            }
            engine::CloudAccount::Instance().LinkWithCredentialAsync(
                {engine::kGoogleProviderId, idToken}, [self](const engine::CloudSignInResult& result) {
                    if (!self) return;
                    if (result.IsCanceled) {
                        engine::Log::Info("Google Login authTask.IsCanceled");
                        return;
                    }
                    if (result.IsFaulted) {
                        engine::Log::Info("Google Login authTask.IsFaulted " + result.error);
                        const int code = GetExceptionType(result.causes);
                        if (code == 6 || code == 10)
                            self->ShowIdAlreadyUsed();
                        else if (code == 15)
                            Refresh();
                        return;
                    }
                    // A link keeps the user: only their providers change.
                    self->SetSignedInUser(result.user.UserId, ProvidersOf(result.user));
                    engine::Log::Info(engine::Format("Google User signed in successfully: {0} ({1})",
                                                     result.user.DisplayName, result.user.UserId));
                    Refresh();
                });
        });
}

// The first matching cause wins. For example, code 6 from another service, then 3 and 10 from the
// sign-in service, gives 10: the first fails the source test, the second the code test.
int AuthenticationManager::GetExceptionType(const std::vector<engine::CloudAuthCause>& causes) {
    for (const auto& cause : causes)
        if (cause.fromSignInService && (cause.code == 6 || cause.code == 10 || cause.code == 15))
            return cause.code;
    return 0;
}

void AuthenticationManager::ShowIdAlreadyUsed() {
    // Posted to the main thread queue, because the callers are sign-in callbacks and the toast is
    // a window.
    engine::MainThreadQueue::Post([] { AccountWindowsPort::Get().Toast("ui.popup.auth.idalreadyused", 2.0f); });
}

void AuthenticationManager::RetryLater(float waitTime) {
    // Replaces a countdown already running; two calls do not add up.
    retryWait_ = waitTime;
    engine::Log::Info("RetryLater: " + std::to_string(waitTime));
}

void AuthenticationManager::Update() {
    // Zero means that no retry is waiting.
    if (retryWait_ > 0) {
        // Unscaled time, so a paused or slowed game does not stretch the wait.
        retryWait_ -= engine::Time::unscaledDeltaTime();
        if (retryWait_ < 0) {
            // Cleared before the retry, so the countdown stays off unless RetryLater sets it
            // again. With no network it does, for another `reTryInterval` of 180 seconds; on the
            // desktop nothing is started.
            retryWait_ = 0;
            if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
                RetryLater(reTryInterval);
            else if (engine::Application::platform() == engine::RuntimePlatform::Android)
                AuthenticateFirebaseAndLinkToGooglePlay();
            else if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer)
                AuthenticateFirebaseAndLinkToGameCenter();
        }
    }
    if (shouldShowCloudPopup_) {
        // Lowered first, so one conflict opens one popup. `loadedData` must still hold the cloud
        // text at this point, and OnPlayDataLoaded empties it.
        shouldShowCloudPopup_ = false;
        PlayData::OnSaveConflict(loadedData);
        if (LogoManager::HasInstance()) LogoManager::Instance()->HideWhiteSpace();
    }
}

// ---- the user's document ---------------------------------------------------------------------------

void AuthenticationManager::LoadData() {
    ReadUserDocument();
}

void AuthenticationManager::ReadUserDocument() {
    if (!user_) return;
    // One read at a time for each user, yet another user's read does not block: with A's under
    // way, a sign-in as B passes this test and `readFor_` becomes B.
    if (readInFlight_ && readFor_ == *user_) return;
    readInFlight_ = true;
    readFor_ = *user_;
    engine::Ref<AuthenticationManager> self(this);
    // A copy, since `user_` may change before the answer comes.
    const std::string uid = *user_;
    engine::CloudAccount::Instance().GetDocumentAsync(
        USER_KEY, uid, [self, uid](const engine::CloudDocumentResult& result) {
            if (!self) return;
            // A late answer for A must not clear the flag of the read since started for B.
            if (self->readFor_ == uid) self->readInFlight_ = false;
            if (self->UserId() != uid) return;  // signed in as someone else meanwhile
            self->OnUserDocument(result.IsFaulted, result.Exists, result.fields);
        });
}

// A failed read leaves `readUser_` unset, so a later save tries again. A missing document is an
// answer like any other and lets the gate open.
void AuthenticationManager::OnUserDocument(bool faulted, bool exists, const FieldMap& fields) {
    if (faulted) {
        engine::Log::Error("Load task is faulted.");
        // The start-up waits no longer, but nothing is sent before the copy is known.
        loadDataInitialized = true;
        Refresh();
        return;
    }
    readUser_ = UserId();
    // True even for a document that holds just a gift box; whether it has a save is decided
    // separately below.
    docExists_ = exists;
    // `contains` has to come first: indexing a const JSON object by a missing key is undefined. A
    // field that is not a string counts as no save.
    if (exists && fields.contains(SAVE_KEY) && fields[SAVE_KEY].is_string()) {
        engine::Log::Info("Load task is succeed");
        OnLoadFromFirebase(LoadDataResult::LoadSuccess, &fields);
    } else {
        engine::Log::Error(" No Server Data ");
        OnLoadFromFirebase(LoadDataResult::NotExist, nullptr);
    }
    Refresh();
}

void AuthenticationManager::OnLoadFromFirebase(LoadDataResult result, const FieldMap* fields) {
    // An empty save text also counts as no save, although OnUserDocument reports it as
    // LoadSuccess.
    const bool hasSave = result == LoadDataResult::LoadSuccess && fields && fields->contains(SAVE_KEY) &&
                         (*fields)[SAVE_KEY].is_string() && !(*fields)[SAVE_KEY].get<std::string>().empty();
    if (!hasSave) {
        loadDataInitialized = true;
        engine::Log::Info("No cloud save for this user yet");
        // With no cloud save there is nothing to overwrite, so the gate opens without a
        // comparison. After a failed login no document was read, so it stays closed.
        if (result != LoadDataResult::LoginFailed) OpenGate();
        return;
    }
    // Stored before the comparison because Update hands this member to the conflict popup.
    loadedData = (*fields)[SAVE_KEY].get<std::string>();
    // Read after the load: compare here, as the load would have.
    if (PlayData::isDataLoadedSuccesful() && PlayData::Data() && needToCheckServerDataUse_)
        CompareWithCurrent(loadedData);
    // Set last, so whoever sees it true finds `loadedData` filled. If the local save was not ready
    // above, the gate is still closed here and waits for ServerDataUseChecked.
    loadDataInitialized = true;
}

// Every outcome ends in ServerDataUseChecked. On a conflict the gate opens as well, and the save
// restriction is what holds back the waiting save.
void AuthenticationManager::CompareWithCurrent(const std::string& saveText) {
    std::optional<::SaveData> cloud = ::SaveData::LoadFromString(saveText);
    if (!cloud) {
        // No conflict: the player goes on with the local save. The cloud text is kept on this device
        // before the next cloud save replaces it.
        engine::Log::Error(std::string("ServerSaveLoadError: the cloud save is unreadable; it is kept in ") +
                           SavesKeptByAccount::UnreadableCloudKey);
        // Must come before ServerDataUseChecked, which can send a held save at once and so replace
        // this text in the cloud.
        SavesKeptByAccount::KeepUnreadableCloud(saveText);
    } else {
        // The playing time as it stands now, not as last written.
        PlayData::ToJson();
        if (PlayData::IsCloudNewer(*PlayData::Data(), *cloud)) {
            engine::Log::Warning("<color=red>!!!!!Save conflict detected, opening cloud popup</color>");
            // Set before the gate opens: OpenGate looks at this flag, and without it a held save
            // would overwrite the newer cloud copy before the player has chosen.
            PlayData::set_isSaveRestricted(true);
            shouldShowCloudPopup_ = true;
        }
    }
    ServerDataUseChecked();
}

void AuthenticationManager::ServerDataUseChecked() {
    needToCheckServerDataUse_ = false;
    OpenGate();
}

// A read apart from the start-up one: it leaves `loadedData`, `readUser_` and the gate alone.
// `onLoaded` runs when a save text was found; on a failed read or a missing save it is not called.
void AuthenticationManager::LoadDataString(std::function<void(const std::string&)> onLoaded) {
    if (!CheckUserIdLinked(true)) return;
    engine::Ref<AuthenticationManager> self(this);
    const std::string uid = UserId();
    engine::CloudAccount::Instance().GetDocumentAsync(
        USER_KEY, uid, [self, uid, onLoaded](const engine::CloudDocumentResult& result) {
            if (!self) return;
            if (result.IsFaulted) {
                engine::Log::Info("Load task is faulted.");
                return;
            }
            if (!result.Exists || !result.fields.contains(SAVE_KEY) || !result.fields[SAVE_KEY].is_string()) {
                engine::Log::Error(" No Server Data ");
                return;
            }
            const std::string text = result.fields[SAVE_KEY].get<std::string>();
            // The log gets at most the first 256 bytes of the save.
            engine::Log::Info("Load result " + text.substr(0, 256));
            if (onLoaded) engine::MainThreadQueue::Post([onLoaded, text] { onLoaded(text); });
            Refresh();
            engine::Log::Info("Load task is succeed");
        });
}

void AuthenticationManager::OpenGate() {
    if (!user_) return;
    gateUser_ = *user_;
    // The text of the held save was not kept, just the fact that one was asked for. However many
    // were held, one save with the current state goes out. If saving is restricted, `saveHeld_`
    // stays set for the next time the gate opens.
    if (saveHeld_ && !PlayData::isSaveRestricted() && PlayData::Data()) {
        saveHeld_ = false;
        SendNow(PlayData::ToJson());
    }
}

// Each refusal also answers a waiting SaveForPlayer request with false; otherwise `playerSave_`
// would stay filled and block later requests.
void AuthenticationManager::SaveData(const std::string& json) {
    if (!user_) {
        engine::Log::Error("Save error : User need to be logged in");
        AnswerPlayerSave(false);
        return;
    }
    // Tested before the gate, so a test user neither leaves a held save behind nor starts a read.
    if (TestUserSet()) {
        AnswerPlayerSave(false);
        return;
    }
    if (!IsWriteGateOpen()) {
        engine::Log::Warning("Cloud save held: the cloud copy of this user has not been read and compared yet");
        // The player's request is still answered false below, although this save may go out later
        // when the gate opens. If the read was answered and just the comparison is outstanding, no
        // second read starts.
        saveHeld_ = true;
        if (!firstReadAnswered()) ReadUserDocument();  // the read failed or is for another user: again
        AnswerPlayerSave(false);
        return;
    }
    SendNow(json);
}

// `user_` must be set, as it is read without a test; SaveData and OpenGate both check it first.
void AuthenticationManager::SendNow(const std::string& json) {
    engine::CloudJson fields{{SAVE_KEY, json}};
    engine::Ref<AuthenticationManager> self(this);
    // Kept for the answer: if another user has signed in by then, `docExists_` speaks of their
    // document and must not be touched.
    const std::string uid = *user_;
    auto done = [self, uid](const engine::CloudWriteResult& result) {
        if (result.IsFaulted) {
            engine::Log::Error("Save task is faulted.");
            // The document went away: the next save makes it again.
            if (result.code == engine::CloudErrorCode::NotFound && PlayData::Data())
                PlayData::Data()->saveExistOnServer = false;
            // Cleared on any failure, not just NotFound. The next save then uses the merging set,
            // which works whether or not the document exists.
            if (self && self->UserId() == uid) self->docExists_ = false;
            if (self) self->AnswerPlayerSave(false);
            return;
        }
        engine::Log::Info("Save task is succeed.");
        if (self && self->UserId() == uid) self->docExists_ = true;
        if (::SaveData* data = PlayData::Data()) data->saveExistOnServer = true;
        if (self) {
            if (self->onSaveServerComplete) {
                // A copy is posted, so replacing the member before the queue runs does not affect
                // this call.
                auto complete = self->onSaveServerComplete;
                engine::MainThreadQueue::Post([complete] { complete(); });
            }
            self->AnswerPlayerSave(true);
        }
        Refresh();
    };
    auto& cloud = engine::CloudAccount::Instance();
    // An update needs the document: only when this user's document is known to exist. The save's
    // own flag may come from another user's document (another account on this device).
    const bool exists = PlayData::Data() && PlayData::Data()->saveExistOnServer && docExists_;
    // Both flags must agree for an update. For example, after a switch of account the save's flag
    // may be true while `docExists_` is false, and the merging set is used.
    if (exists) {
        cloud.UpdateDocumentAsync(USER_KEY, uid, std::move(fields), std::move(done));
    } else {
        // The document may hold more than the save (the gift box): set the field, keep the others.
        cloud.SetDocumentAsync(USER_KEY, uid, std::move(fields), std::move(done), /*merge=*/true);
    }
}

void AuthenticationManager::SaveForPlayer(std::function<void(bool)> done) {
    if (playerSave_) {
        engine::Log::Warning("A cloud save is already under way");
        if (done) done(false);
        return;
    }
    playerSave_ = std::move(done);
    if (!PlayData::Data() || PlayData::isSaveRestricted() || !Progress::IsTutorialCompleteAll() || !user_) {
        engine::Log::Warning("The cloud save is refused: the save is blocked, not ready or signed out");
        AnswerPlayerSave(false);
        return;
    }
    // Commit writes locally and sends (SaveData answers the request, now or when the write is done).
    if (!SaveService::Commit(SaveReason::forceSave)) AnswerPlayerSave(false);
}

void AuthenticationManager::AnswerPlayerSave(bool ok) {
    // Saves that the player did not ask for have no one waiting, so the save path can call this in
    // every case.
    if (!playerSave_) return;
    auto done = std::move(playerSave_);
    // A moved-from std::function has no guaranteed state, so it is emptied by hand. This happens
    // before the call, so `done` may itself ask for another save.
    playerSave_ = nullptr;
    done(ok);
}

void AuthenticationManager::LoadGiftBox(std::function<void(bool, const std::string&)> onLoadGiftResult) {
    LoadGiftBoxVersioned([onLoadGiftResult](bool ok, const std::string& text, int64_t) {
        if (onLoadGiftResult) onLoadGiftResult(ok, text);
    });
}

namespace {

void AnswerLater(std::function<void()> answer) {
    engine::MainThreadQueue::Post(std::move(answer));
}

}  // namespace

void AuthenticationManager::LoadGiftBoxVersioned(std::function<void(bool, const std::string&, int64_t)> done) {
    if (!CheckUserIdLinked(false)) {
        engine::Log::Warning("User need to be logged in");
        AnswerLater([done] {
            if (done) done(false, "", 0);
        });
        return;
    }
    const std::string uid = UserId();
    engine::CloudAccount::Instance().GetDocumentAsync(USER_KEY, uid, [done, uid](const engine::CloudDocumentResult& result) {
        if (result.IsFaulted) {
            engine::Log::Info("Load gift is faulted.");
            if (done) done(false, "", 0);
            return;
        }
        const auto text = [&](const char* key) -> std::optional<std::string> {
            if (!result.Exists || !result.fields.contains(key) || !result.fields[key].is_string()) return std::nullopt;
            return result.fields[key].get<std::string>();
        };
        const std::optional<std::string> box = text(GIFT_KEY);
        const std::optional<std::string> old = text(OldGiftKey);
        if (box || !old) {
            engine::Log::Info("Load task is succeed");
            if (done) done(true, box.value_or(""), result.version);
            return;
        }
        // The box under its old name: moved once, the rest of the document kept as it is.
        engine::CloudJson fields = result.fields;
        fields.erase(OldGiftKey);
        fields[GIFT_KEY] = *old;
        const int64_t version = result.version;
        const std::string moved = *old;
        engine::CloudAccount::Instance().SetDocumentAsync(
            USER_KEY, uid, std::move(fields),
            [done, moved, version](const engine::CloudWriteResult& write) {
                if (write.IsFaulted)
                    engine::Log::Warning("The gift box keeps its old name for now: " + write.error);
                else
                    engine::Log::Info("The gift box moved to " + std::string(GIFT_KEY));
                // Answered either way: a claim writes on condition of the version, and reads again.
                if (done) done(true, moved, write.IsFaulted ? version : version + 1);
            },
            /*merge=*/false, engine::CloudPrecondition::VersionIs(version));
    });
}

void AuthenticationManager::WriteGiftBoxAt(const std::string& json, int64_t version, std::function<void(int)> done) {
    if (!user_ || TestUserSet()) {
        engine::Log::Error(user_ ? "The gift box of a test user is not written" : "User need to be logged in");
        AnswerLater([done] {
            if (done) done(2);
        });
        return;
    }
    const engine::CloudPrecondition precondition =
        version > 0 ? engine::CloudPrecondition::VersionIs(version) : engine::CloudPrecondition::DoesNotExist();
    engine::CloudAccount::Instance().SetDocumentAsync(
        USER_KEY, *user_, {{GIFT_KEY, json}},
        [done](const engine::CloudWriteResult& result) {
            if (!done) return;
            if (!result.IsFaulted) return done(0);
            done(result.code == engine::CloudErrorCode::FailedPrecondition ? 1 : 2);
        },
        /*merge=*/true, precondition);
}

void AuthenticationManager::GetGiftData(const std::string& json, std::function<void(bool)> onGetGiftResult) {
    if (!user_ || TestUserSet()) {
        // Answered all the same: the caller's waiting window closes on the answer.
        engine::Log::Error(user_ ? "The gift box of a test user is not written" : "User need to be logged in");
        AnswerLater([onGetGiftResult] {
            if (onGetGiftResult) onGetGiftResult(false);
        });
        return;
    }
    engine::CloudAccount::Instance().UpdateDocumentAsync(
        USER_KEY, *user_, {{GIFT_KEY, json}}, [onGetGiftResult](const engine::CloudWriteResult& result) {
            if (onGetGiftResult) onGetGiftResult(!result.IsFaulted);
        });
}
