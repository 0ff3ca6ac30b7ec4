/*
 * Plays a platform store from local files: a JSON catalogue, a JSON script of answers and an
 * SQLite record of transactions. Initialize has to come first: it loads the products, opens the
 * record and, through the main thread queue, turns the store ready and hands over paid
 * transactions. Purchase checks the product and its earlier transactions, takes a scripted answer,
 * writes a row for a success or a pending one, and answers later through After. The answer cursor
 * and the id counter live in the same database as the rows, so they survive a restart.
 */
#include "platform/services/purchase_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/storage/sqlite_file.h"

namespace engine {

namespace {

struct Holder {
    std::unique_ptr<PurchaseStore> store;
};
EngineStatic<Holder> holder;

// Indexed by the value of PurchaseFailureReason, so the order here must match the enum:
// UserCancelled is 4 and so is its name. The script file uses these same spellings.
constexpr const char* kFailureNames[] = {
    "PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",   "SignatureInvalid",
    "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown"};

// The names are what the state column holds, so changing one makes the rows already written
// unreadable to StateFromName.
const char* StateName(StoreTransactionState state) {
    switch (state) {
        case StoreTransactionState::pending:
            return "pending";
        case StoreTransactionState::paid:
            return "paid";
        case StoreTransactionState::finished:
            return "finished";
    }
    return "pending";
}

// Searches through StateName, so the two directions cannot drift apart. A new state has to be
// added to this list as well, or its rows are skipped when read.
std::optional<StoreTransactionState> StateFromName(const std::string& name) {
    for (auto s :
         {StoreTransactionState::pending, StoreTransactionState::paid, StoreTransactionState::finished})
        if (name == StateName(s)) return s;
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// SQLite gives a null pointer for a NULL column, and building a std::string from that is
// undefined, so it becomes an empty string. The text is copied because the next step or finalize
// invalidates the pointer.
std::string Column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? text : "";
}

}  // namespace

const char* PurchaseFailureName(PurchaseFailureReason reason) {
    return kFailureNames[static_cast<int>(reason)];
}

std::optional<PurchaseFailureReason> PurchaseFailureFromName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kFailureNames)); ++i)
        if (name == kFailureNames[i]) return static_cast<PurchaseFailureReason>(i);
    return std::nullopt;
}

// Owns the connection. sqlite3_open_v2 usually leaves a handle to close even when it fails, so
// OpenTransactions wraps it before opening and each early return closes it.
struct PurchaseStore::Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close(db);
    }
};

// What the script file says: one answer per purchase in order, the answer after the last, the
// seconds an answer takes, how long a silent store is waited for, and whether pending purchases are
// approved at the next launch.
struct PurchaseStore::Script {
    std::vector<std::string> answers;
    std::string defaultAnswer = "success";
    double delaySeconds = 0.2;
    double timeoutSeconds = DefaultTimeoutSeconds;
    bool approvePendingAtLaunch = false;
};

PurchaseStore& PurchaseStore::Instance() {
    auto& slot = holder->store;
    if (!slot) slot = std::make_unique<PurchaseStore>();
    return *slot;
}

PurchaseStore::PurchaseStore() = default;
PurchaseStore::~PurchaseStore() = default;

std::string PurchaseStore::folder() const {
    return folder_.empty() ? Application::persistentDataPath() : folder_;
}

namespace {

// Work due at a time of the unscaled clock: the check posts itself again each frame until then
// (work posted while the queue drains runs next frame). The queue is held weakly, so work left
// when the engine goes is dropped with its queue.
struct Delayed {
    double due = 0;
    std::function<void()> work;
    std::weak_ptr<MainThreadQueue> queue;
};

void Poll(const std::shared_ptr<Delayed>& delayed) {
    // The small tolerance keeps a rounding error in the sum of time and delay from costing one
    // more frame. With a due time of 10.2, a clock reading a hair under 10.2 counts as due.
    if (Time::unscaledTime() + 1e-9 < delayed->due) {
        if (auto queue = delayed->queue.lock()) queue->Enqueue([delayed] { Poll(delayed); });
        return;
    }
    // The work is moved out first, so what it captured is released when this call ends, whoever
    // still holds the Delayed.
    auto work = std::move(delayed->work);
    if (work) work();
}

}  // namespace

// Even with zero seconds the work goes through the queue and does not run inside this call.
// Callers rely on that to return before their callback fires.
void PurchaseStore::After(double seconds, std::function<void()> work) {
    auto queue = MainThreadQueue::Current();
    if (!queue) return;
    auto delayed = std::make_shared<Delayed>();
    delayed->due = Time::unscaledTime() + seconds;
    delayed->work = std::move(work);
    delayed->queue = queue;
    queue->Enqueue([delayed] { Poll(delayed); });
}

bool PurchaseStore::OpenTransactions() {
    // Once open, the connection is kept. After a failure db_ is still empty, so the next call
    // tries again from the start.
    if (db_ && db_->db) return true;
    const std::string path = (std::filesystem::path(folder()) / TransactionsFile).string();
    std::error_code ec;
    // The error is ignored here because a folder that could not be made shows up as a failed open
    // just below.
    std::filesystem::create_directories(folder(), ec);
    auto db = std::make_unique<Db>();
    if (sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::Error("PurchaseStore: cannot open " + path);
        return false;
    }
    // Another connection to the same file may hold the lock for a moment; SQLite retries for up to
    // 2000 milliseconds before it reports busy.
    sqlite3_busy_timeout(db->db, 2000);
    static const std::vector<sqlite_file::Table> tables = {
        {"transactions", {"id", "product", "state", "created_utc_ticks"}}, {"meta", {"key", "value"}}};
    // The look comes before the schema, since the statements below write to the file. A newly
    // created file has to pass it too, because its tables are made only afterwards.
    const sqlite_file::Look look = sqlite_file::LookAt(db->db, tables);
    if (look.verdict != sqlite_file::Verdict::Ours) {
        // A damaged file is never written over: the store stays unavailable until it is mended.
        Log::Error("PurchaseStore: " + path + " cannot be read (" + look.problem +
                   "); the store stays closed");
        return false;
    }
    char* message = nullptr;
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS transactions (id TEXT PRIMARY KEY, product TEXT NOT NULL, state TEXT NOT "
        "NULL,"
        " created_utc_ticks INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    // Both tables are created only if absent, so running this on an existing file keeps its rows.
    if (sqlite3_exec(db->db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error(std::string("PurchaseStore: ") + (message ? message : "schema failed"));
        sqlite3_free(message);
        return false;
    }
    // Handed over only now, so a set db_ means a checked file with both tables in place.
    db_ = std::move(db);
    return true;
}

// Purchase reads the script anew each time, so an edited file takes effect without a launch. A
// missing key, or one of the wrong type, keeps its default.
PurchaseStore::Script PurchaseStore::ReadScript() const {
    Script script;
    const auto text = ReadFile(std::filesystem::path(folder()) / ScriptFile);
    if (!text) return script;
    // With exceptions off, text that cannot be parsed gives a discarded value, which is not an
    // object and so takes the error path below.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Log::Error("PurchaseStore: " + std::string(ScriptFile) +
                   " is not a JSON object; every purchase succeeds");
        return script;
    }
    // Entries that are not strings are dropped and the later ones move up: ["success", 5,
    // "pending"] holds two answers, and the second is "pending".
    if (const auto it = json.find("answers"); it != json.end() && it->is_array())
        for (const auto& a : *it)
            if (a.is_string()) script.answers.push_back(a.get<std::string>());
    if (const auto it = json.find("default"); it != json.end() && it->is_string())
        script.defaultAnswer = it->get<std::string>();
    if (const auto it = json.find("delaySeconds"); it != json.end() && it->is_number())
        script.delaySeconds = std::max(0.0, it->get<double>());
    if (const auto it = json.find("timeoutSeconds"); it != json.end() && it->is_number())
        script.timeoutSeconds = std::max(0.0, it->get<double>());
    if (const auto it = json.find("approvePendingAtLaunch"); it != json.end() && it->is_boolean())
        script.approvePendingAtLaunch = it->get<bool>();
    return script;
}

namespace {

// A missing row and a statement that cannot be prepared both give the fallback, so a new file
// needs no starting rows.
int64_t MetaValue(sqlite3* db, const char* key, int64_t fallback) {
    sqlite3_stmt* stmt = nullptr;
    int64_t value = fallback;
    if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = ?1;", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

// Replaces the row if the key is there, since key is the primary key of meta.
bool SetMetaValue(sqlite3* db, const char* key, int64_t value) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2);", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, value);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return ok;
}

}  // namespace

// Needs an open database, which Purchase makes sure of. With two answers the cursor goes 0, 1, 2;
// at 2 the default is given and the cursor stays, so answers added to the end of the list later
// are still reached.
std::string PurchaseStore::NextScriptedAnswer(const Script& script) {
    const int64_t cursor = MetaValue(db_->db, "script_cursor", 0);
    if (cursor < 0 || cursor >= static_cast<int64_t>(script.answers.size())) return script.defaultAnswer;
    SetMetaValue(db_->db, "script_cursor", cursor + 1);
    return script.answers[static_cast<size_t>(cursor)];
}

// The counter keeps two ids apart even when the clock gives the same ticks. It moves on before the
// row is inserted, so a failed insert leaves a gap in the numbers.
std::string PurchaseStore::NewTransactionId() {
    const int64_t next = MetaValue(db_->db, "next_transaction", 1);
    SetMetaValue(db_->db, "next_transaction", next + 1);
    return "GPA." + std::to_string(DeviceClock::UtcNow().ticks) + "-" + std::to_string(next);
}

bool PurchaseStore::InsertTransaction(const StoreTransaction& tx) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(
            db_->db,
            "INSERT INTO transactions (id, product, state, created_utc_ticks) VALUES (?1, ?2, ?3, ?4);", -1,
            &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, tx.transactionId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, tx.productId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, StateName(tx.state), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 4, DeviceClock::UtcNow().ticks);
        // An id that is already there breaks the primary key, so the step does not end with
        // SQLITE_DONE and the result is false.
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    if (!ok) Log::Error("PurchaseStore: the transaction " + tx.transactionId + " could not be kept");
    return ok;
}

bool PurchaseStore::SetState(const std::string& transactionId, StoreTransactionState state) {
    if (!OpenTransactions()) return false;
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db_->db, "UPDATE transactions SET state = ?1 WHERE id = ?2;", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, StateName(state), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, transactionId.c_str(), -1, SQLITE_TRANSIENT);
        // An UPDATE that matches no row still ends with SQLITE_DONE, so the change count is what
        // tells an unknown id. Setting the state a row already has counts as one change and
        // succeeds.
        ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db_->db) == 1;
    }
    sqlite3_finalize(stmt);
    return ok;
}

std::vector<StoreTransaction> PurchaseStore::Transactions() const {
    std::vector<StoreTransaction> out;
    // Being const, this does not open the file: before a successful OpenTransactions the list is
    // empty.
    if (!db_ || !db_->db) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_->db, "SELECT id, product, state FROM transactions ORDER BY rowid;", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto state = StateFromName(Column(stmt, 2));
            // A row with an unknown state name is left out of the list but stays in the file.
            if (!state) continue;
            out.push_back({Column(stmt, 0), Column(stmt, 1), *state});
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

void PurchaseStore::Initialize(std::function<void(bool)> done) {
    // The old catalogue goes at once, so purchases made until the queued step below are refused.
    ready_ = false;
    products_.clear();
    const auto path = std::filesystem::path(folder()) / CatalogueFile;
    auto text = ReadFile(path);
    // The shipped catalogue stands in only for a file that cannot be read. One that is present but
    // broken is reported and not replaced.
    if (!text && !shippedCatalogue_.empty()) text = Resources::LoadText(shippedCatalogue_);
    bool ok = false;
    if (!text) {
        Log::Warning("PurchaseStore: no catalogue at " + path.string() + "; the store is not ready");
    } else {
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_array()) {
            Log::Error("PurchaseStore: the catalogue " + path.string() +
                       " is not a JSON list; the store is not ready");
        } else {
            // A bad row costs only itself. An empty list is valid too and gives a ready store
            // without products.
            for (const auto& row : json) {
                if (!row.is_object() || !row.contains("id") || !row["id"].is_string()) {
                    Log::Error("PurchaseStore: a catalogue row without an id is left out");
                    continue;
                }
                StoreProduct p;
                p.id = row["id"].get<std::string>();
                p.productId = row.contains("product") && row["product"].is_string()
                                  ? row["product"].get<std::string>()
                                  : p.id;
                if (row.contains("priceText") && row["priceText"].is_string()) p.priceText = row["priceText"];
                if (row.contains("price") && row["price"].is_number()) p.price = row["price"].get<double>();
                if (row.contains("consumable") && row["consumable"].is_boolean())
                    p.consumable = row["consumable"];
                // The first row with an id wins; later duplicates are dropped without a log line.
                if (FindProduct(p.id)) continue;
                products_.push_back(std::move(p));
            }
            ok = OpenTransactions();
        }
    }
    // The script is read now, though its approval flag is used in the queued step.
    const bool approve = ok && ReadScript().approvePendingAtLaunch;
    After(0, [this, ok, approve, done = std::move(done)] {
        ready_ = ok;
        // The caller learns that the store is ready before the first delivery reaches the
        // listener, so setup done in the callback is in place by then.
        if (done) done(ok);
        if (ok) ApprovePendingAndDeliver(approve);
    });
}

void PurchaseStore::ApprovePendingAndDeliver(bool approve) {
    // Transactions returns a list of its own, so a listener may call FinishTransaction without
    // disturbing this loop.
    for (StoreTransaction tx : Transactions()) {
        if (tx.state == StoreTransactionState::pending && approve) {
            // The paid state is written before the listener hears of it. If the write fails the
            // transaction stays pending and a later Initialize can try it again.
            if (!SetState(tx.transactionId, StoreTransactionState::paid)) continue;
            tx.state = StoreTransactionState::paid;
            Log::Info("PurchaseStore: pending purchase approved: " + tx.transactionId);
        }
        // A transaction already paid is handed over whatever approve says. Delivery does not
        // change its state; only finishing it stops the next one.
        if (tx.state == StoreTransactionState::paid && onDelivered_) onDelivered_(tx);
    }
}

// The pointer leads into products_, which Initialize clears, so it must not be kept across that
// call.
const StoreProduct* PurchaseStore::FindProduct(const std::string& id) const {
    for (const auto& p : products_)
        if (p.id == id) return &p;
    return nullptr;
}

void PurchaseStore::Purchase(const std::string& productId, std::function<void(const PurchaseAnswer&)> done) {
    // The flag is shared by the copies of answer held in the queue, so of the scripted answer and
    // the timeout the first one counts and the other does nothing.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered, done = std::move(done)](const PurchaseAnswer& a) {
        if (*answered) return;
        *answered = true;
        if (done) done(a);
    };
    auto fail = [answer](PurchaseFailureReason reason, double delay, PurchaseStore* self) {
        PurchaseAnswer a;
        a.failure = reason;
        self->After(delay, [answer, a] { answer(a); });
    };
    // These refusals come before the script is consulted, so they do not use up a scripted answer.
    if (!ready_ || !OpenTransactions()) return fail(PurchaseFailureReason::PurchasingUnavailable, 0, this);
    const StoreProduct* product = FindProduct(productId);
    if (!product) return fail(PurchaseFailureReason::ProductUnavailable, 0, this);
    const Script script = ReadScript();
    // The id in a transaction is the purchase id, not StoreProduct::productId. A pending row
    // blocks consumables as well, while a paid or finished one blocks only products that are not
    // consumable.
    for (const auto& tx : Transactions()) {
        if (tx.productId != productId) continue;
        if (tx.state == StoreTransactionState::pending)
            return fail(PurchaseFailureReason::ExistingPurchasePending, script.delaySeconds, this);
        // A product that is not used up is bought once.
        if (!product->consumable)
            return fail(PurchaseFailureReason::DuplicateTransaction, script.delaySeconds, this);
    }
    const std::string scripted = NextScriptedAnswer(script);
    Log::Info("PurchaseStore: purchase " + productId + " answers " + scripted);
    // The store's own timeout: whatever happens, the purchase answers by then.
    After(script.timeoutSeconds, [answer] {
        PurchaseAnswer a;
        a.failure = PurchaseFailureReason::Unknown;
        answer(a);
    });
    // The timeout is already queued, so it alone answers a silent purchase. With the defaults a
    // normal answer comes after 0.2 seconds and the timeout at 30 finds the flag set.
    if (scripted == "silent") return;
    if (scripted == "success" || scripted == "pending") {
        PurchaseAnswer a;
        a.outcome =
            scripted == "success" ? PurchaseAnswer::Outcome::success : PurchaseAnswer::Outcome::pending;
        a.transaction = {
            NewTransactionId(), productId,
            scripted == "success" ? StoreTransactionState::paid : StoreTransactionState::pending};
        // The row is written before the delay starts, so a paid purchase interrupted while waiting
        // is still delivered at the next launch.
        if (!InsertTransaction(a.transaction))
            return fail(PurchaseFailureReason::Unknown, script.delaySeconds, this);
        After(script.delaySeconds, [answer, a] { answer(a); });
        return;
    }
    // What is left should be a failure name. A misspelt one is logged and fails as Unknown, so the
    // purchase is still answered.
    const auto reason = PurchaseFailureFromName(scripted);
    if (!reason)
        Log::Error("PurchaseStore: the script's answer '" + scripted + "' is not known; it fails Unknown");
    fail(reason.value_or(PurchaseFailureReason::Unknown), script.delaySeconds, this);
}

// SetState opens the database if needed, so this does not depend on the store being ready. The row
// is kept and only its state changes.
void PurchaseStore::FinishTransaction(const std::string& transactionId) {
    if (!SetState(transactionId, StoreTransactionState::finished))
        Log::Warning("PurchaseStore: no transaction " + transactionId + " to finish");
}

void PurchaseStore::Restore(std::function<void(const std::vector<StoreTransaction>&)> done) {
    // The list is taken now and handed over later, so a purchase made in between is not in it. A
    // store that is not ready gives an empty list.
    std::vector<StoreTransaction> owned;
    if (ready_)
        for (const auto& tx : Transactions()) {
            // Purchases whose id has left the catalogue are skipped, as nothing tells whether they
            // were consumable.
            const StoreProduct* p = FindProduct(tx.productId);
            if (p && !p->consumable && tx.state != StoreTransactionState::pending) owned.push_back(tx);
        }
    After(0, [owned = std::move(owned), done = std::move(done)] {
        if (done) done(owned);
    });
}

}  // namespace engine
