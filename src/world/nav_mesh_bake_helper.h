#pragma once
// NavMeshBakeHelper: prepares an island model by hand before its navigation mesh is baked: objects
// named with the map prefix go to the map layer, those with the obstacle prefix (or below an object
// named "obstacle") are also cut out of the walkable ground.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/nav/nav_mesh_surface.h"

class NavMeshBakeHelper : public engine::Component {
public:
    std::string prefixMap = "[m]";
    std::string prefixObstacle = "[o]";
    std::string layerNameDefault = "Default";
    std::string layerNameMap = "Map";
    engine::Ref<engine::NavMeshSurface> surface;

    int LayerMap() const;
    static int NotWalkableArea();

    // The bitwise or of the named areas' numbers.
    static int GetAreaMask(const std::vector<std::string>& areaName);
    void ChangeLayerPrefixed();
    // Adds a modifier that makes the object not walkable; an existing modifier stays as it is.
    void AddNotWalkableArea(engine::GameObject* go);
    void ChangeLayerObstacle();
    // Removes every modifier of the hierarchy at once.
    void Clear();

private:
    std::vector<engine::GameObject*> Hierarchy() const;
};
