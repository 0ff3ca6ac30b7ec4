// The resource search's mini tutorial: the HUD's search button, the first slot's start button, two
// cats chosen in the cat choice and its confirm, until the send-off scene opens.
#include <memory>
#include <string>

#include "decorations/resource_search_event_popup.h"
#include "decorations/resource_search_popup.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "tutorial/highlighter.h"
#include "tutorial/mini_tutorial_support.h"
#include "tutorial/tutorial_manager.h"

using namespace engine;

namespace {

bool SendOffOpen() {
    return DecoResourceSearchEventPopup::Current() != nullptr;
}

// The confirm button of the choice window, found by its name.
Transform* OkButton(ResourceSearchCatSelectPopup* choice) {
    if (!choice) return nullptr;
    for (Transform* t : choice->gameObject()->GetComponentsInChildren<Transform>(false))
        if (t->gameObject()->name() == "okButton") return t;
    return nullptr;
}

// The candidate card at `index`, if the list shows that many.
Transform* Candidate(ResourceSearchCatSelectPopup* choice, size_t index) {
    SearchCatList* list = choice ? choice->searchCatList.get() : nullptr;
    if (!list) return nullptr;
    const auto cards = list->GetList();
    return index < cards.size() ? cards[index]->transform() : nullptr;
}

}  // namespace

Routine TutorialManager::MiniTutorialResourceSearch() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::ResourceSearch)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::ResourceSearch);
    if (SaveData* data = PlayData::Data()) data->canResourceSearch = false;
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    if (SaveData* data = PlayData::Data()) data->canResourceSearch = true;
    co_await WaitUntil([] { return mini_tutorial::HudButton("resourceSearch", false) != nullptr; });
    if (Highlighter* h = Pointers())
        h->CircleScreenPointTransform(mini_tutorial::HudButton("resourceSearch"), -1);
    co_await WaitUntil([] { return DecoResourceSearchPopup::Current() != nullptr; });
    StopPointers();
    Ref<DecoResourceSearchPopup> search(DecoResourceSearchPopup::Current());
    search->preventClose = true;
    if (Button* start = search->StartButton())
        if (Highlighter* h = Pointers()) h->CircleScreenPointTransform(start->transform(), -1);
    auto choiceOpen = [search] { return !search || ResourceSearchCatSelectPopup::Current() != nullptr; };
    co_await WaitUntil(choiceOpen);
    StopPointers();
    if (search) search->preventClose = false;
    Ref<ResourceSearchCatSelectPopup> choice(ResourceSearchCatSelectPopup::Current());
    if (!choice) {
        EndMiniTutorial(MiniTutorial::ResourceSearch);
        co_return;
    }
    choice->preventClose = true;
    // The choice point: one card, then the second, then the confirm, each until it is done; a card
    // taken back sends the circle back to it.
    while (true) {
        if (SendOffOpen()) {
            StopPointers();
            if (choice) {
                choice->preventClose = false;
                choice->Close();
            }
            FinishMiniTutorial(MiniTutorial::ResourceSearch);
            co_return;
        }
        StopPointers();
        if (!choice) {
            EndMiniTutorial(MiniTutorial::ResourceSearch);
            co_return;
        }
        const size_t chosen = choice->SelectedCats().size();
        Transform* target = chosen == 0   ? Candidate(choice.get(), 0)
                            : chosen == 1 ? Candidate(choice.get(), 1)
                                          : OkButton(choice.get());
        if (target) PointAtUIObject(target, true);
        auto changed = [choice, chosen] {
            return !choice || SendOffOpen() || choice->SelectedCats().size() != chosen;
        };
        co_await WaitUntil(changed);
        co_await NextFrame{};
    }
}
