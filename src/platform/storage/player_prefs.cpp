/*
 * Gives the whole process one shared preferences store, opened lazily and guarded by one mutex.
 * The calls that read, write, delete or save take the lock and go through Store(), which opens the
 * data folder's file on first need, then hand the work to PrefsStore. Opening goes through OpenIn,
 * which also records storage faults and registers the shutdown hook. Faults met later, during
 * writes, come back through the store's callback into the same state, where CurrentFault and
 * IsSavingRefused read them.
 */
#include "platform/storage/player_prefs.h"

#include <memory>
#include <mutex>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/storage_fault.h"

namespace engine {
namespace {

// A null store with failed false means not opened yet; null with failed true means answer defaults
// until Close, another Open or engine shutdown.
struct PrefsState {
    std::unique_ptr<PrefsStore> store;
    // Opening the data folder's store was tried and failed: do not retry (and log) on every call.
    bool failed = false;
    bool hooked = false;
    // A later successful write does not clear this; opening, closing or shutdown does.
    StorageFault fault;
    // Runs with PrefsMutex held, so a handler must not call PlayerPrefs or CurrentFault: it would
    // wait for a lock its own thread holds.
    std::function<void(const StorageFault&)> onFault;
};

EngineStatic<PrefsState> g_prefs;

// Services may touch the preferences from their worker threads.
std::mutex& PrefsMutex() {
    // Not recursive. The store opens its connection with SQLITE_OPEN_NOMUTEX, so this lock is what
    // keeps two threads from using it at once.
    static std::mutex mutex;
    return mutex;
}

// Closes the engine's store when that engine shuts down, so the file is released with it.
void HookShutdown(PrefsState& state) {
    if (state.hooked) return;
    Engine* engine = Engine::Current();
    // With no engine yet, hooked stays false and the next OpenIn tries again.
    if (!engine) return;
    state.hooked = true;
    const uint64_t generation = EngineGeneration();
    engine->AddShutdownHook([generation] {
        std::lock_guard lock(PrefsMutex());
        // A hook that runs after the generation has moved on must not close a store belonging to a
        // later engine.
        if (EngineGeneration() != generation) return;
        PrefsState& s = g_prefs.Get();
        s.store.reset();
        s.failed = false;
        s.fault = {};
    });
}

std::string FileIn(const std::string& dir) {
    return dir + "/" + PlayerPrefs::kFileName;
}

void Tell(PrefsState& state, StorageFault fault) {
    // Compared before the old fault is overwritten. The detail text does not count: two full-disk
    // write failures in a row call the handler once, and the second only refreshes the stored
    // detail.
    const bool fresh = fault.fault != state.fault.fault || fault.atOpening != state.fault.atOpening;
    state.fault = std::move(fault);
    if (fresh && state.onFault) state.onFault(state.fault);
}

// Opens the store of `dir`; a storage fault is kept and told, and the store then refuses writes.
void OpenIn(PrefsState& state, const std::string& dir) {
    PrefsStore::OpenFault fault;
    state.store = PrefsStore::Open(FileIn(dir), &fault);
    state.failed = !state.store;
    // Cleared before Tell, so the same fault met again by a new opening still counts as fresh.
    state.fault = {};
    if (state.store) {
        state.store->onStorageFault = [](const PrefsStore::OpenFault& f) {
            // Called with the lock held, from the write that failed.
            PrefsState& s = g_prefs.Get();
            // The opening fault stays on record; a write fault would replace it with atOpening
            // false, which IsSavingRefused relies on.
            if (s.fault.atOpening) return;
            Tell(s, StorageFault{f.fault, f.detail, false});
        };
    }
    // This can happen with a store present: one opened for reading only still answers its old
    // values.
    if (fault.fault != sqlite_file::Fault::None) Tell(state, StorageFault{fault.fault, fault.detail, true});
    HookShutdown(state);
}

PrefsStore* Store() {
    PrefsState& state = g_prefs.Get();
    // The caller must hold PrefsMutex. After a failed Open(dir) this answers null, not the data
    // folder's store.
    if (!state.store && !state.failed) OpenIn(state, Application::persistentDataPath());
    return state.store.get();
}

}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(PrefsMutex());
    PrefsStore* store = Store();
    return store && store->HasKey(key);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(PrefsMutex());
    PrefsStore* store = Store();
    if (store) {
        // Absent keys and values of another type both come back as nullopt, so both end at the
        // default.
        if (auto value = store->GetString(key)) return std::move(*value);
    }
    return std::string(defaultValue);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(PrefsMutex());
    PrefsStore* store = Store();
    if (store) {
        if (auto value = store->GetInt(key)) return *value;
    }
    return defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(PrefsMutex());
    PrefsStore* store = Store();
    if (store) {
        if (auto value = store->GetFloat(key)) return *value;
    }
    return defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(PrefsMutex());
    if (PrefsStore* store = Store()) {
        // The result is dropped because the store logs its own failed writes; only the missing
        // store is logged here.
        store->SetString(key, value);
    } else {
        Log::Error("Preferences are not available: '" + std::string(key) + "' not stored");
    }
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    std::lock_guard lock(PrefsMutex());
    if (PrefsStore* store = Store()) {
        store->SetInt(key, value);
    } else {
        Log::Error("Preferences are not available: '" + std::string(key) + "' not stored");
    }
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(PrefsMutex());
    if (PrefsStore* store = Store()) {
        store->SetFloat(key, value);
    } else {
        Log::Error("Preferences are not available: '" + std::string(key) + "' not stored");
    }
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(PrefsMutex());
    if (PrefsStore* store = Store()) store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(PrefsMutex());
    if (PrefsStore* store = Store()) store->DeleteAll();
}

void PlayerPrefs::Save() {
    std::lock_guard lock(PrefsMutex());
    if (PrefsStore* store = Store()) store->Save();
}

bool PlayerPrefs::Open(const std::string& dir) {
    std::lock_guard lock(PrefsMutex());
    PrefsState& state = g_prefs.Get();
    // Released first, so the old connection is gone before the new one opens, even when both use
    // the same file.
    state.store.reset();
    // A failed explicit open falls back to nothing rather than to another folder's values.
    OpenIn(state, dir);
    return state.store != nullptr;
}

void PlayerPrefs::Close() {
    std::lock_guard lock(PrefsMutex());
    PrefsState& state = g_prefs.Get();
    state.store.reset();
    // Lets the next use try the data folder again after a failed opening.
    state.failed = false;
    state.fault = {};
}

bool PlayerPrefs::isOpen() {
    std::lock_guard lock(PrefsMutex());
    // Reads the state without Store(), so asking never opens a file.
    return g_prefs.Get().store != nullptr;
}

std::string PlayerPrefs::path() {
    std::lock_guard lock(PrefsMutex());
    PrefsState& state = g_prefs.Get();
    return state.store ? state.store->path() : std::string();
}

}  // namespace engine

namespace engine::storage {

StorageFault CurrentFault() {
    std::lock_guard lock(PrefsMutex());
    // Called for its effect: an opening fault is then known even before the first Get or Set.
    Store();
    return g_prefs.Get().fault;
}

bool IsSavingRefused() {
    std::lock_guard lock(PrefsMutex());
    PrefsState& state = g_prefs.Get();
    PrefsStore* store = Store();
    // The fault is read after Store(), which may just have set it. A write fault alone leaves this
    // false, so later writes are still tried.
    return !store || store->readOnly() || state.fault.atOpening;
}

std::function<void(const StorageFault&)>& OnFault() {
    return g_prefs.Get().onFault;
}

}  // namespace engine::storage
