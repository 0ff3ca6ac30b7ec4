#include "server/cloud_server.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/cloudproto/cloud_protocol.h"

namespace velmora_server {

using engine::CloudErrorCode;
using engine::CloudErrorName;
using engine::CloudJson;
using engine::CloudPrecondition;
namespace cloud = engine::cloud;

namespace {

int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The packaged HTTP library listens with a queue of only 5 waiting connections, so a crowd of
// players connecting at once would be turned away. Linux takes a second listen() on the listening
// socket as a new queue length: the server finds its own listening socket by its port and raises it.
void RaiseListenQueue(int port) {
    for (int fd = 3; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) continue;
        int bound = 0;
        if (addr.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
        if (addr.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
        if (bound == port) ::listen(fd, 1024);
    }
}

void LogLine(const std::string& line) {
    std::fprintf(stderr, "[cloud-server] %s\n", line.c_str());
}

int StatusOf(CloudErrorCode code) {
    switch (code) {
        case CloudErrorCode::None:
            return 200;
        case CloudErrorCode::NotFound:
            return 404;
        case CloudErrorCode::PermissionDenied:
            return 403;
        case CloudErrorCode::Unauthenticated:
            return 401;
        case CloudErrorCode::Unavailable:
            return 503;
        case CloudErrorCode::FailedPrecondition:
            return 412;
        case CloudErrorCode::InvalidArgument:
            return 400;
        case CloudErrorCode::Aborted:
            return 409;
        case CloudErrorCode::Internal:
            break;
    }
    return 500;
}

// A refusal that ends a request: thrown inside a handler, answered with its code.
struct Refused {
    CloudErrorCode code;
    std::string error;
    int authCode = 0;
    bool expired = false;
};

[[noreturn]] void Refuse(CloudErrorCode code, std::string error, int authCode = 0) {
    throw Refused{code, std::move(error), authCode};
}

std::string Text(const CloudJson& body, const char* key, bool required = true) {
    if (!body.contains(key) || !body[key].is_string()) {
        if (required) Refuse(CloudErrorCode::InvalidArgument, std::string("\"") + key + "\" must be a text");
        return {};
    }
    return body[key].get<std::string>();
}

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  uid TEXT PRIMARY KEY,
  device_hash TEXT UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  created_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS provider_links (
  uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  provider_uid TEXT NOT NULL,
  UNIQUE (provider, provider_uid),
  UNIQUE (uid, provider));
CREATE TABLE IF NOT EXISTS sessions (
  refresh_hash TEXT PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  created_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS documents (
  collection TEXT NOT NULL,
  id TEXT NOT NULL,
  fields JSONB NOT NULL,
  version BIGINT NOT NULL,
  updated_at TIMESTAMPTZ NOT NULL DEFAULT now(),
  PRIMARY KEY (collection, id));
-- A saved game is a text of tens of kilobytes, written often: lz4 packs it at a fraction of the
-- default method's cost (left as it is where the database has no lz4).
DO $$ BEGIN
  ALTER TABLE documents ALTER COLUMN fields SET COMPRESSION lz4;
EXCEPTION WHEN OTHERS THEN NULL;
END $$;
-- A write's first step: the document's lock (held to the end of the transaction; also for a
-- document not made yet), then its stored state. Each statement of the function sees what was
-- committed when it began, so the read after the lock misses no earlier writer.
CREATE OR REPLACE FUNCTION velmora_lock_and_load(c TEXT, i TEXT)
  RETURNS TABLE (fields TEXT, version BIGINT, updated_ms BIGINT) LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended(c || '/' || i, 0));
  RETURN QUERY SELECT d.fields::text, d.version, (extract(epoch FROM d.updated_at) * 1000)::bigint
    FROM documents d WHERE d.collection = c AND d.id = i;
END $$;
INSERT INTO documents (collection, id, fields, version) VALUES ('id', 'sns_id', '{"idseed": 0}', 1)
  ON CONFLICT DO NOTHING;
)sql";

struct StoredDoc {
    CloudJson fields;
    int64_t version = 0;
    int64_t updatedMs = 0;
};

}  // namespace

struct CloudServer::Impl {
    CloudServerSettings settings;
    httplib::Server http;

    explicit Impl(CloudServerSettings s) : settings(std::move(s)) {}

    // One connection per answering thread, opened on first use and again after it broke, with the
    // statements it has prepared (each is parsed and planned once per connection, not per call).
    struct Link {
        std::unique_ptr<pqxx::connection> connection;
        std::string forDatabase;
        std::unordered_map<std::string, std::string> prepared;  // statement text -> name
    };
    static Link& ThisThreadsLink() {
        thread_local Link link;
        return link;
    }

    pqxx::connection& Connection() {
        Link& link = ThisThreadsLink();
        if (!link.connection || !link.connection->is_open() || link.forDatabase != settings.database) {
            link.connection.reset();
            link.prepared.clear();
            try {
                link.connection = std::make_unique<pqxx::connection>(settings.database);
                link.forDatabase = settings.database;
            } catch (const std::exception& e) {
                Refuse(CloudErrorCode::Unavailable,
                       std::string("the database cannot be reached: ") + e.what());
            }
        }
        return *link.connection;
    }

    // Runs a statement with bound parameters as a prepared statement of this thread's connection.
    template <class... Args>
    pqxx::result Exec(pqxx::transaction_base& w, const std::string& sql, Args&&... args) {
        Link& link = ThisThreadsLink();
        auto it = link.prepared.find(sql);
        if (it == link.prepared.end()) {
            const std::string name = "s" + std::to_string(link.prepared.size());
            w.conn().prepare(name, sql);
            it = link.prepared.emplace(sql, name).first;
        }
        return w.exec_prepared(it->second, std::forward<Args>(args)...);
    }

    // Runs `work` in a transaction; a dropped connection or a conflict of unique keys between two
    // first sign-ins is tried again a few times.
    // (A read alone runs without a transaction: one statement, one round trip.)
    template <class Tx = pqxx::work, class F>
    auto Transact(F&& work) -> decltype(work(std::declval<Tx&>())) {
        for (int attempt = 1;; ++attempt) {
            try {
                pqxx::connection& c = Connection();
                Tx w(c);
                auto out = work(w);
                w.commit();
                return out;
            } catch (const Refused&) {
                throw;
            } catch (const pqxx::broken_connection& e) {
                if (attempt >= 3)
                    Refuse(CloudErrorCode::Unavailable, std::string("the database is gone: ") + e.what());
            } catch (const pqxx::unique_violation& e) {
                if (attempt >= 3) Refuse(CloudErrorCode::Aborted, "the request met another one too often");
            } catch (const pqxx::serialization_failure&) {
                if (attempt >= 3) Refuse(CloudErrorCode::Aborted, "the request met another one too often");
            } catch (const pqxx::data_exception& e) {
                Refuse(CloudErrorCode::InvalidArgument,
                       std::string("the database refused the data: ") + e.what());
            }
        }
    }

    // ---- sessions ----

    CloudJson UserJson(pqxx::work& w, const std::string& uid) {
        pqxx::result u = Exec(w, "SELECT display_name FROM users WHERE uid = $1", uid);
        if (u.empty()) Refuse(CloudErrorCode::Unauthenticated, "the user no longer exists");
        CloudJson providers = CloudJson::array();
        std::string displayName = u[0][0].as<std::string>();
        for (const auto& row :
             Exec(w, "SELECT provider, provider_uid FROM provider_links WHERE uid = $1 ORDER BY provider",
                  uid)) {
            providers.push_back(row[0].as<std::string>());
            if (displayName.empty()) displayName = row[1].as<std::string>();
        }
        return CloudJson{{"uid", uid},
                         {"isAnonymous", providers.empty()},
                         {"displayName", displayName},
                         {"providers", providers}};
    }

    // The answer of every sign-in: the user, a bearer token and a refresh token.
    CloudJson Session(pqxx::work& w, const std::string& uid, bool newRefresh = true) {
        CloudJson out{
            {"user", UserJson(w, uid)},
            {"token", cloud::SignToken(settings.signingKey, uid, NowUnix() + settings.tokenSeconds)},
            {"expiresIn", settings.tokenSeconds}};
        if (newRefresh) {
            const std::string refresh = cloud::RandomHex(32);
            Exec(w, "INSERT INTO sessions (refresh_hash, uid) VALUES ($1, $2)", cloud::Sha256Hex(refresh),
                 uid);
            out["refreshToken"] = refresh;
        }
        return out;
    }

    std::string NewUser(pqxx::work& w, const std::optional<std::string>& deviceHash) {
        const std::string uid = cloud::NewUserId();
        if (deviceHash)
            Exec(w, "INSERT INTO users (uid, device_hash) VALUES ($1, $2)", uid, *deviceHash);
        else
            Exec(w, "INSERT INTO users (uid) VALUES ($1)", uid);
        return uid;
    }

    // Who calls: the bearer's user, the operator, or nobody.
    cloud::Caller CallerOf(const httplib::Request& req, bool* expired) {
        const std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Operator ", 0) == 0) {
            if (settings.operatorKey.empty() || !cloud::SameSecret(auth.substr(9), settings.operatorKey))
                Refuse(CloudErrorCode::PermissionDenied, "the operator credential is wrong");
            return cloud::Caller{{}, true};
        }
        if (auth.rfind("Bearer ", 0) == 0) {
            std::optional<std::string> uid =
                cloud::VerifyToken(settings.signingKey, auth.substr(7), NowUnix(), {}, expired);
            if (uid) return cloud::Caller{*uid, false};
        }
        return {};
    }

    std::string RequireUser(const cloud::Caller& caller, bool expired) {
        if (caller.uid.empty()) {
            Refused r{CloudErrorCode::Unauthenticated,
                      expired ? "the token has expired" : "no signed-in user"};
            r.expired = expired;
            throw r;
        }
        return caller.uid;
    }

    // ---- documents ----

    static std::optional<StoredDoc> Loaded(const pqxx::result& r) {
        if (r.empty()) return std::nullopt;
        StoredDoc doc;
        try {
            doc.fields = CloudJson::parse(r[0][0].as<std::string>());
        } catch (const std::exception&) {
            Refuse(CloudErrorCode::Internal, "the stored document cannot be read");
        }
        doc.version = r[0][1].as<int64_t>();
        doc.updatedMs = r[0][2].as<int64_t>();
        return doc;
    }

    std::optional<StoredDoc> Load(pqxx::transaction_base& w, const std::string& collection,
                                  const std::string& id) {
        return Loaded(
            Exec(w,
                 "SELECT fields::text, version, (extract(epoch FROM updated_at) * 1000)::bigint FROM "
                 "documents WHERE collection = $1 AND id = $2",
                 collection, id));
    }

    void Lock(pqxx::work& w, const std::string& collection, const std::string& id) {
        // One writer per document at a time, also for a document that does not exist yet.
        Exec(w, "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", collection + "/" + id);
    }

    // Lock, then Load, in one round trip: the database's function takes the document's lock and only
    // then reads, so the read sees every write committed before the lock was granted.
    std::optional<StoredDoc> LockAndLoad(pqxx::work& w, const std::string& collection,
                                         const std::string& id) {
        return Loaded(
            Exec(w, "SELECT fields, version, updated_ms FROM velmora_lock_and_load($1, $2)", collection, id));
    }

    void Store(pqxx::work& w, const std::string& collection, const std::string& id, const CloudJson& fields,
               int64_t version) {
        Exec(w,
             "INSERT INTO documents (collection, id, fields, version, updated_at) VALUES ($1, $2, $3::jsonb, "
             "$4, now()) "
             "ON CONFLICT (collection, id) DO UPDATE SET fields = excluded.fields, version = "
             "excluded.version, "
             "updated_at = now()",
             collection, id, fields.dump(-1, ' ', false, CloudJson::error_handler_t::replace), version);
    }

    std::string SnsIdOf(pqxx::transaction_base& w, const std::string& uid) {
        pqxx::result r = Exec(
            w, "SELECT fields->>'sns_id' FROM documents WHERE collection = 'uid_to_sns_id' AND id = $1", uid);
        return r.empty() || r[0][0].is_null() ? std::string() : r[0][0].as<std::string>();
    }

    // A read answers the stored fields as the database writes them out (valid JSON already), spliced
    // into the answer by Answer: a document is not parsed and written out again on every read.
    CloudJson GetDocument(const cloud::Caller& caller, const CloudJson& body, std::string* rawFields) {
        const std::string collection = Text(body, "collection"), id = Text(body, "id");
        if (auto bad = cloud::CheckPath(collection, id)) Refuse(bad->code, bad->error);
        return Transact<pqxx::nontransaction>([&](pqxx::transaction_base& w) {
            pqxx::result r =
                Exec(w,
                     "SELECT fields::text, version, (extract(epoch FROM updated_at) * 1000)::bigint "
                     "FROM documents WHERE collection = $1 AND id = $2",
                     collection, id);
            const bool exists = !r.empty();
            if (auto refused = cloud::CheckRule(caller, cloud::Verb::Get, collection, id, CloudJson::object(),
                                                exists, [&] { return SnsIdOf(w, caller.uid); }))
                Refuse(refused->code, refused->error);
            CloudJson out{{"exists", exists}};
            if (exists) {
                *rawFields = r[0][0].as<std::string>();
                out["version"] = r[0][1].as<int64_t>();
                out["updateTime"] = r[0][2].as<int64_t>();
            }
            return out;
        });
    }

    CloudJson WriteDocument(const cloud::Caller& caller, const CloudJson& body) {
        const std::string collection = Text(body, "collection"), id = Text(body, "id");
        std::optional<cloud::Verb> verb = cloud::VerbFromName(Text(body, "verb"));
        if (!verb || *verb == cloud::Verb::Get) Refuse(CloudErrorCode::InvalidArgument, "unknown write verb");
        if (auto bad = cloud::CheckPath(collection, id)) Refuse(bad->code, bad->error);
        const CloudJson fields = body.value("fields", CloudJson::object());
        if (*verb != cloud::Verb::Delete)
            if (auto bad = cloud::CheckFields(fields)) Refuse(bad->code, bad->error);
        CloudPrecondition precondition;
        if (body.contains("precondition")) {
            const CloudJson& p = body["precondition"];
            if (p.is_object() && p.contains("version") && p["version"].is_number_integer())
                precondition = CloudPrecondition::VersionIs(p["version"].get<int64_t>());
            else if (p.is_object() && p.contains("exists") && p["exists"] == false)
                precondition = CloudPrecondition::DoesNotExist();
            else
                Refuse(CloudErrorCode::InvalidArgument, "the precondition is malformed");
        }
        const std::string what = collection + "/" + id;
        return Transact([&](pqxx::work& w) {
            std::optional<StoredDoc> doc = LockAndLoad(w, collection, id);
            if (auto refused = cloud::CheckRule(caller, *verb, collection, id, fields, doc.has_value(),
                                                [&] { return SnsIdOf(w, caller.uid); }))
                Refuse(refused->code, refused->error);
            if (auto refused = cloud::CheckPrecondition(
                    precondition, doc ? std::optional<int64_t>(doc->version) : std::nullopt, what))
                Refuse(refused->code, refused->error);
            cloud::Applied applied = cloud::ApplyWrite(
                *verb, doc ? std::optional<CloudJson>(doc->fields) : std::nullopt, fields, what);
            if (applied.refusal) Refuse(applied.refusal->code, applied.refusal->error);
            if (applied.document)
                Store(w, collection, id, *applied.document, doc ? doc->version + 1 : 1);
            else
                Exec(w, "DELETE FROM documents WHERE collection = $1 AND id = $2", collection, id);
            return CloudJson::object();
        });
    }

    CloudJson IssueSnsId(const std::string& uid) {
        (void)uid;
        return Transact([&](pqxx::work& w) {
            std::optional<StoredDoc> doc = LockAndLoad(w, cloud::kIdCollection, cloud::kSnsIdDocument);
            cloud::IdIssue issue =
                cloud::NextSnsId(doc ? std::optional<CloudJson>(doc->fields) : std::nullopt);
            if (issue.refusal) Refuse(issue.refusal->code, issue.refusal->error);
            Store(w, cloud::kIdCollection, cloud::kSnsIdDocument, issue.document, doc->version + 1);
            return CloudJson{{"number", issue.number}};
        });
    }

    CloudJson Recommend(const cloud::Caller& caller, const CloudJson& body) {
        const std::string day = Text(body, "day"), snsId = Text(body, "snsId"), entry = Text(body, "entry");
        if (auto bad = cloud::CheckPath(cloud::kRecommandFriend, day)) Refuse(bad->code, bad->error);
        if (auto bad = cloud::CheckFields(CloudJson{{snsId, entry}})) Refuse(bad->code, bad->error);
        return Transact([&](pqxx::work& w) {
            if (auto refused =
                    cloud::CheckRule(caller, cloud::Verb::Merge, cloud::kRecommandFriend, day,
                                     CloudJson{{snsId, entry}}, true, [&] { return SnsIdOf(w, caller.uid); }))
                Refuse(refused->code, refused->error);
            // Always the day first, then "current": two players rolling over never wait on each other in a
            // circle.
            Lock(w, cloud::kRecommandFriend, day);
            Lock(w, cloud::kRecommandFriend, cloud::kCurrentDocument);
            std::optional<StoredDoc> doc = Load(w, cloud::kRecommandFriend, day);
            cloud::RecommendPlan plan = cloud::PlanRecommendation(
                doc ? std::optional<CloudJson>(doc->fields) : std::nullopt, snsId, entry);
            Store(w, cloud::kRecommandFriend, day, plan.day, doc ? doc->version + 1 : 1);
            if (plan.current) {
                std::optional<StoredDoc> current = Load(w, cloud::kRecommandFriend, cloud::kCurrentDocument);
                Store(w, cloud::kRecommandFriend, cloud::kCurrentDocument, *plan.current,
                      current ? current->version + 1 : 1);
            }
            return CloudJson::object();
        });
    }

    // ---- the operations ----

    // Sign-in with a provider credential, or linking one to the caller.
    CloudJson ProviderCall(const std::string& op, const cloud::Caller& caller, bool expired,
                           const CloudJson& body) {
        const std::string provider = Text(body, "provider"), credential = Text(body, "credential");
        if (!settings.acceptStandInCredentials)
            Refuse(CloudErrorCode::Unavailable, "this server verifies no provider credentials");
        if (provider.empty() || credential.empty() || provider.size() > 128 || credential.size() > 1024)
            Refuse(CloudErrorCode::InvalidArgument, "the credential is malformed");
        const bool link = op == "auth/link";
        const std::string uid = link ? RequireUser(caller, expired) : std::string();
        return Transact([&](pqxx::work& w) {
            pqxx::result owner =
                Exec(w, "SELECT uid FROM provider_links WHERE provider = $1 AND provider_uid = $2", provider,
                     credential);
            if (!link) {
                std::string who = owner.empty() ? NewUser(w, std::nullopt) : owner[0][0].as<std::string>();
                if (owner.empty())
                    Exec(w, "INSERT INTO provider_links (uid, provider, provider_uid) VALUES ($1, $2, $3)",
                         who, provider, credential);
                return Session(w, who);
            }
            if (!owner.empty() && owner[0][0].as<std::string>() != uid)
                Refuse(CloudErrorCode::PermissionDenied,
                       "this credential is already associated with a different user account", 10);
            if (!Exec(w, "SELECT 1 FROM provider_links WHERE uid = $1 AND provider = $2", uid, provider)
                     .empty())
                Refuse(CloudErrorCode::PermissionDenied,
                       "the user has already linked an account of this provider", 15);
            Exec(w, "INSERT INTO provider_links (uid, provider, provider_uid) VALUES ($1, $2, $3)", uid,
                 provider, credential);
            return Session(w, uid, false);
        });
    }

    CloudJson SignInCall(const std::string& op, const cloud::Caller& caller, bool expired,
                         const CloudJson& body) {
        if (op == "auth/anonymous") {
            const std::string secret = Text(body, "deviceSecret");
            if (secret.size() < 32) Refuse(CloudErrorCode::InvalidArgument, "the device secret is too short");
            const std::string hash = cloud::Sha256Hex(secret);
            return Transact([&](pqxx::work& w) {
                pqxx::result r = Exec(w, "SELECT uid FROM users WHERE device_hash = $1", hash);
                const std::string uid = r.empty() ? NewUser(w, hash) : r[0][0].as<std::string>();
                return Session(w, uid);
            });
        }
        if (op == "auth/provider" || op == "auth/link") return ProviderCall(op, caller, expired, body);
        if (op == "auth/custom") {
            bool tokenExpired = false;
            std::optional<std::string> uid = cloud::VerifyToken(settings.signingKey, Text(body, "token"),
                                                                NowUnix(), "custom.", &tokenExpired);
            if (!uid)
                Refuse(CloudErrorCode::Unauthenticated,
                       tokenExpired ? "the custom token has expired" : "the custom token is not valid");
            return Transact([&](pqxx::work& w) {
                Exec(w, "INSERT INTO users (uid) VALUES ($1) ON CONFLICT DO NOTHING", *uid);
                return Session(w, *uid);
            });
        }
        if (op == "auth/refresh") {
            const std::string hash = cloud::Sha256Hex(Text(body, "refreshToken"));
            return Transact([&](pqxx::work& w) {
                pqxx::result r = Exec(w, "SELECT uid FROM sessions WHERE refresh_hash = $1", hash);
                if (r.empty()) Refuse(CloudErrorCode::Unauthenticated, "the refresh token is not valid");
                return Session(w, r[0][0].as<std::string>(), false);
            });
        }
        if (op == "auth/me") {
            const std::string uid = RequireUser(caller, expired);
            return Transact([&](pqxx::work& w) { return Session(w, uid, false); });
        }
        if (op == "auth/unlink") {
            const std::string uid = RequireUser(caller, expired);
            const std::string provider = Text(body, "provider");
            return Transact([&](pqxx::work& w) {
                if (Exec(w, "DELETE FROM provider_links WHERE uid = $1 AND provider = $2", uid, provider)
                        .affected_rows() == 0)
                    Refuse(CloudErrorCode::InvalidArgument, "the user has no account of " + provider);
                return Session(w, uid, false);
            });
        }
        if (op == "auth/delete") {
            const std::string uid = RequireUser(caller, expired);
            return Transact([&](pqxx::work& w) {
                Exec(w,
                     "DELETE FROM documents WHERE collection IN ('users', 'uid_to_sns_id', 'friendAction') "
                     "AND id = $1",
                     uid);
                Exec(w, "DELETE FROM users WHERE uid = $1", uid);
                return CloudJson::object();
            });
        }
        Refuse(CloudErrorCode::NotFound, "no operation " + op);
    }

    CloudJson Dispatch(const std::string& op, const httplib::Request& req, const CloudJson& body,
                       std::string* rawFields) {
        bool expired = false;
        const cloud::Caller caller = CallerOf(req, &expired);
        if (op.rfind("auth/", 0) == 0) return SignInCall(op, caller, expired, body);
        if (op == "doc/get" || op == "doc/write") {
            if (!caller.isOperator) RequireUser(caller, expired);
            return op == "doc/get" ? GetDocument(caller, body, rawFields) : WriteDocument(caller, body);
        }
        if (op == "tx/issue-sns-id") return IssueSnsId(RequireUser(caller, expired));
        if (op == "tx/recommend") {
            RequireUser(caller, expired);
            return Recommend(caller, body);
        }
        if (op == "operator/custom-token" || op == "operator/providers") {
            if (!caller.isOperator) Refuse(CloudErrorCode::PermissionDenied, "for the operator only");
            const std::string uid = Text(body, "uid");
            if (op == "operator/custom-token")
                return CloudJson{
                    {"token", cloud::SignToken(settings.signingKey, uid, NowUnix() + 3600, "custom.")}};
            return Transact([&](pqxx::work& w) {
                CloudJson list = CloudJson::array();
                for (const auto& row : Exec(
                         w,
                         "SELECT provider, provider_uid FROM provider_links WHERE uid = $1 ORDER BY provider",
                         uid))
                    list.push_back({row[0].as<std::string>(), row[1].as<std::string>()});
                return CloudJson{{"providers", list}};
            });
        }
        Refuse(CloudErrorCode::NotFound, "no operation " + op);
    }

    void Answer(const httplib::Request& req, httplib::Response& res) {
        const std::string op = req.matches.size() > 1 ? req.matches[1].str() : std::string();
        CloudJson out;
        std::string rawFields;  // a read's stored fields, as JSON text
        CloudErrorCode code = CloudErrorCode::None;
        try {
            CloudJson body;
            try {
                body = req.body.empty() ? CloudJson::object() : CloudJson::parse(req.body);
            } catch (const std::exception&) {
                Refuse(CloudErrorCode::InvalidArgument, "the request is no JSON");
            }
            if (!body.is_object()) Refuse(CloudErrorCode::InvalidArgument, "the request is no JSON object");
            out = Dispatch(op, req, body, &rawFields);
        } catch (const Refused& r) {
            code = r.code;
            rawFields.clear();
            out = CloudJson{{"error", r.error}};
            if (r.authCode) out["authCode"] = r.authCode;
            if (r.expired) out["expired"] = true;
        } catch (const std::exception& e) {
            code = CloudErrorCode::Internal;
            rawFields.clear();
            LogLine("request " + op + " failed: " + e.what());
            out = CloudJson{{"error", "the server failed"}};
        }
        out["code"] = CloudErrorName(code);
        res.status = StatusOf(code);
        std::string text = out.dump(-1, ' ', false, CloudJson::error_handler_t::replace);
        if (!rawFields.empty()) {
            text.pop_back();  // the closing brace of a JSON object
            text += ",\"fields\":";
            text += rawFields;
            text += '}';
        }
        res.set_content(text, "application/json");
    }
};

CloudServer::CloudServer(CloudServerSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    const int threads = impl_->settings.threads > 0 ? impl_->settings.threads : 16;
    impl_->http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // An answer leaves in two writes (the head, then the body): without this the body waits for the
    // head's acknowledgement, tens of milliseconds on a busy machine.
    impl_->http.set_tcp_nodelay(true);
    // A document holds texts of up to 1 MiB each; the request as a whole is bounded too.
    impl_->http.set_payload_max_length(16u << 20);
    impl_->http.Post(
        R"(/v1/([a-z\-]+/[a-z\-]+))",
        [this](const httplib::Request& req, httplib::Response& res) { impl_->Answer(req, res); });
}

CloudServer::~CloudServer() {
    Stop();
}

bool CloudServer::Prepare(std::string* error) {
    try {
        pqxx::connection c(impl_->settings.database);
        pqxx::work w(c);
        // Two servers preparing one database at once take turns.
        w.exec("SELECT pg_advisory_xact_lock(7031)");
        w.exec(kSchema);
        w.commit();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

int CloudServer::Start() {
    if (impl_->settings.port > 0) {
        if (!impl_->http.bind_to_port(impl_->settings.bind, impl_->settings.port)) return -1;
        port_ = impl_->settings.port;
    } else {
        port_ = impl_->http.bind_to_any_port(impl_->settings.bind);
        if (port_ <= 0) return -1;
    }
    RaiseListenQueue(port_);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        impl_->http.listen_after_bind();
        ended->store(true);
    });
    while (!impl_->http.is_running() && !ended->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended->load()) return -1;
    return port_;
}

bool CloudServer::Run() {
    if (impl_->settings.port > 0) {
        if (!impl_->http.bind_to_port(impl_->settings.bind, impl_->settings.port)) return false;
        port_ = impl_->settings.port;
    } else {
        port_ = impl_->http.bind_to_any_port(impl_->settings.bind);
        if (port_ <= 0) return false;
    }
    RaiseListenQueue(port_);
    LogLine("answering on http://" + impl_->settings.bind + ":" + std::to_string(port_));
    return impl_->http.listen_after_bind();
}

void CloudServer::Stop() {
    if (impl_) impl_->http.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace velmora_server
