#include "facilities/cat_house_invite_fx.h"

#include <algorithm>

#include "foundation/image_data.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/core/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"

using namespace engine;

void CatHouseInviteFX::Awake() {
    HideFx();
    if (bannerMesh) bannerMat = bannerMesh->material();
}

// Both refs are tested before either is touched, so with one missing neither effect is hidden.
void CatHouseInviteFX::HideFx() {
    if (!defaultFx) {
        Log::Error("defaultFx is null!!!");
        return;
    }
    if (!addtionalFx) {
        Log::Error("addtionalFx is null!!!");
        return;
    }
    defaultFx->SetActive(false);
    addtionalFx->SetActive(false);
}

void CatHouseInviteFX::ShowDefaultFX() {
    if (defaultFx) defaultFx->SetActive(true);
}

void CatHouseInviteFX::ShowAddtionalFX(const std::string& catName) {
    if (addtionalFx) addtionalFx->SetActive(true);
    // Without a banner material the effect still shows, just with no picture set. The name "_cat"
    // must match the material's textureProperty in Build.
    if (bannerMat) bannerMat->SetTexture("_cat", SpriteOwnTexture(ImageData::Get("Cat." + catName)));
}

CatHouseInviteFX* CatHouseInviteFX::Build(Transform* building) {
    BuildScope scope;
    GameObject* root = GameObject::Create("CatHouseInviteFX", building);
    Transform* fxPoint = building->Find("fxTransform");
    glm::vec3 at = fxPoint ? fxPoint->localPosition() : glm::vec3(0, 2.2f, 0);
    // Before the house's front, over its door, where the stage's camera sees it (inside the house
    // the walls and the roof would hide it).
    if (Transform* door = building->Find("eventPoint0")) at.z = door->localPosition().z - 0.2f;
    root->transform()->set_localPosition(at);
    GameObject* fxDefault = models::BuildEffect("confetti");
    fxDefault->set_name("defaultFx");
    fxDefault->transform()->SetParent(root->transform(), false);
    // Hearts and banner share this parent, so one SetActive switches both.
    GameObject* fxMore = GameObject::Create("addtionalFx", root->transform());
    GameObject* hearts = models::BuildEffect("hearts");
    hearts->transform()->SetParent(fxMore->transform(), false);
    // The banner: a square board facing the camera side, its picture set at the invite.
    ModelBuilder kit;
    kit.AddQuad({-0.55f, 0.15f, 0}, {0.55f, 0.15f, 0}, {0.55f, 1.25f, 0}, {-0.55f, 1.25f, 0}, {1, 1, 1, 1},
                {0, 0, -1});
    GameObject* banner = GameObject::Create("banner", fxMore->transform());
    // The picture spans the board: its corners' texture places from the board's own corners.
    std::shared_ptr<Mesh> board = kit.Build("InviteBanner");
    // Replaces the kit's texture places with one per vertex, in vertex order. The board is 1.1
    // units square, so the corner (-0.55, 0.15) gives (0, 0) and (0.55, 1.25) gives (1, 1); a
    // change to the quad's corners must be repeated in this formula.
    board->uv.clear();
    for (const glm::vec3& p : board->vertices)
        board->uv.emplace_back((p.x + 0.55f) / 1.1f, (p.y - 0.15f) / 1.1f);
    banner->AddComponent<MeshFilter>()->set_mesh(board);
    MeshRenderer* renderer = banner->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>("Velmora/Unlit");
    material->name = "InviteBanner";
    material->textureProperty = "_cat";
    material->doubleSided = true;
    renderer->set_sharedMaterial(material);
    CatHouseInviteFX* fx = root->AddComponent<CatHouseInviteFX>();
    fx->defaultFx = Ref<GameObject>(fxDefault);
    fx->addtionalFx = Ref<GameObject>(fxMore);
    fx->bannerMesh = Ref<MeshRenderer>(renderer);
    return fx;
}
