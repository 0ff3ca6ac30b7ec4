#pragma once
// The costume parts on a cat: at most one part per slot, each an instance of the part's model under
// every bone the part names, fitted to the cat's body mesh. The component keeps the cat's worn list
// (CatData::equippedCostumes) in step with what hangs on the skeleton; it never touches the
// player's stock, and it saves nothing itself (the worn list goes out with the cat's record).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "costumes/costume_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Transform;
}
class CatData;

class CatCostume : public engine::Component {
public:
    // The part worn in each slot; "" means nothing. An entry is made the first time a slot is touched.
    std::map<CostumeCategory, std::string> equippedCostumeMap;
    std::shared_ptr<CatData> data;
    // Every active transform of the cat, refreshed before each search.
    std::vector<engine::Transform*> childs;
    // The root of the cat's animated model: its direct children hold the body mesh.
    engine::Ref<engine::Transform> meshTransform;

    // Binds the component to the cat's record and model and wears a copy of the saved worn list: a
    // key the catalogue does not know is kept in the list but not worn; a later key of a slot wins.
    // `model` is the animated model's root (the cat's skin); none: the component's own object.
    void Init(std::shared_ptr<CatData> record, engine::Transform* model);
    // Wears `key` in `category`, taking off what that slot wore first. Nothing is placed when the
    // part is unknown or the cat's body mesh cannot be named (the slot is then empty).
    void ApplyCostume(CostumeCategory category, const std::string& key);
    // Takes off whatever `category` wears.
    void RemoveCostume(CostumeCategory category);
    bool IsEquipped(const std::string& key) const;
    bool IsEquipped(CostumeCategory category) const;
    bool IsEquippedAnyCostume() const;
    std::string GetEquippedCostumeKey(CostumeCategory category);
    // The name of the cat's body mesh: the shared mesh of the first direct child of the model root
    // with a skinned mesh renderer; none (the error logged) when there is none or it has no name.
    std::optional<std::string> GetMeshNameFromCat() const;
    void RefreshChilds();
    // The instances of a part on this cat (for the windows and the tests).
    std::vector<engine::Transform*> InstancesOf(const std::string& key);
};
