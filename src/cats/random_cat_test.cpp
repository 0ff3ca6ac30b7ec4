/*
 * Drives the display by switching its object on and off, since each switch-on triggers a new pick,
 * and reads the outcome from the models' own active flags.
 */
#include "cats/random_cat.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "testing/test_support.h"

namespace {

using engine::GameObject;

class RandomCatTest : public engine::testing::EngineTest {
protected:
    RandomCat* Display(int models) {
        GameObject* root = GameObject::Create("RandomCat");
        // Switched off before the component is added, so that the first pick comes only when a
        // test switches the object on, with the list already filled.
        root->SetActive(false);
        auto* display = root->AddComponent<RandomCat>();
        for (int i = 0; i < models; ++i)
            display->cats.emplace_back(GameObject::Create("cat" + std::to_string(i), root->transform()));
        return display;
    }
    static int Shown(const RandomCat& display) {
        int shown = 0;
        for (const auto& cat : display.cats) shown += cat->activeSelf() ? 1 : 0;
        return shown;
    }
};

TEST_F(RandomCatTest, OneModelShowsEachTimeItIsSwitchedOn) {
    RandomCat* display = Display(3);
    std::set<std::string> seen;
    // If the picks are uniform, 60 of them miss some model with a chance of about 3 x (2/3)^60,
    // below one in a billion.
    for (int i = 0; i < 60; ++i) {
        display->gameObject()->SetActive(true);
        EXPECT_EQ(Shown(*display), 1);
        for (const auto& cat : display->cats)
            if (cat->activeSelf()) seen.insert(cat->name());
        display->gameObject()->SetActive(false);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RandomCatTest, ASingleModelAlwaysShows) {
    RandomCat* display = Display(1);
    for (int i = 0; i < 5; ++i) {
        display->cats[0]->SetActive(false);
        display->gameObject()->SetActive(true);
        EXPECT_TRUE(display->cats[0]->activeSelf());
        display->gameObject()->SetActive(false);
    }
}

}  // namespace
