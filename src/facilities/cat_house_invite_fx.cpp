#include "facilities/cat_house_invite_fx.h"

#include <algorithm>

#include "foundation/image_data.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/core/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

using namespace engine;

namespace {

// The sprite's own pixels: catalogue sprites sit in shared atlases, and the banner shows one picture.
std::shared_ptr<Texture> SpriteTexture(const Sprite& sprite) {
    auto atlas = std::dynamic_pointer_cast<PixelTexture>(sprite.texture);
    if (!atlas || !atlas->pixels.valid()) return sprite.texture;
    const Bitmap& from = atlas->pixels;
    const int x0 = std::clamp(static_cast<int>(sprite.uv.x * from.width), 0, from.width);
    const int y0 = std::clamp(static_cast<int>(sprite.uv.y * from.height), 0, from.height);
    const int w = std::clamp(static_cast<int>(sprite.uv.z * from.width), 0, from.width - x0);
    const int h = std::clamp(static_cast<int>(sprite.uv.w * from.height), 0, from.height - y0);
    if (w <= 0 || h <= 0) return sprite.texture;
    auto out = PixelTexture::Create(w, h, sprite.name);
    for (int y = 0; y < h; ++y)
        std::copy_n(from.At(x0, y0 + y), static_cast<size_t>(w) * 4, out->pixels.At(0, y));
    return out;
}

}  // namespace

void CatHouseInviteFX::Awake() {
    HideFx();
    if (bannerMesh) bannerMat = bannerMesh->material();
}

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
    if (bannerMat) bannerMat->SetTexture("_cat", SpriteTexture(ImageData::Get("Cat." + catName)));
}

Routine CatHouseInviteFX::InviteFXSequence() {
    if (addtionalFx) addtionalFx->SetActive(true);
    co_await WaitForSeconds{hideTime};
    if (defaultFx) defaultFx->SetActive(false);
}

CatHouseInviteFX* CatHouseInviteFX::Build(Transform* building) {
    BuildScope scope;
    GameObject* root = GameObject::Create("CatHouseInviteFX", building);
    Transform* fxPoint = building->Find("fxTransform");
    root->transform()->set_localPosition(fxPoint ? fxPoint->localPosition() : glm::vec3(0, 2.2f, 0));
    GameObject* fxDefault = models::BuildEffect("confetti");
    fxDefault->set_name("defaultFx");
    fxDefault->transform()->SetParent(root->transform(), false);
    GameObject* fxMore = GameObject::Create("addtionalFx", root->transform());
    GameObject* hearts = models::BuildEffect("hearts");
    hearts->transform()->SetParent(fxMore->transform(), false);
    // The banner: a square board facing the camera side, its picture set at the invite.
    ModelBuilder kit;
    kit.AddQuad({-0.6f, 0.5f, -0.2f}, {0.6f, 0.5f, -0.2f}, {0.6f, 1.7f, -0.2f}, {-0.6f, 1.7f, -0.2f},
                {1, 1, 1, 1}, {0, 0, -1});
    GameObject* banner = GameObject::Create("banner", fxMore->transform());
    banner->AddComponent<MeshFilter>()->set_mesh(kit.Build("InviteBanner"));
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
