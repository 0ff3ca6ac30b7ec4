#pragma once
// Where the cloud account's calls go: one interface, two backends that speak the same document
// protocol (platform/cloudproto) with the same per-user rules.
//   - CloudStoreBackend: the embedded default, one SQLite file in the data folder that plays the
//     server for this device (two game instances on one folder are two devices of one account).
//   - CloudHttpBackend: the cloud server (src/server) over HTTP, many players on one PostgreSQL.
// Every call runs on the cloud account's worker thread, one at a time in the order the game made
// them (so one device's writes reach the store in the order sent), and blocks until answered; the
// account hands the answers to the main thread. A backend keeps the signed-in session itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloudproto/cloud_protocol.h"

namespace engine {

struct CloudSignInResult;
struct CloudDocumentResult;
struct CloudWriteResult;
struct CloudIssueResult;

class CloudBackend {
public:
    virtual ~CloudBackend() = default;
    // For the log: where the documents are ("the data folder's store", "the cloud server at ...").
    virtual std::string Describe() const = 0;

    // Signs in as this device's anonymous user (its secret maps to one user, made on first use).
    virtual CloudSignInResult SignInAnonymously() = 0;
    // Signs in as the user the provider account belongs to (a new user when it belongs to nobody).
    virtual CloudSignInResult SignInWithProvider(const std::string& provider,
                                                 const std::string& credential) = 0;
    // Signs in as the user a custom token (made by the operator) names.
    virtual CloudSignInResult SignInWithCustomToken(const std::string& token) = 0;
    virtual CloudSignInResult Link(const std::string& provider, const std::string& credential) = 0;
    virtual CloudSignInResult Unlink(const std::string& provider) = 0;
    // The signed-in user as the store knows it now.
    virtual CloudSignInResult Me() = 0;
    // Deletes the signed-in user, their links and their own documents; signs out.
    virtual CloudWriteResult DeleteUser() = 0;
    virtual void SignOut() = 0;

    virtual CloudDocumentResult Read(const std::string& collection, const std::string& id) = 0;
    virtual CloudWriteResult Write(cloud::Verb verb, const std::string& collection, const std::string& id,
                                   const CloudJson& fields, const CloudPrecondition& precondition) = 0;
    // The social id counter's next number, in one transaction.
    virtual CloudIssueResult IssueSnsId() = 0;
    // Adds the signed-in user's entry to the day's recommendations, the rollover included, in one
    // transaction.
    virtual CloudWriteResult Recommend(const std::string& day, const std::string& snsId,
                                       const std::string& entry) = 0;

    // Operator access (no rules): for tools, tests and the gift sender. Only with the operator
    // credential (a setting); otherwise refused.
    virtual CloudDocumentResult OperatorRead(const std::string& collection, const std::string& id) = 0;
    virtual CloudWriteResult OperatorWrite(cloud::Verb verb, const std::string& collection,
                                           const std::string& id, const CloudJson& fields) = 0;
    virtual std::vector<std::pair<std::string, std::string>> OperatorProviders(const std::string& uid) = 0;
    virtual std::optional<std::string> OperatorCustomToken(const std::string& uid) = 0;
};

// The embedded store at `path` (a SQLite file).
std::unique_ptr<CloudBackend> MakeCloudStoreBackend(std::string path);

// The cloud server at `baseUrl` ("http://host:port"). The device secret of the anonymous sign-in is
// kept in `deviceSecretPath` (made on first use); `operatorKey` is the operator credential for tools
// (empty: no operator access).
struct CloudHttpSettings {
    std::string baseUrl;
    std::string deviceSecretPath;
    std::string operatorKey;
    double timeoutSeconds = 10.0;
};
std::unique_ptr<CloudBackend> MakeCloudHttpBackend(CloudHttpSettings settings);

}  // namespace engine
