// The friends records of the cloud account: a public social id per player issued from a shared
// counter, an optional nickname, an inbox of friend actions and a per-day list of recommended
// players. Nothing in the game shows them yet; they are complete and kept by the same cloud.
#include <cctype>
#include <cstdio>
#include <random>

#include "accounts/authentication_manager.h"
#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/services/cloud_account.h"

namespace {

using engine::Log;

bool TestUserIsSet() {
    GameData* data = GameData::Instance();
    if (!data) return false;
    for (unsigned char c : data->testUserId)
        if (!std::isspace(c)) return true;
    return false;
}

// Characters of a UTF-8 text (a nickname's length is counted in characters, not bytes).
size_t CharacterCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string DayKey(int addDay) {
    const engine::DateTime day = engine::DeviceClock::UtcNow() +
                                 engine::TimeSpan::FromTicks(int64_t{addDay} * engine::TimeSpan::TicksPerDay);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year(), day.Month(), day.Day());
    return text;
}

engine::CloudAccount& Cloud() {
    return engine::CloudAccount::Instance();
}

}  // namespace

void AuthenticationManager::GenerateNewSNSIDReq::StartReq() {
    newSnsID = -1;
    waitForNewSNSid = true;
    newSnsIdString.clear();
    std::random_device device;
    r = std::uniform_int_distribution<int64_t>(1, 9998)(device);
}

void AuthenticationManager::GenerateNewSNSIDReq::OnSuccess() {
    waitForNewSNSid = false;
    newSnsIdString = FormatSnsId(newSnsID, r);
}

void AuthenticationManager::GenerateNewSNSIDReq::OnFailed() {
    newSnsID = -1;
    waitForNewSNSid = false;
    newSnsIdString.clear();
}

std::string AuthenticationManager::FriendAction::ToJson() const {
    return FieldMap{{"actionType", actionType}, {"uid", uid},       {"snsId", snsId},  {"nickname", nickname},
                    {"value1", value1},         {"value2", value2}, {"value3", value3}}
        .dump();
}

std::string AuthenticationManager::RecommandFriend::ToJson() const {
    return FieldMap{{"uid", uid}, {"snsId", snsId}, {"nickname", nickname}, {"timeStamp", timeStamp}}.dump();
}

std::string AuthenticationManager::FormatSnsId(int64_t n, int64_t r) {
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%04lld-%04lld-%04lld", static_cast<long long>(n / 100000000),
                  static_cast<long long>((n / 10000) % 10000), static_cast<long long>(r),
                  static_cast<long long>(n % 10000));
    return text;
}

int64_t AuthenticationManager::UtcTicksNow() {
    return engine::DeviceClock::UtcNow().ticks;
}

int AuthenticationManager::GetFirestoreExceptionType(int code) {
    return code;
}

bool AuthenticationManager::GenerateNewSNSID() {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
        return false;
    if (!user_) {
        Log::Error("Get New SNS ID error : User need to be logged in");
        return false;
    }
    if (TestUserIsSet() || generateNewSNSIDReq.waitForNewSNSid) return false;
    generateNewSNSIDReq.StartReq();
    Cloud().IssueSnsIdAsync([this](const engine::CloudIssueResult& result) {
        if (result.IsFaulted) {
            generateNewSNSIDReq.OnFailed();
            return;
        }
        generateNewSNSIDReq.newSnsID = result.number;
        generateNewSNSIDReq.OnSuccess();
        Log::Error("new SNS ID : " + generateNewSNSIDReq.newSnsIdString);
        AddSNS_uid();
    });
    return true;
}

void AuthenticationManager::AddSNS_uid() {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    if (TestUserIsSet()) return;
    const std::string newId = generateNewSNSIDReq.newSnsIdString;
    Cloud().SetDocumentAsync(CollectionKey_UID_To_SNS_ID, UserId(), FieldMap{{"sns_id", newId}},
                             [this, newId](const engine::CloudWriteResult& r) {
                                 if (r.IsFaulted) {
                                     Log::Info("AddSNS_uid task is faulted.");
                                     return;
                                 }
                                 snsId = newId;
                                 snsNickname.clear();
                                 AddSNS_sns_id();
                                 Log::Info("AddSNS_uid task is succeed.");
                             });
}

void AuthenticationManager::AddSNS_sns_id() {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    if (TestUserIsSet()) return;
    // The reverse mapping is made once: a social id never moves to another user.
    Cloud().SetDocumentAsync(
        CollectionKey_SNS_ID_To_UID, generateNewSNSIDReq.newSnsIdString, FieldMap{{"uid", UserId()}},
        [](const engine::CloudWriteResult& r) {
            Log::Info(r.IsFaulted ? "AddSNS_sns_id task is faulted." : "AddSNS_sns_id task is succeed.");
        },
        false, engine::CloudPrecondition::DoesNotExist());
}

void AuthenticationManager::GetSNSId() {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    if (TestUserIsSet()) return;
    Cloud().GetDocumentAsync(
        CollectionKey_UID_To_SNS_ID, UserId(), [this](const engine::CloudDocumentResult& r) {
            if (r.IsFaulted) {
                Log::Info("Get SNS id is faulted.");
                return;
            }
            if (r.Exists && r.fields.contains("sns_id") && r.fields["sns_id"].is_string()) {
                snsId = r.fields["sns_id"].get<std::string>();
                Log::Info("sns id : " + snsId);
                if (r.fields.contains("nickname") && r.fields["nickname"].is_string()) {
                    snsNickname = r.fields["nickname"].get<std::string>();
                    Log::Info("sns nickname : " + snsNickname);
                }
                return;
            }
            Log::Info("no exist sns key");
            GenerateNewSNSID();
        });
}

bool AuthenticationManager::ChangeNickname(const std::string& nickname) {
    if (snsId.empty() || CharacterCount(nickname) > static_cast<size_t>(MaxNickNameLength)) return false;
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return false;
    }
    if (TestUserIsSet()) return false;
    Cloud().UpdateDocumentAsync(CollectionKey_UID_To_SNS_ID, UserId(), FieldMap{{"nickname", nickname}},
                                [](const engine::CloudWriteResult& r) {
                                    Log::Info(r.IsFaulted ? "UpdateSNS_nincname task is faulted."
                                                          : "UpdateSNS_nincname task is succeed.");
                                });
    return true;
}

void AuthenticationManager::AddSNS_FriendAction(std::function<void()> onSuccessAction) {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    if (TestUserIsSet()) return;
    // Made only when missing: the inbox may already hold other players' actions, which a
    // replacing write would wipe.
    Cloud().SetDocumentAsync(
        CollectionKey_FriendAction, UserId(), FieldMap{{UserId(), ""}},
        [onSuccessAction](const engine::CloudWriteResult& r) {
            if (r.code == engine::CloudErrorCode::FailedPrecondition) {
                Log::Info("AddSNS_FriendAction: the inbox exists already; it is kept");
            } else if (r.IsFaulted) {
                Log::Info("AddSNS_FriendAction task is faulted.");
                return;
            } else {
                Log::Info("AddSNS_FriendAction task is succeed.");
            }
            if (onSuccessAction) onSuccessAction();
        },
        false, engine::CloudPrecondition::DoesNotExist());
}

void AuthenticationManager::GetFriendActionData() {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    Cloud().GetDocumentAsync(CollectionKey_FriendAction, UserId(),
                             [this](const engine::CloudDocumentResult& r) {
                                 if (r.IsFaulted) {
                                     Log::Info("GetFriendActionData id is faulted.");
                                     return;
                                 }
                                 if (!r.Exists) AddSNS_FriendAction();
                             });
}

bool AuthenticationManager::WriteSNSFriendAction(const std::string& friendUid, const std::string& actionType,
                                                 const std::string& value1, const std::string& value2,
                                                 const std::string& value3) {
    if (snsId.empty()) return false;
    if (!user_) {
        Log::Error("WriteSNSAction ID error : User need to be logged in");
        return false;
    }
    if (TestUserIsSet()) return false;
    // The action's kind is kept with it, so the receiver can tell one action from another.
    FriendAction action{actionType, UserId(), snsId, "", value1, value2, value3};
    Cloud().SetDocumentAsync(
        CollectionKey_FriendAction, friendUid, FieldMap{{snsId, action.ToJson()}},
        [](const engine::CloudWriteResult& r) {
            if (r.IsFaulted)
                Log::Error("WriteSNSFriendAction failed: " +
                           std::to_string(GetFirestoreExceptionType(static_cast<int>(r.code))));
            else
                Log::Info("WriteSNSFriendAction task is succeed.");
        },
        true);
    return true;
}

bool AuthenticationManager::WriteFirestore(
    const std::string& collectionKey, const std::string& docKey,
    const std::vector<std::pair<std::string, std::string>>& writeJsonDic, SetOption setOption,
    std::function<void()> successAction) {
    if (snsId.empty()) return false;
    if (!user_) {
        Log::Error("WriteSNSAction ID error : User need to be logged in");
        return false;
    }
    if (TestUserIsSet()) return false;
    FieldMap fields = FieldMap::object();
    for (const auto& [key, value] : writeJsonDic) fields[key] = value;
    Cloud().SetDocumentAsync(
        collectionKey, docKey, std::move(fields),
        [successAction](const engine::CloudWriteResult& r) {
            if (r.IsFaulted) {
                Log::Error("WriteFirestore failed: " +
                           std::to_string(GetFirestoreExceptionType(static_cast<int>(r.code))));
                return;
            }
            Log::Info("WriteFirestore task is succeed.");
            if (successAction) successAction();
        },
        setOption == SetOption::MergeAll);
    return true;
}

void AuthenticationManager::GetRecommandFriend(int addDay) {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    if (TestUserIsSet()) return;
    Cloud().GetDocumentAsync(CollectionKey_RecommandFriend, DayKey(addDay),
                             [this](const engine::CloudDocumentResult& r) {
                                 if (r.IsFaulted) {
                                     Log::Info("GetRecommandFriend task is faulted.");
                                     return;
                                 }
                                 if (!r.Exists) AddSNS_FriendAction();
                             });
}

void AuthenticationManager::UpdateRecommandFriend() {
    if (!user_) {
        Log::Error("Add SNS ID error : User need to be logged in");
        return;
    }
    if (TestUserIsSet()) return;
    const RecommandFriend entry{UserId(), snsId, snsNickname, UtcTicksNow()};
    // The day's document and, when it is full, the move of its first entries to "current" are one
    // transaction of the cloud: two players filling the day at once lose nobody's entry.
    Cloud().AddRecommendationAsync(DayKey(0), snsId, entry.ToJson(), [](const engine::CloudWriteResult& r) {
        Log::Info(r.IsFaulted ? "UpdateRecommandFriend task is faulted."
                              : "UpdateRecommandFriend task is succeed.");
    });
}
