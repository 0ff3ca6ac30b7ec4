/*
 * Pairs free seats with idle cats and hands each pair to CatAI::EventMove, which does the walking,
 * the animation and the giving back. The Christmas and meal calls rebind the seat lists to the
 * current island first, while the opening call works on the list it is given. No count of taken
 * seats is kept here: the active flag of a seat's object is the shared state, cleared as soon as a
 * cat sets off, so a later gathering sees what is left.
 */
#include "cats/cat_event_move_manager.h"

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "foundation/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "player/play_data.h"

using namespace engine;

namespace {

// The numbered children "<prefix>0", "<prefix>1", ... up to the first missing one.
std::vector<Ref<Transform>> Numbered(Transform* root, const std::string& prefix) {
    // A null root gives an empty list. A gap in the numbers ends it: with spots 0, 1 and 3, just 0
    // and 1 are found.
    std::vector<Ref<Transform>> out;
    for (int i = 0; root; ++i) {
        Transform* t = root->Find(prefix + std::to_string(i));
        if (!t) break;
        out.emplace_back(t);
    }
    return out;
}

}  // namespace

void CatEventMoveManager::BindCurrentIsland() {
    const SaveData* save = PlayData::Data();
    const GameData* data = GameData::Instance();
    // The index is checked before it is used; on any early return the three lists keep what they
    // held.
    if (!save || !data || save->currentIslandIndex < 0 ||
        save->currentIslandIndex >= static_cast<int>(data->islands.size()))
        return;
    const std::string& key = data->islands[static_cast<size_t>(save->currentIslandIndex)].key;
    if (key == boundIsland_) return;
    GameObject* island = GameObject::Find(key);
    if (!island) island = GameObject::Find(key + "(Clone)");
    Transform* seats = island ? island->transform()->Find("CatEventSeats") : nullptr;
    if (!seats) return;
    // Recorded after the spots are found, so a call made before the island model is in the scene
    // tries again next time.
    boundIsland_ = key;
    catMealSeats = Numbered(seats, "catMealSeat");
    inviteEventSeats = Numbered(seats, "inviteEventSeat");
    xMasEventSeats = Numbered(seats, "xMasEventSeat");
}

std::vector<Transform*> CatEventMoveManager::GetAvailableSeats(const std::vector<Ref<Transform>>& seats) {
    std::vector<Transform*> free;
    for (const auto& s : seats)
        if (s && s->gameObject()->activeSelf()) free.push_back(s.get());
    return free;
}

void CatEventMoveManager::TakeSeat(Transform* seat) {
    if (seat) seat->gameObject()->SetActive(false);
}

void CatEventMoveManager::ReturnSeat(Transform* seat) {
    if (seat) seat->gameObject()->SetActive(true);
}

void CatEventMoveManager::CallEventCat(const std::vector<Ref<Transform>>& seats, CatAnimState eventAni,
                                       float time) {
    const std::vector<Transform*> free = GetAvailableSeats(seats);
    // The empty check comes before front(), since a non-empty free list proves that seats has a
    // first entry. That first seat is the measuring point even when it is taken.
    if (free.empty() || !seats.front() || !CatManager::HasInstance()) return;
    const std::vector<Cat*> cats = CatManager::Instance()->GetNearestIdleCats(seats.front()->position());
    // The shorter list sets the number of pairs: 5 free seats and 2 cats send 2 cats.
    for (size_t i = 0; i < free.size() && i < cats.size(); ++i)
        if (cats[i]->ai) cats[i]->ai->EventMove(free[i], eventAni, time);
}

void CatEventMoveManager::CallCatXmasEvent() {
    BindCurrentIsland();
    CallEventCat(xMasEventSeats, CatAnimState::sit_event_happy, XmasEventTime);
}

void CatEventMoveManager::CallCatMealEvent() {
    BindCurrentIsland();
    // A negative time makes the event move wait for the animator to finish instead of counting
    // seconds.
    CallEventCat(catMealSeats, CatAnimState::sit_event_eat, -1);
}

void CatEventMoveManager::CallOpenCongratulationEvent(const std::vector<Ref<Transform>>& seats) {
    CallEventCat(seats, CatAnimState::sit_event_happy, OpenCongratulationTime);
}
