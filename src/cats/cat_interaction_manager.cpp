#include "cats/cat_interaction_manager.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/cat_data.h"
#include "records/tutorial_progress.h"

using namespace engine;

namespace {

// Tests the Ref and the data before the type, so an empty entry in the roster counts as no
// resident.
bool IsResident(const Ref<Cat>& cat) {
    return cat && cat->data && cat->data->type == CatType::resident;
}

}  // namespace

// Integer division rounds down: 7 / 4 gives 1, 8 / 4 gives 2. The clamp lifts 0 residents to 1 and
// holds 40 / 4 = 10 at 3.
int CatInteractionManager::maxRequstRubCount() const {
    int residents = 0;
    if (CatManager::HasInstance())
        for (const Ref<Cat>& cat : CatManager::Instance()->cats) residents += IsResident(cat) ? 1 : 0;
    return std::clamp(residents / 4, 1, MAX_COUNT);
}

bool CatInteractionManager::IsAvailable(const Cat& cat) {
    return cat.ai && cat.ai->canInteraction();
}

void CatInteractionManager::Start() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::Interaction)) Init();
}

void CatInteractionManager::Init() {
    // Ends a loop that is still running, so a second Init never leaves two loops counting down the
    // same pause.
    Stop();
    loop_ = StartRoutine(UpdateRequest());
}

void CatInteractionManager::Stop() {
    StopAllRoutines();
    loop_ = {};
}

// Compares by identity, so two cats of the same kind stay distinct; null is never in the list.
bool CatInteractionManager::CheckRequestList(const Cat* cat) const {
    return cat && std::any_of(requestRubCat.begin(), requestRubCat.end(),
                              [cat](const Ref<Cat>& c) { return c.get() == cat; });
}

void CatInteractionManager::FinishRub(Cat* cat) {
    if (!cat) return;
    cat->DisplayRequestInteraction(false);
    std::erase_if(requestRubCat, [cat](const Ref<Cat>& c) { return c.get() == cat; });
    remainCoolTime = COOL_TIME;
}

bool CatInteractionManager::AddRequestCat() {
    if (!CatManager::HasInstance()) return false;
    // The list is kept between passes: a pass makes no allocation once it has grown.
    candidates_.clear();
    for (const Ref<Cat>& cat : CatManager::Instance()->cats)
        if (IsResident(cat) && IsAvailable(*cat) && !CheckRequestList(cat.get()))
            candidates_.push_back(cat.get());
    // Leaves before the random pick, which needs at least one index to choose from.
    if (candidates_.empty()) return false;
    Cat* chosen = candidates_[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates_.size())))];
    chosen->DisplayRequestInteraction(true);
    requestRubCat.emplace_back(chosen);
    return true;
}

void CatInteractionManager::UpdatePass() {
    // Cats that went away or became busy lose their request; each is replaced by another at once.
    for (auto it = requestRubCat.begin(); it != requestRubCat.end();) {
        Cat* cat = it->get();
        if (cat && IsAvailable(*cat)) {
            ++it;
            continue;
        }
        if (cat) cat->DisplayRequestInteraction(false);
        // erase returns the entry after the removed one, so the iterator isn't advanced here.
        it = requestRubCat.erase(it);
        ++removedCount;
    }
    // A replacement ignores the pause and doesn't restart it. When no cat is free the count stays,
    // and a later pass tries again.
    if (removedCount > 0 && AddRequestCat()) --removedCount;
    if (remainCoolTime <= 0 && static_cast<int>(requestRubCat.size()) < maxRequstRubCount() &&
        AddRequestCat())
        remainCoolTime = COOL_TIME;
    // Runs in the same pass that sets 30, which therefore ends at 29; the thirtieth pass after it
    // reads 0 and may add again. With the cap reached the value goes on below zero, so a place
    // that opens later has no pause left.
    remainCoolTime -= 1;
}

Routine CatInteractionManager::UpdateRequest() {
    co_await WaitForSeconds{FirstWaitDelay};
    while (true) {
        UpdatePass();
        co_await WaitForSeconds{1.0f};
    }
}

void CatInteractionManager::HideRequestBalloons() {
    if (!CatManager::HasInstance()) return;
    for (const Ref<Cat>& cat : CatManager::Instance()->cats)
        if (cat) cat->DisplayRequestInteraction(false);
}
