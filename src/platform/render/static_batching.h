#pragma once
// Static batching: the meshes of objects marked static under a root are merged, per material, into
// one mesh each, drawn by one renderer under the root. The originals stay in the scene (they keep
// their names and components) but no longer draw; they must not move afterwards.
#include <vector>

namespace engine {

class GameObject;

class StaticBatchingUtility {
public:
    // Merges every static, active mesh renderer at or below `root`. Returns how many renderers were
    // merged (0 when there was nothing to merge).
    static int Combine(GameObject* root);
    // Merges the given objects' own renderers (static or not), placing the batches under `root`.
    static int Combine(const std::vector<GameObject*>& objects, GameObject* root);
};

}  // namespace engine
