#include "accounts/authentication_manager.h"

#include <cctype>

#include "accounts/account_windows_port.h"
#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/services/cloud_account.h"
#include "player/db_manager.h"
#include "player/play_data.h"

namespace {

bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (!std::isspace(c)) return false;
    return true;
}

void Refresh() {
    AccountWindowsPort::Get().RefreshAccountWindows();
}

}  // namespace

bool AuthenticationManager::IsUserIdLinked() const {
    return !IsBlank(UserId());
}

void AuthenticationManager::SetSignedInUser(std::string userId) {
    if (user_ && *user_ == userId) return;
    user_ = std::move(userId);
    // Another user: their cloud copy has not been compared yet.
    serverDataUseChecked_ = false;
}

bool AuthenticationManager::IsWriteGateOpen() const {
    return user_ && !gateUser_.empty() && gateUser_ == *user_;
}

void AuthenticationManager::Init() {
    if (initStarted_) return;
    initStarted_ = true;
    engine::Ref<AuthenticationManager> self(this);
    engine::CloudAccount::Instance().SignInAnonymouslyAsync([self](const engine::CloudSignInResult& result) {
        if (!self) return;
        if (result.IsFaulted) {
            engine::Log::Error("SignInAnonymously failed: " + result.error);
            self->loadDataInitialized = true;  // the read is over: there is nobody to read for
            Refresh();
            return;
        }
        self->SetSignedInUser(result.user.UserId);
        self->ReadUserDocument();
    });
}

void AuthenticationManager::ReadUserDocument() {
    if (!user_ || readInFlight_) return;
    readInFlight_ = true;
    engine::Ref<AuthenticationManager> self(this);
    const std::string uid = *user_;
    engine::CloudAccount::Instance().GetDocumentAsync(
        engine::CloudAccount::kUsers, uid, [self, uid](const engine::CloudDocumentResult& result) {
            if (!self) return;
            self->readInFlight_ = false;
            if (self->UserId() != uid) return;  // signed in as someone else meanwhile
            std::string text;
            if (!result.IsFaulted && result.Exists && result.fields.contains(SaveDataField) &&
                result.fields[SaveDataField].is_string())
                text = result.fields[SaveDataField].get<std::string>();
            self->OnUserDocument(result.IsFaulted, result.Exists, text);
        });
}

void AuthenticationManager::OnUserDocument(bool faulted, bool exists, const std::string& saveText) {
    loadDataInitialized = true;
    Refresh();
    if (faulted) {
        engine::Log::Error("Cloud load failed: the cloud save stays unknown; nothing is sent to the cloud");
        return;
    }
    firstReadAnswered_ = true;
    if (!exists || saveText.empty()) {
        engine::Log::Info("No cloud save for this user yet");
        OpenGate();
        return;
    }
    loadedData = saveText;
    // Read after the load: compare here, as the load would have.
    if (PlayData::isDataLoadedSuccesful() && !serverDataUseChecked_ && PlayData::Data()) {
        std::optional<::SaveData> cloud = ::SaveData::LoadFromString(saveText);
        if (!cloud) {
            engine::Log::Error("ServerSaveLoadError: the cloud save is unreadable; it is left as it is");
            return;
        }
        // The playing time as it stands now, not as last written.
        PlayData::ToJson();
        if (PlayData::IsCloudNewer(*PlayData::Data(), *cloud)) {
            engine::Log::Warning("<color=red>!!!!!Save conflict detected, opening cloud popup</color>");
            PlayData::OnSaveConflict(saveText);
        }
        ServerDataUseChecked();
        OnPlayDataLoaded();
    }
}

void AuthenticationManager::ServerDataUseChecked() {
    serverDataUseChecked_ = true;
    OpenGate();
}

void AuthenticationManager::OpenGate() {
    if (!user_) return;
    gateUser_ = *user_;
    if (saveHeld_ && !PlayData::isSaveRestricted() && PlayData::Data()) {
        saveHeld_ = false;
        SendNow(PlayData::ToJson());
    }
}

void AuthenticationManager::SaveData(const std::string& json) {
    if (!user_) {
        engine::Log::Error("Save error : User need to be logged in");
        return;
    }
    if (GameData* data = GameData::Instance(); data && !IsBlank(data->testUserId)) return;
    if (!IsWriteGateOpen()) {
        engine::Log::Warning(
            "Cloud save held: the cloud copy of this user has not been read and compared yet");
        saveHeld_ = true;
        if (!firstReadAnswered_) ReadUserDocument();  // the first read failed: try it again
        return;
    }
    SendNow(json);
}

void AuthenticationManager::SendNow(const std::string& json) {
    engine::CloudJson fields{{SaveDataField, json}};
    engine::Ref<AuthenticationManager> self(this);
    auto done = [self](const engine::CloudWriteResult& result) {
        if (result.IsFaulted) {
            engine::Log::Error("Save task is faulted.");
            // The document went away: the next save makes it again.
            if (result.code == engine::CloudErrorCode::NotFound && PlayData::Data())
                PlayData::Data()->saveExistOnServer = false;
            return;
        }
        if (::SaveData* data = PlayData::Data()) data->saveExistOnServer = true;
        if (self && self->onSaveComplete) self->onSaveComplete();
        Refresh();
    };
    auto& cloud = engine::CloudAccount::Instance();
    const bool exists = PlayData::Data() && PlayData::Data()->saveExistOnServer;
    if (exists) {
        cloud.UpdateDocumentAsync(engine::CloudAccount::kUsers, *user_, std::move(fields), std::move(done));
    } else {
        // The document may hold more than the save (the gift box): set the field, keep the others.
        cloud.SetDocumentAsync(engine::CloudAccount::kUsers, *user_, std::move(fields), std::move(done),
                               /*merge=*/true);
    }
}
