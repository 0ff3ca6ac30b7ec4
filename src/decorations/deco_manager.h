#pragma once
// DecoManager: the scene manager of the decoration rules the workshop acts through. It unlocks
// recipes (paid by the workshop beforehand), makes copies into the store and computes the gold
// bonus of complete decoration sets: each complete set other than the island defaults adds 0.5 to
// the bonus fraction that the facilities' earning is multiplied by.
#include <string>

#include "foundation/singleton.h"

class SaveData;

class DecoManager : public Singleton<DecoManager> {
public:
    // Whether the recipe is owned.
    bool CanMakeDeco(const std::string& decoItemName) const;
    // Appends the recipe, logs it and raises onGetDecoRecipe; false ("already unlocked <name>!")
    // when it is owned. No save (the workshop's following MakeDeco saves).
    bool UnlockDeco(const std::string& decoItemName);
    // Adds count copies to the store (saved), logs the craft and raises onMakeDecoItem; false when
    // no row has the name ("decoItem [<name>] not exists!") or the row's limit is reached, and then
    // nothing changes and no event is raised.
    bool MakeDeco(const std::string& decoItemName, int count);
    int GetCompletedSetCount() const;
    // The set bonus of the current save.
    float GoldBonus() const;
    // The set bonus of another save record (a cloud copy's earning estimate).
    static float GoldBonusForCloud(const SaveData& data);

protected:
};
