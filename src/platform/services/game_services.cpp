/*
 * Plays game account, token and saved-game calls from local files and posts the answers of its
 * asynchronous calls to MainThreadQueue. AuthenticateAsync reads the account file and sets the
 * signed-in state that the server code, the Game Center credential, the picker, open, commit and
 * read all test first. A saved game is picked, opened, then read or committed: opening reduces its
 * versions to one and marks the meta open, and reading or committing refuses a meta that is not
 * open. Saved-game calls that reach the database use a connection of their own, so versions are
 * shared through the file, while tokens live in memory until redeemed.
 */
#include "platform/services/game_services.h"

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"
#include "platform/services/cloud_account.h"

namespace engine {

namespace {

struct Holder {
    std::unique_ptr<GameServices> service;
};
EngineStatic<Holder> holder;

// Draws 40 characters from the 62 letters and digits, taking each index straight from the random
// device.
std::string RandomToken() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61, the index of '9',
    // so the NUL is never picked.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::string token;
    for (int i = 0; i < 40; ++i) token.push_back(alphabet[pick(device)]);
    return token;
}

// One connection per call to the saved games' store.
class SavedGamesStore {
public:
    // Opens or creates the file and makes sure the table exists. If either step fails, db_ ends up
    // null; ok() then reports false and the public methods return an empty list or false instead
    // of touching SQLite.
    explicit SavedGamesStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db_,
                         "CREATE TABLE IF NOT EXISTS saved_games (version INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "name TEXT NOT NULL, data BLOB NOT NULL, played_ms INTEGER NOT NULL, "
                         "description TEXT NOT NULL);",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log::Error(std::string("[GameServices] the saved games cannot be opened: ") +
                       (db_ ? sqlite3_errmsg(db_) : "no store"));
            // SQLite can hand back a handle even when opening failed, and it still has to be
            // closed. The error text above is read from that handle, so closing comes after
            // logging.
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
        }
        // Statements that meet another connection's lock retry for up to 5000 ms before they fail
        // as busy.
        if (db_) sqlite3_busy_timeout(db_, 5000);
    }
    ~SavedGamesStore() {
        if (db_) sqlite3_close(db_);
    }
    bool ok() const { return db_ != nullptr; }

    struct Version {
        int64_t version = 0;
        std::vector<uint8_t> data;
        int64_t playedMs = 0;
        std::string description;
    };
    // Returns the versions oldest first, since AUTOINCREMENT gives each new row a higher number
    // than any before it. An unknown name and a store that did not open both give an empty list,
    // so a caller that must tell them apart asks ok().
    std::vector<Version> Versions(const std::string& name) {
        std::vector<Version> out;
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_,
                                       "SELECT version, data, played_ms, description FROM saved_games "
                                       "WHERE name = ? ORDER BY version;",
                                       -1, &stmt, nullptr) != SQLITE_OK)
            return out;
        // Parameters count from 1, while the result columns below count from 0. SQLITE_TRANSIENT
        // makes SQLite take its own copy of the text.
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Version v;
            v.version = sqlite3_column_int64(stmt, 0);
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 1));
            // The column pointers are valid only until the next step or finalize, so the bytes are
            // copied now. A zero-length blob comes back as null with size 0, which makes an empty
            // range.
            v.data.assign(bytes, bytes + sqlite3_column_bytes(stmt, 1));
            v.playedMs = sqlite3_column_int64(stmt, 2);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            v.description = text ? text : "";
            out.push_back(std::move(v));
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // Adds a row and leaves other versions of the name in place, so calling it twice for one name
    // leaves two versions. Replace runs it inside a transaction after deleting the old rows.
    bool Insert(const std::string& name, const std::vector<uint8_t>& data, int64_t playedMs,
                const std::string& description) {
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_,
                                       "INSERT INTO saved_games (name, data, played_ms, description) "
                                       "VALUES (?, ?, ?, ?);",
                                       -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 2, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 3, playedMs);
        sqlite3_bind_text(stmt, 4, description.c_str(), static_cast<int>(description.size()), SQLITE_TRANSIENT);
        // A statement that returns no rows reports SQLITE_DONE on success; a constraint failure or
        // a lock gives another code and so false.
        const bool done = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return done;
    }
    // Replaces every version of the name by this one.
    bool Replace(const std::string& name, const std::vector<uint8_t>& data, int64_t playedMs,
                 const std::string& description) {
        // IMMEDIATE takes the write lock at once, so no other connection can write between the
        // delete and the insert.
        if (!db_ || sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        bool done = DeleteAll(name) && Insert(name, data, playedMs, description);
        // If the delete or the insert fails, the rollback brings the earlier versions back, so a
        // failed save does not lose the previous one.
        sqlite3_exec(db_, done ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr);
        return done;
    }
    // Keeps only the row numbered `keep` of this name; rows of other names are untouched. If
    // `keep` is not a version of the name, every row of the name goes.
    bool DeleteOthers(const std::string& name, int64_t keep) {
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, "DELETE FROM saved_games WHERE name = ? AND version <> ?;", -1,
                                       &stmt, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, keep);
        const bool done = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return done;
    }

private:
    // Does not test db_ itself: Replace has done so and has begun the transaction this belongs to.
    // Deleting no rows also counts as success, which lets Replace store the first version of a
    // name.
    bool DeleteAll(const std::string& name) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "DELETE FROM saved_games WHERE name = ?;", -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return done;
    }
    sqlite3* db_ = nullptr;
};

}  // namespace

// The text is not always the enumerator's name: NotAuthenticated gives "AuthenticationError" and
// BadInput gives "BadInputError".
const char* SavedGameStatusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success:
            return "Success";
        case SavedGameStatus::Canceled:
            return "Canceled";
        case SavedGameStatus::NotAuthenticated:
            return "AuthenticationError";
        case SavedGameStatus::BadInput:
            return "BadInputError";
        case SavedGameStatus::InternalError:
            return "InternalError";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "InternalError";
}

const char* SelectUIStatusName(SelectUIStatus status) {
    switch (status) {
        case SelectUIStatus::SavedGameSelected:
            return "SavedGameSelected";
        case SelectUIStatus::UserClosedUI:
            return "UserClosedUI";
        case SelectUIStatus::AuthenticationError:
            return "AuthenticationError";
        case SelectUIStatus::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

// Creates the service on first use, so signed-in state and tokens are shared by callers for as
// long as the holder keeps it.
GameServices& GameServices::Instance() {
    auto& h = *holder;
    if (!h.service) h.service = std::make_unique<GameServices>();
    return *h.service;
}

std::string GameServices::DataPath(const char* file) const {
    return Application::persistentDataPath() + "/" + file;
}

// Reads the file afresh on each call, so an edit to it takes effect at the next call. A missing
// file, unreadable JSON, an absent key and a value that is not a string all give nothing; only
// unreadable JSON is logged.
std::optional<std::string> GameServices::AccountField(const std::string& key, bool* signedIn) const {
    // Cleared first so that the early returns below report a player who is not signed in.
    if (signedIn) *signedIn = false;
    std::ifstream in(DataPath(kAccountFile), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<nlohmann::json> doc = json::ParseJsonAs<nlohmann::json>(text.str(), &error);
    if (!doc || !doc->is_object()) {
        Log::Error("[GameServices] " + std::string(kAccountFile) + " is unreadable: " + error);
        return std::nullopt;
    }
    // Set before the key is looked up, so the caller learns the sign-in state even when the key is
    // absent.
    if (signedIn) *signedIn = doc->value("signedIn", false);
    if (!doc->contains(key) || !(*doc)[key].is_string()) return std::nullopt;
    return (*doc)[key].get<std::string>();
}

// Needs both "signedIn" true and a non-empty "playerId". The members change at once, before the
// queued callback runs; on failure they keep the values they had.
void GameServices::AuthenticateAsync(std::function<void(bool, const std::string&)> done) {
    bool signedIn = false;
    const std::optional<std::string> id = AccountField("playerId", &signedIn);
    const bool ok = signedIn && id && !id->empty();
    if (ok) {
        authenticated_ = true;
        playerId_ = *id;
        // A missing name falls back to the id, but an empty "playerName" is a string and is kept
        // as it is.
        playerName_ = AccountField("playerName").value_or(*id);
    }
    const std::string error = ok ? std::string() : std::string("the player did not sign in");
    // The result is captured by value because the locals are gone by the time the queue runs the
    // callback.
    if (done) MainThreadQueue::Post([done = std::move(done), ok, error] { done(ok, error); });
}

void GameServices::SignOut() {
    authenticated_ = false;
    playerId_.clear();
    playerName_.clear();
}

// Remembers which provider and account key the token stands for, so Redeem can check the first and
// return the second.
std::string GameServices::IssueToken(const std::string& providerId, const std::string& key) {
    std::string token = RandomToken();
    tokens_[token] = {providerId, key};
    return token;
}

std::string GameServices::GetServerAuthCode() {
    return authenticated_ ? IssueToken(kPlayGamesProviderId, playerId_) : std::string();
}

std::string GameServices::GetGameCenterCredential() {
    return authenticated_ ? IssueToken(kGameCenterProviderId, playerId_) : std::string();
}

// Depends only on "googleAccount" in the file, not on authenticated_ or "signedIn". An absent or
// empty account is answered as canceled with an empty token; faulted is passed as false in both
// cases.
void GameServices::GoogleSignInAsync(std::function<void(bool, bool, const std::string&)> done) {
    const std::optional<std::string> account = AccountField("googleAccount");
    std::string token;
    if (account && !account->empty()) token = IssueToken(kGoogleProviderId, *account);
    const bool canceled = token.empty();  // no Google account on the device: the player backs out
    if (done) MainThreadQueue::Post([done = std::move(done), canceled, token] { done(canceled, false, token); });
}

// A token shown with the wrong provider gives nothing but stays in the map, so it can still be
// redeemed with the right one.
std::optional<std::string> GameServices::Redeem(const std::string& providerId, const std::string& token) {
    auto it = tokens_.find(token);
    if (it == tokens_.end() || it->second.first != providerId) return std::nullopt;
    // Copied out first, because erasing the entry destroys the string.
    std::string key = it->second.second;
    tokens_.erase(it);
    return key;
}

// Records what was asked for even when nobody is signed in. Without a "pick" in the file the
// answer is UserClosedUI. The meta returned is not open, so it has to go through
// OpenWithAutomaticConflictResolution before reading or committing.
void GameServices::ShowSelectSavedGameUI(const std::string& title, int maxDisplayed, bool allowCreate,
                                         bool allowDelete,
                                         std::function<void(SelectUIStatus, const SavedGameMeta&)> done) {
    lastPicker_ = PickerShown{title, maxDisplayed, allowCreate, allowDelete};
    SelectUIStatus status = SelectUIStatus::UserClosedUI;
    SavedGameMeta meta;
    if (!authenticated_) {
        status = SelectUIStatus::AuthenticationError;
    } else if (std::optional<std::string> pick = AccountField("pick")) {
        SavedGamesStore store(DataPath(kSavedGamesFile));
        // An empty pick never counts as existing, so it is selected only when creating is allowed.
        // Likewise "slot1" with no versions is selected when allowCreate is true and gives
        // UserClosedUI when it is false.
        const bool exists = !pick->empty() && !store.Versions(*pick).empty();
        if (exists || allowCreate) {
            status = SelectUIStatus::SavedGameSelected;
            meta.name = *pick;
        }
    }
    if (done) MainThreadQueue::Post([done = std::move(done), status, meta] { done(status, meta); });
}

// Checks sign-in first, then the name, then the store, so the first problem found decides the
// status. A name with no versions still opens successfully, with played time 0 and an empty
// description, which is how a new save begins.
void GameServices::OpenWithAutomaticConflictResolution(
    const std::string& name, std::function<void(SavedGameStatus, const SavedGameMeta&)> done) {
    SavedGameStatus status = SavedGameStatus::Success;
    SavedGameMeta meta;
    meta.name = name;
    if (!authenticated_) {
        status = SavedGameStatus::NotAuthenticated;
    } else if (name.empty()) {
        status = SavedGameStatus::BadInput;
    } else {
        SavedGamesStore store(DataPath(kSavedGamesFile));
        if (!store.ok()) {
            status = SavedGameStatus::InternalError;
        } else {
            std::vector<SavedGamesStore::Version> versions = store.Versions(name);
            if (!versions.empty()) {
                // The version played longest wins the conflict; the others go.
                const SavedGamesStore::Version* best = &versions.front();
                // The strict comparison lets the earliest version win a tie: with played times
                // 500, 900 and 900 for versions 1, 2 and 3, version 2 is kept and 1 and 3 are
                // deleted.
                for (const auto& v : versions)
                    if (v.playedMs > best->playedMs) best = &v;
                if (versions.size() > 1) store.DeleteOthers(name, best->version);
                meta.playedMs = best->playedMs;
                meta.description = best->description;
            }
            meta.isOpen = true;
        }
    }
    if (done) MainThreadQueue::Post([done = std::move(done), status, meta] { done(status, meta); });
}

// Replaces all versions of the name by this one. A store that did not open needs no check of its
// own, as Replace then returns false. On failure the caller gets its meta back unchanged, still
// marked open if it was.
void GameServices::CommitUpdate(const SavedGameMeta& game, const std::vector<uint8_t>& data, int64_t playedMs,
                                const std::string& description,
                                std::function<void(SavedGameStatus, const SavedGameMeta&)> done) {
    SavedGameStatus status = SavedGameStatus::Success;
    SavedGameMeta meta = game;
    if (!authenticated_) {
        status = SavedGameStatus::NotAuthenticated;
    } else if (!game.isOpen || game.name.empty()) {
        status = SavedGameStatus::BadInput;
    } else if (SavedGamesStore store(DataPath(kSavedGamesFile)); !store.Replace(game.name, data, playedMs, description)) {
        status = SavedGameStatus::InternalError;
    } else {
        meta.playedMs = playedMs;
        meta.description = description;
        // A commit ends the open state, so the returned meta must be opened again before it can be
        // read or committed.
        meta.isOpen = false;
    }
    if (done) MainThreadQueue::Post([done = std::move(done), status, meta] { done(status, meta); });
}

// An opened name with no stored version succeeds with empty data, so a new save is not an error.
void GameServices::ReadBinaryData(const SavedGameMeta& game,
                                  std::function<void(SavedGameStatus, const std::vector<uint8_t>&)> done) {
    SavedGameStatus status = SavedGameStatus::Success;
    std::vector<uint8_t> data;
    if (!authenticated_) {
        status = SavedGameStatus::NotAuthenticated;
    } else if (!game.isOpen || game.name.empty()) {
        status = SavedGameStatus::BadInput;
    } else {
        SavedGamesStore store(DataPath(kSavedGamesFile));
        std::vector<SavedGamesStore::Version> versions = store.Versions(game.name);
        // Versions is empty for a failed store as well as for a new save; this test keeps the
        // failure from passing as an empty save.
        if (!store.ok())
            status = SavedGameStatus::InternalError;
        else if (!versions.empty())
            data = versions.back().data;
    }
    if (done) MainThreadQueue::Post([done = std::move(done), status, data] { done(status, data); });
}

// Inserts beside the existing rows rather than replacing them, which creates the conflict that
// opening later resolves. It works without a signed-in player.
bool GameServices::OperatorAddVersion(const std::string& name, const std::vector<uint8_t>& data,
                                      int64_t playedMs) {
    SavedGamesStore store(DataPath(kSavedGamesFile));
    return store.Insert(name, data, playedMs, "another device");
}

std::vector<std::pair<std::vector<uint8_t>, int64_t>> GameServices::OperatorVersions(const std::string& name) {
    SavedGamesStore store(DataPath(kSavedGamesFile));
    std::vector<std::pair<std::vector<uint8_t>, int64_t>> out;
    for (auto& v : store.Versions(name)) out.emplace_back(std::move(v.data), v.playedMs);
    return out;
}

// Opened in append mode for each call, so earlier lines stay and the file is closed again before
// the method returns.
void GameServices::LogCall(const std::string& line) {
    std::ofstream out(DataPath(kCallsLog), std::ios::app);
    out << line << '\n';
    Log::Info("[GameServices] " + line);
}

void GameServices::ShowLeaderboardUI() { LogCall("leaderboard"); }
void GameServices::ShowAchievementsUI() { LogCall("achievements"); }
void GameServices::RequestReview() { LogCall("review"); }

}  // namespace engine
