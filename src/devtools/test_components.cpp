#include "devtools/test_components.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <algorithm>

#include "cats/cat.h"
#include "devtools/admin.h"
#include "devtools/scripted_states.h"
#include "foundation/game_data_manager.h"
#include "foundation/reward_box_data.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"
#include "player/reward_popup.h"

using engine::Log;

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

// ---- the test scene's manager -----------------------------------------------------------------

void TestManager::OnCreated() {
    Singleton<TestManager>::OnCreated();
    GameDataManager::Init();
}

Cat* TestManager::RandomCat() {
    return engine::FindObjectOfType<Cat>();
}

// ---- the gold path ----------------------------------------------------------------------------

void GoldPathTest::Start() {
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("UICamera"))
        if (auto* camera = go->GetComponent<engine::Camera>()) {
            uiCam = engine::Ref<engine::Camera>(camera);
            break;
        }
    if (useCursor && goldScreenPrefab && screenSpace)
        cursor = engine::Ref<engine::GameObject>(engine::Instantiate(goldScreenPrefab, screenSpace.get()));
}

glm::vec3 GoldPathTest::ConvertToScreenSpacePos(glm::vec3 screenPosition) const {
    engine::Camera* main = engine::Camera::main();
    const float depth = main ? main->nearClipPlane : 0.3f;
    if (!uiCam) return {screenPosition.x, screenPosition.y, depth};
    return uiCam->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth});
}

engine::GameObject* GoldPathTest::SendIcon(glm::vec3 screenPosition) {
    // The path is the first two points of the list: with fewer there is nowhere to send the icon.
    if (screenTransforms.size() < 2 || !screenTransforms[0] || !screenTransforms[1]) {
        Log::Error("GoldPathTest: the path needs two points, it has " + std::to_string(screenTransforms.size()) +
                   " (or a point is gone)");
        return nullptr;
    }
    if (!goldScreenPrefab || !screenSpace || !uiCam) {
        Log::Error("GoldPathTest: the gold icon, its container or the UI camera is missing");
        return nullptr;
    }
    engine::GameObject* icon = engine::Instantiate(goldScreenPrefab, nullptr);
    if (!icon) return nullptr;
    icon->transform()->set_position(ConvertToScreenSpacePos(screenPosition));
    icon->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    icon->transform()->SetParent(screenSpace.get(), true);
    icon->transform()->set_localScale({1, 1, 1});
    engine::Sequence path = engine::DOTween::Sequence();
    path.Append(engine::DOMove(icon->transform(), screenTransforms[0]->position(), FirstLegSeconds));
    path.Append(engine::DOMove(icon->transform(), screenTransforms[1]->position(), SecondLegSeconds));
    engine::Destroy(icon, IconLifetime);
    return icon;
}

void GoldPathTest::Update() {
    if (!Admin::DevelopmentToolsEnabled()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::RightBracket)) SendIcon(engine::Input::mousePosition());
    if (useCursor && cursor) cursor->transform()->set_position(ConvertToScreenSpacePos(engine::Input::mousePosition()));
}

// ---- the test reward --------------------------------------------------------------------------

bool RewardTest::GrantTestReward() {
    // Our reward table's gold-by-time box stands for the test box.
    auto box = RewardBoxData::Find(ScriptedStates::ContentKey(BoxKey));
    if (!box) return false;
    Log::Warning("goldsecond reward: " + std::to_string(box->gold));
    Wallet::AddReward(box, BoxKey);
    RewardPopup::Open(*box);
    return true;
}

void RewardTest::Update() {
    if (!Admin::DevelopmentToolsEnabled()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::O)) GrantTestReward();
}

// ---- the snap effect --------------------------------------------------------------------------

SnapEffect::Scales SnapEffect::ScalesOf(float selfSize, float totalSize, float r) {
    Scales s{};
    s.scale = totalSize != 0 ? selfSize / totalSize : 0.0f;
    s.distanceScale = 2.0f * Lerp(0.4f, 1.0f, s.scale);
    s.textScale = Lerp(0.2f, 1.5f, s.distanceScale) / s.distanceScale;
    s.particleScale = Lerp(r, 1.6f * r, s.scale);
    s.gravity = Lerp(0.2f, 1.0f, r);
    return s;
}

engine::GameObject* SnapEffect::ItemsParent() const {
    for (const auto& item : AnimationText)
        if (item && item->transform()->parent()) return item->transform()->parent()->gameObject();
    return nullptr;
}

void SnapEffect::Play(float selfSize, float totalSize, float defaultCameraOrthSize) {
    engine::Camera* main = engine::Camera::main();
    const float r = main && defaultCameraOrthSize != 0 ? main->orthographicSize / defaultCameraOrthSize : 1.0f;
    const Scales s = ScalesOf(selfSize, totalSize, r);
    if (engine::GameObject* parent = ItemsParent()) parent->transform()->set_localScale({r, r, r});
    scale = s.scale;
    distanceScale = s.distanceScale;
    textScale = s.textScale;
    particleScale = s.particleScale;
    if (particleFX) particleFX->transform()->set_localScale({particleScale, particleScale, particleScale});
    for (engine::ParticleSystem* particles : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        particles->gravityModifier = s.gravity;
    StartRoutine(PlayEffect());
}

engine::Routine SnapEffect::PlayEffect() {
    engine::GameObject* parent = ItemsParent();
    if (parent) {
        parent->SetActive(true);
        if (engine::Camera* main = engine::Camera::main()) {
            // Facing the camera: looking the way the camera looks.
            const glm::vec3 at = parent->transform()->position();
            parent->transform()->LookAt(at + (at - main->transform()->position()));
        }
    }
    for (const auto& item : AnimationText) {
        if (!item) continue;
        item->transform()->set_localScale(startSize * distanceScale);
        if (item->transform()->childCount() > 0)
            item->transform()->GetChild(0)->set_localScale({textScale, textScale, textScale});
        engine::DOScale(item->transform(), endSize * distanceScale, PopSeconds).SetEase(engine::Ease::OutElastic);
        co_await engine::WaitForSeconds{ItemDelay};
    }
    co_await engine::WaitForSeconds{PopSeconds};
    if (engine::GameObject* p = ItemsParent()) p->SetActive(false);
}

// ---- boxes ------------------------------------------------------------------------------------

engine::Bounds BoundUtil::GetBounds(engine::GameObject* go) {
    engine::Bounds box;  // the empty box at the origin
    if (!go) return box;
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>(false)) box.Encapsulate(renderer->bounds());
    return box;
}

std::array<std::pair<glm::vec3, glm::vec3>, 12> BoundUtil::Edges(const engine::Bounds& b) {
    const glm::vec3 c = b.center, e = b.extents;
    auto corner = [&](float sx, float sy, float sz) { return c + glm::vec3(sx * e.x, sy * e.y, sz * e.z); };
    // The four corners of a face at height sy, going round.
    auto face = [&](float sy) {
        return std::array<glm::vec3, 4>{corner(-1, sy, -1), corner(1, sy, -1), corner(1, sy, 1), corner(-1, sy, 1)};
    };
    const auto top = face(1), bottom = face(-1);
    std::array<std::pair<glm::vec3, glm::vec3>, 12> edges;
    for (size_t i = 0; i < 4; ++i) {
        edges[i] = {top[i], top[(i + 1) % 4]};
        edges[4 + i] = {top[i], bottom[i]};
        edges[8 + i] = {bottom[i], bottom[(i + 1) % 4]};
    }
    return edges;
}

engine::GameObject* BoundUtil::DrawBounds(const engine::Bounds& bounds, float duration) {
    engine::GameObject* root = engine::GameObject::Create("BoundsLines");
    int n = 0;
    for (const auto& [from, to] : Edges(bounds)) {
        engine::GameObject* edge = engine::GameObject::Create("Edge" + std::to_string(n++));
        edge->transform()->SetParent(root->transform(), false);
        auto* line = edge->AddComponent<engine::LineRenderer>();
        line->SetPositions({from, to});
        line->startWidth = line->endWidth = 0.02f;
        line->startColor = line->endColor = glm::vec4(0, 1, 0, 1);
    }
    engine::Destroy(root, duration);
    return root;
}

#endif
