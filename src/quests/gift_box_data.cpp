#include "quests/gift_box_data.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/date_text.h"
#include "platform/json/record_types.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const kFields[] = {"title", "gem", "reward", "i", "c", "t"};

std::string* FieldOf(GiftData& gift, int index) {
    std::string* fields[] = {&gift.title, &gift.gem, &gift.reward, &gift.i, &gift.c, &gift.t};
    return fields[index];
}

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A whole decimal number, the whole text; none for anything else (also out of range).
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::vector<std::string> Entries(const std::string& text) {
    std::string compact;
    for (char ch : text)
        if (ch != ' ') compact += ch;
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= compact.size()) {
        const size_t comma = compact.find(',', start);
        const std::string entry =
            compact.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A doubled or trailing comma leaves an empty entry: nothing to grant, nothing to report.
        if (!entry.empty()) out.push_back(entry);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Reads the "key" / "key#count" entries of one list into `add`; `known` tells a key the game has.
void ReadEntries(const std::string& text, const std::function<bool(const std::string&)>& known,
                 const std::function<void(const std::string&, int)>& add, const char* keyWord,
                 const char* countKeyWord, const char* numberWord,
                 const std::function<void(const std::string&)>& alert) {
    const std::string wrongKey = Locale::Get("ui.popup.gift.wrongkey");
    const std::string wrongNumber = Locale::Get("ui.popup.gift.wrongnumber");
    for (const std::string& entry : Entries(text)) {
        const size_t hash = entry.find('#');
        if (hash == std::string::npos) {
            if (!known(entry)) {
                alert(wrongKey + keyWord + entry);
                continue;
            }
            add(entry, 1);
            continue;
        }
        const std::string key = entry.substr(0, hash);
        if (!known(key)) {
            alert(wrongKey + countKeyWord + key);
            continue;
        }
        // A count of none or fewer would take from the player: refused like an unreadable one.
        const std::optional<int> count = ParseInt(entry.substr(hash + 1));
        if (!count || *count < 1) {
            alert(wrongNumber + numberWord + entry);
            continue;
        }
        add(key, *count);
    }
}

}  // namespace

std::string GiftData::ToString() const {
    Json j = Json::object();
    GiftData copy = *this;
    for (int f = 0; f < 6; ++f) j[kFields[f]] = *FieldOf(copy, f);
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RewardBoxData GiftData::GetReward(const std::function<void(const std::string&)>& alert) const {
    const std::string wrongKey = Locale::Get("ui.popup.gift.wrongkey");
    RewardBoxData box;
    if (!IsBlank(reward)) {
        if (std::optional<RewardBoxData> named = RewardBoxData::Find(reward))
            box = *named;
        else
            alert(wrongKey + " reward: " + reward);
    }
    if (!gem.empty()) {
        // The gift's gems replace whatever the named box held; a negative amount would take gems.
        const std::optional<int> amount = ParseInt(gem);
        if (amount && *amount >= 0) {
            box.gem = *amount;
        } else {
            alert(wrongKey + " gem: " + gem);
            box.gem = 0;
        }
    }
    if (!i.empty())
        ReadEntries(
            i, [](const std::string& key) { return GameData::FindItem(key) != nullptr; },
            [&box](const std::string& key, int count) { box.AddInvenItem(key, count); },
            " item: ", " itemAndCount: ", " item: ", alert);
    if (!c.empty())
        ReadEntries(
            c, [](const std::string& key) { return CostumeCataloguePort::Get().PartOf(key).has_value(); },
            [&box](const std::string& key, int count) { box.AddCostumeItem(key, count); },
            " costume: ", " costumeAndCount: ", " costume: ", alert);
    return box;
}

bool GiftBoxData::Remove(const GiftData& gift) {
    for (auto it = gifts.begin(); it != gifts.end(); ++it)
        if (*it == gift) {
            gifts.erase(it);
            return true;
        }
    return false;
}

bool GiftBoxData::Contains(const GiftData& gift) const {
    for (const GiftData& g : gifts)
        if (g == gift) return true;
    return false;
}

std::string GiftBoxData::ToJson() const {
    Json list = Json::array();
    for (GiftData g : gifts) {
        Json j = Json::object();
        for (int f = 0; f < 6; ++f) j[kFields[f]] = *FieldOf(g, f);
        list.push_back(std::move(j));
    }
    Json box = Json::object();
    box["gifts"] = std::move(list);
    return box.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<GiftBoxData> GiftBoxData::FromJson(const std::string& text, std::string* error) {
    std::optional<Json> doc = engine::json::ParseJsonAs<Json>(text, error);
    if (!doc) return std::nullopt;
    auto fail = [error](const std::string& why) -> std::optional<GiftBoxData> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!doc->is_object()) return fail("the gift box is no object");
    GiftBoxData box;
    const auto found = doc->find("gifts");
    if (found == doc->end() || found->is_null()) return box;
    if (!found->is_array()) return fail("\"gifts\" is no list");
    for (const Json& entry : *found) {
        if (!entry.is_object()) return fail("a gift is no object");
        GiftData gift;
        for (int f = 0; f < 6; ++f) {
            const auto v = entry.find(kFields[f]);
            if (v == entry.end() || v->is_null()) continue;
            // Operators' tools sometimes write a number where a text belongs ("gem": 50).
            if (v->is_string())
                *FieldOf(gift, f) = v->get<std::string>();
            else if (v->is_number_integer())
                *FieldOf(gift, f) = std::to_string(v->get<int64_t>());
            else
                return fail(std::string("the gift field \"") + kFields[f] + "\" is no text");
        }
        box.gifts.push_back(std::move(gift));
    }
    return box;
}

bool CheckDateValid(const GiftData& gift, engine::DateTime serverNow) {
    if (IsBlank(gift.t)) return true;
    const std::optional<engine::DateTime> expiry = engine::ParseDateTime(gift.t);
    if (!expiry) return true;
    // The expiry is a UTC time; a text with an offset was already turned into UTC.
    return expiry->ticks >= serverNow.ticks;
}
