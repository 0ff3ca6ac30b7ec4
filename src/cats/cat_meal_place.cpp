// The meal place of an island: a wide bowl on the grass with its tap target, the filled meal that
// shows while the cool-down runs, the sign that a meal can be given, the bar with the time left,
// the effect of a meal given, and five seats round the bowl where the cats eat.
#include <cmath>

#include "cats/cat_meal_manager.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "models/model_parts.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/world_label_fade.h"

using namespace engine;
namespace ub = ui_build;

namespace {

constexpr int SeatCount = 5;
constexpr float SeatRadius = 1.15f;
// The signs are drawn at this many world units per canvas unit.
constexpr float UIScale = 0.008f;

glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// The world UI over the bowl turns to face the camera.
class MealPlaceBillboard : public Component {
public:
    void LateUpdate() override {
        if (!camera_ || !camera_->enabled()) camera_ = Ref<Camera>(Camera::main());
        if (camera_) transform()->set_rotation(camera_->transform()->rotation());
    }

private:
    Ref<Camera> camera_;
};

GameObject* BuildBowl(Transform* parent) {
    ModelBuilder bowl;
    // A low wide bowl: the outside, the rim and a darker inside.
    bowl.AddLathe({{0.0f, 0.0f}, {0.42f, 0.0f}, {0.55f, 0.12f}, {0.62f, 0.26f}, {0.6f, 0.3f}}, 20,
                  Rgb(92, 160, 214));
    bowl.AddDisc({0, 0.12f, 0}, 0.5f, 20, Rgb(60, 110, 160));
    bowl.AddCylinder({0, 0.27f, 0}, 0.62f, 0.62f, 0.04f, 20, Rgb(240, 240, 236));
    GameObject* go = models::AddPart(parent, "bowl", bowl);
    return go;
}

GameObject* BuildMeal(Transform* parent) {
    ModelBuilder meal;
    // A heap of kibble with two fish on top.
    meal.AddEllipsoid({0, 0.24f, 0}, {0.46f, 0.14f, 0.46f}, 6, 14, Rgb(196, 132, 72));
    for (int i = 0; i < 9; ++i) {
        const float a = 6.2832f * static_cast<float>(i) / 9.0f;
        meal.AddSphere({std::cos(a) * 0.28f, 0.34f, std::sin(a) * 0.28f}, 0.07f, 4, 6, Rgb(172, 104, 52));
    }
    for (float side : {-1.0f, 1.0f}) {
        meal.AddEllipsoid({side * 0.12f, 0.4f, 0.02f}, {0.2f, 0.06f, 0.08f}, 4, 8, Rgb(150, 176, 196));
        meal.AddCone({side * 0.12f + side * 0.2f, 0.4f, 0.02f}, 0.07f, 0.1f, 6, Rgb(120, 150, 176));
    }
    GameObject* go = models::AddPart(parent, "meal", meal);
    return go;
}

ParticleSystem* BuildEffect(Transform* parent) {
    GameObject* go = GameObject::Create("giveCatMealEffect", parent);
    go->transform()->set_localPosition({0, 0.4f, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->simulationSpace = ParticleSpace::World;
    ps->playOnAwake = false;
    ps->renderShape = ParticleShape::Star;
    ps->startColor = Rgb(255, 226, 120);
    ps->startColor2 = Rgb(255, 250, 210);
    ps->shape = EmitShape::Circle;
    ps->radius = 0.6f;
    ps->startSpeed = {0.8f, 1.8f};
    ps->startSize = {0.18f, 0.32f};
    ps->startLifetime = {0.8f, 1.3f};
    ps->rateOverTime = 0;
    ps->bursts = {{0, 26}};
    ps->duration = 1.5f;
    ps->additive = true;
    return ps;
}

// The sign that a meal can be given: the bowl's icon in a balloon.
GameObject* BuildSign(GameObject* ui) {
    Image* back = ub::Image("giveMealUI", ui, {0, 40}, {150, 150});
    UIStyle::Panel(back);
    back->raycastTarget = false;
    Image* icon = ub::Image("icon", back->gameObject(), {0, 0}, {110, 110});
    icon->set_sprite(UIStyle::Icon("Etc.giveCatmeal"));
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    return back->gameObject();
}

// The bar with the time left: an icon, the fill and the time, side by side.
GameObject* BuildBar(GameObject* ui, CatMealPlace* place) {
    GameObject* bar = ub::Rect("remainTimeBar", ui, {0, -10}, {420, 70});
    bar->AddComponent<CanvasGroup>()->set_alpha(0);
    Image* back = bar->AddComponent<Image>();
    UIStyle::Panel(back);
    back->raycastTarget = false;
    auto* row = bar->AddComponent<HorizontalLayoutGroup>();
    row->padding = {14, 14, 8, 8};
    row->spacing = 10;
    row->childAlignment = TextAnchor::MiddleCenter;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    Image* icon = ub::Image("icon", bar, {0, 0}, {50, 50});
    icon->set_sprite(UIStyle::Icon("Etc.giveCatmeal"));
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    ub::LayoutSize(icon->gameObject(), 50, 50);
    Image* gauge = ub::Image("gauge", bar, {0, 0}, {170, 30});
    gauge->set_sprite(UIStyle::Skin("bar.back"));
    gauge->type = Image::Type::Sliced;
    gauge->raycastTarget = false;
    ub::LayoutSize(gauge->gameObject(), 170, 30);
    Image* fill = ub::Image("remainTimeProgress", gauge->gameObject(), {0, 0}, {170, 30});
    ub::RectOf(fill->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(fill->gameObject())->set_sizeDelta({-6, -6});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    Text* time = ub::Text("remainTimeText", bar, {0, 0}, {150, 54}, "00:00:00");
    time->fontSize = 36;
    time->alignment = TextAnchor::MiddleCenter;
    time->raycastTarget = false;
    UIStyle::Title(time);
    ub::LayoutSize(time->gameObject(), 150, 54);
    place->remainTimeProgress = Ref<Image>(fill);
    place->remainTimeText = Ref<Text>(time);
    return bar;
}

}  // namespace

CatMealPlace* CatMealPlace::Build(Transform* island, const std::string& islandKey, glm::vec3 localPosition) {
    BuildScope scope;
    GameObject* root = GameObject::Create("MealPlace", island);
    root->transform()->set_localPosition(localPosition);
    auto* place = root->AddComponent<CatMealPlace>();
    place->islandKey = islandKey;

    GameObject* bowl = BuildBowl(root->transform());
    bowl->set_layer(LayerMask::NameToLayer("Focus"));
    auto* target = bowl->AddComponent<SphereCollider>();
    target->set_center({0, 0.3f, 0});
    target->set_radius(0.8f);
    bowl->AddComponent<CatMealCollider>();
    place->mealObject = Ref<GameObject>(BuildMeal(root->transform()));
    place->giveCatMealEffect = Ref<ParticleSystem>(BuildEffect(root->transform()));

    GameObject* ui = GameObject::CreateWith<RectTransform>("MealUI", root->transform());
    ui->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    ub::RectOf(ui)->set_sizeDelta({440, 240});
    ui->transform()->set_localPosition({0, 1.7f, 0});
    ui->transform()->set_localScale(glm::vec3(UIScale));
    WorldLabelFade::AddTo(ui);
    ui->AddComponent<MealPlaceBillboard>();
    place->giveMealUI = Ref<GameObject>(BuildSign(ui));
    place->remainTimeBar = Ref<GameObject>(BuildBar(ui, place));

    // The seats on the bowl's island side, where the island's camera looks from, each turned to face
    // the bowl: its two flanks first, then between them, the one before the bowl last (that cat's
    // back hides it). On the far side the bowl, or the buildings, would hide the eating cats.
    const glm::vec2 out{localPosition.x, localPosition.z};
    const glm::vec2 toMiddle = glm::length(out) > 0.01f ? -glm::normalize(out) : glm::vec2(0, -1);
    const float middle = std::atan2(toMiddle.y, toMiddle.x);
    constexpr float kSeatTurns[SeatCount] = {90, -90, 45, -45, 0};
    GameObject* seats = GameObject::Create("catMealSeats", root->transform());
    for (int i = 0; i < SeatCount; ++i) {
        const float a = middle + glm::radians(kSeatTurns[i]);
        GameObject* seat = GameObject::Create("seat" + std::to_string(i), seats->transform());
        seat->transform()->set_localPosition({std::cos(a) * SeatRadius, 0, std::sin(a) * SeatRadius});
        seat->transform()->set_localEulerAngles({0, 90.0f - glm::degrees(a) + 180.0f, 0});
        place->catMealSeats.emplace_back(seat->transform());
    }
    return place;
}
