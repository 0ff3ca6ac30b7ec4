#pragma once
// A small island scene made of the model builders alone: the terrain, the water, facilities,
// decorations, trees, cats and effects, a sun and the game camera. Tools, render tests and the
// benchmark use it; the game's own island set-up places its objects itself.
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace models {

struct ShowcaseOptions {
    std::string islandKey = "velmora01";
    int buildings = 5;
    int decorations = 24;
    int cats = 4;
    int effects = 1;
    int stage = 3;  // level stage of the buildings
    // Cat kinds in turn (walking, sitting, sleeping, waving, running, looking around).
    std::vector<std::string> catKinds{"ashort", "coco", "miso", "butter", "nabi", "dotori"};
};

// Builds the scene in the active scene and returns its camera (tagged "MainCamera").
engine::Camera* BuildShowcaseScene(const ShowcaseOptions& options = {});
// Registers the scene "showcase": the model island with the default options (a tool scene of the host).
void RegisterShowcaseScene();

}  // namespace models
