// The embedded backend: the cloud's documents and accounts in one SQLite file of the data folder,
// which plays the cloud server for this device. The same protocol and rules as the server
// (platform/cloudproto), each write read and written in one write transaction.
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/json/record_types.h"
#include "platform/services/cloud_account.h"
#include "platform/services/cloud_backend.h"
#include "platform/storage/sqlite_file.h"

namespace engine {

namespace {

const std::vector<sqlite_file::Table>& OurTables() {
    static const std::vector<sqlite_file::Table> tables = {{"account", {"name", "uid"}},
                                                           {"providers", {"provider", "key", "uid"}},
                                                           {"documents", {"collection", "id", "body"}}};
    return tables;
}

// One connection per call: the file is shared with other processes on the same data folder.
class Store {
public:
    explicit Store(const std::string& path) {
        if (!OpenChecked(path)) {
            // Damaged or not ours: kept aside byte for byte (never changed first), a new store takes
            // its place. A storage fault leaves the file alone and the cloud unavailable.
            if (!unreadable_) return;
            Log::Error("[CloudAccount] " + path + " cannot be read (" + error_ + "); moving it aside");
            if (!sqlite_file::MoveAside(path) || !OpenChecked(path)) return;
        }
        if (!Exec("PRAGMA journal_mode=WAL;") ||
            !Exec("CREATE TABLE IF NOT EXISTS account (name TEXT PRIMARY KEY, uid TEXT NOT NULL);") ||
            !Exec("CREATE TABLE IF NOT EXISTS providers (provider TEXT NOT NULL, key TEXT NOT NULL, "
                  "uid TEXT NOT NULL, PRIMARY KEY (provider, key));") ||
            !Exec("CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
                  "body TEXT NOT NULL, PRIMARY KEY (collection, id));") ||
            !AddColumn("version", "INTEGER NOT NULL DEFAULT 1") ||
            !AddColumn("updated_at", "INTEGER NOT NULL DEFAULT 0") ||
            // The social id counter is prepared by whoever holds the store: here, this device.
            !Exec("INSERT OR IGNORE INTO documents (collection, id, body, version) VALUES "
                  "('id', 'sns_id', '{\"idseed\":0}', 1);"))
            Close();
    }
    ~Store() { Close(); }
    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    std::optional<std::string> SelectText(const char* sql, const std::vector<std::string>& args) {
        sqlite3_stmt* stmt = Prepare(sql, args);
        if (!stmt) return std::nullopt;
        std::optional<std::string> out;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = text ? std::string(text) : std::string();
        } else if (rc != SQLITE_DONE) {
            error_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // Every row's first two columns.
    std::vector<std::pair<std::string, std::string>> SelectPairs(const char* sql,
                                                                 const std::vector<std::string>& args) {
        std::vector<std::pair<std::string, std::string>> rows;
        sqlite3_stmt* stmt = Prepare(sql, args);
        if (!stmt) return rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* a = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* b = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            rows.emplace_back(a ? a : "", b ? b : "");
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // A stored document: its body and version.
    struct Row {
        std::string body;
        int64_t version = 0;
        int64_t updatedAt = 0;
    };
    // The document's row, nothing when there is none; error() says when the read failed.
    std::optional<Row> SelectDocument(const std::string& collection, const std::string& id) {
        error_.clear();
        sqlite3_stmt* stmt =
            Prepare("SELECT body, version, updated_at FROM documents WHERE collection = ? AND id = ?;",
                    {collection, id});
        if (!stmt) return std::nullopt;
        std::optional<Row> out;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = Row{text ? std::string(text) : std::string(), sqlite3_column_int64(stmt, 1),
                      sqlite3_column_int64(stmt, 2)};
        } else if (rc != SQLITE_DONE) {
            error_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // Stores the body with this version, replacing the stored row.
    bool StoreDocument(const std::string& collection, const std::string& id, const std::string& body,
                       int64_t version) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return Run(
            "INSERT INTO documents (collection, id, body, version, updated_at) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body, version = excluded.version, "
            "updated_at = excluded.updated_at;",
            {collection, id, body, std::to_string(version), std::to_string(now)});
    }

    // A write transaction: taken at once, so no other process writes between its read and write.
    bool Begin() { return Exec("BEGIN IMMEDIATE;"); }
    bool Commit() { return Exec("COMMIT;"); }
    void Rollback() { Exec("ROLLBACK;"); }

    bool Run(const char* sql, const std::vector<std::string>& args) {
        sqlite3_stmt* stmt = Prepare(sql, args);
        if (!stmt) return false;
        const bool done = sqlite3_step(stmt) == SQLITE_DONE;
        if (!done) error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return done;
    }

private:
    // Opens the file and looks at it without writing; false (closed) when it is not ours to use.
    bool OpenChecked(const std::string& path) {
        unreadable_ = false;
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
            Close();
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 5000);
        const sqlite_file::Look look = sqlite_file::LookAt(db_, OurTables());
        if (look.verdict != sqlite_file::Verdict::Ours) {
            error_ = look.problem;
            unreadable_ = look.verdict == sqlite_file::Verdict::Unreadable;
            Close();
            return false;
        }
        return true;
    }
    sqlite3_stmt* Prepare(const char* sql, const std::vector<std::string>& args) {
        if (!db_) return nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return nullptr;
        }
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), args[i].c_str(),
                              static_cast<int>(args[i].size()), SQLITE_TRANSIENT);
        return stmt;
    }
    // Stores written before documents had versions (every document at version 1) or update times
    // gain the column.
    bool AddColumn(const std::string& name, const std::string& type) {
        sqlite3_stmt* stmt =
            Prepare("SELECT COUNT(*) FROM pragma_table_info('documents') WHERE name = ?;", {name});
        if (!stmt) return false;
        const bool has = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
        sqlite3_finalize(stmt);
        return has || Exec(("ALTER TABLE documents ADD COLUMN " + name + " " + type + ";").c_str());
    }
    bool Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error_ = message ? message : "sqlite error";
            sqlite3_free(message);
            return false;
        }
        return true;
    }
    void Close() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* db_ = nullptr;
    std::string error_;
    bool unreadable_ = false;
};

// A stored document, parsed with the depth limit of every outside JSON.
std::optional<CloudJson> ParseBody(const std::string& body) {
    std::string error;
    std::optional<CloudJson> parsed = json::ParseJsonAs<CloudJson>(body, &error);
    if (!parsed || !parsed->is_object()) {
        Log::Error("[CloudAccount] a stored document is unreadable: " + (parsed ? "no object" : error));
        return std::nullopt;
    }
    return parsed;
}

int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

template <class Result>
Result Fail(CloudErrorCode code, std::string error) {
    Result r;
    r.IsFaulted = true;
    r.code = code;
    r.error = std::move(error);
    return r;
}

CloudSignInResult AuthRefusal(int authCode, std::string error) {
    CloudSignInResult result = Fail<CloudSignInResult>(CloudErrorCode::PermissionDenied, error);
    // The service wraps its own exception in the task's aggregate one.
    result.causes.push_back({false, 0, "One or more errors occurred."});
    result.causes.push_back({true, authCode, std::move(error)});
    return result;
}

class StoreBackend final : public CloudBackend {
public:
    explicit StoreBackend(std::string path) : path_(std::move(path)) {}

    std::string Describe() const override { return "the data folder's store " + path_; }

    CloudSignInResult SignInAnonymously() override {
        Store store(path_);
        std::optional<std::string> uid;
        if (store.ok()) {
            uid = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"anonymous"});
            if (!uid) {
                const std::string made = cloud::NewUserId();
                if (store.Run("INSERT OR IGNORE INTO account (name, uid) VALUES (?, ?);",
                              {"anonymous", made}))
                    uid = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"anonymous"});
            }
        }
        if (!uid)
            return Fail<CloudSignInResult>(CloudErrorCode::Internal,
                                           "the account store cannot be used: " + store.error());
        return SignedIn(store, *uid);
    }

    CloudSignInResult SignInWithProvider(const std::string& provider, const std::string& key) override {
        Store store(path_);
        if (!store.ok()) return Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        std::optional<std::string> owner =
            store.SelectText("SELECT uid FROM providers WHERE provider = ? AND key = ?;", {provider, key});
        std::string uid = owner ? *owner : cloud::NewUserId();
        if (!owner &&
            !store.Run("INSERT INTO providers (provider, key, uid) VALUES (?, ?, ?);", {provider, key, uid}))
            return Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        return SignedIn(store, uid);
    }

    CloudSignInResult SignInWithCustomToken(const std::string& token) override {
        Store store(path_);
        if (!store.ok()) return Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        bool expired = false;
        std::optional<std::string> uid =
            cloud::VerifyToken(SigningKey(store), token, NowUnix(), "custom.", &expired);
        if (!uid)
            return Fail<CloudSignInResult>(
                CloudErrorCode::Unauthenticated,
                expired ? "the custom token has expired" : "the custom token is not valid");
        return SignedIn(store, *uid);
    }

    CloudSignInResult Link(const std::string& provider, const std::string& key) override {
        if (uid_.empty())
            return Fail<CloudSignInResult>(CloudErrorCode::Unauthenticated, "no signed-in user to link to");
        Store store(path_);
        if (!store.ok() || !store.Begin())
            return Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        std::optional<std::string> owner =
            store.SelectText("SELECT uid FROM providers WHERE provider = ? AND key = ?;", {provider, key});
        std::optional<std::string> mine =
            store.SelectText("SELECT key FROM providers WHERE provider = ? AND uid = ?;", {provider, uid_});
        CloudSignInResult result;
        if (owner && *owner != uid_)
            result = AuthRefusal(static_cast<int>(CloudAuthError::CredentialAlreadyInUse),
                                 "this credential is already associated with a different user account");
        else if (mine)
            result = AuthRefusal(static_cast<int>(CloudAuthError::ProviderAlreadyLinked),
                                 "the user has already linked an account of this provider");
        else if (!store.Run("INSERT INTO providers (provider, key, uid) VALUES (?, ?, ?);",
                            {provider, key, uid_}) ||
                 !store.Commit())
            result = Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        if (result.IsFaulted) {
            store.Rollback();
            return result;
        }
        return SignedIn(store, uid_);
    }

    CloudSignInResult Unlink(const std::string& provider) override {
        if (uid_.empty())
            return Fail<CloudSignInResult>(CloudErrorCode::Unauthenticated, "no signed-in user");
        Store store(path_);
        if (!store.ok()) return Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        if (!store.SelectText("SELECT key FROM providers WHERE provider = ? AND uid = ?;", {provider, uid_}))
            return Fail<CloudSignInResult>(CloudErrorCode::InvalidArgument,
                                           "the user has no account of " + provider);
        if (!store.Run("DELETE FROM providers WHERE provider = ? AND uid = ?;", {provider, uid_}))
            return Fail<CloudSignInResult>(CloudErrorCode::Unavailable, store.error());
        return SignedIn(store, uid_);
    }

    CloudSignInResult Me() override {
        if (uid_.empty())
            return Fail<CloudSignInResult>(CloudErrorCode::Unauthenticated, "no signed-in user");
        Store store(path_);
        return SignedIn(store, uid_);
    }

    CloudWriteResult DeleteUser() override {
        if (uid_.empty()) return Fail<CloudWriteResult>(CloudErrorCode::Unauthenticated, "no signed-in user");
        Store store(path_);
        if (!store.ok() || !store.Begin())
            return Fail<CloudWriteResult>(CloudErrorCode::Unavailable, store.error());
        const bool done = store.Run("DELETE FROM providers WHERE uid = ?;", {uid_}) &&
                          store.Run("DELETE FROM account WHERE uid = ?;", {uid_}) &&
                          store.Run(
                              "DELETE FROM documents WHERE collection IN ('users', 'uid_to_sns_id', "
                              "'friendAction') AND id = ?;",
                              {uid_}) &&
                          store.Commit();
        if (!done) {
            store.Rollback();
            return Fail<CloudWriteResult>(CloudErrorCode::Unavailable, store.error());
        }
        uid_.clear();
        return {};
    }

    void SignOut() override { uid_.clear(); }

    CloudDocumentResult Read(const std::string& collection, const std::string& id) override {
        return ReadAs(cloud::Caller{uid_, false}, collection, id);
    }

    CloudWriteResult Write(cloud::Verb verb, const std::string& collection, const std::string& id,
                           const CloudJson& fields, const CloudPrecondition& precondition) override {
        return WriteAs(cloud::Caller{uid_, false}, verb, collection, id, fields, precondition);
    }

    CloudIssueResult IssueSnsId() override {
        if (uid_.empty()) return Fail<CloudIssueResult>(CloudErrorCode::Unauthenticated, "no signed-in user");
        Store store(path_);
        if (!store.ok() || !store.Begin())
            return Fail<CloudIssueResult>(CloudErrorCode::Unavailable, store.error());
        std::optional<CloudJson> counter = Parsed(store, cloud::kIdCollection, cloud::kSnsIdDocument);
        if (!store.error().empty()) {
            store.Rollback();
            return Fail<CloudIssueResult>(CloudErrorCode::Unavailable, store.error());
        }
        cloud::IdIssue issue = cloud::NextSnsId(counter);
        if (issue.refusal) {
            store.Rollback();
            return Fail<CloudIssueResult>(issue.refusal->code, issue.refusal->error);
        }
        if (!Put(store, cloud::kIdCollection, cloud::kSnsIdDocument, issue.document) || !store.Commit()) {
            store.Rollback();
            return Fail<CloudIssueResult>(CloudErrorCode::Unavailable, store.error());
        }
        CloudIssueResult result;
        result.number = issue.number;
        return result;
    }

    CloudWriteResult Recommend(const std::string& day, const std::string& snsId,
                               const std::string& entry) override {
        const cloud::Caller caller{uid_, false};
        // The caller may add only their own entry: the same rule as a merge of that one field.
        if (auto refused = cloud::CheckRule(caller, cloud::Verb::Merge, cloud::kRecommandFriend, day,
                                            CloudJson{{snsId, entry}}, true, [&] { return SnsIdOf(uid_); }))
            return Fail<CloudWriteResult>(refused->code, refused->error);
        if (auto bad = cloud::CheckPath(cloud::kRecommandFriend, day))
            return Fail<CloudWriteResult>(bad->code, bad->error);
        Store store(path_);
        if (!store.ok() || !store.Begin())
            return Fail<CloudWriteResult>(CloudErrorCode::Unavailable, store.error());
        std::optional<Store::Row> row = store.SelectDocument(cloud::kRecommandFriend, day);
        std::optional<CloudJson> dayDoc = row ? ParseBody(row->body) : std::nullopt;
        if (!store.error().empty() || (row && !dayDoc)) {
            store.Rollback();
            return Fail<CloudWriteResult>(CloudErrorCode::Internal,
                                          "the day's recommendations cannot be read");
        }
        cloud::RecommendPlan plan = cloud::PlanRecommendation(dayDoc, snsId, entry);
        const bool ok =
            Put(store, cloud::kRecommandFriend, day, plan.day) &&
            (!plan.current || Put(store, cloud::kRecommandFriend, cloud::kCurrentDocument, *plan.current)) &&
            store.Commit();
        if (!ok) {
            store.Rollback();
            return Fail<CloudWriteResult>(CloudErrorCode::Unavailable, store.error());
        }
        return {};
    }

    CloudDocumentResult OperatorRead(const std::string& collection, const std::string& id) override {
        return ReadAs(cloud::Caller{{}, true}, collection, id);
    }
    CloudWriteResult OperatorWrite(cloud::Verb verb, const std::string& collection, const std::string& id,
                                   const CloudJson& fields) override {
        return WriteAs(cloud::Caller{{}, true}, verb, collection, id, fields, {});
    }
    std::vector<std::pair<std::string, std::string>> OperatorProviders(const std::string& uid) override {
        Store store(path_);
        if (!store.ok()) return {};
        return store.SelectPairs("SELECT provider, key FROM providers WHERE uid = ? ORDER BY provider;",
                                 {uid});
    }
    std::optional<std::string> OperatorCustomToken(const std::string& uid) override {
        Store store(path_);
        if (!store.ok()) return std::nullopt;
        const std::string key = SigningKey(store);
        if (key.empty()) return std::nullopt;
        return cloud::SignToken(key, uid, NowUnix() + 3600, "custom.");
    }

private:
    CloudSignInResult SignedIn(Store& store, const std::string& uid) {
        CloudSignInResult result;
        result.user = CloudUser{uid, true, {}, {}};
        for (const auto& [provider, key] : store.SelectPairs(
                 "SELECT provider, key FROM providers WHERE uid = ? ORDER BY provider;", {uid})) {
            result.user.ProviderData.push_back({provider});
            result.user.IsAnonymous = false;
            if (result.user.DisplayName.empty()) result.user.DisplayName = key;
        }
        uid_ = uid;
        return result;
    }

    // The key custom tokens of this store are signed with: made once, kept in the store (never in
    // the code, never logged).
    std::string SigningKey(Store& store) {
        std::optional<std::string> key =
            store.SelectText("SELECT uid FROM account WHERE name = ?;", {"signing_key"});
        if (!key) {
            store.Run("INSERT OR IGNORE INTO account (name, uid) VALUES (?, ?);",
                      {"signing_key", cloud::RandomHex(32)});
            key = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"signing_key"});
        }
        return key.value_or(std::string());
    }

    std::optional<CloudJson> Parsed(Store& store, const std::string& collection, const std::string& id) {
        std::optional<Store::Row> row = store.SelectDocument(collection, id);
        if (!row) return std::nullopt;
        return ParseBody(row->body);
    }

    bool Put(Store& store, const std::string& collection, const std::string& id, const CloudJson& doc) {
        std::optional<Store::Row> row = store.SelectDocument(collection, id);
        return store.StoreDocument(collection, id,
                                   doc.dump(-1, ' ', false, CloudJson::error_handler_t::replace),
                                   row ? row->version + 1 : 1);
    }

    std::string SnsIdOf(const std::string& uid) {
        Store store(path_);
        if (!store.ok()) return {};
        std::optional<CloudJson> doc = Parsed(store, cloud::kUidToSnsId, uid);
        if (!doc || !doc->contains("sns_id") || !(*doc)["sns_id"].is_string()) return {};
        return (*doc)["sns_id"].get<std::string>();
    }

    CloudDocumentResult ReadAs(const cloud::Caller& caller, const std::string& collection,
                               const std::string& id) {
        if (auto bad = cloud::CheckPath(collection, id))
            return Fail<CloudDocumentResult>(bad->code, bad->error);
        const std::string sns = caller.isOperator || caller.uid.empty() ? std::string() : SnsIdOf(caller.uid);
        Store store(path_);
        if (!store.ok()) return Fail<CloudDocumentResult>(CloudErrorCode::Unavailable, store.error());
        std::optional<Store::Row> row = store.SelectDocument(collection, id);
        if (!row && !store.error().empty())
            return Fail<CloudDocumentResult>(CloudErrorCode::Unavailable, store.error());
        if (auto refused = cloud::CheckRule(caller, cloud::Verb::Get, collection, id, CloudJson::object(),
                                            row.has_value(), [&] { return sns; }))
            return Fail<CloudDocumentResult>(refused->code, refused->error);
        CloudDocumentResult result;
        if (row) {
            std::optional<CloudJson> fields = ParseBody(row->body);
            if (!fields)
                return Fail<CloudDocumentResult>(CloudErrorCode::Internal,
                                                 "the stored document is no JSON object");
            result.Exists = true;
            result.fields = std::move(*fields);
            result.version = row->version;
            result.updateTime = row->updatedAt;
        }
        return result;
    }

    // Reads the stored document and writes its new body and version in one transaction, so no
    // other write (of this process or another on the same store) lands between the two.
    CloudWriteResult WriteAs(const cloud::Caller& caller, cloud::Verb verb, const std::string& collection,
                             const std::string& id, const CloudJson& fields,
                             const CloudPrecondition& precondition) {
        const std::string what = collection + "/" + id;
        if (auto bad = cloud::CheckPath(collection, id)) return Fail<CloudWriteResult>(bad->code, bad->error);
        if (verb != cloud::Verb::Delete)
            if (auto bad = cloud::CheckFields(fields)) return Fail<CloudWriteResult>(bad->code, bad->error);
        const std::string sns = caller.isOperator || caller.uid.empty() ? std::string() : SnsIdOf(caller.uid);
        Store store(path_);
        if (!store.ok() || !store.Begin())
            return Fail<CloudWriteResult>(CloudErrorCode::Unavailable, store.error());
        auto refuse = [&](CloudErrorCode code, std::string error) {
            store.Rollback();
            return Fail<CloudWriteResult>(code, std::move(error));
        };
        std::optional<Store::Row> row = store.SelectDocument(collection, id);
        if (!store.error().empty()) return refuse(CloudErrorCode::Unavailable, store.error());
        if (auto refused =
                cloud::CheckRule(caller, verb, collection, id, fields, row.has_value(), [&] { return sns; }))
            return refuse(refused->code, refused->error);
        if (auto refused = cloud::CheckPrecondition(
                precondition, row ? std::optional<int64_t>(row->version) : std::nullopt, what))
            return refuse(refused->code, refused->error);
        std::optional<CloudJson> current;
        if (row && (verb == cloud::Verb::Merge || verb == cloud::Verb::Update)) {
            // A stored document that cannot be read is not written over.
            current = ParseBody(row->body);
            if (!current)
                return refuse(CloudErrorCode::Internal,
                              "the stored document is unreadable; it is kept as it is");
        }
        cloud::Applied applied = cloud::ApplyWrite(verb, current, fields, what);
        if (applied.refusal) return refuse(applied.refusal->code, applied.refusal->error);
        bool ok = false;
        if (!applied.document)
            ok = store.Run("DELETE FROM documents WHERE collection = ? AND id = ?;", {collection, id});
        else
            ok = store.StoreDocument(
                collection, id, applied.document->dump(-1, ' ', false, CloudJson::error_handler_t::replace),
                row ? row->version + 1 : 1);
        if (!ok || !store.Commit())
            return refuse(CloudErrorCode::Unavailable, "the document could not be written: " + store.error());
        return {};
    }

    std::string path_;
    std::string uid_;  // the signed-in user; empty when signed out
};

}  // namespace

std::unique_ptr<CloudBackend> MakeCloudStoreBackend(std::string path) {
    return std::make_unique<StoreBackend>(std::move(path));
}

}  // namespace engine
