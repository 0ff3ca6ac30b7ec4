/*
 * Checks which taps on a facility reach its window, by calling OnClick directly and recording the
 * key of each facility whose window is asked for. The record keeps growing within a test, so the
 * last comparison with a single key also shows that the earlier taps opened nothing.
 */
#include "facilities/facility_collider.h"

#include <gtest/gtest.h>

#include "facilities/facility_links_test_support.h"
#include "facilities/facility_test_support.h"
#include "platform/physics/collider.h"

namespace {

class FacilityColliderTest : public FacilityTest {
protected:
    FacilityColliderTest() {
        TestFacilityLinks().openFacilityPopup = [this](Facility* f) { opened.push_back(f->key()); };
    }
    std::vector<std::string> opened;
};

TEST_F(FacilityColliderTest, ATapOpensTheWindowOfABuiltFacilityOnly) {
    Facility* locked = Build("cafe", 0);
    locked->facilityCollider->OnClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(locked->facilityCollider->boxCollider->enabled());
    Facility* built = Build("sunbed", 1);
    PlayData::Data()->tutorialProgress = 2047;
    built->facilityCollider->OnClick();
    EXPECT_EQ(opened, std::vector<std::string>{"sunbed"});
}

TEST_F(FacilityColliderTest, BeforeTheTutorialEndsTheMarinaAndClosedWindowsStayShut) {
    Facility* marina = Build("marina", 1);
    marina->facilityCollider->OnClick();
    EXPECT_TRUE(opened.empty());
    // The facility window may not open yet either.
    Facility* cafe = Build("cafe", 1);
    cafe->facilityCollider->OnClick();
    EXPECT_TRUE(opened.empty());
    // The tutorial progress stays untouched, so this flag alone is enough to open an ordinary
    // facility.
    PlayData::Data()->canOpenFacilityInfoPopup = true;
    cafe->facilityCollider->OnClick();
    EXPECT_EQ(opened, std::vector<std::string>{"cafe"});
}

TEST_F(FacilityColliderTest, TapsWaitWhileTheEditorHoldsTouchesOrAWindowPlaysAMajorLevelUp) {
    PlayData::Data()->tutorialProgress = 2047;
    Facility* cafe = Build("cafe", 1);
    bool editing = true;
    // The link captures editing by reference, so changing the variable later takes effect without
    // installing the link again.
    TestFacilityLinks().decoEditPreventTouch = [&] { return editing; };
    cafe->facilityCollider->OnClick();
    EXPECT_TRUE(opened.empty());
    editing = false;
    Facility* other = Build("sunbed", 1);
    // The upgrade event belongs to the sunbed, whose window counts as the open one, yet it holds
    // back the tap on the cafe.
    other->onUpgradeEvent = true;
    TestFacilityLinks().currentFacilityPopupFacility = [&] { return other; };
    cafe->facilityCollider->OnClick();
    EXPECT_TRUE(opened.empty());
    other->onUpgradeEvent = false;
    cafe->facilityCollider->OnClick();
    EXPECT_EQ(opened, std::vector<std::string>{"cafe"});
}

}  // namespace
