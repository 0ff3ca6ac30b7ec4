/*
 * Drives the petting requests in simulated time and checks the cap, the timing of new requests,
 * the replacement of busy cats, and stopping and restarting. The fixture builds a roster of free
 * residents and creates the manager on first use. The tests then start the loop with Init, step
 * the clock past the passes they care about, and compare the balloons on show with the manager's
 * list and counters.
 */
#include "cats/cat_interaction_manager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_ai.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "player/save_data.h"
#include "records/tutorial_progress.h"

namespace {

using Action = CatAI::CatAction;

// Holds the roster and the manager for one test. The roster has to exist first, since the manager
// finds its cats through the CatManager instance.
class CatInteractionManagerTest : public CatTestBase {
protected:
    CatInteractionManagerTest() {
        roster = engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
        // A fixed seed makes the random choice of the asking cat the same in each run.
        engine::Random::Seed(7);
    }
    // `count` resident cats on the island, live and saved, each free to be asked.
    void Residents(int count) {
        const char* kinds[] = {"ashort", "butter", "coco", "dotori", "miso", "nabi"};
        for (int i = 0; i < count; ++i) {
            // The kinds repeat after six, so twelve residents are two of each kind.
            Cat* cat = MakeCat(kinds[i % 6]);
            cat->ai->currentAction = Action::idle_normal;
            PlayData::Data()->residentCatDatas.push_back(cat->data);
            roster->cats.emplace_back(cat);
        }
    }
    // Creates the manager on the first call and returns the same one afterwards, so a test can set
    // up its cats before the manager exists.
    CatInteractionManager* Manager() {
        if (!manager)
            manager =
                engine::GameObject::Create("CatInteractionManager")->AddComponent<CatInteractionManager>();
        return manager;
    }
    // Game time in steps of 0.05 s.
    void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds / 0.05f)), 0.05f); }
    // Reads the balloon itself and not the manager's list, so a test notices when the two differ.
    static bool Asking(const Cat* cat) {
        return cat->ui && cat->ui->RequestBalloonGO && cat->ui->RequestBalloonGO->activeSelf();
    }
    int AskingCount() const {
        int n = 0;
        for (const auto& cat : roster->cats)
            if (cat && Asking(cat.get())) ++n;
        return n;
    }

    CatManager* roster = nullptr;
    CatInteractionManager* manager = nullptr;
};

TEST_F(CatInteractionManagerTest, OneCatAsksPerFourResidentsFromOneToThree) {
    struct Case {
        int residents, max;
    };
    // The cases sit on both sides of each step: 7 / 4 = 1 and 8 / 4 = 2, 11 / 4 = 2 and 12 / 4 =
    // 3. The ends show the clamp: 0 becomes 1 and 10 becomes 3.
    for (const Case& c :
         {Case{0, 1}, Case{4, 1}, Case{7, 1}, Case{8, 2}, Case{11, 2}, Case{12, 3}, Case{40, 3}}) {
        // Empties the roster and the saved residents of the case before, which would otherwise add
        // to the count.
        roster->cats.clear();
        PlayData::Data()->residentCatDatas.clear();
        for (int i = 0; i < c.residents; ++i)
            PlayData::Data()->residentCatDatas.push_back(std::make_shared<CatData>("coco"));
        // The cap counts the live residents.
        for (int i = 0; i < c.residents; ++i) {
            Cat* cat = MakeCat("coco");
            roster->cats.emplace_back(cat);
        }
        EXPECT_EQ(Manager()->maxRequstRubCount(), c.max) << c.residents << " residents";
    }
}

TEST_F(CatInteractionManagerTest, TheFirstRequestComesThreeSecondsAfterTheStartAndTheNextThirtyLater) {
    Residents(12);
    Manager();
    Step();
    EXPECT_FALSE(Manager()->IsRunning()) << "before the petting tutorial no cat asks";
    PlayData::Data()->miniTutorialProgress.push_back(MiniTutorial::Interaction);
    // Start reads the tutorial progress only at the moment it runs, so an entry added later needs
    // this direct call.
    Manager()->Init();
    ASSERT_TRUE(Manager()->IsRunning());
    // 58 steps of 0.05 s end just short of the first pass at 3 s; the next 4 steps cross it.
    Seconds(2.9f);
    EXPECT_EQ(AskingCount(), 0);
    Seconds(0.2f);
    EXPECT_EQ(AskingCount(), 1);
    EXPECT_EQ(Manager()->requestRubCat.size(), 1u);
    // About 32.1 s after Init the pause still reads 1 in the latest pass. The pass near 33 s reads
    // 0 and adds the second cat.
    Seconds(29.0f);
    EXPECT_EQ(AskingCount(), 1) << "a new request waits 30 passes";
    Seconds(1.1f);
    EXPECT_EQ(AskingCount(), 2);
    Seconds(31.0f);
    EXPECT_EQ(AskingCount(), 3);
    Seconds(60.0f);
    EXPECT_EQ(AskingCount(), 3) << "twelve residents: three at a time";
}

// Four residents give a cap of 1, so the list holds a single request and its replacement is easy
// to tell apart.
TEST_F(CatInteractionManagerTest, ACatThatBecomesBusyLosesItsBalloonAndAnotherAsksAtOnce) {
    Residents(4);
    Manager()->Init();
    Seconds(3.1f);
    ASSERT_EQ(Manager()->requestRubCat.size(), 1u);
    Cat* first = Manager()->requestRubCat.front().get();
    EXPECT_TRUE(Manager()->CheckRequestList(first));
    first->ai->currentAction = Action::goToFacility;
    // One pass falls in this second: it drops the first cat, raises removedCount to 1, finds
    // another cat and brings the count back to 0.
    Seconds(1.0f);
    EXPECT_FALSE(Asking(first));
    EXPECT_FALSE(Manager()->CheckRequestList(first));
    ASSERT_EQ(Manager()->requestRubCat.size(), 1u) << "the dropped request is replaced without the pause";
    EXPECT_NE(Manager()->requestRubCat.front().get(), first);
    EXPECT_EQ(Manager()->removedCount, 0);

    // Nobody free: the dropped request waits for a cat to become free.
    for (const auto& cat : roster->cats) cat->ai->currentAction = Action::usingFacility;
    Seconds(1.0f);
    EXPECT_EQ(AskingCount(), 0);
    EXPECT_EQ(Manager()->removedCount, 1);
    // Five more passes have nothing to drop and no cat to ask, so the count neither grows nor is
    // lost.
    Seconds(5.0f);
    EXPECT_EQ(Manager()->removedCount, 1);
    first->ai->currentAction = Action::moveAround;
    // The pause still has more than twenty passes to go, so this request can come only from the
    // place counted in removedCount.
    Seconds(1.0f);
    EXPECT_TRUE(Asking(first));
    EXPECT_EQ(Manager()->removedCount, 0);
}

TEST_F(CatInteractionManagerTest, ACompletedRubEndsTheRequestAndTheNextComesAfterThePause) {
    Residents(4);
    Manager()->Init();
    Seconds(3.1f);
    ASSERT_EQ(Manager()->requestRubCat.size(), 1u);
    Cat* asked = Manager()->requestRubCat.front().get();
    Manager()->FinishRub(asked);
    EXPECT_FALSE(Asking(asked));
    EXPECT_TRUE(Manager()->requestRubCat.empty());
    // FinishRub sets 30 between two passes, so the next pass reads the full 30 and the 31st reads
    // 0. About 29 passes fit in here; the following two seconds reach the 31st.
    Seconds(29.5f);
    EXPECT_EQ(AskingCount(), 0);
    Seconds(2.0f);
    EXPECT_EQ(AskingCount(), 1) << "about 31 passes after the rub";
}

TEST_F(CatInteractionManagerTest, StoppingKeepsTheListAndInitStartsAgain) {
    Residents(4);
    Manager()->Init();
    Seconds(3.1f);
    ASSERT_EQ(Manager()->requestRubCat.size(), 1u);
    Manager()->Stop();
    // Stop doesn't touch the balloons, so they are hidden by a call of their own, which in turn
    // leaves the list alone.
    CatInteractionManager::HideRequestBalloons();
    EXPECT_FALSE(Manager()->IsRunning());
    EXPECT_EQ(AskingCount(), 0);
    EXPECT_EQ(Manager()->requestRubCat.size(), 1u) << "the list stays while the mode is on";
    // Long enough for a new request if the loop were still running; without passes the list can't
    // change.
    Seconds(40.0f);
    EXPECT_EQ(Manager()->requestRubCat.size(), 1u);
    Manager()->Init();
    EXPECT_TRUE(Manager()->IsRunning());
}

}  // namespace
