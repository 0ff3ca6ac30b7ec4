/*
 * Keeps settings as text in layers: activated values first, then defaults, then an empty value. A
 * fetch reads the published JSON file, or reuses the last fetched values while they are fresh, and
 * queues its completion on the main thread. Completion stores the values as fetched, and they take
 * effect once ActivateFetched() moves them into the active set. Typed getters parse the text on
 * demand and fall back to zero or false.
 */
#include "platform/services/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"

namespace engine {

namespace {

// Narrows the range [b, e) from both ends; text made of blanks alone gives an empty string. The
// casts are needed because isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Writes the shortest text that reads back as the same double, whatever the locale: 0.1 gives
// "0.1" and 5.0 gives "5". to_chars adds no terminator, so the string ends at res.ptr.
std::string DoubleText(double d) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

std::string DefaultText(const ConfigDefault& value) {
    // One overload for each type a default can have, so a bool becomes "true" and not "1".
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const { return DoubleText(d); }
    };
    return std::visit(Visitor{}, value);
}

// One published value as the text the service keeps.
std::optional<std::string> PublishedText(const nlohmann::json& value) {
    // No value means the key is left out of the fetch, so a published null lets the default show
    // through.
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_number_integer()) return value.dump();
    // dump() would write 5.0 as "5.0", which TryLongValue rejects; DoubleText gives "5", which
    // reads as a whole number too.
    if (value.is_number_float()) return DoubleText(value.get<double>());
    return value.dump();  // objects and lists are published as JSON text
}

struct Holder {
    // Shared ownership is what lets FetchAsync take a weak pointer to the service for its queued
    // completion.
    std::shared_ptr<RemoteConfig> service;
};
EngineStatic<Holder> holder;

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<int64_t> ConfigValue::TryLongValue() const {
    const std::string t = Trim(text_);
    if (t.empty()) return std::nullopt;
    const char* first = t.data();
    // from_chars accepts a leading '-' but no '+', so the plus sign is skipped here.
    if (*first == '+') ++first;
    int64_t v = 0;
    auto res = std::from_chars(first, t.data() + t.size(), v);
    // The whole text has to be used up: " +12 " gives 12, while "12px" and "12.5" stop early and
    // give nothing. A number too large for int64_t sets res.ec and gives nothing either.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<double> ConfigValue::TryDoubleValue() const {
    const std::string t = Trim(text_);
    if (t.empty()) return std::nullopt;
    const char* first = t.data();
    if (*first == '+') ++first;
    double v = 0;
    auto res = std::from_chars(first, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    // "inf" and "nan" read as numbers but are no setting's value.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> ConfigValue::TryBooleanValue() const {
    // Trimmed and lowercased first, so " Yes" matches "yes". A text in neither list, such as "2",
    // gives no value.
    const std::string t = Lower(Trim(text_));
    static const char* const yes[] = {"1", "true", "t", "yes", "y", "on"};
    static const char* const no[] = {"0", "false", "f", "no", "n", "off", ""};
    for (const char* s : yes)
        if (t == s) return true;
    for (const char* s : no)
        if (t == s) return false;
    return std::nullopt;
}

int64_t ConfigValue::LongValue() const {
    if (auto v = TryLongValue()) return *v;
    // An empty text is what GetValue returns for an unknown key, so that case gives 0 without a
    // warning.
    if (!text_.empty()) Log::Warning("[RemoteConfig] value \"" + text_ + "\" is not a whole number; using 0");
    return 0;
}

double ConfigValue::DoubleValue() const {
    if (auto v = TryDoubleValue()) return *v;
    if (!text_.empty()) Log::Warning("[RemoteConfig] value \"" + text_ + "\" is not a number; using 0");
    return 0;
}

bool ConfigValue::BooleanValue() const {
    if (auto v = TryBooleanValue()) return *v;
    Log::Warning("[RemoteConfig] value \"" + text_ + "\" is not a boolean; using false");
    return false;
}

// ---------------------------------------------------------------------------------------------

struct RemoteConfig::PendingFetch {
    // Lets CancelFetch pick out this fetch among those still pending.
    uint64_t id = 0;
    std::function<void(const FetchOutcome&)> done;
    FetchOutcome outcome;
    // Filled when the fetch starts and handed to the service in Complete, so a canceled fetch
    // leaves the service's values untouched.
    std::map<std::string, std::string> values;
    bool canceled = false;
};

RemoteConfig& RemoteConfig::DefaultInstance() {
    auto& h = *holder;
    if (!h.service) h.service = std::make_shared<RemoteConfig>();
    return *h.service;
}

void RemoteConfig::SetDefaults(const std::map<std::string, ConfigDefault>& defaults) {
    // The new set replaces the old one entirely; a key missing from `defaults` loses its earlier
    // default.
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = DefaultText(value);
}

std::string RemoteConfig::sourcePath() const {
    if (!sourcePath_.empty()) return sourcePath_;
    return Application::persistentDataPath() + "/remote_config.json";
}

// The file is read during this call, but the values are not visible to the service until Complete
// runs from the queue. The returned id can be given to CancelFetch.
uint64_t RemoteConfig::FetchAsync(TimeSpan cacheExpiration, std::function<void(const FetchOutcome&)> done) {
    auto fetch = std::make_shared<PendingFetch>();
    fetch->id = ++nextFetchId_;
    fetch->done = std::move(done);

    const DateTime now = DeviceClock::UtcNow();
    // With a 12-hour expiration and a last success 3 hours ago the cached values are used; at 12
    // hours or more the file is read again. Developer mode, an expiration of zero or less, or no
    // earlier success also leads to a read.
    const bool cacheFresh = !developerMode_ && cacheExpiration.ticks > 0 && lastFetchTime_ &&
                            (now - *lastFetchTime_) < cacheExpiration;
    if (cacheFresh) {
        fetch->values = lastFetchedValues_;
    } else {
        const std::string path = sourcePath();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            fetch->outcome.IsFaulted = true;
            fetch->outcome.error = "no published configuration at " + path;
        } else {
            std::stringstream text;
            text << in.rdbuf();
            std::string problem;
            const auto parsed = json::ParseJsonAs<nlohmann::json>(text.str(), &problem);
            if (!parsed || !parsed->is_object()) {
                fetch->outcome.IsFaulted = true;
                fetch->outcome.error = "published configuration is not a JSON object: " + path +
                                       (problem.empty() ? std::string() : " (" + problem + ")");
            } else {
                // Only the top level is split into settings; a nested object becomes one setting
                // holding its JSON text.
                for (auto it = parsed->begin(); it != parsed->end(); ++it)
                    if (auto v = PublishedText(it.value())) fetch->values[it.key()] = *v;
            }
        }
        if (fetch->outcome.IsFaulted) Log::Error("[RemoteConfig] fetch failed: " + fetch->outcome.error);
    }

    lastFetchStatus_ = LastFetchStatus::Pending;
    pending_.push_back(fetch);
    // The answer arrives like a real service's: later, on the main thread.
    // A service owned by a shared pointer is held weakly; a plain one must outlive its fetches.
    std::weak_ptr<RemoteConfig> weak = weak_from_this();
    RemoteConfig* self = this;
    // `owned` is recorded now because an expired weak pointer later could mean two things: the
    // service was never shared, or it has been destroyed since. In the second case `self` would
    // dangle, so the completion is dropped and `done` is not called.
    MainThreadQueue::Post([weak, self, fetch, owned = !weak.expired()] {
        if (owned) {
            auto alive = weak.lock();
            if (!alive) return;
            alive->Complete(fetch);
        } else {
            self->Complete(fetch);
        }
    });
    return fetch->id;
}

// Only marks the fetch; its callback still runs from the queue, with IsCanceled set. An id of 0
// marks all pending fetches, and an unknown or finished id changes nothing.
void RemoteConfig::CancelFetch(uint64_t id) {
    for (auto& f : pending_)
        if (id == 0 || f->id == id) f->canceled = true;
}

void RemoteConfig::Complete(const std::shared_ptr<PendingFetch>& fetch) {
    // Removed before the callback runs, so a callback that starts or cancels fetches works on a
    // list without this one.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), fetch), pending_.end());
    FetchOutcome outcome = fetch->outcome;
    if (fetch->canceled) {
        // Cancellation outranks the result: a fetch that had also failed reports as canceled,
        // without its file error.
        outcome = FetchOutcome{};
        outcome.IsCanceled = true;
        outcome.error = "fetch cancelled";
        lastFetchStatus_ = LastFetchStatus::Canceled;
    } else if (outcome.IsFaulted) {
        lastFetchStatus_ = LastFetchStatus::Failure;
    } else {
        // Two copies are kept because ActivateFetched() empties fetched_, while lastFetchedValues_
        // must remain for later fetches served from the cache.
        fetched_ = fetch->values;
        lastFetchedValues_ = fetch->values;
        lastFetchTime_ = DeviceClock::UtcNow();
        lastFetchStatus_ = LastFetchStatus::Success;
    }
    // Called last, when status and values are already updated, so the callback can call
    // ActivateFetched() directly.
    if (fetch->done) fetch->done(outcome);
}

// Swaps in the whole fetched set, so a key that is no longer published falls back to its default.
// Returns false when nothing new has been fetched since the last activation.
bool RemoteConfig::ActivateFetched() {
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    // Moving the map out leaves the optional still engaged, so without the reset a second call
    // would activate a moved-from map.
    fetched_.reset();
    return true;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    // The source is returned with the text, so a caller can tell a published value from a default
    // that happens to have the same text.
    if (auto it = active_.find(key); it != active_.end())
        return ConfigValue(it->second, ValueSource::RemoteValue);
    if (auto it = defaults_.find(key); it != defaults_.end())
        return ConfigValue(it->second, ValueSource::DefaultValue);
    return ConfigValue({}, ValueSource::StaticValue);
}

std::vector<std::string> RemoteConfig::GetKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : defaults_) keys.push_back(k);
    for (const auto& [k, v] : active_)
        if (!defaults_.count(k)) keys.push_back(k);
    // Defaults "b", "d" and active "a", "b" are collected as b, d, a; the shared "b" is listed
    // once, and sorting gives a, b, d.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace engine
