/*
 * Keeps the notification schedule as one JSON document that is read and rewritten as a whole.
 * Schedule reads the current list through Scheduled, appends to it and passes it to WriteAll;
 * CancelAll writes an empty list. Nothing is cached between calls, so the file is the only state.
 * On reading, entries are judged one by one, and a bad one is dropped without losing the rest.
 */
#include "platform/services/local_notifications.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/json/number.h"
#include "platform/json/record_types.h"

namespace engine {

namespace {

// "fireUtc" is there for people reading the file: it is made from the ticks, and FromJson does not
// read it back. The four tint numbers become a JSON array.
nlohmann::ordered_json ToJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"delaySeconds", n.delaySeconds},
            {"fireUtcTicks", n.fireUtcTicks},
            {"fireUtc", FormatDateTime(DateTime{n.fireUtcTicks, DateTimeKind::Utc})},
            {"title", n.title},
            {"message", n.message},
            {"sound", n.sound},
            {"vibration", n.vibration},
            {"lights", n.lights},
            {"tint", {n.tint[0], n.tint[1], n.tint[2], n.tint[3]}},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon}};
}

// The member `key` as T within [lo, hi] (`fallback` when absent); nothing, logged, when it is there
// but no such number: the entry is then left out, as no time or id can be made of it.
template <class T>
std::optional<T> NumberOf(const nlohmann::ordered_json& j, const char* key, T fallback, T lo, T hi) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    std::optional<T> value = json::NumberAs<T>(*it, lo, hi);
    if (!value)
        Log::Error(std::string("[LocalNotifications] a scheduled entry is left out: \"") + key + "\" is " +
                   it->dump() + ", not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return value;
}

// Absent members take defaults, while a number out of range leaves the whole entry out. A text or
// flag of the wrong JSON type throws from value(), which Scheduled catches.
std::optional<LocalNotification> FromJson(const nlohmann::ordered_json& j) {
    LocalNotification n;
    const auto id =
        NumberOf<int>(j, "id", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const auto delay = NumberOf<double>(j, "delaySeconds", 0.0, 0.0, TimeSpan::MaxValue().TotalSeconds());
    const auto fire = NumberOf<int64_t>(j, "fireUtcTicks", 0, DateTime::MinTicks, DateTime::MaxTicks);
    // All three numbers are read before this test, so an entry with several bad ones logs each of
    // them.
    if (!id || !delay || !fire) return std::nullopt;
    n.id = *id;
    n.delaySeconds = *delay;
    n.fireUtcTicks = *fire;
    n.title = j.value("title", std::string());
    n.message = j.value("message", std::string());
    n.sound = j.value("sound", true);
    n.vibration = j.value("vibration", true);
    n.lights = j.value("lights", true);
    // Anything but an array of four keeps the default white; an array of four with a bad channel
    // rejects the entry.
    if (const auto tint = j.find("tint"); tint != j.end() && tint->is_array() && tint->size() == 4) {
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<float> channel = json::NumberAs<float>((*tint)[i], 0.0f, 1.0f);
            if (!channel) {
                Log::Error("[LocalNotifications] a scheduled entry is left out: the tint " + tint->dump() +
                           " is not four numbers from 0 to 1");
                return std::nullopt;
            }
            n.tint[i] = *channel;
        }
    }
    n.smallIcon = j.value("smallIcon", std::string());
    n.largeIcon = j.value("largeIcon", std::string());
    return n;
}

// Returns false if writing or renaming fails, and the previous schedule file then stays in place.
bool WriteAll(const std::vector<LocalNotification>& list) {
    nlohmann::ordered_json doc{{"notifications", nlohmann::ordered_json::array()}};
    for (const auto& n : list) doc["notifications"].push_back(ToJson(n));
    const std::string path = LocalNotifications::schedulePath();
    const std::string temp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, so buffered text is flushed to
        // the temporary file first.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        if (!out) {
            Log::Error("[LocalNotifications] cannot write " + temp);
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("[LocalNotifications] cannot replace " + path);
        return false;
    }
    return true;
}

}  // namespace

std::string LocalNotifications::schedulePath() {
    return Application::persistentDataPath() + "/" + kFileName;
}

// A missing file is the normal state before the first Schedule and gives an empty list without an
// error. Entries keep their order in the file.
std::vector<LocalNotification> LocalNotifications::Scheduled() {
    std::vector<LocalNotification> out;
    std::ifstream in(schedulePath(), std::ios::binary);
    if (!in) return out;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = json::ParseJsonAs<nlohmann::ordered_json>(text.str());
    // A failed parse becomes a null value, which fails the object test below and so shares its
    // error message.
    nlohmann::ordered_json doc = parsed ? std::move(*parsed) : nlohmann::ordered_json();
    if (!doc.is_object() || !doc.contains("notifications") || !doc["notifications"].is_array()) {
        Log::Error("[LocalNotifications] the schedule file is unreadable: " + schedulePath());
        return out;
    }
    for (const auto& j : doc["notifications"]) {
        if (!j.is_object()) continue;
        // The try block is inside the loop so that one unreadable entry does not end the reading
        // of those after it.
        try {
            if (std::optional<LocalNotification> n = FromJson(j)) out.push_back(std::move(*n));
        } catch (const nlohmann::json::exception& e) {
            Log::Error(std::string("[LocalNotifications] a scheduled entry is unreadable: ") + e.what());
        }
    }
    return out;
}

// Ids are not compared, so two notifications with the same id are both kept. Entries that
// Scheduled left out are absent from the rewritten file.
bool LocalNotifications::Schedule(const LocalNotification& notification) {
    auto list = Scheduled();
    list.push_back(notification);
    return WriteAll(list);
}

// Does not read the old file, so it also clears a schedule that cannot be parsed.
bool LocalNotifications::CancelAll() {
    return WriteAll({});
}

}  // namespace engine
