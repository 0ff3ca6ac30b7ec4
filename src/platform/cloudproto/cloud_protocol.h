#pragma once
// The cloud's document protocol, the same for the embedded store of the data folder and for the
// cloud server: error codes, write preconditions, the limits of a stored document, the per-user rules
// of every collection, the two server-side transactions (the social id counter and the day's
// friend recommendations) and the signed bearer tokens.
//
// Rules (checked by the store that holds the documents, never only by the client):
//   users/{uid}, uid_to_sns_id/{uid}   the owner only, every verb
//   sns_id_to_uid/{id}                 any signed-in user reads; created once, holding exactly
//                                      {"uid": <the caller>}; never changed or removed
//   friendAction/{uid}                 the owner every verb; another user only merges (set-merge or
//                                      update) the one field named by their own social id
//   recommandFriend/{day}              any signed-in user reads; merges only their own entry (the
//                                      field named by their social id); the day's rollover runs in
//                                      the server-side transaction
//   id/sns_id                          only through the social id transaction
//   anything else                      refused
// The operator (gift sending, tools) passes every rule; user tokens never carry that right.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using CloudJson = nlohmann::ordered_json;

enum class CloudErrorCode {
    None = 0,
    NotFound,
    PermissionDenied,
    Unauthenticated,
    Unavailable,
    Internal,
    FailedPrecondition,  // the write's precondition did not hold; nothing was written
    InvalidArgument,     // the request itself is malformed or too large; nothing was written
    Aborted,             // a transaction met other writes too often; nothing was written
};
const char* CloudErrorName(CloudErrorCode code);
// The code of a name CloudErrorName gives; Internal for any other text.
CloudErrorCode CloudErrorFromName(const std::string& name);

// What must hold of the stored document for a write to go ahead (checked with the write, as one
// step); otherwise the write is refused with FailedPrecondition and changes nothing.
struct CloudPrecondition {
    enum class Kind { None, VersionIs, DoesNotExist };
    Kind kind = Kind::None;
    int64_t version = 0;
    static CloudPrecondition VersionIs(int64_t v) { return {Kind::VersionIs, v}; }
    static CloudPrecondition DoesNotExist() { return {Kind::DoesNotExist, 0}; }
};

namespace cloud {

inline constexpr const char* kUsers = "users";
inline constexpr const char* kIdCollection = "id";
inline constexpr const char* kSnsIdDocument = "sns_id";
inline constexpr const char* kIdSeedField = "idseed";
inline constexpr const char* kUidToSnsId = "uid_to_sns_id";
inline constexpr const char* kSnsIdToUid = "sns_id_to_uid";
inline constexpr const char* kFriendAction = "friendAction";
inline constexpr const char* kRecommandFriend = "recommandFriend";
inline constexpr const char* kCurrentDocument = "current";
inline constexpr int kRecommendationLimit = 100;

// The longest text a document holds (a field's value or name), in bytes. A longer one refuses the
// whole write: a text is never cut.
inline constexpr size_t kMaxTextBytes = 1u << 20;
// How deep a document nests (objects and arrays).
inline constexpr int kMaxDepth = 256;
// The longest collection or document id.
inline constexpr size_t kMaxIdBytes = 1500;

enum class Verb { Get, Set, Merge, Update, Delete };
const char* VerbName(Verb verb);
std::optional<Verb> VerbFromName(const std::string& name);

struct Refusal {
    CloudErrorCode code = CloudErrorCode::Internal;
    std::string error;
};

// Who asks: a signed-in user (uid), the operator, or nobody (both empty/false).
struct Caller {
    std::string uid;
    bool isOperator = false;
};

// A collection and document id that the store can hold (non-empty, no '/', bounded).
std::optional<Refusal> CheckPath(const std::string& collection, const std::string& id);
// The fields of a write: an object, nested at most kMaxDepth, no text beyond kMaxTextBytes.
std::optional<Refusal> CheckFields(const CloudJson& fields);

// The per-user rule for `verb` on collection/id, with the stored document's existence. The caller's
// social id is asked only where a rule needs it (it is read from uid_to_sns_id/{uid}).
std::optional<Refusal> CheckRule(const Caller& caller, Verb verb, const std::string& collection,
                                 const std::string& id, const CloudJson& fields, bool exists,
                                 const std::function<std::string()>& callerSnsId);

// The write's precondition against the stored version (none: the document does not exist).
std::optional<Refusal> CheckPrecondition(const CloudPrecondition& precondition,
                                         const std::optional<int64_t>& stored, const std::string& what);

// The document a write leaves (Delete leaves none); NotFound for an update of a missing document.
// `stored` is the document as read (none when missing).
struct Applied {
    std::optional<Refusal> refusal;
    std::optional<CloudJson> document;
};
Applied ApplyWrite(Verb verb, const std::optional<CloudJson>& stored, const CloudJson& fields,
                   const std::string& what);

// The social id counter: the next number from id/sns_id (its "idseed" plus one). A missing
// document or one without an "idseed" number fails (FailedPrecondition): the counter is prepared on
// the server, never made by a player.
struct IdIssue {
    std::optional<Refusal> refusal;
    int64_t number = 0;
    CloudJson document;  // the counter document to store
};
IdIssue NextSnsId(const std::optional<CloudJson>& counter);

// Adding the caller's entry (field `snsId`, a JSON text) to the day's recommendation document, the
// rollover included, as one step: fewer than limit - 1 fields: the entry is merged into the day;
// otherwise the day keeps the fields after the first limit - 1 and "current" gets those first ones
// (plus the entry when its social id is not among them).
struct RecommendPlan {
    CloudJson day;                     // the day document to store
    std::optional<CloudJson> current;  // the "current" document to store, when the day rolled over
};
RecommendPlan PlanRecommendation(const std::optional<CloudJson>& day, const std::string& snsId,
                                 const std::string& entry, int limit = kRecommendationLimit);

// Bearer tokens: "<uid>.<expiry unix seconds>.<hex HMAC-SHA256 of the two with the signing key>".
// Custom tokens are the same with the prefix "custom." (made by the operator for a user).
std::string SignToken(const std::string& key, const std::string& uid, int64_t expiresAtUnix,
                      const std::string& prefix = {});
// The token's user when the signature holds and it has not expired at `nowUnix`; `expired` tells
// an expired one from a forged one.
std::optional<std::string> VerifyToken(const std::string& key, const std::string& token, int64_t nowUnix,
                                       const std::string& prefix = {}, bool* expired = nullptr);
// Random bytes as hex (for user ids, secrets and keys): `bytes` bytes of the system's random source.
std::string RandomHex(size_t bytes);
// A 28-character user id of letters and digits.
std::string NewUserId();
// SHA-256 as hex (device secrets and refresh tokens are kept only as their hash).
std::string Sha256Hex(const std::string& text);
// Compares without leaking where two texts first differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace cloud
}  // namespace engine
