// The pose mini tutorial: a cat of level 10 or more opens its first pose slot in its detail window
// and plays the pose it drew from the window's list of poses.
#include <memory>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "costumes/cat_pose_ui.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/cat_data.h"
#include "tutorial/highlighter.h"
#include "tutorial/mini_tutorial_support.h"
#include "tutorial/tutorial_manager.h"

using namespace engine;
using mini_tutorial::CatWindow;

namespace {

using PettingState = CatInteraction::InteractionState;

// The level a cat needs for its first pose slot.
constexpr int kPoseLevel = 10;
// The bone the pointer stands on when it points at the cat.
constexpr const char* kPoseBone = "Bip001 Spine2";

bool AnyResidentAtPoseLevel() {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    for (const auto& cat : data->residentCatDatas)
        if (cat && cat->level >= kPoseLevel) return true;
    return false;
}

CatInteraction* InteractionOf(const Ref<Cat>& cat) {
    return cat ? cat->gameObject()->GetComponent<CatInteraction>() : nullptr;
}

bool CanPet(const Ref<Cat>& cat) { return cat && cat->ai && cat->ai->canInteraction(); }

bool HasPose(const Ref<Cat>& cat) { return cat && cat->data && !cat->data->poseDatas.empty(); }

CatPoseUI* PosesOf(CatInfoPopup* window) { return window ? CatPoseUI::Of(*window) : nullptr; }

}  // namespace

Routine TutorialManager::MiniTutorialPose() {
    if (!AnyResidentAtPoseLevel()) {
        // The wait may be long (a cat has to reach level 10 first): the running mark, which holds a
        // cat's touches in the petting's first state and keeps screenshots for the screenshot
        // tutorial, is set only once the tutorial can go on.
        Log::Warning("!!!no cat with level 10!");
        co_await WaitUntil([] { return AnyResidentAtPoseLevel(); });
    }
    MarkMiniTutorialRunning(MiniTutorial::Pose);
    Ref<Cat> cat;
    // Until the player has started petting a cat of the level that has a pose.
    while (true) {
        co_await WaitUntil([] { return CatWindow() != nullptr; });
        CatInfoPopup* window = CatWindow();
        window->EnableChangeCatButton(false);
        cat = window->cat;
        if (!cat || !cat->data || cat->data->level < kPoseLevel) {
            Routine wrong = Message("tutorial.pose.catwrong");
            co_await wrong;
            co_await WaitUntil([] { return CatWindow() == nullptr; });
            continue;
        }
        if (!CanPet(cat)) {
            Routine busy = Message("tutorial.pose.catbusy");
            co_await busy;
            auto freeOrClosed = [cat] { return !CatWindow() || CanPet(cat); };
            co_await WaitUntil(freeOrClosed);
            continue;
        }
        if (!HasPose(cat)) {
            // The first slot, until it holds a pose or the window closes.
            if (CatPoseUI* poses = PosesOf(window); poses && poses->FirstPoseSlot())
                PointAtUIObject(poses->FirstPoseSlot(), true);
            auto posedOrClosed = [cat] { return HasPose(cat) || !CatWindow(); };
            co_await WaitUntil(posedOrClosed);
            StopPointers();
            if (!HasPose(cat)) continue;
        }
        Routine first = Message("tutorial.pose.catpose1");
        co_await first;
        if (Highlighter* h = Pointers(); h && cat) h->HighlightCat(cat->gameObject(), kPoseBone, true);
        auto startedOrBusy = [cat] {
            CatInteraction* interaction = InteractionOf(cat);
            return !CanPet(cat) || (interaction && interaction->interActionState == PettingState::start);
        };
        co_await WaitUntil(startedOrBusy);
        CatInteraction* interaction = InteractionOf(cat);
        if (CanPet(cat) && interaction && interaction->interActionState == PettingState::start && CatWindow()) {
            cat->ai->facilityEnabled = false;
            break;
        }
        StopPointers();
        co_await NextFrame{};
    }
    StopPointers();
    Ref<CatInfoPopup> window(CatWindow());
    mini_tutorial::CatWindowButtonsHeld buttons;
    buttons.Hold(window.get());
    if (window) window->preventClose = true;
    Routine second = MessageLow("tutorial.pose.catpose2");
    co_await second;
    // The first learned pose in the window's list, until the cat plays a pose.
    if (CatPoseUI* poses = PosesOf(window.get()); poses && poses->FirstPoseRow()) PointAtUIObject(poses->FirstPoseRow(), true);
    auto posing = [cat] {
        CatInteraction* interaction = InteractionOf(cat);
        return !cat || (interaction && interaction->PoseRoutine().IsRunning());
    };
    co_await WaitUntil(posing);
    StopPointers();
    Routine done = MessageLow("tutorial.pose.complete");
    co_await done;
    buttons.Release();
    if (window) window->preventClose = false;
    // The posing cat keeps off the facilities until the island is set up again.
    FinishMiniTutorial(MiniTutorial::Pose);
}
