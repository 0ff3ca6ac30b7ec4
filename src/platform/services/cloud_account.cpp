#include "platform/services/cloud_account.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"
#include "platform/storage/sqlite_file.h"

namespace engine {

namespace {

struct Holder {
    std::unique_ptr<CloudAccount> service;
};
EngineStatic<Holder> holder;

const std::vector<sqlite_file::Table>& OurTables() {
    static const std::vector<sqlite_file::Table> tables = {{"account", {"name", "uid"}},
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
            !Exec("CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
                  "body TEXT NOT NULL, PRIMARY KEY (collection, id));"))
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
    if (!h.service) h.service = std::make_unique<CloudAccount>();
    return *h.service;
}

CloudAccount::CloudAccount() = default;
CloudAccount::~CloudAccount() = default;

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

void CloudAccount::Answer(std::function<void()> answer) {
    if (hold_)
        held_.push_back(std::move(answer));
    else
        MainThreadQueue::Post(std::move(answer));
}

void CloudAccount::SignInAnonymouslyAsync(std::function<void(const CloudSignInResult&)> done) {
    CloudSignInResult result;
    if (auto f = TakeInjected()) {
        result.IsFaulted = true;
        result.code = f->code;
        result.error = f->error;
    } else {
        Store store(storePath());
        std::optional<std::string> uid;
        if (store.ok()) {
            uid = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"anonymous"});
            if (!uid) {
                const std::string made = NewUserId();
                if (store.Run("INSERT OR IGNORE INTO account (name, uid) VALUES (?, ?);",
                              {"anonymous", made}))
                    uid = store.SelectText("SELECT uid FROM account WHERE name = ?;", {"anonymous"});
            }
        }
        if (!uid) {
            result.IsFaulted = true;
            result.code = CloudErrorCode::Internal;
            result.error = "the account store cannot be used: " + store.error();
        } else {
            user_ = CloudUser{*uid, true};
            result.user = *user_;
        }
    }
    if (result.IsFaulted) Log::Error("[CloudAccount] sign-in failed: " + result.error);
    if (done) Answer([done = std::move(done), result] { done(result); });
}

void CloudAccount::GetDocumentAsync(const std::string& collection, const std::string& id,
                                    std::function<void(const CloudDocumentResult&)> done) {
    CloudDocumentResult result;
    std::optional<Failure> failure = TakeInjected();
    if (!failure) failure = CheckAccess(collection, id);
    if (!failure) {
        Store store(storePath());
        if (!store.ok()) {
            failure = Failure{CloudErrorCode::Unavailable, store.error()};
        } else if (auto body = store.SelectText("SELECT body FROM documents WHERE collection = ? AND id = ?;",
                                                {collection, id})) {
            if (auto fields = ParseBody(*body)) {
                result.Exists = true;
                result.fields = std::move(*fields);
            } else {
                failure = Failure{CloudErrorCode::Internal, "the stored document is no JSON object"};
            }
        } else if (!store.error().empty()) {
            failure = Failure{CloudErrorCode::Unavailable, store.error()};
        }
    }
    if (failure) {
        result.IsFaulted = true;
        result.code = failure->code;
        result.error = failure->error;
        Log::Warning("[CloudAccount] read of " + collection + "/" + id + " failed: " + failure->error);
    }
    if (done) Answer([done = std::move(done), result = std::move(result)] { done(result); });
}

void CloudAccount::SetDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                                    std::function<void(const CloudWriteResult&)> done, bool merge) {
    WriteDocument(collection, id, std::move(fields), std::move(done),
                  merge ? WriteMode::Merge : WriteMode::Replace);
}

void CloudAccount::UpdateDocumentAsync(const std::string& collection, const std::string& id, CloudJson fields,
                                       std::function<void(const CloudWriteResult&)> done) {
    WriteDocument(collection, id, std::move(fields), std::move(done), WriteMode::Update);
}

void CloudAccount::WriteDocument(const std::string& collection, const std::string& id, CloudJson fields,
                                 std::function<void(const CloudWriteResult&)> done, WriteMode mode) {
    std::optional<Failure> failure = TakeInjected();
    if (!failure) failure = CheckAccess(collection, id);
    if (!failure && !fields.is_object())
        failure = Failure{CloudErrorCode::Internal, "the fields are no object"};
    // A document nested deeper than any reader takes is refused before it is stored.
    if (!failure && DepthOf(fields) > json::kMaxDepth)
        failure = Failure{CloudErrorCode::Internal,
                          "the fields are nested deeper than " + std::to_string(json::kMaxDepth) + " levels"};
    if (!failure && mode != WriteMode::Replace) {
        // Set these fields, keep the others (an update needs the document to exist). A stored
        // document that cannot be read is not written over.
        Store store(storePath());
        std::optional<std::string> body =
            store.ok() ? store.SelectText("SELECT body FROM documents WHERE collection = ? AND id = ?;",
                                          {collection, id})
                       : std::nullopt;
        std::optional<CloudJson> current = body ? ParseBody(*body) : std::nullopt;
        if (!store.ok()) {
            failure = Failure{CloudErrorCode::Unavailable, store.error()};
        } else if (body && !current) {
            failure =
                Failure{CloudErrorCode::Internal, "the stored document is unreadable; it is kept as it is"};
        } else if (!current && mode == WriteMode::Update) {
            failure = Failure{CloudErrorCode::NotFound, "no document " + collection + "/" + id};
        } else if (current) {
            for (auto it = fields.begin(); it != fields.end(); ++it) (*current)[it.key()] = it.value();
            fields = std::move(*current);
        }
    }
    if (!failure && !OperatorWrite(collection, id, fields))
        failure = Failure{CloudErrorCode::Unavailable, "the document could not be written"};
    CloudWriteResult result;
    if (failure) {
        result.IsFaulted = true;
        result.code = failure->code;
        result.error = failure->error;
        Log::Warning("[CloudAccount] write of " + collection + "/" + id + " failed: " + failure->error);
    }
    if (done) Answer([done = std::move(done), result = std::move(result)] { done(result); });
}

std::optional<CloudJson> CloudAccount::OperatorRead(const std::string& collection, const std::string& id) {
    Store store(storePath());
    if (!store.ok()) return std::nullopt;
    auto body =
        store.SelectText("SELECT body FROM documents WHERE collection = ? AND id = ?;", {collection, id});
    if (!body) return std::nullopt;
    return ParseBody(*body);
}

bool CloudAccount::OperatorWrite(const std::string& collection, const std::string& id,
                                 const CloudJson& fields) {
    if (DepthOf(fields) > json::kMaxDepth) {
        Log::Error("[CloudAccount] a document nested deeper than " + std::to_string(json::kMaxDepth) +
                   " levels is not stored");
        return false;
    }
    Store store(storePath());
    if (!store.ok()) return false;
    if (!store.Run("INSERT INTO documents (collection, id, body) VALUES (?, ?, ?) "
                   "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body;",
                   {collection, id, fields.dump(-1, ' ', false, CloudJson::error_handler_t::replace)}))
        return false;
    ++writes_;
    return true;
}

}  // namespace engine
