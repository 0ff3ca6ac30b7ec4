// The first use of the fishing spot on the real main scene with the game's own cat window: the cat
// sits fishing at the spot, pointed at, in plain sight of the camera, and a tap where the finger
// points opens its window for the stage's two messages.
#include "cats/cat_animator.h"
#include "platform/render/mesh_renderer.h"
#include "player/world_drop.h"
#include "tutorial/tutorial_names.h"
#include "tutorial/tutorial_test_support.h"
#include "player/wallet.h"

namespace {

class TutorialFishingTapTest : public TutorialPlayTest {
protected:
    // The cat of the stage once it sits fishing at the spot and is pointed at.
    Cat* FishingCat() {
        Cat* cat = ArrivedCat();
        if (!cat) return nullptr;
        auto fishing = [cat] {
            auto* animator = cat->GetComponent<CatAnimator>();
            return animator && animator->currentState.name == TutorialNames::FishingState &&
                   Pointers()->IsOn();
        };
        if (!StepUntil(fishing, 40)) return nullptr;
        Seconds(2);  // the camera's move to the cat
        return cat;
    }

    static bool UnderTrees(engine::Transform* t) {
        for (; t; t = t->parent())
            if (t->gameObject()->name() == "Trees") return true;
        return false;
    }
    // Whether the segment from a to b passes through the box.
    static bool Crosses(glm::vec3 a, glm::vec3 b, const engine::Bounds& box) {
        float enter = 0, leave = 1;
        const glm::vec3 d = b - a;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-6f) {
                if (a[i] < box.min()[i] || a[i] > box.max()[i]) return false;
                continue;
            }
            float t0 = (box.min()[i] - a[i]) / d[i], t1 = (box.max()[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave;
    }
    // The island's trees whose drawn boxes stand between the camera and the part of the cat.
    static std::vector<std::string> TreesHiding(Cat* cat, const char* part) {
        engine::Transform* bone = Named(cat->transform(), part);
        const glm::vec3 seen = bone ? bone->position() : cat->transform()->position();
        const glm::vec3 eye = engine::Camera::main()->transform()->position();
        std::vector<std::string> out;
        for (engine::MeshRenderer* r : engine::FindObjectsOfType<engine::MeshRenderer>())
            if (UnderTrees(r->transform()) && Crosses(eye, seen, r->bounds()))
                out.push_back(r->transform()->parent()->gameObject()->name());
        return out;
    }
    // The save the fishing spot's stage leaves: the spot built, no wool balls yet.
    static SaveData AfterTheFishingSpot() {
        SaveData save = Prepared(7, 1, 0);
        save.invenItems.clear();
        return save;
    }
    glm::vec2 FingerTip() const { return glm::vec2(Pointers()->finger->transform()->position()); }
};

TEST_F(TutorialFishingTapTest, TheFishingCatStandsInSightAndATapOnTheFingerOpensItsWindowForTheMessages) {
    // The save the fishing spot's stage leaves.
    StoreSave(AfterTheFishingSpot());
    Start();
    Cat* cat = FishingCat();
    ASSERT_NE(cat, nullptr) << "the cat never sat fishing at the spot under the pointers";
    ASSERT_EQ(CatWindow(), nullptr);
    // No tree of the island hides the cat from the camera: body and head are in sight.
    for (const char* part : {"Bip001 Spine2", "Bip001 HeadNub"})
        EXPECT_EQ(TreesHiding(cat, part), std::vector<std::string>{}) << part;
    // The finger is on the cat, and a tap there opens the cat's own window.
    const glm::vec3 spine = Named(cat->transform(), "Bip001 Spine2")->position();
    EXPECT_LT(glm::distance(FingerTip(), OnScreen(spine)), 120.0f);
    ui->TapAt(FingerTip());
    ASSERT_TRUE(StepUntil([] { return CatWindow() != nullptr; }, 1))
        << "the tap at the finger opened nothing";
    EXPECT_EQ(CatWindow()->cat.get(), cat);
    EXPECT_TRUE(CatWindow()->preventClose) << "the window must stay for the messages";
    EXPECT_FALSE(Pointers()->IsOn());
    const std::vector<std::string> events = TutorialEventsStartingWith("m_tutorial_complete_02_06");
    EXPECT_EQ(events, std::vector<std::string>{"m_tutorial_complete_02_06_catinfoPopup"});
    EXPECT_TRUE(PressToastOf("tutorial.focuscamera0")) << "no first message over the window";
}

TEST_F(TutorialFishingTapTest, ATapOnTheGrassBesideTheFishingCatOpensNothing) {
    StoreSave(AfterTheFishingSpot());
    Start();
    Cat* cat = FishingCat();
    ASSERT_NE(cat, nullptr) << "the cat never sat fishing at the spot under the pointers";
    ui->TapAt(FingerTip() + glm::vec2(0.0f, -380.0f));
    Seconds(1);
    EXPECT_EQ(CatWindow(), nullptr);
    EXPECT_TRUE(Pointers()->IsOn());
}

TEST_F(TutorialFishingTapTest, TheGiftBoxTheCatLeavesOpensOnATapAtTheFingerAndGivesTwentyWoolBalls) {
    StoreSave(AfterTheFishingSpot());
    Start();
    Cat* cat = FishingCat();
    ASSERT_NE(cat, nullptr) << "the cat never sat fishing at the spot under the pointers";
    ui->TapAt(FingerTip());
    ASSERT_TRUE(PressToastOf("tutorial.focuscamera0")) << "the cat's window did not open";
    ASSERT_TRUE(PressToastOf("tutorial.focuscamera1"));
    ASSERT_TRUE(PressToastOf("tutorial.reward0", 30)) << "the cat never left the spot";
    ASSERT_TRUE(PressToastOf("tutorial.reward1"));
    ASSERT_TRUE(StepUntil([] { return CatWindow() && Pointers()->IsOn(); }, 3));
    ASSERT_TRUE(TapIn(CatWindow()->gameObject(), "CloseButton"));
    // The box on the grass, pointed at once the camera is there; the player taps the finger.
    ASSERT_TRUE(StepUntil([] { return CatWindow() == nullptr && Pointers()->IsOn(); }, 3));
    Seconds(2);
    ASSERT_EQ(WorldDrop::currentDrops().size(), 1u);
    engine::Ref<WorldDrop> box = WorldDrop::currentDrops().front();
    EXPECT_LT(glm::distance(FingerTip(), OnScreen(box->transform()->position())), 60.0f);
    ui->TapAt(FingerTip());
    Step(3);
    // Opened, its reward granted and the box taken off the island.
    EXPECT_TRUE(!box || box->IsOpened()) << "a tap on the box at the finger did not open it";
    EXPECT_TRUE(Tutorial()->firstTimeOpenedReward);
    EXPECT_TRUE(WorldDrop::currentDrops().empty());
    EXPECT_EQ(Progress(), 15);
    auto wool = Wallet::FindInvenItem("woolBall_00");
    ASSERT_TRUE(wool);
    EXPECT_EQ(wool->value, 20);
}

}  // namespace
