#pragma once
// Remote configuration: typed values that an operator publishes, with defaults registered by the
// game. A fetch asks for the published values (answered from the cache while it is younger than the
// cache expiry), activation makes the fetched values the current ones, and GetValue answers the
// current value of a key with where it came from.
//
// The local stand-in reads what the operator publishes as a JSON object of key -> value in a file
// of the data folder (<persistentDataPath>/remote_config.json unless set otherwise). A missing or
// broken file is a failed fetch (logged); the answer always arrives through the main-thread queue.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/datetime.h"

namespace engine {

// Where a value came from: no default and nothing activated, a registered default, or a fetched
// and activated value.
enum class ValueSource { StaticValue = 0, DefaultValue = 1, RemoteValue = 2 };

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& StringValue() const { return text_; }
    // The value as a whole number; nothing when the text is not one.
    std::optional<int64_t> TryLongValue() const;
    std::optional<double> TryDoubleValue() const;
    std::optional<bool> TryBooleanValue() const;
    // The same, with 0 / false (and a warning) for a text of another kind.
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

using ConfigDefault = std::variant<std::string, int64_t, bool, double>;

// The end of a fetch, in the form of a finished task: completed, and possibly cancelled or faulted.
struct FetchOutcome {
    bool IsCompleted = true;
    bool IsCanceled = false;
    bool IsFaulted = false;
    std::string error;  // why it was cancelled or faulted
    bool Succeeded() const { return IsCompleted && !IsCanceled && !IsFaulted; }
};

enum class LastFetchStatus { NoFetchYet, Pending, Success, Failure, Canceled };

class RemoteConfig : public std::enable_shared_from_this<RemoteConfig> {
public:
    // The service of the running engine (a fresh engine gets a fresh one).
    static RemoteConfig& DefaultInstance();

    // Registers the defaults (replacing earlier ones).
    void SetDefaults(const std::map<std::string, ConfigDefault>& defaults);
    // Developer mode fetches past the cache on every call.
    void SetDeveloperMode(bool enabled) { developerMode_ = enabled; }
    bool developerMode() const { return developerMode_; }

    // Starts a fetch; `done` runs on the main thread with the outcome. A zero expiry always asks the
    // published values. Returns an id for CancelFetch.
    uint64_t FetchAsync(TimeSpan cacheExpiration, std::function<void(const FetchOutcome&)> done);
    // Cancels a fetch whose answer has not been delivered yet (all pending ones for id 0).
    void CancelFetch(uint64_t id = 0);
    // Makes the last fetched values current; false when there was nothing new to activate.
    bool ActivateFetched();

    ConfigValue GetValue(const std::string& key) const;
    // Every key with a default or an activated value, in key order.
    std::vector<std::string> GetKeys() const;
    LastFetchStatus lastFetchStatus() const { return lastFetchStatus_; }

    // The stand-in's published file; empty means <persistentDataPath>/remote_config.json.
    void set_sourcePath(std::string path) { sourcePath_ = std::move(path); }
    std::string sourcePath() const;

private:
    struct PendingFetch;
    void Complete(const std::shared_ptr<PendingFetch>& fetch);

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;  // waiting for activation
    std::map<std::string, std::string> lastFetchedValues_;
    std::optional<DateTime> lastFetchTime_;
    bool developerMode_ = false;
    std::string sourcePath_;
    uint64_t nextFetchId_ = 0;
    std::vector<std::shared_ptr<PendingFetch>> pending_;
    LastFetchStatus lastFetchStatus_ = LastFetchStatus::NoFetchYet;
};

}  // namespace engine
