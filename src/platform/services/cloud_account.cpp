#include "platform/services/cloud_account.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"
#include "platform/services/game_services.h"
#include "platform/storage/sqlite_file.h"

namespace engine {

namespace {

struct Holder {
    std::unique_ptr<CloudAccount> service;
};
EngineStatic<Holder> holder;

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
            !AddVersionColumn())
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
    };
    // The document's row, nothing when there is none; error() says when the read failed.
    std::optional<Row> SelectDocument(const std::string& collection, const std::string& id) {
        error_.clear();
        sqlite3_stmt* stmt =
            Prepare("SELECT body, version FROM documents WHERE collection = ? AND id = ?;", {collection, id});
        if (!stmt) return std::nullopt;
        std::optional<Row> out;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = Row{text ? std::string(text) : std::string(), sqlite3_column_int64(stmt, 1)};
        } else if (rc != SQLITE_DONE) {
            error_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // Stores the body with this version, replacing the stored row.
    bool StoreDocument(const std::string& collection, const std::string& id, const std::string& body,
                       int64_t version) {
        return Run("INSERT INTO documents (collection, id, body, version) VALUES (?, ?, ?, ?) "
                   "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body, version = excluded.version;",
                   {collection, id, body, std::to_string(version)});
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
    // Stores written before documents had versions gain the column, every document at version 1.
    bool AddVersionColumn() {
        sqlite3_stmt* stmt = Prepare("SELECT COUNT(*) FROM pragma_table_info('documents') WHERE name = 'version';", {});
        if (!stmt) return false;
        const bool has = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
        sqlite3_finalize(stmt);
        return has || Exec("ALTER TABLE documents ADD COLUMN version INTEGER NOT NULL DEFAULT 1;");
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

std::string NewUserId() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::string id;
    for (int i = 0; i < 28; ++i) id.push_back(alphabet[pick(device)]);
    return id;
}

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

// How deep a document nests (arrays and objects), counted without recursion.
int DepthOf(const CloudJson& doc) {
    int deepest = 0;
    std::vector<std::pair<const CloudJson*, int>> open{{&doc, 1}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth);
        if (depth > json::kMaxDepth) return depth;
        for (const auto& child : *value) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace

const char* CloudErrorName(CloudErrorCode code) {
    switch (code) {
        case CloudErrorCode::None:
            return "None";
        case CloudErrorCode::NotFound:
            return "NotFound";
        case CloudErrorCode::PermissionDenied:
            return "PermissionDenied";
        case CloudErrorCode::Unauthenticated:
            return "Unauthenticated";
        case CloudErrorCode::Unavailable:
            return "Unavailable";
        case CloudErrorCode::Internal:
            return "Internal";
    }
    return "Internal";
}

CloudAccount& CloudAccount::Instance() {
    auto& h = *holder;
    if (!h.service) {
        h.service = std::make_unique<CloudAccount>();
        if (Engine* engine = Engine::Current()) {
            CloudAccount* service = h.service.get();
            // The store's answers reach the main thread at the start of each frame; at shutdown the
            // worker finishes what it was given (a save sent on quitting is written). The frame waits
            // for unfinished work at most as long as the store waits for a lock (never longer than
            // the work itself would have held the main thread), so an answer comes the frame after
            // its call, however slow the machine.
            engine->AddHook(FramePhase::Input, [service] { service->FinishDone(5.0); });
            engine->AddShutdownHook([service] { service->StopWorker(); });
        }
    }
    return *h.service;
}

CloudAccount::CloudAccount() {
    worker_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
            lock.unlock();
            std::function<void()> finish = job();
            lock.lock();
            --running_;
            if (finish) finished_.push_back(std::move(finish));
            if (jobs_.empty() && running_ == 0) idle_.notify_all();
        }
    });
}

CloudAccount::~CloudAccount() { StopWorker(); }

void CloudAccount::StopWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CloudAccount::Submit(std::function<std::function<void()>()> work) {
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable() || stopping_) {
            Log::Error("[CloudAccount] the service is shutting down; the call is dropped");
            return;
        }
        jobs_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void CloudAccount::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void CloudAccount::FinishDone(double waitSeconds) {
    std::vector<std::function<void()>> done;
    {
        std::unique_lock lock(mutex_);
        if (!idle_.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                            [this] { return jobs_.empty() && running_ == 0; }))
            Log::Warning("[CloudAccount] the store is slow; its answers come in a later frame");
        done = std::move(finished_);
        finished_.clear();
    }
    for (auto& finish : done) finish();
}

std::string CloudAccount::storePath() const {
    return storePath_.empty() ? Application::persistentDataPath() + "/" + kFileName : storePath_;
}

void CloudAccount::InjectFailure(CloudErrorCode code, int count) {
    injected_ = code;
    injectedCount_ = count;
}

std::optional<CloudAccount::Failure> CloudAccount::TakeInjected() {
    if (injected_ == CloudErrorCode::None || injectedCount_ == 0) return std::nullopt;
    Failure f{injected_,
              std::string("the cloud service failed: ") + CloudErrorName(injected_) + " (injected)"};
    if (injectedCount_ > 0 && --injectedCount_ == 0) injected_ = CloudErrorCode::None;
    return f;
}

std::optional<CloudAccount::Failure> CloudAccount::CheckAccess(const std::string& collection,
                                                               const std::string& id) const {
    if (!user_) return Failure{CloudErrorCode::Unauthenticated, "no signed-in user"};
    if (collection != kUsers || id != user_->UserId)
        return Failure{CloudErrorCode::PermissionDenied, "a user may only reach their own document"};
    return std::nullopt;
}

void CloudAccount::HoldAnswers(bool hold) {
    hold_ = hold;
    if (!hold) ReleaseHeld();
}

void CloudAccount::ReleaseHeld() {
    auto answers = std::move(held_);
    held_.clear();
    for (auto& a : answers) MainThreadQueue::Post(std::move(a));
}

void CloudAccount::Answer(std::function<void()> answer, bool heldAtCall) {
    if (hold_ && heldAtCall)
        held_.push_back(std::move(answer));
    else
        MainThreadQueue::Post(std::move(answer));
}

void CloudAccount::SignInAnonymouslyAsync(std::function<void(const CloudSignInResult&)> done) {
    if (auto f = TakeInjected()) {
        CloudSignInResult result;
        result.IsFaulted = true;
        result.code = f->code;
        result.error = f->error;
        Log::Error("[CloudAccount] sign-in failed: " + result.error);
        if (done) Answer([done = std::move(done), result] { done(result); });
        return;
    }
    const std::string path = storePath();
    const bool held = hold_;
    Submit([this, path, held, done = std::move(done)]() mutable -> std::function<void()> {
        CloudSignInResult result;
        Store store(path);
        std::optional<std::string> uid;
        if (store.ok()) {
            uid = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"anonymous"});
            if (!uid) {
                const std::string made = NewUserId();
                if (store.Run("INSERT OR IGNORE INTO account (name, uid) VALUES (?, ?);", {"anonymous", made}))
                    uid = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"anonymous"});
            }
        }
        if (!uid) {
            result.IsFaulted = true;
            result.code = CloudErrorCode::Internal;
            result.error = "the account store cannot be used: " + store.error();
        } else {
            result.user = UserFromStore(path, *uid);
        }
        return [this, held, done = std::move(done), result] {
            if (result.IsFaulted)
                Log::Error("[CloudAccount] sign-in failed: " + result.error);
            else
                user_ = result.user;
            if (done) Answer([done, result] { done(result); }, held);
        };
    });
}

CloudUser CloudAccount::UserFromStore(const std::string& path, const std::string& uid) {
    CloudUser user{uid, true, {}, {}};
    Store store(path);
    if (!store.ok()) return user;
    for (const auto& [provider, key] :
         store.SelectPairs("SELECT provider, key FROM providers WHERE uid = ? ORDER BY provider;", {uid})) {
        user.ProviderData.push_back({provider});
        user.IsAnonymous = false;
        if (user.DisplayName.empty()) user.DisplayName = key;
    }
    return user;
}

void CloudAccount::SignInWithCredentialAsync(const CloudCredential& credential,
                                             std::function<void(const CloudSignInResult&)> done) {
    CredentialCall(credential, /*link=*/false, std::move(done));
}

void CloudAccount::LinkWithCredentialAsync(const CloudCredential& credential,
                                           std::function<void(const CloudSignInResult&)> done) {
    CredentialCall(credential, /*link=*/true, std::move(done));
}

void CloudAccount::CredentialCall(const CloudCredential& credential, bool link,
                                  std::function<void(const CloudSignInResult&)> done) {
    auto refuse = [&](CloudErrorCode code, int authCode, const std::string& error) {
        CloudSignInResult result;
        result.IsFaulted = true;
        result.code = code;
        result.error = error;
        // The service wraps its own exception in the task's aggregate one.
        result.causes.push_back({false, 0, "One or more errors occurred."});
        if (authCode) result.causes.push_back({true, authCode, error});
        Log::Warning("[CloudAccount] " + std::string(link ? "link" : "sign-in") + " refused: " + error);
        if (done) Answer([done = std::move(done), result] { done(result); });
    };
    if (auto f = TakeInjected()) return refuse(f->code, 0, f->error);
    if (link && !user_) return refuse(CloudErrorCode::Unauthenticated, 0, "no signed-in user to link to");
    if (differentCredential_)
        return refuse(CloudErrorCode::PermissionDenied,
                      static_cast<int>(CloudAuthError::AccountExistsWithDifferentCredentials),
                      "an account already exists with the same e-mail address but different sign-in credentials");
    // The one-use token is redeemed at once: a second use of the same token is refused.
    const std::optional<std::string> key = GameServices::Instance().Redeem(credential.providerId, credential.token);
    if (!key) return refuse(CloudErrorCode::PermissionDenied, 0, "the credential is malformed or has expired");
    const std::string path = storePath();
    const std::string current = user_ ? user_->UserId : std::string();
    const std::string provider = credential.providerId;
    const bool held = hold_;
    Submit([this, path, current, provider, key = *key, link, held, done = std::move(done)]() mutable
               -> std::function<void()> {
        CloudSignInResult result;
        int authCode = 0;
        Store store(path);
        std::optional<std::string> owner =
            store.ok() ? store.SelectText("SELECT uid FROM providers WHERE provider = ? AND key = ?;",
                                          {provider, key})
                       : std::nullopt;
        if (!store.ok()) {
            result.IsFaulted = true;
            result.code = CloudErrorCode::Unavailable;
            result.error = store.error();
        } else if (link) {
            const std::optional<std::string> mine =
                store.SelectText("SELECT key FROM providers WHERE provider = ? AND uid = ?;", {provider, current});
            if (owner && *owner != current) {
                authCode = static_cast<int>(CloudAuthError::CredentialAlreadyInUse);
                result.error = "this credential is already associated with a different user account";
            } else if (mine) {
                authCode = static_cast<int>(CloudAuthError::ProviderAlreadyLinked);
                result.error = "the user has already linked an account of this provider";
            } else if (!store.Run("INSERT INTO providers (provider, key, uid) VALUES (?, ?, ?);",
                                  {provider, key, current})) {
                result.IsFaulted = true;
                result.code = CloudErrorCode::Unavailable;
                result.error = store.error();
            } else {
                result.user = UserFromStore(path, current);
            }
        } else {
            std::string uid = owner ? *owner : NewUserId();
            if (!owner && !store.Run("INSERT INTO providers (provider, key, uid) VALUES (?, ?, ?);",
                                     {provider, key, uid})) {
                result.IsFaulted = true;
                result.code = CloudErrorCode::Unavailable;
                result.error = store.error();
            } else {
                result.user = UserFromStore(path, uid);
            }
        }
        if (authCode) {
            result.IsFaulted = true;
            result.code = CloudErrorCode::PermissionDenied;
            result.causes.push_back({false, 0, "One or more errors occurred."});
            result.causes.push_back({true, authCode, result.error});
        }
        return [this, held, done = std::move(done), result] {
            if (result.IsFaulted)
                Log::Warning("[CloudAccount] credential call refused: " + result.error);
            else
                user_ = result.user;
            if (done) Answer([done, result] { done(result); }, held);
        };
    });
}

std::vector<std::pair<std::string, std::string>> CloudAccount::OperatorProviders(const std::string& uid) {
    WaitIdle();
    Store store(storePath());
    if (!store.ok()) return {};
    return store.SelectPairs("SELECT provider, key FROM providers WHERE uid = ? ORDER BY provider;", {uid});
}

void CloudAccount::GetDocumentAsync(const std::string& collection, const std::string& id,
                                    std::function<void(const CloudDocumentResult&)> done) {
    std::optional<Failure> failure = TakeInjected();
    if (!failure) failure = CheckAccess(collection, id);
    const bool held = hold_;
    auto deliver = [this, held](std::function<void(const CloudDocumentResult&)> done, CloudDocumentResult result,
                                const std::string& what) {
        if (result.IsFaulted) Log::Warning("[CloudAccount] read of " + what + " failed: " + result.error);
        if (done) Answer([done = std::move(done), result = std::move(result)] { done(result); }, held);
    };
    if (failure) {
        CloudDocumentResult result;
        result.IsFaulted = true;
        result.code = failure->code;
        result.error = failure->error;
        return deliver(std::move(done), std::move(result), collection + "/" + id);
    }
    const std::string path = storePath();
    Submit([path, collection, id, deliver, done = std::move(done)]() mutable -> std::function<void()> {
        CloudDocumentResult result;
        std::optional<Failure> failure;
        Store store(path);
        if (!store.ok()) {
            failure = Failure{CloudErrorCode::Unavailable, store.error()};
        } else if (auto row = store.SelectDocument(collection, id)) {
            if (auto fields = ParseBody(row->body)) {
                result.Exists = true;
                result.fields = std::move(*fields);
                result.version = row->version;
            } else {
                failure = Failure{CloudErrorCode::Internal, "the stored document is no JSON object"};
            }
        } else if (!store.error().empty()) {
            failure = Failure{CloudErrorCode::Unavailable, store.error()};
        }
        if (failure) {
            result.IsFaulted = true;
            result.code = failure->code;
            result.error = failure->error;
        }
        return [deliver, done = std::move(done), result = std::move(result), what = collection + "/" + id] {
            deliver(done, result, what);
        };
    });
}

void CloudAccount::SetDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                                    std::function<void(const CloudWriteResult&)> done, bool merge,
                                    CloudPrecondition precondition) {
    WriteDocument(collection, id, std::move(fields), std::move(done),
                  merge ? WriteMode::Merge : WriteMode::Replace, precondition);
}

void CloudAccount::UpdateDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                                       std::function<void(const CloudWriteResult&)> done,
                                       CloudPrecondition precondition) {
    WriteDocument(collection, id, std::move(fields), std::move(done), WriteMode::Update, precondition);
}

namespace {

struct Refusal {
    CloudErrorCode code;
    std::string error;
};

// How a write treats the stored document.
struct WriteRule {
    bool keepOthers = false;  // set these fields and keep the others
    bool mustExist = false;   // NotFound when the document is missing
    CloudPrecondition precondition;
};

std::optional<Refusal> CheckPrecondition(const CloudPrecondition& precondition, const std::optional<int64_t>& stored,
                                         const std::string& what) {
    using Kind = CloudPrecondition::Kind;
    if (precondition.kind == Kind::DoesNotExist && stored)
        return Refusal{CloudErrorCode::FailedPrecondition, what + " exists already"};
    if (precondition.kind == Kind::VersionIs && stored.value_or(0) != precondition.version)
        return Refusal{CloudErrorCode::FailedPrecondition,
                       what + " is at version " + std::to_string(stored.value_or(0)) + ", not " +
                           std::to_string(precondition.version)};
    return std::nullopt;
}

// Reads the stored document and writes its new body and version in one transaction, so no other
// write (of this process or another on the same store) lands between the two. Nothing when written.
std::optional<Refusal> WriteStored(const std::string& path, const std::string& collection, const std::string& id,
                                   CloudJson fields, const WriteRule& rule) {
    const std::string what = collection + "/" + id;
    if (DepthOf(fields) > json::kMaxDepth)
        return Refusal{CloudErrorCode::Internal,
                       "a document nested deeper than " + std::to_string(json::kMaxDepth) + " levels is not stored"};
    Store store(path);
    if (!store.ok() || !store.Begin()) return Refusal{CloudErrorCode::Unavailable, store.error()};
    std::optional<Refusal> refusal;
    std::optional<Store::Row> row = store.SelectDocument(collection, id);
    if (!store.error().empty()) {
        refusal = Refusal{CloudErrorCode::Unavailable, store.error()};
    } else {
        refusal = CheckPrecondition(rule.precondition, row ? std::optional<int64_t>(row->version) : std::nullopt, what);
    }
    if (!refusal && (rule.keepOthers || rule.mustExist)) {
        // A stored document that cannot be read is not written over.
        std::optional<CloudJson> current = row ? ParseBody(row->body) : std::nullopt;
        if (row && !current) {
            refusal = Refusal{CloudErrorCode::Internal, "the stored document is unreadable; it is kept as it is"};
        } else if (!row && rule.mustExist) {
            refusal = Refusal{CloudErrorCode::NotFound, "no document " + what};
        } else if (current) {
            for (auto it = fields.begin(); it != fields.end(); ++it) (*current)[it.key()] = it.value();
            fields = std::move(*current);
        }
    }
    if (!refusal &&
        (!store.StoreDocument(collection, id, fields.dump(-1, ' ', false, CloudJson::error_handler_t::replace),
                              row ? row->version + 1 : 1) ||
         !store.Commit()))
        refusal = Refusal{CloudErrorCode::Unavailable, "the document could not be written: " + store.error()};
    if (refusal) store.Rollback();
    return refusal;
}

}  // namespace

void CloudAccount::WriteDocument(const std::string& collection, const std::string& id, CloudJson fields,
                                 std::function<void(const CloudWriteResult&)> done, WriteMode mode,
                                 CloudPrecondition precondition) {
    std::optional<Failure> failure = TakeInjected();
    if (!failure) failure = CheckAccess(collection, id);
    if (!failure && !fields.is_object())
        failure = Failure{CloudErrorCode::Internal, "the fields are no object"};
    // A document nested deeper than any reader takes is refused before it is stored.
    if (!failure && DepthOf(fields) > json::kMaxDepth)
        failure = Failure{CloudErrorCode::Internal,
                          "the fields are nested deeper than " + std::to_string(json::kMaxDepth) + " levels"};
    const bool held = hold_;
    auto deliver = [this, held](std::function<void(const CloudWriteResult&)> done, CloudWriteResult result,
                                const std::string& what) {
        if (result.IsFaulted) Log::Warning("[CloudAccount] write of " + what + " failed: " + result.error);
        if (done) Answer([done = std::move(done), result = std::move(result)] { done(result); }, held);
    };
    if (failure) {
        CloudWriteResult result;
        result.IsFaulted = true;
        result.code = failure->code;
        result.error = failure->error;
        return deliver(std::move(done), std::move(result), collection + "/" + id);
    }
    const std::string path = storePath();
    Submit([this, path, collection, id, fields = std::move(fields), mode, precondition, deliver,
            done = std::move(done)]() mutable -> std::function<void()> {
        std::optional<Failure> failure;
        const WriteRule rule{mode != WriteMode::Replace, mode == WriteMode::Update, precondition};
        if (std::optional<Refusal> refused = WriteStored(path, collection, id, std::move(fields), rule))
            failure = Failure{refused->code, refused->error};
        else
            ++writes_;
        CloudWriteResult result;
        if (failure) {
            result.IsFaulted = true;
            result.code = failure->code;
            result.error = failure->error;
        }
        return [deliver, done = std::move(done), result = std::move(result), what = collection + "/" + id] {
            deliver(done, result, what);
        };
    });
}

std::optional<CloudJson> CloudAccount::OperatorRead(const std::string& collection, const std::string& id) {
    WaitIdle();
    Store store(storePath());
    if (!store.ok()) return std::nullopt;
    std::optional<Store::Row> row = store.SelectDocument(collection, id);
    if (!row) return std::nullopt;
    return ParseBody(row->body);
}

int64_t CloudAccount::OperatorVersion(const std::string& collection, const std::string& id) {
    WaitIdle();
    Store store(storePath());
    if (!store.ok()) return 0;
    std::optional<Store::Row> row = store.SelectDocument(collection, id);
    return row ? row->version : 0;
}

bool CloudAccount::OperatorWrite(const std::string& collection, const std::string& id,
                                 const CloudJson& fields) {
    WaitIdle();
    if (std::optional<Refusal> refused = WriteStored(storePath(), collection, id, fields, WriteRule{})) {
        Log::Error("[CloudAccount] operator write of " + collection + "/" + id + " failed: " + refused->error);
        return false;
    }
    ++writes_;
    return true;
}

}  // namespace engine
