#pragma once
// The cloud account and its document store: anonymous sign-in, and one JSON document per user in
// the collection "users" (the save text under "save_data", the gift box under "gift_box").
//
// Answers always arrive through the main-thread queue, as a real backend's do. The access rules are
// those of the real backend: a signed-in user reads and writes only the document whose id is their
// own user id; anything else is refused (PermissionDenied), and without a signed-in user every
// document call is refused (Unauthenticated). A document that does not exist reads as not found
// (no error), and an update of a missing document fails with NotFound.
//
// The local stand-in keeps the account and the documents in one SQLite file of the data folder
// (<persistentDataPath>/cloud.sqlite, WAL mode, bound parameters only). The anonymous user id is
// made once per data folder and kept there, so two game instances on one data folder are two
// devices of one account. Tests and tools can make the next calls fail (InjectFailure) or hold the
// answers back (HoldAnswers) to play a slow or broken network.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using CloudJson = nlohmann::ordered_json;

enum class CloudErrorCode { None = 0, NotFound, PermissionDenied, Unauthenticated, Unavailable, Internal };
const char* CloudErrorName(CloudErrorCode code);

struct CloudUser {
    std::string UserId;
    bool IsAnonymous = true;
};

struct CloudSignInResult {
    bool IsFaulted = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
    CloudUser user;
};

struct CloudDocumentResult {
    bool IsFaulted = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
    bool Exists = false;
    CloudJson fields = CloudJson::object();  // the document's fields when it exists
};

struct CloudWriteResult {
    bool IsFaulted = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
};

class CloudAccount {
public:
    static constexpr const char* kFileName = "cloud.sqlite";
    static constexpr const char* kUsers = "users";

    // The service of the running engine (a fresh engine gets a fresh one, signed out).
    static CloudAccount& Instance();

    CloudAccount();
    ~CloudAccount();
    CloudAccount(const CloudAccount&) = delete;
    CloudAccount& operator=(const CloudAccount&) = delete;

    // Signs in as the anonymous user of this data folder (made on the first call ever).
    void SignInAnonymouslyAsync(std::function<void(const CloudSignInResult&)> done);
    std::optional<CloudUser> CurrentUser() const { return user_; }
    void SignOut() { user_.reset(); }

    void GetDocumentAsync(const std::string& collection, const std::string& id,
                          std::function<void(const CloudDocumentResult&)> done);
    // Replaces the document with these fields; with `merge`, sets these fields and keeps the others.
    void SetDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                          std::function<void(const CloudWriteResult&)> done = {}, bool merge = false);
    // Sets these fields of an existing document, keeping its others; NotFound when it is missing.
    void UpdateDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                             std::function<void(const CloudWriteResult&)> done = {});

    // --- the local stand-in ---
    void set_storePath(std::string path) { storePath_ = std::move(path); }
    std::string storePath() const;
    // The next `count` calls (sign-in and documents; all of them when negative) fail with `code`
    // and change nothing. CloudErrorCode::None clears it.
    void InjectFailure(CloudErrorCode code, int count = -1);
    // While held, answers wait (in order) until ReleaseHeld or until the hold ends.
    void HoldAnswers(bool hold);
    void ReleaseHeld();
    size_t heldAnswers() const { return held_.size(); }
    // Operator access, as the backend's console has it: no rules, at once, for tools and tests.
    std::optional<CloudJson> OperatorRead(const std::string& collection, const std::string& id);
    bool OperatorWrite(const std::string& collection, const std::string& id, const CloudJson& fields);
    int writes() const { return writes_; }

private:
    struct Failure {
        CloudErrorCode code;
        std::string error;
    };
    enum class WriteMode { Replace, Merge, Update };
    void WriteDocument(const std::string& collection, const std::string& id, CloudJson fields,
                       std::function<void(const CloudWriteResult&)> done, WriteMode mode);
    std::optional<Failure> TakeInjected();
    std::optional<Failure> CheckAccess(const std::string& collection, const std::string& id) const;
    void Answer(std::function<void()> answer);

    std::optional<CloudUser> user_;
    std::string storePath_;
    CloudErrorCode injected_ = CloudErrorCode::None;
    int injectedCount_ = 0;
    bool hold_ = false;
    std::vector<std::function<void()>> held_;
    int writes_ = 0;
};

}  // namespace engine
