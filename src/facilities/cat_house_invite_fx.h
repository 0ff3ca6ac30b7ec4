#pragma once
// The cat house's effects of an invite: a default effect for the whole ceremony and an additional one
// with a banner showing the new resident's picture. The invite ceremony finds them beside the cat
// house and drives them; both are hidden from the moment the component exists.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

class CatHouseInviteFX : public engine::Component {
public:
    engine::Ref<engine::GameObject> defaultFx;
    engine::Ref<engine::GameObject> addtionalFx;
    engine::Ref<engine::MeshRenderer> bannerMesh;
    // The banner's own material (its first), taken when the component is created.
    engine::Material* bannerMat = nullptr;
    float hideTime = 4;

    void HideFx();
    void ShowDefaultFX();
    // Shows the additional effect with the picture of the cat "Cat." + catName on the banner.
    void ShowAddtionalFX(const std::string& catName);
    void UpdateCatNum(bool /*minusOne*/) {}

    // The two effects and the banner beside the cat house `building`.
    static CatHouseInviteFX* Build(engine::Transform* building);

protected:
    void Awake() override;
};
