#pragma once
// The gift box: the gifts the operators prepared for one player, kept as a JSON text in the field
// "gift_data" of the player's cloud document ({"gifts": [{"title", "gem", "reward", "i", "c", "t"}]}).
// Every field of a gift is a text and an absent one reads as empty; "i" and "c" list "key" or
// "key#count" entries separated by commas (blanks ignored). The game only ever removes gifts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/reward_box_data.h"
#include "platform/core/datetime.h"

struct GiftData {
    std::string title, gem, reward, i, c, t;

    bool operator==(const GiftData&) const = default;
    // The gift's JSON, for the log.
    std::string ToString() const;
    static std::string Icon() { return "Etc.gift"; }

    // The gift as a reward record. A key or count that does not fit is reported through `alert`
    // (the message text) and skipped; the rest of the gift is still granted.
    RewardBoxData GetReward(const std::function<void(const std::string&)>& alert) const;
};

struct GiftBoxData {
    std::vector<GiftData> gifts;

    // Removes the first gift equal to `gift`; false when the box holds none.
    bool Remove(const GiftData& gift);
    bool Contains(const GiftData& gift) const;
    // Every field of every gift, empty fields as empty texts.
    std::string ToJson() const;
    // The box of a JSON text; none (with the reason in *error) when the text is not a gift box.
    static std::optional<GiftBoxData> FromJson(const std::string& text, std::string* error = nullptr);
};

// The gift has not expired at `serverNow` (UTC): an empty, blank or unreadable expiry never expires,
// and a gift is still good at the very second it names.
bool CheckDateValid(const GiftData& gift, engine::DateTime serverNow);
