#pragma once
// CatEventMoveManager: the scene manager of the spots where free cats gather to celebrate together
// (a cat meal, the Christmas bell, a new building's opening) and of the invite ceremony's spots. A
// gathering sends the free cats nearest to its first spot to its free spots, one cat a spot; each
// cat's event move takes the spot, plays the event there and gives the spot back. A spot is free
// while its object is active.
//
// The spots stand on each island model under "CatEventSeats" ("catMealSeat0..", "inviteEventSeat0..",
// "xMasEventSeat0.."); the lists follow the current island (lists set by hand, with no island model
// in the scene, stay as they are).
#include <string>
#include <vector>

#include "foundation/cat_anim_state.h"
#include "foundation/singleton.h"
#include "platform/core/object.h"

namespace engine {
class Transform;
}

class CatEventMoveManager : public Singleton<CatEventMoveManager> {
public:
    static constexpr float XmasEventTime = 30;
    static constexpr float OpenCongratulationTime = 5;

    std::vector<engine::Ref<engine::Transform>> catMealSeats;
    std::vector<engine::Ref<engine::Transform>> inviteEventSeats;
    std::vector<engine::Ref<engine::Transform>> xMasEventSeats;

    // Sends free cats to the free seats of the list: the nearest to the list's first seat gets the
    // first free seat, and so on; surplus cats or seats are left alone.
    void CallEventCat(const std::vector<engine::Ref<engine::Transform>>& seats, CatAnimState eventAni,
                      float time);
    void CallCatXmasEvent();
    // Each cat eats until its eating animation ends.
    void CallCatMealEvent();
    void CallOpenCongratulationEvent(const std::vector<engine::Ref<engine::Transform>>& seats);

    static std::vector<engine::Transform*> GetAvailableSeats(
        const std::vector<engine::Ref<engine::Transform>>& seats);
    static void TakeSeat(engine::Transform* seat);
    static void ReturnSeat(engine::Transform* seat);

    // Reads the current island's spots (once per island).
    void BindCurrentIsland();

private:
    std::string boundIsland_;
};
