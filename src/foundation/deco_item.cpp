// The decoration row's prices and picture.
#include "foundation/data_rows.h"
#include "foundation/image_data.h"

void DecoItem::FillPriceMaps() const {
    if (pricesFilled_) return;
    // The lists are built once per row object, so a change to a recipe or material amount after
    // the first price request no longer reaches them.
    pricesFilled_ = true;
    unlockPriceMap_ = {{"gem", recipe_gem},
                       {"wood", recipe_wood},
                       {"cloth", recipe_cloth},
                       {"seed", recipe_seed},
                       {"shootingStar", recipe_shootingStar}};
    craftPriceMap_ = {{"wood", wood}, {"cloth", cloth}, {"seed", seed}, {"shootingStar", shootingStar}};
    // With 5 gems, 0 wood and 2 cloth the list holds gem 5 and cloth 2; with no amount above 0 it
    // stays empty.
    for (const auto& entry : unlockPriceMap_)
        if (entry.second > 0) unlockPrice_.push_back(entry);
    for (const auto& entry : craftPriceMap_)
        if (entry.second > 0) craftPrice_.push_back(entry);
}

const DecoPrice& DecoItem::GetUnlockPrice() const {
    FillPriceMaps();
    return unlockPrice_;
}

const DecoPrice& DecoItem::GetCraftPrice() const {
    FillPriceMaps();
    return craftPrice_;
}

engine::Sprite DecoItem::GetSprite() const {
    return ImageData::Get("Deco." + name);
}
