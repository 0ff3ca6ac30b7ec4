#pragma once
// One entry of the purchase ledger the save keeps: a store transaction, the product it bought, and
// how far the game has got with it. The ledger lives in the save, so an entry marked granted is
// written by the same save that holds the grant: a run killed at any moment leaves both or neither.
#include <cstdint>
#include <string>
#include <tuple>

#include "platform/json/record.h"

// pending: the store awaits approval; paid: the store took the payment, nothing granted yet;
// granted: the product's reward is in the save; finished: the store was told, it delivers no more.
enum class PurchaseState : int { pending = 0, paid = 1, granted = 2, finished = 3 };

struct PurchaseRecord {
    std::string transactionId;
    std::string productId;
    PurchaseState state = PurchaseState::pending;
    int64_t dateTick = 0;  // device UTC ticks of the last change

    bool Granted() const { return state == PurchaseState::granted || state == PurchaseState::finished; }

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("transactionId", &PurchaseRecord::transactionId),
                          Field("productId", &PurchaseRecord::productId),
                          Field("state", &PurchaseRecord::state),
                          Field("dateTick", &PurchaseRecord::dateTick)};
    }
};
