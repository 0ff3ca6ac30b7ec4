// The resource search's ad guide: the search window opened, the skip of the first row whose search
// runs pointed at, until the window closes or an ad (or ticket) shortened a search.
#include "decorations/resource_search_popup.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "tutorial/guide_manager.h"

using namespace engine;

namespace {

GameObject* ActiveChild(GameObject* root, const char* name) {
    for (Transform* t : root->GetComponentsInChildren<Transform>(false))
        if (t->gameObject()->name() == name && t->gameObject()->activeInHierarchy()) return t->gameObject();
    return nullptr;
}

bool SearchWindowOpen() {
    return DecoResourceSearchPopup::Current() != nullptr;
}

}  // namespace

GameObject* GuideManager::ResourceSearchAdTarget() {
    DecoResourceSearchPopup* window = DecoResourceSearchPopup::Current();
    if (!window) return nullptr;
    for (DecoResourceSearchSlotItem* row : {window->searchSlot1.get(), window->searchSlot2.get()}) {
        if (!row || !row->gameObject()->activeInHierarchy() || !row->Data ||
            row->Data->phase != SearchPhase::OnGoing)
            continue;
        if (GameObject* ad = ActiveChild(row->gameObject(), "AdBtn")) return ad;
        return ActiveChild(row->gameObject(), "actionBtn");
    }
    return nullptr;
}

Routine GuideManager::GuideWatchAdResource() {
    DecoResourceSearchPopup::Open();
    const double until = Time::unscaledTime() + WindowWaitSeconds;
    co_await WaitUntil([until] { return SearchWindowOpen() || Time::unscaledTime() > until; });
    if (!SearchWindowOpen()) co_return;
    co_await NextFrame{};
    GameObject* target = ResourceSearchAdTarget();
    if (!target) co_return;  // no search under way on screen
    PointAt(target);
    co_await WaitUntil([this] { return !SearchWindowOpen() || shouldEndGuide; });
    EndPointing();
    shouldEndGuide = false;
    co_await NextFrame{};
}
