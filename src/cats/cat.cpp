#include "cats/cat.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "cats/animation_state.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "facilities/boat.h"
#include "facilities/facility.h"
#include "foundation/game_data.h"
#include "foundation/world_layers.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/world_drop.h"
#include "world/camera_controller.h"
#include "world/effect_manager.h"
#include "world/input_manager.h"

using namespace engine;

namespace {

std::string LastSegment(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Searches depth first, beginning with `t` itself, and gives the first match or null.
Transform* FindNamed(Transform* t, const std::string& name) {
    if (t->gameObject()->name() == name) return t;
    for (Transform* child : t->children())
        if (Transform* found = FindNamed(child, name)) return found;
    return nullptr;
}

CatLinks& Links() {
    return CatLinksPort::Get();
}

}  // namespace

// ---- CatRenderer --------------------------------------------------------------------------------

std::string CatRenderer::SkinFor(const std::string& key) {
    // A skin belongs to a kind when the last segment of its path equals the key, so "Models/Cat/x"
    // serves "x". With no match the first listed skin is worn, and with no list at all a path is
    // made from the key, so the caller always gets a path to try.
    const GameData* data = GameData::Instance();
    if (data) {
        for (const std::string& skin : data->catSkins)
            if (LastSegment(skin) == key) return skin;
        if (!data->catSkins.empty()) {
            Log::Error("CatRenderer: no skin for the cat kind '" + key + "'; it wears " +
                       data->catSkins.front());
            return data->catSkins.front();
        }
    }
    Log::Error("CatRenderer: the game data names no cat skins; the model kit's cat is used for '" + key +
               "'");
    return "Models/Cat/" + key;
}

// Replaces the placeholder with the kind's model, keeping the placeholder's local scale. If the
// model can't be made, the placeholder stays and `animator` is not set, so callers must check it.
void CatRenderer::Init(const std::string& key) {
    Transform* spot = placeholder.get();
    const glm::vec3 scale = spot ? spot->localScale() : glm::vec3(1.0f);
    const Prefab skin = Resources::Load(SkinFor(key));
    GameObject* model = skin ? Instantiate(skin, transform()) : nullptr;
    if (!model) {
        Log::Error("CatRenderer: the skin of '" + key + "' could not be made");
        return;
    }
    model->transform()->set_localPosition(glm::vec3(0.0f));
    model->transform()->set_localRotation(glm::quat(1, 0, 0, 0));
    // The model starts facing the world's forward axis whatever the cat's turn.
    model->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    model->transform()->set_localScale(scale);
    // The leading :: picks the component from animation_state.h; the engine namespace, opened
    // above, has an AnimationEvent of its own.
    model->AddComponent<::AnimationEvent>();
    targetTransform = Ref<Transform>(model->transform());
    animator = Ref<Animator>(model->GetComponent<Animator>());
    // A cat's bones are only seen: posed for the frames that are drawn, and for code that asks.
    if (animator) animator->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    if (spot) DestroyImmediate(spot->gameObject());
    placeholder = nullptr;
}

// ---- Cat ----------------------------------------------------------------------------------------

void Cat::Awake() {
    onClick = [this] { OnClick(); };
    priority = Priority;
}

// Shared by playing cats and display copies. The renderer has to go first, because the animator
// and the sound component both hang on the model it makes; a cat without a model gets no CatSound.
void Cat::SetUpParts(const std::shared_ptr<CatData>& catData) {
    data = catData;
    gameObject()->set_name("Cat (" + catData->key + ")");
    if (catRenderer) catRenderer->Init(catData->key);
    Animator* model = catRenderer ? catRenderer->animator.get() : nullptr;
    if (animator) animator->Init(model);
    const CatBaseData* kind = catData->CatBaseData();
    if (!kind)
        Log::Error("Cat: no CatBaseData of " + catData->key + "; it talks and sounds as the first set");
    if (catTalk) catTalk->Init(kind ? kind->catCharacter : CatCharacter::shy, ui.get());
    if (model) {
        CatSound* sound = model->gameObject()->GetComponent<CatSound>();
        // A skin that already carries a CatSound keeps it, so there are never two added to one
        // model by this step.
        if (!sound) sound = model->gameObject()->AddComponent<CatSound>();
        sound->Init(audioSource_cat.get(), audioSource_local.get(),
                    kind ? kind->catSoundType : CatSoundType::cute);
        catSound = Ref<CatSound>(sound);
    }
}

void Cat::Initialize(std::shared_ptr<CatData> catData, bool startThinkAfterSpawn) {
    if (!catData) {
        Log::Error("Cat.Initialize: no record");
        return;
    }
    isDisplayCopy = false;
    const CatCommonData* common = catData->CatCommonData();
    // The stay is counted in seconds. A tutorial cat gets 2147483647 of them, about 68 years, so
    // its time does not run out in practice; a missing common record gives 0.
    catData->remainTime = catData->type == CatType::tutorial ? INT_MAX : (common ? common->visitTime : 0);
    catData->facilityUseCount = 0;
    SetUpParts(catData);
    // The first decision waits until the parts are set up. When the flag is false the ai is not
    // initialised here; EnterIsland passes it the cat later.
    if (startThinkAfterSpawn && ai) {
        ai->Init(this);
        ai->Think(true);
    }
    // Held weakly: once this cat is gone a level-up of the record shows nothing.
    Ref<Cat> self(this);
    catData->onLevelUp = [self] {
        if (self) self->PlayLevelUpfx();
    };
    Links().InitCostume(*this);
    if (catFx) catFx->Init(this);
}

// Shows the record without starting a visit: remainTime, facilityUseCount and onLevelUp are not
// touched here, the ai is not started, and the flag stops Update from counting down.
void Cat::InitializeDisplayCopy(std::shared_ptr<CatData> catData) {
    if (!catData) {
        Log::Error("Cat.InitializeDisplayCopy: no record");
        return;
    }
    isDisplayCopy = true;
    SetUpParts(catData);
    Links().InitCostume(*this);
    if (catFx) catFx->Init(this);
}

bool Cat::IsBusy() const {
    return ai && !CatAI::IsFreeAction(ai->currentAction);
}

bool Cat::CanMakeHairball() const {
    if (!ai || !ai->CanMakeHairball()) return false;
    // A cat aboard is parented beneath its boat, so finding a Boat among the ancestors means it is
    // not on land and may not make a hairball.
    for (Transform* p = const_cast<Cat*>(this)->transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Boat>()) return false;
    return true;
}

void Cat::Update() {
    if (isDisplayCopy || !data) return;
    // The countdown stops once the cat is on its way out.
    if (ai && ai->currentAction == CatAI::CatAction::exitIsland) return;
    time += Time::deltaTime();
    // At most one second a frame: a long frame carries the rest over.
    if (time >= 1) {
        // From `time` 0, a frame of 2.5 seconds takes one off remainTime and leaves 1.5, so the
        // next frame takes off another. Nothing here stops at zero: a cat that stays past its time
        // has a negative remainTime.
        time -= 1;
        data->remainTime -= 1;
    }
}

void Cat::OnClick() {
    if (InputManager::IsInputOverUI()) return;
    if (!Progress::CanOpenCatInfoPopup()) return;
    CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    if (!cam || cam->onEventSequence) return;
    CatLinks& links = Links();
    if (links.DecoEditPreventTouch()) return;
    switch (cam->cameraMode) {
        case CameraController::CameraMode::normal:
            if (gameObject()->layer() != WorldLayers::Focus) return;
            cam->SetFocusTarget(gameObject(), "");
            if (links.IsScreenshotMode())
                cam->SetFocusOffset(CameraController::ScreenOffsetY::screenshot);
            else
                links.OpenCatInfoPopup(*this);
            return;
        case CameraController::CameraMode::focus:
            if (cam->cameraTarget.get() != transform()) {
                if (!Progress::IsTutorialCompleteAll() || links.IsMiniTutorial()) return;
                if (Cat* shown = links.CatInfoPopupCat(); shown && links.IsBeingPetted(*shown)) return;
                cam->ChangeFocusTarget(gameObject(), true);
                if (links.IsCatCostumePopupOpen()) {
                    links.ReopenCatCostumePopup(*this);
                } else if (links.IsFacilityPopupOpen()) {
                    links.CloseFacilityPopupKeepFocus();
                    links.OpenCatInfoPopup(*this);
                } else if (!links.IsScreenshotMode() && links.CatInfoPopupCat()) {
                    links.ReopenCatInfoPopup(*this);
                }
            } else if (Progress::IsTutorialCompleteAll() && links.CatInfoPopupCat()) {
                links.TryInteraction(*this);
            }
            return;
        default:
            return;
    }
}

void Cat::AddXp(int xp) {
    if (!data) return;
    data->AddXp(xp);
    const bool uiHidden = ui && !ui->gameObject()->activeSelf();
    // The amount is left out only when floating edit is on and the ui object is inactive; either
    // one alone does not suppress it.
    if (!(Links().IsFloatingEditOn() && uiHidden) && ui) ui->DiplayChuru(xp);
    if (catFx) catFx->EmitLoveFx(xp);
    SoundManager::PlayGiveChuruSound();
}

void Cat::OnExitFacility(Facility* facility) {
    if (!data) return;
    data->facilityUseCount += 1;
    if (data->type == CatType::resident) {
        const auto& favourites =
            facility && facility->data ? facility->data->favoriteCats : std::vector<std::string>{};
        if (std::find(favourites.begin(), favourites.end(), data->key) != favourites.end() &&
            data->CanLevelUp())
            AddXp(1);
        return;
    }
    const auto& drops = WorldDrop::currentDrops();
    const bool giftLies =
        std::any_of(drops.begin(), drops.end(), [](const Ref<WorldDrop>& d) { return !!d; });
    if (data->type == CatType::tutorial &&
        !Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward) && !giftLies) {
        data->facilityUseCount = 1;
        Log::Warning("firstTimeUsedFacility!!!");
        Links().SetFirstTimeUsedFacility();
        SpawnDrop();
        if (catTalk) catTalk->Talk(CatTalkSituation::GiveGift, true);
    }
}

void Cat::SpawnDrop() {
    const float angle = Random::Range(0.0f, glm::two_pi<float>());
    // The square root spreads the gifts evenly over a disc of radius 2.5, where a plain random
    // radius would crowd them at the centre. A value of 0.25 gives 1.25: half the radius holds a
    // quarter of the area.
    const float radius = 2.5f * std::sqrt(Random::Value());
    const glm::vec3 at =
        transform()->position() + glm::vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
    const GameData* game = GameData::Instance();
    // Without game data the prefab is empty and no gift appears, but the happy effect and sound
    // below still play.
    const Prefab drop = game ? Resources::Load(game->worldDropPrefab) : Prefab{};
    if (drop) {
        GameObject* go = Instantiate(drop, nullptr);
        go->transform()->set_position(at);
        go->transform()->set_eulerAngles({0, static_cast<float>(Random::Range(0, 360)), 0});
        if (WorldDrop* box = go->GetComponentInChildren<WorldDrop>(true))
            box->Spawn(data ? data->key : "", data ? data->GetVisitReward() : std::nullopt);
    }
    if (EffectManager::HasInstance()) EffectManager::Instance()->PlayCatFX_happy(transform());
    if (catSound) catSound->PlayLocalSound(SfxClip::event_happy);
}

void Cat::EnterIsland(Boat* boat, CatType type, const std::string* rewardStr) {
    if (!data) return;
    data->SetType(type);
    if (ui) ui->DisplayGuestBalloon(type);
    data->Visit(rewardStr);
    if (boat) boat->boatState = Boat::BoatState::parking;
    BoatManager* boats = BoatManager::HasInstance() ? BoatManager::Instance() : nullptr;
    // Without a boat manager the cat lands where it already stands.
    const glm::vec3 landPoint = boats ? boats->GetLandPoint(boat) : transform()->position();
    if (ai) ai->StartEnterIslandEvent(this, landPoint);
}

// True means the departure has begun. On false the cat's type, balloon and action are unchanged,
// whether it is not among the roster's guests or has no parked boat or ai.
bool Cat::ExitIsland() {
    const CatManager* roster = CatManager::HasInstance() ? CatManager::Instance() : nullptr;
    const bool guest = roster && data &&
                       std::find(roster->GuestCatDatas.begin(), roster->GuestCatDatas.end(), data) !=
                           roster->GuestCatDatas.end();
    if (!guest) {
        Log::Error("!!! resident cat is leaving !!!");
        return false;
    }
    // Without a parked boat the visitor stays and asks again at a later decision.
    Boat* boat = BoatManager::HasInstance() ? BoatManager::Instance()->GetLastParkingBoat() : nullptr;
    if (!boat || !ai) return false;
    // The callback may run after the cat is gone, so it holds the cat weakly and then does
    // nothing.
    Ref<Cat> self(this);
    ai->ExitIsland(boat, BoatManager::Instance()->GetLandPoint(boat), [self] {
        if (self) self->Left();
    });
    if (ui) ui->DisplayGuestBalloon(CatType::ready);
    return true;
}

// The order matters: the record is ready again before `onLeft` runs, and the listener is called
// before the object is destroyed, so it can still use the cat it is given.
void Cat::Left() {
    if (data) data->SetType(CatType::ready);
    if (onLeft) onLeft(this);
    Destroy(gameObject());
}

void Cat::StartInviteEvent() {
    Log::Warning("Cat.StartInviteEvent");
    if (ui) ui->DisplayGuestBalloon(CatType::resident);
    if (!ai) return;
    if (ai->facilitySeat) {
        // The ceremony's takeover gives the seat back and puts the cat right.
        Log::Warning("cat is using facility!");
    } else {
        Log::Warning("cat is using boat!");
        // Does nothing for a cat that is not beneath a boat, so a guest without seat or boat goes
        // on to the ceremony from where it is.
        TakeOffBoat();
        ai->SendLeavingBoatAway();
    }
    ai->InviteEvent();
}

// A guest invited while still aboard (arriving or leaving): off the boat at the entry point, and
// the boat sinks out of sight.
void Cat::TakeOffBoat() {
    // The caller must have checked `ai`, which is used below without a test. The nearest Boat
    // among the ancestors is taken.
    Boat* boat = nullptr;
    for (Transform* p = transform()->parent(); p && !boat; p = p->parent())
        boat = p->gameObject()->GetComponent<Boat>();
    if (!boat) return;
    // The boat's routines, arrival callback and movement are ended first, so that the rest of its
    // trip cannot act once the cat is off.
    boat->StopAllRoutines();
    boat->onArrived = nullptr;
    DOKill(boat->transform());
    // The cat has to be detached before the boat submerges, or it would sink along with it. Its
    // world position is kept, in case there is no entry point to move it to.
    transform()->SetParent(nullptr, true);
    BoatManager* boats = BoatManager::HasInstance() ? BoatManager::Instance() : nullptr;
    if (boats && boats->entryPoint) transform()->set_position(boats->entryPoint->position());
    // The old action is stopped before the ai is initialised afresh, and PlaceAt comes last so
    // that the ai takes up the position set above.
    ai->StopCurrentAction(true);
    ai->SetSlopeCheck(true);
    ai->Init(this);
    ai->PlaceAt(transform()->position());
    boat->Submerge(10);
}

void Cat::GradeUp() {
    if (!data) return;
    data->GradeUp();
    if (ai) ai->TryHappyAction();
    // Reads the grade after the record has been raised, so the effect is given the grade the
    // record now holds.
    if (catFx) catFx->PlayGradeUpFX(data->grade);
    if (catTalk) catTalk->Talk(CatTalkSituation::LevelUp, false);
    SoundManager::PlaySfx(SfxClip::catGradeUp);
}

// Called through the record's onLevelUp. Without `catFx` the talk and the sound are skipped as
// well.
void Cat::PlayLevelUpfx() {
    if (!catFx) return;
    catFx->PlayLevelUpFX();
    if (catTalk) catTalk->Talk(CatTalkSituation::LevelUp, false);
    SoundManager::PlaySfx(SfxClip::catLevelup);
}

void Cat::OnInvitable() {
    if (ui && ui->inviteIcon) ui->inviteIcon->SetActive(true);
    if (catTalk) catTalk->Talk(CatTalkSituation::InviteReady, true);
}

// Only hides the icon, despite its name; OnInvitable shows it.
void Cat::SetInviteIcon() {
    if (ui && ui->inviteIcon) ui->inviteIcon->SetActive(false);
}

void Cat::SetSlopeCheck(bool value) {
    if (ai) ai->SetSlopeCheck(value);
}

void Cat::ShowCatEmoticon(bool show) {
    if (ui) ui->Show(show);
}

void Cat::DisplayRequestInteraction(bool show) {
    if (ui) ui->DisplayRequestInteraction(show);
}

// Gives the camera something to follow: the spine bone, tagged "Cat", or the cat's own object when
// the model or bone is missing, so the result is not null. The pose is forced because the culling
// mode set in CatRenderer::Init leaves the bones unposed while the cat is not drawn.
GameObject* Cat::Find_Spine2_Bone() {
    Animator* model = catRenderer ? catRenderer->animator.get() : nullptr;
    if (model) model->PoseNow();  // the camera follows where the bone is this frame
    if (model)
        if (Transform* spine = FindNamed(model->transform(), SpineBoneName)) {
            spine->gameObject()->set_tag("Cat");
            return spine->gameObject();
        }
    return gameObject();
}

// The size suffix follows the result: a resource named "x" is attached as "x_L" for a great
// success and "x_S" for a normal one. Any other result attaches nothing.
void Cat::RenderResourceResult(DecoResource resource, SearchResult result) {
    if (!animator) return;
    const std::string name = Enums::Name(resource);
    if (result == SearchResult::success_great)
        animator->AttachResource(name + "_L", LayerMask::NameToLayer("UI"));
    else if (result == SearchResult::success_normal)
        animator->AttachResource(name + "_S", LayerMask::NameToLayer("UI"));
}

void Cat::RemoveResource() {
    Log::Warning("------RemoveResource");
    if (animator) animator->DetachResource();
    // The search slot is freed by the cat's key even when there is no animator to detach from.
    if (data) Links().ResetResourceSearchSlot(data->key);
}

// ---- prop behaviours ----------------------------------------------------------------------------

void AttachMeshBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (SceneManager::ActiveSceneName() != "main") return;
    // The animator sits on the model, beneath the cat, so the CatAnimator is looked for among its
    // parents.
    cat = Ref<CatAnimator>(animator.GetComponentInParent<CatAnimator>());
    if (cat && !attachedMeshKeyList.empty()) cat->AttachObject(attachedMeshKeyList, preDelay);
}

void DetachMeshBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (SceneManager::ActiveSceneName() != "main") return;
    // `cat` is looked up on entry even when the prop is to go on exit, because OnStateExit uses
    // the reference kept here.
    cat = Ref<CatAnimator>(animator.GetComponentInParent<CatAnimator>());
    if (cat && !destroyOnExit) cat->DetachObject(preDelay);
}

void DetachMeshBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
    if (SceneManager::ActiveSceneName() != "main") return;
    // `destroyOnExit` makes entry and exit exclusive, so one pass through the state asks for the
    // detachment once.
    if (cat && destroyOnExit) cat->DetachObject(preDelay);
}
