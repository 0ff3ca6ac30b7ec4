/*
 * Checks the label against facilities built by the shared fixture, with time advanced by hand in
 * fixed steps. The cases cover the bar and counter, the lifetime of rising labels, the payout
 * subscription between Show and Close, and the bonus text with its path.
 */
#include "facilities/world_facility_ui.h"

#include <gtest/gtest.h>

#include "facilities/facility_test_support.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace {

class WorldFacilityUITest : public FacilityTest {
protected:
    WorldFacilityUITest() {
        label = WorldFacilityUI::Build();
        Step(1, 0);
    }
    // The rising labels alive now (the template aside).
    int RisingCount() const {
        int n = 0;
        // Clones are siblings of the template, so they are found by name. Only the start of the
        // name is compared, which allows for a suffix, and objects already marked destroyed are
        // not counted.
        for (engine::Transform* t : label->risingUI->transform()->parent()->children())
            if (t->gameObject() != label->risingUI.get() &&
                t->gameObject()->name().rfind("risingUI", 0) == 0 && !t->gameObject()->IsDestroyed())
                ++n;
        return n;
    }
    WorldFacilityUI* label = nullptr;
};

TEST_F(WorldFacilityUITest, TheBarAndTheCounterShowTheSecondsOfTheCurrentInterval) {
    Facility* f = Build("cafe", 1);
    f->data->remainGoldEarningTime = 1;
    // The row is changed in place so the interval is known, and before Show, which fills the bar
    // at once: 4 - 1 = 3 s elapsed, 3 / 4 = 0.75.
    FacilityBaseData* row = const_cast<FacilityBaseData*>(f->data->FacilityBaseData());
    row->goldEarningInterval = 4;
    label->Show(f);
    EXPECT_TRUE(label->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(label->progressBar->fillAmount(), 0.75f);
    EXPECT_EQ(label->timeText->text(), "3.0");
    EXPECT_EQ(label->transform()->position(), f->uiTransform->position());
    label->Close();
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_EQ(label->facility.get(), nullptr);
}

TEST_F(WorldFacilityUITest, APayoutRaisesOneLabelThatIsGoneAfterItsTime) {
    Facility* f = Build("cafe", 1);
    label->Show(f);
    label->DisplayGoldEarnUI(500);
    EXPECT_EQ(RisingCount(), 1);
    // Ten steps make 1.0 s, short of the 1.8 s lifetime; the next ten reach 2.0 s.
    Step(10, 0.1f);
    EXPECT_EQ(RisingCount(), 1);
    Step(10, 0.1f);  // past 1.8 s
    EXPECT_EQ(RisingCount(), 0);
}

TEST_F(WorldFacilityUITest, ShownLabelsFollowTheFacilitysPayoutsUntilClosed) {
    Facility* f = Build("cafe", 1);
    // Less than one 0.1 s step remains, so the payout falls due within the steps below and must
    // reach the label through its subscription, with no direct call.
    f->data->remainGoldEarningTime = 0.05f;
    label->Show(f);
    Step(2, 0.1f);
    EXPECT_EQ(RisingCount(), 1);
    label->Close();
    EXPECT_FALSE(f->onGoldEarning.HasSubscribers());
    // Hidden: no labels.
    label->DisplayGoldEarnUI(5);
    label->DisplayGoldBonusUI(1.5f, {0, 0, 0});
    Step(30, 0.1f);
    EXPECT_EQ(RisingCount(), 0);
}

TEST_F(WorldFacilityUITest, TheBonusLabelShowsTheGainAsAWholePercentage) {
    EXPECT_EQ(WorldFacilityUI::BonusText(1.5f), "+50%");
    EXPECT_EQ(WorldFacilityUI::BonusText(2.0f), "+100%");
    EXPECT_EQ(WorldFacilityUI::ElapsedText(2.96f), "3.0");
    Facility* f = Build("cafe", 1);
    label->Show(f);
    label->DisplayGoldBonusUI(2.0f, {1, 2, 3});
    ASSERT_EQ(RisingCount(), 1);
    // The newest clone is the last child of the shared parent.
    engine::Transform* copy = label->risingUI->transform()->parent()->children().back();
    auto* text = copy->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(text->text(), "+100%");
    EXPECT_EQ(text->fontSize, 15);
    // It rises 2 units from 2 units above the add-on.
    EXPECT_FLOAT_EQ(copy->position().y, 4);
    // 1.1 s is just past the 1 s rise but before the clone is destroyed at 1.8 s, so its final
    // height can still be read.
    Step(11, 0.1f);
    EXPECT_NEAR(copy->position().y, 6, 1e-3);
}

}  // namespace
