/*
 * Looks decorations up by exact name, in the catalogue for a placed copy and in the player's two
 * lists for counts and stacks.
 */
#include "decorations/deco_data.h"

#include "foundation/game_data.h"

const DecoItem* InstalledDecoData::decoItem() const {
    // A null result is not remembered, so the next call searches again.
    if (!decoItem_) decoItem_ = GameData::FindDecoItem(name);
    return decoItem_;
}

int DecoData::GetTotalCount(const std::string& decoName) const {
    int total = 0;
    for (const auto& placed : installedDecos)
        if (placed && placed->name == decoName) ++total;
    for (const auto& stack : inventoryDecos)
        if (stack && stack->name == decoName) total += stack->count;
    return total;
}

InventoryDecoData* DecoData::FindInvenDeco(const std::string& decoName) const {
    for (const auto& stack : inventoryDecos)
        if (stack && stack->name == decoName) return stack.get();
    return nullptr;
}
