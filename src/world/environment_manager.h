#pragma once
// EnvironmentManager: gives the islands their decorated look after every load of the main scene and
// while the player edits decorations: the islands' default decorations taken into the save once,
// the saved decorations placed, the sky swapped for a sky decoration (sky object, ambient colours,
// reflection probe, water material) and the land materials put on the ground meshes.
//
// The service outlives the scene, but what it works on (water, skies, probe) belongs to the scene:
// every scene set-up hands it the new scene's objects and drops the old ones.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/data_rows.h"
#include "foundation/singleton.h"
#include "models/water_surface.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "world/environment_components.h"

// The main scene's environment objects, handed to the manager at every scene set-up.
class EnvironmentScene : public engine::Component {
public:
    engine::Ref<models::WaterSurface> waterScript;
    engine::Ref<engine::GameObject> defaultSky;
    glm::vec4 defaultAmbientSkyColor{0.62f, 0.78f, 0.95f, 1};
    glm::vec4 defaultAmbientEquatorColor{0.55f, 0.66f, 0.72f, 1};
    glm::vec4 defaultAmbientGroundColor{0.36f, 0.34f, 0.3f, 1};
    engine::Ref<engine::GameObject> defaultReflectionProbe;
    std::string defaultWaterMaterial;
    std::string defaultLandMaterial1;
    std::string defaultLandMaterial2;
    std::string defaultLandMaterial3;
};

class EnvironmentManager : public PersistentSingleton<EnvironmentManager> {
public:
    static const std::array<std::string, 3>& islandNames();

    engine::Ref<models::WaterSurface> waterScript;
    engine::Ref<engine::GameObject> defaultSky;
    glm::vec4 defaultAmbientSkyColor{1};
    glm::vec4 defaultAmbientEquatorColor{1};
    glm::vec4 defaultAmbientGroundColor{1};
    engine::Ref<engine::GameObject> defaultReflectionProbe;
    std::string defaultWaterMaterial;
    std::string defaultLandMaterial1;
    std::string defaultLandMaterial2;
    std::string defaultLandMaterial3;
    // The ambient colours in force (the default sky's or the placed sky decoration's).
    glm::vec4 ambientSkyColor{1};
    glm::vec4 ambientEquatorColor{1};
    glm::vec4 ambientGroundColor{1};
    std::optional<DecoItem> _decoSky;
    engine::Ref<engine::GameObject> _currentSky;

    // Takes the scene's objects (none: the scene has no environment) and forgets every object of
    // the scene before, the sky decoration object included, so the saved sky is placed anew.
    void SetUpScene(const EnvironmentScene* scene);

    void InitBySceneLoad(bool forceToAdd);
    void ApplyIslandDeco(bool forceToAdd);
    void RemoveDefaultDecos();
    void ChangeSky(const DecoItem& sky);
    void SetDefaultSky();
    void SetSkyObject(const DecoSkyInfo& info);
    void ChangeLandMat();

    std::vector<engine::GameObject*> FindObjectByName(const std::string& name) const;
    static std::vector<engine::GameObject*> FindObjectByName(engine::GameObject* parent,
                                                             const std::string& name);
    std::array<engine::GameObject*, 3> GetIslands() const;
    static std::array<DefaultDecoInfo*, 3> GetDefaultDecoInfos(
        const std::array<engine::GameObject*, 3>& islands);

    // Sets the rotation to rotY degrees about the vertical axis applied to initialRot.
    static void SetObjectRot(engine::Transform* t, glm::quat initialRot, float rotY);

private:
    void SetWater(const std::string& material);
    void SetAmbient(glm::vec4 sky, glm::vec4 equator, glm::vec4 ground);
};
