#include "cats/cat_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <glm/gtc/constants.hpp>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_meal_manager.h"
#include "facilities/boat.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/random_selection.h"
#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "rules/invite_cat.h"
#include "rules/rule_events.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/environment_components.h"

using namespace engine;

namespace {

// Upper limit on the tries in GetRandomPosition, so that a small island in a wide circle cannot
// keep the loop running.
constexpr int kSpawnDraws = 12;

// Looks at the ancestors only, from the parent upward, so the boat may sit several levels above
// the cat. The cat must not be null; IsIdle checks that first.
bool OnABoat(const Cat* cat) {
    for (Transform* p = const_cast<Cat*>(cat)->transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Boat>()) return true;
    return false;
}

// Points into the live save, so a change made through it changes the save itself. Null while no
// save is loaded, which each caller has to handle.
SharedList<CatData>* Residents() {
    SaveData* save = PlayData::Data();
    return save ? &save->residentCatDatas : nullptr;
}

// Compares kinds by key, not records by identity: two different records of "coco" count as the
// same kind. Null entries are skipped.
bool HasRecordOfKind(const std::vector<std::shared_ptr<CatData>>& records, const std::string& key) {
    return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r && r->key == key; });
}

}  // namespace

void CatManager::OnCreated() {
    Singleton<CatManager>::OnCreated();
    AllPoses.clear();
    // A state counts as a pose when its name contains "pose" anywhere, so renaming an animation
    // state can add it to this list or drop it.
    for (const auto& [value, name] : EnumInfo<CatAnimState>::values)
        if (std::string_view(name).find("pose") != std::string_view::npos) AllPoses.push_back(value);
    // Sorted by enum value, so the order does not depend on how the name table is laid out.
    std::sort(AllPoses.begin(), AllPoses.end());
    Ref<CatManager> self(this);
    // The handler holds a Ref rather than `this` and tests it before use, so an event that comes
    // after the manager is gone does nothing.
    inviteFollow_ = RuleEvents::Get().catInvited.Subscribe([self](const std::shared_ptr<CatData>& record) {
        if (self) self->FollowInvite(record);
    });
}

CatManager::~CatManager() {
    // Zero means that OnCreated never subscribed, and then there is nothing to take back.
    if (inviteFollow_) RuleEvents::Get().catInvited.Unsubscribe(inviteFollow_);
}

// Needs the save to be loaded; without one it spawns nothing. It does not look for cats already
// alive, so a second call would spawn the same residents again.
void CatManager::Init() {
    SharedList<CatData>* saved = Residents();
    if (!saved) return;
    for (const auto& record : *saved) {
        if (!record) continue;
        // A saved guest of grade 2 passes through `ready` and comes out as a resident that is
        // spawned below; a guest of grade 0 stops at `ready` and stays in the save without a cat.
        if (record->type != CatType::resident) {
            record->type = CatType::ready;  // no event: nobody listens yet
            if (record->grade <= 0) continue;
            Log::Warning("*Fix cattype: " + record->key);
            record->type = CatType::resident;
        }
        // The cat is given the saved record itself, not a copy, so later changes to the cat's data
        // land in the save.
        SpawnResidantCat(record, true);
    }
}

glm::vec3 CatManager::IslandCentre() {
    const SaveData* save = PlayData::Data();
    const GameData* data = GameData::Instance();
    // The lower bound is tested first, since a negative index would turn into a huge one in the
    // cast to size_t further down.
    if (!save || !data || save->currentIslandIndex < 0 ||
        save->currentIslandIndex >= static_cast<int>(data->islands.size()))
        return glm::vec3(0.0f);
    // The island model is named by its key, or by its key as a copy of its template.
    const std::string& key = data->islands[static_cast<size_t>(save->currentIslandIndex)].key;
    GameObject* island = GameObject::Find(key);
    // The plain key wins when both objects are in the scene; the copy's name is only a fallback.
    if (!island) island = GameObject::Find(key + "(Clone)");
    return island ? island->transform()->position() : glm::vec3(0.0f);
}

glm::vec3 CatManager::GetRandomPosition(glm::vec3 centre, float range) {
    const GameData* data = GameData::Instance();
    // With no game data the mask is -1, which has every bit set and so leaves out no area.
    const int mask = data ? data->WalkableAreaMask : -1;
    // The islands are smaller than the circle: a point out at sea would snap to the nearest shore
    // point, and cats would pile up there. A few draws look for one that lies on the island.
    glm::vec3 snapped(0.0f);
    for (int attempt = 0; attempt < kSpawnDraws; ++attempt) {
        const float angle = Random::Range(0.0f, glm::two_pi<float>());
        // The square root spreads the points evenly over the area instead of crowding them at the
        // centre. A draw of 0.25 gives half the range, 12 of 24, and the circle of radius 12 does
        // hold a quarter of the whole area.
        const float radius = std::sqrt(Random::Value()) * range;
        const glm::vec3 point = centre + glm::vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
        NavMeshHit hit;
        // With no mesh within reach there is nothing to snap to, so the raw point is returned at
        // the height of `centre`.
        if (!NavMesh::SamplePosition(point, hit, 1000.0f, mask)) return point;
        snapped = hit.position;
        // Only the sideways shift counts. Callers pass a centre raised by 2, and a distance that
        // included height would reject points lying right above the ground.
        const glm::vec2 moved(hit.position.x - point.x, hit.position.z - point.z);
        if (glm::length(moved) < 1.0f) break;
    }
    // When no draw was accepted this is the snapped point of the last one, so the caller still
    // gets a place on the mesh, if only at its edge.
    return snapped;
}

// Builds the object and sets its pose, nothing more: the caller initialises the cat and decides
// whether it joins `cats`. Null when the prefab cannot be loaded or instantiated, or carries no
// Cat.
Cat* CatManager::MakeCat(glm::vec3 position, float yaw) {
    const GameData* data = GameData::Instance();
    const Prefab prefab = Resources::Load(data && !data->catPrefab.empty() ? data->catPrefab : "Cat/cat");
    GameObject* go = prefab ? Instantiate(prefab) : nullptr;
    if (!go) return nullptr;
    go->transform()->set_position(position);
    go->transform()->set_eulerAngles({0, yaw, 0});
    return go->GetComponent<Cat>();
}

// Leaves the record's type alone, so it also serves the tutorial cat and an invited cat that has
// no live body yet. Null for a null record or when no cat can be made, and the roster is then
// unchanged.
Cat* CatManager::SpawnResidantCat(std::shared_ptr<CatData> catData, bool useRandomPosition) {
    if (!catData) return nullptr;
    Log::Warning("SpawnResidantCat: " + catData->key);
    glm::vec3 at;
    if (useRandomPosition) {
        at = GetRandomPosition(IslandCentre() + glm::vec3(0, 2, 0), SpawnRange);
    } else {
        BoatManager* boats = BoatManager::HasInstance() ? BoatManager::Instance() : nullptr;
        // A harbour without an entry point falls back to the island's centre, raised by 2 like the
        // centre of the random draw.
        at = boats && boats->entryPoint ? boats->entryPoint->position() : IslandCentre() + glm::vec3(0, 2, 0);
    }
    // The integer draw gives a heading in whole degrees, from 0 to 359.
    Cat* cat = MakeCat(at, static_cast<float>(Random::Range(0, 360)));
    if (!cat) return nullptr;
    // Set before Initialize, so the way back to the roster exists as soon as the cat runs. The
    // callback keeps a plain `this`, so the manager has to live as long as a cat that may still
    // call it.
    cat->onLeft = [this](Cat* leaving) { DespawnCat(leaving); };
    cat->Initialize(catData, true);
    cat->SetSlopeCheck(true);
    cats.emplace_back(cat);
    return cat;
}

// Sets no onLeft and never touches `cats`, so the copy is invisible to the roster's queries and
// whoever owns `trans` looks after it.
Cat* CatManager::SpawnRenderOnlyCat(std::shared_ptr<CatData> catData, Transform* trans, bool setLayerUI) {
    if (!catData || !trans) return nullptr;
    Cat* cat = MakeCat(trans->position(), 0);
    if (!cat) return nullptr;
    // After parenting, the local pose is reset, so the copy sits exactly on `trans` at its scale,
    // whatever pose the prefab had.
    cat->transform()->SetParent(trans, false);
    cat->transform()->set_localPosition(glm::vec3(0.0f));
    cat->transform()->set_localScale(glm::vec3(1.0f));
    cat->transform()->set_localRotation(glm::quat(1, 0, 0, 0));
    cat->InitializeDisplayCopy(catData);
    if (setLayerUI) {
        // The layer goes to the children as well; with the root alone changed, the visible parts
        // below it would stay on their old layer.
        LayerUtil::SetLayerRecursively(cat->gameObject(), LayerMask::NameToLayer("UI"));
        cat->transform()->set_localEulerAngles({0, 180, 0});
    }
    return cat;
}

Cat* CatManager::SpawnTutorialCat() {
    auto record = std::make_shared<CatData>(GameData::TutorialCatKey);
    record->SetType(CatType::tutorial);
    if (!Progress::IsTutorialComplete(TutorialProgress::CatVisit))
        return SpawnBoatVisitCat(record, CatType::tutorial, nullptr);
    return SpawnResidantCat(record, false);
}

bool CatManager::SpawnBoatCat(std::shared_ptr<CatData> catData, const std::string& rewardStr) {
    return SpawnBoatVisitCat(std::move(catData), CatType::guest, &rewardStr) != nullptr;
}

Cat* CatManager::SpawnBoatVisitCat(std::shared_ptr<CatData> catData, CatType type,
                                   const std::string* rewardStr) {
    if (!catData) catData = GetSpawnableCat(Grade::None);
    if (!catData) {
        Log::Error("no spawnable cat!!!");
        return nullptr;
    }
    BoatManager* boats = BoatManager::HasInstance() ? BoatManager::Instance() : nullptr;
    // A free berth first: a visitor with no boat to come by is not recorded as a guest (it would
    // count toward the guest limit for good with no cat to leave).
    if (!boats || boats->IsFull()) {
        Log::Warning("Can't park boat anymore!!!");
        return nullptr;
    }
    Boat* boat = boats->SpawnBoat();
    if (!boat) return nullptr;
    SharedList<CatData>* saved = Residents();
    if (saved && HasRecordOfKind(*saved, catData->key)) catData->isDuplicate = true;
    GuestCatDatas.push_back(catData);
    CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    if (cam) cam->onEventSequence = true;
    const glm::vec3 berth = boats->GetParkPosition(boat);
    Cat* cat = MakeCat(boat->transform()->position(), 0);
    if (!cat) return nullptr;
    cat->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    cat->transform()->SetParent(boat->transform(), true);
    cat->onLeft = [this](Cat* leaving) { DespawnCat(leaving); };
    cat->Initialize(catData, false);
    // Aboard, the agent would put the cat on the nearest shore: it waits switched off until the
    // landing.
    if (cat->ai && cat->ai->navMeshAgent) cat->ai->navMeshAgent->set_enabled(false);
    if (cat->animator) cat->animator->StartAni(CatAnimState::sit_idle_wait);
    cats.emplace_back(cat);
    Transform* t = boat->transform();
    t->LookAt({berth.x, t->position().y, berth.z});
    Ref<Cat> visitor(cat);
    Ref<Boat> ride(boat);
    const std::optional<std::string> reward =
        rewardStr ? std::optional<std::string>(*rewardStr) : std::nullopt;
    boat->onArrived = [visitor, ride, type, reward] {
        if (visitor) visitor->EnterIsland(ride.get(), type, reward ? &*reward : nullptr);
    };
    StartRoutine(SailToBerth(ride, berth));
    if (cam && cam->camEvent) {
        const bool visited = Progress::IsTutorialComplete(TutorialProgress::CatVisit);
        // The visit's camera starts at the harbour's own point for this boat.
        if (visited && boats->visitCameraPoint) {
            cam->camEvent->catVisitCamPosition = boats->visitCameraPoint->position();
            cam->camEvent->catVisitCamRotation = boats->visitCameraPoint->eulerAngles();
        }
        Ref<GameObject> target(cat->gameObject());
        cam->EnterEvent(visited ? cam->camEvent->VisitEvent(target) : cam->camEvent->FirstVisitEvent(target),
                        visited ? CameraBlendStyle::HardOut : CameraBlendStyle::Cut);
    }
    return cat;
}

// The Ref is taken by value so that it lives in the coroutine's own frame while the routine is
// suspended.
Routine CatManager::SailToBerth(Ref<Boat> boat, glm::vec3 berth) {
    if (!boat) co_return;
    Routine sail = boat->Go(berth);
    co_await sail;
}

// The rule raises catInvited, the handler from OnCreated calls FollowInvite, and that leaves its
// cat in `lastInvited_`. Clearing the field first keeps a refused invite from answering the cat of
// an earlier one.
Cat* CatManager::InviteCat(std::shared_ptr<CatData> catData) {
    lastInvited_ = nullptr;
    if (!rules::InviteCat(catData, rules::InvitePrice::waived)) return nullptr;
    return lastInvited_;
}

Cat* CatManager::FollowInvite(const std::shared_ptr<CatData>& catData) {
    lastInvited_ = nullptr;
    if (!catData) return nullptr;
    // Removes this very record, compared by pointer; another guest record of the same kind stays.
    GuestCatDatas.erase(std::remove(GuestCatDatas.begin(), GuestCatDatas.end(), catData),
                        GuestCatDatas.end());
    // The cat of this very record first; another cat of the kind only when none carries it.
    Cat* cat = nullptr;
    for (const auto& c : cats)
        if (c && c->data == catData) cat = c.get();
    // Reached when the live cat holds a different record with the same key; the first such cat in
    // roster order is taken.
    if (!cat)
        for (const auto& c : cats)
            if (c && c->data && c->data->key == catData->key) {
                cat = c.get();
                break;
            }
    if (!cat) cat = SpawnResidantCat(catData, true);
    if (!cat) return nullptr;
    QuestEvents::Raise(&QuestEvents::onInviteCat, *cat->data);
    // The meal place's sign and bowl leave the picture until the ceremony ends.
    if (CatMealManager::HasInstance()) CatMealManager::Instance()->HideUI();
    // Stored before the ceremony starts and read by InviteCat once the rule returns.
    lastInvited_ = cat;
    cat->StartInviteEvent();
    return cat;
}

// Forgets the cat but does not destroy its object. A resident's saved record stays as well, since
// only the guest list and the roster are touched.
void CatManager::DespawnCat(Cat* cat) {
    if (cat && cat->data) {
        const std::shared_ptr<CatData> record = cat->data;
        GuestCatDatas.erase(std::remove(GuestCatDatas.begin(), GuestCatDatas.end(), record),
                            GuestCatDatas.end());
    }
    // Also sweeps out entries whose cat is already destroyed, so a null argument still tidies the
    // roster.
    std::erase_if(cats, [cat](const Ref<Cat>& c) { return !c || c.get() == cat; });
}

// Goes by the record's current type, so an invited visitor shows up here as soon as the rule has
// changed it. The plain pointers are for use at once, not for keeping.
std::vector<Cat*> CatManager::ResidentCats() const {
    std::vector<Cat*> out;
    for (const auto& c : cats)
        if (c && c->data && c->data->type == CatType::resident) out.push_back(c.get());
    return out;
}

Cat* CatManager::StepThroughCats(const Cat* current, int increment) const {
    std::vector<Cat*> live;
    for (const auto& c : cats)
        if (c) live.push_back(c.get());
    if (live.empty()) return nullptr;
    const auto it = std::find(live.begin(), live.end(), current);
    const int index = it == live.end() ? -1 : static_cast<int>(it - live.begin());
    const int next = (index + increment) % static_cast<int>(live.size());
    return next < 0 ? live.back() : live[static_cast<size_t>(next)];
}

// The pointers refer to entries of the game data table and hold only while that table is left
// unchanged.
std::vector<const CatBaseData*> CatManager::GetSpawnableCats(Grade grade, bool enableDuplicate) const {
    std::vector<const CatBaseData*> out;
    const GameData* data = GameData::Instance();
    if (!data) return out;
    const SharedList<CatData>* saved = Residents();
    for (const CatBaseData& kind : data->catBaseDatas) {
        if (!enableDuplicate &&
            ((saved && HasRecordOfKind(*saved, kind.key)) || HasRecordOfKind(GuestCatDatas, kind.key)))
            continue;
        out.push_back(&kind);
    }
    // Returns before the release filter, so a draw of any rarity can also give kinds that are not
    // open.
    if (grade == Grade::None) return out;
    const bool development = Application::isDevelopmentBuild();
    std::erase_if(out,
                  [&](const CatBaseData* k) { return k->grade != grade || (!development && !k->isOpen); });
    return out;
}

// With keys 40, 7 and 7 for three kinds the second wins: the stable sort keeps it ahead of the
// third. Null when there are no candidates.
const CatBaseData* CatManager::DrawKind(const std::vector<const CatBaseData*>& candidates) {
    if (candidates.empty()) return nullptr;
    std::vector<std::pair<int, const CatBaseData*>> keyed;
    for (const CatBaseData* kind : candidates) keyed.emplace_back(Random::Range(0, 100), kind);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return keyed.front().second;
}

// Null when every kind of the grade is resident or visiting, which callers must expect.
std::shared_ptr<CatData> CatManager::GetSpawnableCat(Grade grade) const {
    return GetSpawnableCat(GetSpawnableCats(grade, false));
}

// Creates a new record that belongs to no list yet; the caller decides where it goes.
std::shared_ptr<CatData> CatManager::GetSpawnableCat(
    const std::vector<const CatBaseData*>& candidates) const {
    const CatBaseData* kind = DrawKind(candidates);
    if (!kind) return nullptr;
    auto record = std::make_shared<CatData>(kind->key);
    if (const GameData* data = GameData::Instance()) record->remainTime = data->catCommonData.visitTime;
    return record;
}

// Repeats are allowed here, so a kind that already lives on the island can be drawn. Empty when
// the grade has no kind to offer.
std::string CatManager::GetRandomCatKey(Grade grade) const {
    const CatBaseData* kind = DrawKind(GetSpawnableCats(grade, true));
    return kind ? kind->key : std::string();
}

Grade CatManager::ConfirmVisitCatGrade() {
    RandomGenerator<Grade> draw;
    draw.Add(Grade::Normal, GameData::VisitCatNormalProbability);
    draw.Add(Grade::Rare, GameData::VisitCatRareProbability);
    draw.Add(Grade::Special, 0);
    // Falls back to Normal if the generator yields nothing, so callers always get a grade.
    return draw.Get().value_or(Grade::Normal);
}

std::vector<InviteConditionData> CatManager::GetInviteConditions(const std::string& catKey) {
    return InviteConditions::GetInviteConditions(catKey);
}

bool CatManager::IsInviteConditionMet(const std::vector<InviteConditionData>& conditions) {
    return InviteConditions::IsInviteConditionMet(conditions);
}

// Without a save the resident test is passed over and the conditions alone decide.
bool CatManager::IsInvitable(const std::string& catKey) {
    const SharedList<CatData>* saved = Residents();
    if (saved && HasRecordOfKind(*saved, catKey)) return false;
    return IsInviteConditionMet(GetInviteConditions(catKey));
}

bool CatManager::CanMakeResidentCat() {
    const GameData* data = GameData::Instance();
    if (!data) return false;
    return std::any_of(data->catBaseDatas.begin(), data->catBaseDatas.end(),
                       [](const CatBaseData& kind) { return IsInvitable(kind.key); });
}

// Unlike IsInvitable this looks at the favourite items only, and it is false without a save. A key
// listed in inviteItemCollectedCats stays false from then on, so the player is told once.
bool CatManager::IsInviteItemCollected(const std::string& catKey) {
    const SaveData* save = PlayData::Data();
    if (!save || HasRecordOfKind(save->residentCatDatas, catKey)) return false;
    const auto& shown = save->inviteItemCollectedCats;
    if (std::find(shown.begin(), shown.end(), catKey) != shown.end()) return false;
    return InviteConditions::GetInviteConditionCatItem(catKey).IsMet();
}

bool CatManager::IsInviteItemCollected() {
    const GameData* data = GameData::Instance();
    if (!data) return false;
    return std::any_of(data->catBaseDatas.begin(), data->catBaseDatas.end(),
                       [](const CatBaseData& kind) { return IsInviteItemCollected(kind.key); });
}

float CatManager::GetTotalCatGoldBonus() {
    return FacilityManager::GetTotalCatGoldBonus();
}

// The null tests come first because OnABoat follows the cat's transform without checking it.
bool CatManager::IsIdle(const Cat* cat) const {
    if (!cat || !cat->data || cat->IsBusy()) return false;
    // A visitor still on its boat has not landed: its record is not a guest's yet and its behaviour
    // was never set up.
    if (OnABoat(cat) || cat->data->type == CatType::ready) return false;
    return true;
}

std::vector<Cat*> CatManager::GetNearestIdleCats(glm::vec3 position, const Cat* except) const {
    std::vector<Cat*> out;
    for (const auto& c : cats)
        if (c && c.get() != except && IsIdle(c.get())) out.push_back(c.get());
    // Compares distances in three dimensions, so a cat on higher ground counts as farther away.
    std::stable_sort(out.begin(), out.end(), [&](Cat* a, Cat* b) {
        return glm::distance(a->transform()->position(), position) <
               glm::distance(b->transform()->position(), position);
    });
    return out;
}

void CatManager::ShowCatEmoticon(bool show) {
    for (const auto& c : cats)
        if (c) c->ShowCatEmoticon(show);
}
