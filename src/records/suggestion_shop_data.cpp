/*
 * Both constructors stamp the offer through ResetDate, so a record counts from its creation until
 * ResetDate moves the start.
 */
#include "records/suggestion_shop_data.h"

#include "platform/core/clock.h"

SuggestionShopData::SuggestionShopData() { ResetDate(); }

SuggestionShopData::SuggestionShopData(std::string productId) : id(std::move(productId)) { ResetDate(); }

void SuggestionShopData::ResetDate() { startDateTick = engine::DeviceClock::UtcNow().ticks; }
