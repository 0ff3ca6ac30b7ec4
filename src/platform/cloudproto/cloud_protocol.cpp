#include "platform/cloudproto/cloud_protocol.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {

namespace {

constexpr std::pair<CloudErrorCode, const char*> kNames[] = {
    {CloudErrorCode::None, "None"},
    {CloudErrorCode::NotFound, "NotFound"},
    {CloudErrorCode::PermissionDenied, "PermissionDenied"},
    {CloudErrorCode::Unauthenticated, "Unauthenticated"},
    {CloudErrorCode::Unavailable, "Unavailable"},
    {CloudErrorCode::Internal, "Internal"},
    {CloudErrorCode::FailedPrecondition, "FailedPrecondition"},
    {CloudErrorCode::InvalidArgument, "InvalidArgument"},
    {CloudErrorCode::Aborted, "Aborted"},
};

std::string Hex(const unsigned char* data, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

std::string Hmac(const std::string& key, const std::string& text) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &n);
    return Hex(mac, n);
}

// What a token's signature covers: its kind too, so a token of one kind never passes as another.
std::string SignedText(const std::string& prefix, const std::string& body) {
    return (prefix.empty() ? std::string("bearer.") : std::string()) + body;
}

}  // namespace

const char* CloudErrorName(CloudErrorCode code) {
    for (const auto& [c, name] : kNames)
        if (c == code) return name;
    return "Internal";
}

CloudErrorCode CloudErrorFromName(const std::string& name) {
    for (const auto& [c, n] : kNames)
        if (name == n) return c;
    return CloudErrorCode::Internal;
}

namespace cloud {

const char* VerbName(Verb verb) {
    switch (verb) {
        case Verb::Get:
            return "get";
        case Verb::Set:
            return "set";
        case Verb::Merge:
            return "merge";
        case Verb::Update:
            return "update";
        case Verb::Delete:
            return "delete";
    }
    return "get";
}

std::optional<Verb> VerbFromName(const std::string& name) {
    for (Verb v : {Verb::Get, Verb::Set, Verb::Merge, Verb::Update, Verb::Delete})
        if (name == VerbName(v)) return v;
    return std::nullopt;
}

std::optional<Refusal> CheckPath(const std::string& collection, const std::string& id) {
    for (const std::string* part : {&collection, &id}) {
        if (part->empty() || part->size() > kMaxIdBytes || part->find('/') != std::string::npos ||
            part->find('\0') != std::string::npos)
            return Refusal{CloudErrorCode::InvalidArgument, "a collection or document id must be 1 to " +
                                                                std::to_string(kMaxIdBytes) +
                                                                " bytes without '/'"};
    }
    return std::nullopt;
}

std::optional<Refusal> CheckFields(const CloudJson& fields) {
    if (!fields.is_object()) return Refusal{CloudErrorCode::InvalidArgument, "the fields are no object"};
    // Walked without recursion: a hostile document cannot exhaust the stack.
    std::vector<std::pair<const CloudJson*, int>> open{{&fields, 1}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            if (text.size() > kMaxTextBytes)
                return Refusal{CloudErrorCode::InvalidArgument,
                               "a text longer than " + std::to_string(kMaxTextBytes) + " bytes is not stored"};
            // The server's database holds no NUL character in a text; neither store takes one.
            if (text.find('\0') != std::string::npos)
                return Refusal{CloudErrorCode::InvalidArgument, "a text with a NUL character is not stored"};
        }
        if (!value->is_structured()) continue;
        if (depth > kMaxDepth)
            return Refusal{
                CloudErrorCode::InvalidArgument,
                "a document nested deeper than " + std::to_string(kMaxDepth) + " levels is not stored"};
        if (value->is_object()) {
            for (auto it = value->begin(); it != value->end(); ++it) {
                if (it.key().size() > kMaxTextBytes || it.key().find('\0') != std::string::npos)
                    return Refusal{CloudErrorCode::InvalidArgument, "a field name is too long or holds a NUL"};
                open.emplace_back(&it.value(), depth + 1);
            }
        } else {
            for (const auto& child : *value) open.emplace_back(&child, depth + 1);
        }
    }
    return std::nullopt;
}

std::optional<Refusal> CheckRule(const Caller& caller, Verb verb, const std::string& collection,
                                 const std::string& id, const CloudJson& fields, bool exists,
                                 const std::function<std::string()>& callerSnsId) {
    if (caller.isOperator) return std::nullopt;
    if (caller.uid.empty()) return Refusal{CloudErrorCode::Unauthenticated, "no signed-in user"};
    const Refusal denied{CloudErrorCode::PermissionDenied, "the rules of " + collection +
                                                               " do not allow this " + VerbName(verb) +
                                                               " of " + collection + "/" + id};
    const bool owner = id == caller.uid;
    // Merges only the one field named by the caller's own social id.
    auto ownEntryOnly = [&]() -> bool {
        if (verb != Verb::Merge && verb != Verb::Update) return false;
        if (!fields.is_object() || fields.size() != 1) return false;
        const std::string sns = callerSnsId ? callerSnsId() : std::string();
        return !sns.empty() && fields.begin().key() == sns;
    };
    if (collection == kUsers || collection == kUidToSnsId) {
        if (owner) return std::nullopt;
    } else if (collection == kSnsIdToUid) {
        if (verb == Verb::Get) return std::nullopt;
        if (verb == Verb::Set && !exists && fields.is_object() && fields.size() == 1 &&
            fields.contains("uid") && fields["uid"] == caller.uid)
            return std::nullopt;
    } else if (collection == kFriendAction) {
        if (owner || ownEntryOnly()) return std::nullopt;
    } else if (collection == kRecommandFriend) {
        if (verb == Verb::Get || ownEntryOnly()) return std::nullopt;
    }
    return denied;
}

std::optional<Refusal> CheckPrecondition(const CloudPrecondition& precondition,
                                         const std::optional<int64_t>& stored, const std::string& what) {
    using Kind = CloudPrecondition::Kind;
    if (precondition.kind == Kind::DoesNotExist && stored)
        return Refusal{CloudErrorCode::FailedPrecondition, what + " exists already"};
    if (precondition.kind == Kind::VersionIs && stored.value_or(0) != precondition.version)
        return Refusal{CloudErrorCode::FailedPrecondition, what + " is at version " +
                                                               std::to_string(stored.value_or(0)) + ", not " +
                                                               std::to_string(precondition.version)};
    return std::nullopt;
}

Applied ApplyWrite(Verb verb, const std::optional<CloudJson>& stored, const CloudJson& fields,
                   const std::string& what) {
    Applied out;
    switch (verb) {
        case Verb::Get:
            out.document = stored;
            break;
        case Verb::Set:
            out.document = fields;
            break;
        case Verb::Update:
            if (!stored) {
                out.refusal = Refusal{CloudErrorCode::NotFound, "no document " + what};
                break;
            }
            [[fallthrough]];
        case Verb::Merge: {
            CloudJson merged = stored ? *stored : CloudJson::object();
            for (auto it = fields.begin(); it != fields.end(); ++it) merged[it.key()] = it.value();
            out.document = std::move(merged);
            break;
        }
        case Verb::Delete:
            break;
    }
    return out;
}

IdIssue NextSnsId(const std::optional<CloudJson>& counter) {
    IdIssue out;
    if (!counter || !counter->contains(kIdSeedField) || !(*counter)[kIdSeedField].is_number_integer()) {
        out.refusal = Refusal{CloudErrorCode::FailedPrecondition, "the social id counter is not prepared"};
        return out;
    }
    const int64_t seed = (*counter)[kIdSeedField].get<int64_t>();
    if (seed < 0 || seed == INT64_MAX) {
        out.refusal = Refusal{CloudErrorCode::FailedPrecondition, "the social id counter is out of range"};
        return out;
    }
    out.number = seed + 1;
    out.document = *counter;
    out.document[kIdSeedField] = out.number;
    return out;
}

RecommendPlan PlanRecommendation(const std::optional<CloudJson>& day, const std::string& snsId,
                                 const std::string& entry, int limit) {
    RecommendPlan plan;
    const size_t keep = static_cast<size_t>(std::max(limit - 1, 0));
    if (!day || day->size() < keep) {
        plan.day = day ? *day : CloudJson::object();
        plan.day[snsId] = entry;
        return plan;
    }
    plan.day = CloudJson::object();
    CloudJson current = CloudJson::object();
    size_t position = 0;
    for (auto it = day->begin(); it != day->end(); ++it, ++position) {
        if (position < keep)
            current[it.key()] = it.value();
        else
            plan.day[it.key()] = it.value();
    }
    if (!current.contains(snsId)) current[snsId] = entry;
    plan.current = std::move(current);
    return plan;
}

std::string SignToken(const std::string& key, const std::string& uid, int64_t expiresAtUnix,
                      const std::string& prefix) {
    const std::string body = prefix + uid + "." + std::to_string(expiresAtUnix);
    return body + "." + Hmac(key, SignedText(prefix, body));
}

std::optional<std::string> VerifyToken(const std::string& key, const std::string& token, int64_t nowUnix,
                                       const std::string& prefix, bool* expired) {
    if (expired) *expired = false;
    if (key.empty() || token.size() > 512 || token.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const size_t sig = token.rfind('.');
    if (sig == std::string::npos || sig <= prefix.size()) return std::nullopt;
    const std::string body = token.substr(0, sig);
    if (!SameSecret(Hmac(key, SignedText(prefix, body)), token.substr(sig + 1))) return std::nullopt;
    const size_t dot = body.rfind('.');
    if (dot == std::string::npos || dot <= prefix.size()) return std::nullopt;
    const std::string uid = body.substr(prefix.size(), dot - prefix.size());
    if (uid.find('.') != std::string::npos) return std::nullopt;
    int64_t expiry = 0;
    try {
        expiry = std::stoll(body.substr(dot + 1));
    } catch (...) {
        return std::nullopt;
    }
    if (expiry <= nowUnix) {
        if (expired) *expired = true;
        return std::nullopt;
    }
    return uid;
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) return {};
    return Hex(buffer.data(), buffer.size());
}

std::string NewUserId() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[28];
    RAND_bytes(random, sizeof random);
    std::string id;
    // 62 letters: the few values past 4 * 62 are drawn again so every letter is as likely.
    for (unsigned char r : random) {
        while (r >= 248) RAND_bytes(&r, 1);
        id.push_back(alphabet[r % 62]);
    }
    return id;
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
    return Hex(digest, n);
}

bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace cloud
}  // namespace engine
