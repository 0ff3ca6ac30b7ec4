#pragma once
// Petting requests: a few resident cats ask to be petted, each with the request balloon over its
// head. Petting an asking cat always rubs (it never refuses), and a completed rub ends its request
// and starts a 30 s pause before the next new request. One cat asks with up to 7 residents, two
// with 8 to 11, three with 12 or more. A request whose cat becomes busy (a facility, a decoration,
// a sulk) is dropped and replaced by another cat at once. The loop runs once the petting mini
// tutorial is done (or the quest starts it) and stops while the screenshot mode is on.
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class Cat;

class CatInteractionManager : public Singleton<CatInteractionManager> {
public:
    static constexpr int MAX_COUNT = 3;
    static constexpr int COOL_TIME = 30;

    float FirstWaitDelay = 3;
    float remainCoolTime = 0;
    std::vector<engine::Ref<Cat>> requestRubCat;
    int removedCount = 0;

    // clamp(residents / 4, 1, MAX_COUNT).
    int maxRequstRubCount() const;
    // A resident that may be asked: free (or being petted), neither refusing nor sulking, its rub
    // cool-down over.
    static bool IsAvailable(const Cat& cat);

    // Starts the loop when the petting mini tutorial is done.
    void Start() override;
    // Stops the loop and starts it again (3 s to the first pass).
    void Init();
    // Stops the loop; the list and the balloons stay as they are.
    void Stop();
    bool IsRunning() const { return loop_.IsRunning(); }
    bool CheckRequestList(const Cat* cat) const;
    // A completed rub: the cat's balloon goes, it leaves the list, and the 30 s pause starts.
    void FinishRub(Cat* cat);
    // One random available resident not asking yet starts asking; false when there is none.
    bool AddRequestCat();
    // One pass of the loop: drop the cats that became busy, replace one, maybe add one, count down.
    void UpdatePass();
    // Hides the request balloon of every cat (the screenshot mode).
    static void HideRequestBalloons();

private:
    engine::Routine UpdateRequest();
    engine::RoutineHandle loop_;
};
