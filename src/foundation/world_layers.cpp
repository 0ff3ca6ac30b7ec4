#include "foundation/world_layers.h"

#include "platform/core/layers.h"
#include "platform/nav/nav_mesh.h"

namespace WorldLayers {

void Install() {
    engine::LayerMask::SetLayerName(Ground, "Ground");
    engine::LayerMask::SetLayerName(Map, "Map");
    engine::LayerMask::SetLayerName(Focus, "Focus");
    engine::LayerMask::SetLayerName(Interactable, "Interactable");
    engine::LayerMask::SetLayerName(DecoFocus, "DecoFocus");
    engine::LayerMask::SetLayerName(DecoArea, "DecoArea");
    engine::LayerMask::SetLayerName(CatInteraction, "CatInteraction");
    // Both cost what plain ground costs: cats cross them like any other ground.
    engine::NavMesh::SetAreaName(PairAniSafeArea, "pairAniSafe", 1.0f);
    engine::NavMesh::SetAreaName(FacilityArea, "Facility", 1.0f);
}

}  // namespace WorldLayers
