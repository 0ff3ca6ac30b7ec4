#pragma once
// The cloud account and its document store: anonymous sign-in, sign-in and linking with the
// credentials of other providers (the platform's game account, a Google account), and one JSON
// document per user in the collection "users" (the save text under "save_data", the gift box under
// "gift_data").
//
// Answers always arrive through the main-thread queue, as a real backend's do. The access rules are
// the per-user rules of the cloud's protocol (platform/cloudproto/cloud_protocol.h), checked by the
// store that holds the documents: a signed-in user reads and writes only their own user document;
// without a signed-in user every document call is refused (Unauthenticated). A document that does
// not exist reads as not found (no error), and an update of a missing document fails with NotFound.
//
// Two backends speak that protocol (cloud_backend.h): by default the embedded store, one SQLite
// file of the data folder (<persistentDataPath>/cloud.sqlite, WAL mode, bound parameters only); or
// the cloud server over HTTP (UseServer; the host option --cloud-server or the edition setting
// "cloudServer"). The anonymous user is made once per device (data folder), so two game instances
// on one data folder are two devices of one account. Each provider account (a provider id and the
// account's key there) belongs to one user: signing in with a known one is signing in as its user,
// an unknown one makes a new user. Tests and tools can make the next calls fail (InjectFailure) or
// hold the answers back (HoldAnswers) to play a slow or broken network, on either backend.
//
// The backend's work runs on a worker thread of its own, one call at a time in the order made; the
// answers are handed to the main thread at the start of the next frame, in the order of the calls.
// When the worker has not finished by then the frame waits for it (at most 5 s), so a call is
// normally answered the frame after it was made.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloudproto/cloud_protocol.h"

namespace engine {



// The sign-in service's own error codes (as its exceptions carry them).
enum class CloudAuthError {
    None = 0,
    AccountExistsWithDifferentCredentials = 6,
    CredentialAlreadyInUse = 10,
    ProviderAlreadyLinked = 15,
};

// One failure of a sign-in as the service reports it: the chain of causes, outermost first. Only a
// cause raised by the sign-in service itself (`fromSignInService`) carries one of its codes.
struct CloudAuthCause {
    bool fromSignInService = false;
    int code = 0;
    std::string message;
};

// Provider ids of the sign-in service.
inline constexpr const char* kPlayGamesProviderId = "playgames.google.com";
inline constexpr const char* kGoogleProviderId = "google.com";
inline constexpr const char* kGameCenterProviderId = "gc.apple.com";
inline constexpr const char* kFacebookProviderId = "facebook.com";

struct CloudProviderInfo {
    std::string ProviderId;
};

struct CloudUser {
    std::string UserId;
    bool IsAnonymous = true;
    std::string DisplayName;
    std::vector<CloudProviderInfo> ProviderData;
};

// A credential of another provider: for the platform's game account a one-use server auth code, for
// a Google account a one-use id token; the service redeems it for the provider account's key.
struct CloudCredential {
    std::string providerId;
    std::string token;
};

struct CloudSignInResult {
    bool IsFaulted = false;
    bool IsCanceled = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
    std::vector<CloudAuthCause> causes;
    CloudUser user;
};

struct CloudDocumentResult {
    bool IsFaulted = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
    bool Exists = false;
    CloudJson fields = CloudJson::object();  // the document's fields when it exists
    // Rises by one with every write of the document; 0 while it does not exist. A write that must
    // not overwrite what others wrote since this read names it in its precondition.
    int64_t version = 0;
    // When the document was last written (Unix milliseconds, the store's clock); 0 while missing.
    int64_t updateTime = 0;
};

struct CloudWriteResult {
    bool IsFaulted = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
};

// The answer of the social id counter's transaction: the issued number.
struct CloudIssueResult {
    bool IsFaulted = false;
    CloudErrorCode code = CloudErrorCode::None;
    std::string error;
    int64_t number = -1;
};

class CloudBackend;

class CloudAccount {
public:
    static constexpr const char* kFileName = "cloud.sqlite";
    static constexpr const char* kUsers = "users";

    // The service of the running engine (a fresh engine gets a fresh one, signed out).
    static CloudAccount& Instance();
    // A second account of its own for the developer test scenes: its own store in the data folder
    // (kTestFileName), its own signed-in user; nothing it does reaches the game's account or store.
    static constexpr const char* kTestFileName = "cloud_test.sqlite";
    static CloudAccount& TestInstance();

    CloudAccount();
    ~CloudAccount();
    CloudAccount(const CloudAccount&) = delete;
    CloudAccount& operator=(const CloudAccount&) = delete;

    // Signs in as the anonymous user of this data folder (made on the first call ever).
    void SignInAnonymouslyAsync(std::function<void(const CloudSignInResult&)> done);
    // Signs in as the user the credential's provider account belongs to (a new user when it belongs
    // to nobody yet). A credential is good once.
    void SignInWithCredentialAsync(const CloudCredential& credential,
                                   std::function<void(const CloudSignInResult&)> done);
    // Links the credential's provider account to the signed-in user. Refused with
    // CredentialAlreadyInUse when it belongs to another user, ProviderAlreadyLinked when this user
    // has that provider already.
    void LinkWithCredentialAsync(const CloudCredential& credential,
                                 std::function<void(const CloudSignInResult&)> done);
    // Signs in as the user a custom token names (tokens are made by the operator, OperatorCustomToken).
    void SignInWithCustomTokenAsync(const std::string& token, std::function<void(const CloudSignInResult&)> done);
    // Takes the provider off the signed-in user (its account can then sign in as a new user).
    void UnlinkAsync(const std::string& providerId, std::function<void(const CloudSignInResult&)> done);
    // Deletes the signed-in user with their links and own documents, and signs out.
    void DeleteUserAsync(std::function<void(const CloudWriteResult&)> done);
    std::optional<CloudUser> CurrentUser() const { return user_; }
    void SignOut();

    void GetDocumentAsync(const std::string& collection, const std::string& id,
                          std::function<void(const CloudDocumentResult&)> done);
    // Replaces the document with these fields; with `merge`, sets these fields and keeps the others.
    void SetDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                          std::function<void(const CloudWriteResult&)> done = {}, bool merge = false,
                          CloudPrecondition precondition = {});
    // Sets these fields of an existing document, keeping its others; NotFound when it is missing.
    void UpdateDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                             std::function<void(const CloudWriteResult&)> done = {},
                             CloudPrecondition precondition = {});

    // Removes the document (no error when it is missing unless the precondition asks for it).
    void DeleteDocumentAsync(const std::string& collection, const std::string& id,
                             std::function<void(const CloudWriteResult&)> done = {}, CloudPrecondition precondition = {});
    // A read-modify-write of one document: `change` gets the document as read and gives its new
    // fields (nothing: leave it). The write requires the version read; when another write came
    // between, the whole step is tried again, at most kTransactionAttempts times, then Aborted.
    static constexpr int kTransactionAttempts = 5;
    void RunTransactionAsync(const std::string& collection, const std::string& id,
                             std::function<std::optional<CloudJson>(const CloudDocumentResult&)> change,
                             std::function<void(const CloudWriteResult&)> done);
    // Issues the next social id number from the shared counter (id/sns_id), in one transaction.
    void IssueSnsIdAsync(std::function<void(const CloudIssueResult&)> done);
    // Adds the signed-in user's entry to the day's friend recommendations (recommandFriend/<day>),
    // moving a full day's first entries to "current", in one transaction.
    void AddRecommendationAsync(const std::string& day, const std::string& snsId, const std::string& entry,
                                std::function<void(const CloudWriteResult&)> done = {});

    // --- where the documents are ---
    // The embedded store of the data folder (the default) or the cloud server; a change signs out.
    void UseStore(std::string path);
    void UseServer(std::string baseUrl, std::string operatorKey = {});
    // The server's address when the account talks to a server, else empty.
    const std::string& serverUrl() const { return serverUrl_; }
    std::string Describe() const;

    // --- the local stand-in ---
    // The embedded store's file (UseStore; like every change of where the documents are, it signs out).
    void set_storePath(std::string path) { UseStore(std::move(path)); }
    std::string storePath() const;
    // The next `count` calls (sign-in and documents; all of them when negative) fail with `code`
    // and change nothing. CloudErrorCode::None clears it.
    void InjectFailure(CloudErrorCode code, int count = -1);
    // While held, answers wait (in order) until ReleaseHeld or until the hold ends.
    void HoldAnswers(bool hold);
    void ReleaseHeld();
    size_t heldAnswers() const { return held_.size(); }
    // The next link or credential sign-in is refused as an account that exists with different
    // credentials (the service's code 6), until cleared.
    void set_accountExistsWithDifferentCredential(bool on) { differentCredential_ = on; }
    // Waits until the worker has done every call made so far (their answers still come by frame).
    void WaitIdle();
    // Operator access, as the backend's console has it: no rules, at once, for tools and tests
    // (after the calls made so far).
    std::optional<CloudJson> OperatorRead(const std::string& collection, const std::string& id);
    // The stored version of a document (0 when it does not exist), for tools and tests.
    int64_t OperatorVersion(const std::string& collection, const std::string& id);
    bool OperatorWrite(const std::string& collection, const std::string& id, const CloudJson& fields);
    int writes() const { return writes_.load(); }
    // The provider accounts linked to a user (provider id and key), for tools and tests.
    std::vector<std::pair<std::string, std::string>> OperatorProviders(const std::string& uid);
    // A custom token for the user, for tools and tests (none without operator access).
    std::optional<std::string> OperatorCustomToken(const std::string& uid);

private:
    struct Failure {
        CloudErrorCode code;
        std::string error;
    };
    void WriteDocument(const std::string& collection, const std::string& id, CloudJson fields,
                       std::function<void(const CloudWriteResult&)> done, cloud::Verb verb,
                       CloudPrecondition precondition);
    std::optional<Failure> TakeInjected();
    // Posts the answer, or keeps it while answers are held (`heldAtCall`: its call was made while
    // they were, so it waits unless the hold has ended since).
    void Answer(std::function<void()> answer, bool heldAtCall = true);
    // Runs `work` (the backend's part) on the worker; its result `finish` runs on the main thread at
    // the start of the next frame, in order.
    void Submit(std::function<std::function<void()>()> work);
    void FinishDone(double waitSeconds);
    void StopWorker();
    // Makes an account hooked to the running engine's frames.
    static std::unique_ptr<CloudAccount> MadeForEngine();
    void SignInCall(std::function<CloudSignInResult(CloudBackend&)> call, const std::string& what,
                    std::function<void(const CloudSignInResult&)> done);
    void CredentialCall(const CloudCredential& credential, bool link,
                        std::function<void(const CloudSignInResult&)> done);
    // One call of the backend on the worker. An injected `failure` is answered without calling it;
    // otherwise the backend's result comes back to the main thread, where `settle` applies it to the
    // account (the signed-in user, the log) before `done` has its answer.
    template <class Result>
    void Request(std::optional<Failure> failure, std::function<Result(CloudBackend&)> call,
                 std::function<void(const Result&)> settle, std::function<void(const Result&)> done);
    // The backend for the current settings, once the calls made so far are done (operator access).
    CloudBackend& ReadyBackend();
    void TransactionStep(std::string collection, std::string id,
                         std::function<std::optional<CloudJson>(const CloudDocumentResult&)> change,
                         std::function<void(const CloudWriteResult&)> done, int attempt);
    CloudBackend& backend();

    std::unique_ptr<CloudBackend> backend_;  // used on the worker only
    bool backendChosen_ = false;  // main thread: a backend for the current settings has been asked for
    std::string serverUrl_;
    std::string operatorKey_;
    std::optional<CloudUser> user_;
    std::string storePath_;
    CloudErrorCode injected_ = CloudErrorCode::None;
    int injectedCount_ = 0;
    bool hold_ = false;
    bool differentCredential_ = false;
    std::vector<std::function<void()>> held_;
    std::atomic<int> writes_{0};

    // The worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<std::function<void()>()>> jobs_;
    std::vector<std::function<void()>> finished_;
    int running_ = 0;
    bool stopping_ = false;
    std::thread worker_;
    int frameHook_ = 0;
};

}  // namespace engine
