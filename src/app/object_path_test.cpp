#include "object_path.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "testing/test_support.h"

namespace {

using velmora_host::MatchesObjectPath;

// A quest window's rows as the tap-on names see them: two rows, each with a claim button of the same
// name, one of them a level deeper.
class ObjectPathTest : public engine::testing::EngineTest {
protected:
    ObjectPathTest() {
        window = engine::GameObject::Create("QuestPopup");
        auto* group = engine::GameObject::Create("dailyQuestGroup", window->transform());
        auto* hairBall = engine::GameObject::Create("DailyQuest_hairBall", group->transform());
        auto* column = engine::GameObject::Create("claim", hairBall->transform());
        hairBallClaim = engine::GameObject::Create("getRewardButton", column->transform());
        auto* churu = engine::GameObject::Create("DailyQuest_giveChuru", group->transform());
        churuClaim = engine::GameObject::Create("getRewardButton", churu->transform());
    }
    engine::GameObject* window = nullptr;
    engine::GameObject* hairBallClaim = nullptr;
    engine::GameObject* churuClaim = nullptr;
};

TEST_F(ObjectPathTest, APathNamesTheObjectUnderItsAncestorsInOrder) {
    struct Case {
        const char* path;
        bool hairBall;
        bool churu;
    };
    for (const Case c : {Case{"getRewardButton", true, true},
                         Case{"DailyQuest_hairBall/getRewardButton", true, false},
                         Case{"DailyQuest_giveChuru/getRewardButton", false, true},
                         Case{"QuestPopup/DailyQuest_hairBall/getRewardButton", true, false},
                         Case{"DailyQuest_hairBall/claim/getRewardButton", true, false},
                         Case{"claim/getRewardButton", true, false},
                         // Out of order, a missing ancestor, the object's own name as an ancestor.
                         Case{"DailyQuest_hairBall/QuestPopup/getRewardButton", false, false},
                         Case{"DailyQuest_catVisit/getRewardButton", false, false},
                         Case{"getRewardButton/getRewardButton", false, false},
                         Case{"DailyQuest_hairBall", false, false},
                         Case{"", false, false},
                         Case{"/getRewardButton", false, false}}) {
        EXPECT_EQ(MatchesObjectPath(*hairBallClaim, c.path), c.hairBall) << c.path;
        EXPECT_EQ(MatchesObjectPath(*churuClaim, c.path), c.churu) << c.path;
    }
}

}  // namespace
