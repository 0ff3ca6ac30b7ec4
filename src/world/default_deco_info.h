#pragma once
// DefaultDecoInfo: on an island model, the decorations the island comes with. The island scene
// holds them as objects (`defaultDecos`); when the island is made they become records (where they
// stand, turned by 0 on top of their template's own turn, with their rotation kept in
// `islandDecoRot`) and the objects are hidden for good: the world shows the decorations built
// from the records. The island environment takes the records into the save once per island.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "records/deco_data.h"

class DefaultDecoInfo : public engine::Component {
public:
    int islandIndex = -1;
    std::vector<engine::Ref<engine::GameObject>> defaultDecos;
    std::vector<InstalledDecoData> installedDecos;

    void Awake() override { BuildRecords(); }
    // Makes the records from the objects afresh and hides the objects. An object whose name
    // matches no decoration row is left out (logged).
    void BuildRecords();
    // "islandIndex: {0}, defaultDecos: {1}, installedDecos: {2}".
    std::string ToString() const;
};
