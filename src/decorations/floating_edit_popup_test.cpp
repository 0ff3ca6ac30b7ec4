// The placement editor on a square area seen from straight above: placing stored copies, the drag
// steps and their footprint verdicts, height and turn, confirm, cancel and store, the seat of an
// action decoration, and the refusals of a level handle ray and of a position that is no number.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "decorations/deco_edit_test_support.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "records/action_deco_item.h"

using namespace engine;

namespace {

// Stands in for a cat's behaviour on a seat.
class SeatedCat : public Component {};

// Adds two probes to the shared editing fixture: one recomputes the verdict from the editor's own
// boxes, the other reads what the player would see. Tests compare the two, so a button or marker
// that lags behind the real position shows up.
class FloatingEditPopupTest : public DecoEditTest {
protected:
    // The verdict the footprint check gives where the decoration stands now.
    bool FitsWhereItStands(FloatingEditPopup* editor) {
        // The object has usually just been moved by a drag, so transforms are synced first;
        // otherwise the check could measure the boxes where they stood a step earlier.
        Physics::SyncTransforms();
        std::vector<BoxCollider*> boxes;
        // The list lends bare pointers to this one check; the boxes still belong to the editor's
        // own handles.
        for (const auto& c : editor->colliders) boxes.push_back(c.get());
        return DecoArea::CheckFootprint(editor->decoObject->transform()->position(), boxes,
                                        DecoArea::LayerMaskOf())
            .installAble;
    }
    // One active marker is enough for true, and null or absent markers count as hidden. Expecting
    // false therefore demands that the whole set is off, while expecting true says nothing about
    // how many are lit.
    static bool MarkersShown(FloatingEditPopup* editor) {
        bool any = false;
        for (const auto& m : editor->notOnColliders)
            if (m && m->activeSelf()) any = true;
        return any;
    }
};

TEST_F(FloatingEditPopupTest, ANewCopyStandsOnTheAreaUnderTheHandleWithOkLitAndTouchesHeld) {
    Stock("flowerPot", 1);
    EditModePopup* window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    FloatingEditPopup* editor = PlaceStored(window, "flowerPot");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(FloatingEditPopup::IsOn());
    ASSERT_TRUE(editor->decoObject);
    const glm::vec3 p = editor->decoObject->transform()->position();
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.z, 0, 0.05f);
    EXPECT_NEAR(p.y, 0.6f, 0.01f);
    // AddY() is expected to agree with the world height read above, 0.6 for both.
    EXPECT_NEAR(editor->AddY(), 0.6f, 0.01f);
    EXPECT_TRUE(editor->IsOkEnabled());
    EXPECT_FALSE(MarkersShown(editor));
    // A new copy has no placed record to store yet, so the button is hidden; the test that edits a
    // placed copy expects it shown.
    EXPECT_FALSE(editor->uninstallButton->gameObject()->activeSelf());
    // Only the ground groups are on for a decoration without collision.
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_FALSE(island->transform()->Find(DecoArea::WaterGroup)->gameObject()->activeSelf());
    // The list holds each switch of the emoticons in order. Comparing it whole, {false} while open
    // and {false, true} after closing, also catches a switch sent twice or left out.
    EXPECT_EQ(cats->emoticons, std::vector<bool>{false});
    editor->Close();
    // The frames give the close time to finish before its effects on the world are checked.
    Step(30);
    EXPECT_FALSE(FloatingEditPopup::IsOn());
    EXPECT_FALSE(ground->activeSelf());
    EXPECT_EQ(cats->emoticons, (std::vector<bool>{false, true}));
}

// The last drag step over the area's edge is checked where the decoration then stands: the OK
// button never stays lit over a refused spot, and it turns grey with the markers at the edge.
TEST_F(FloatingEditPopupTest, EveryDragStepIsCheckedWhereTheDecorationEndsUp) {
    Stock("flowerPot", 1);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    editor->OnMoveXZDown();
    bool sawAllowed = false, sawRefused = false;
    // Sixty steps of 30 pixels make 1800 pixels, enough to start on an allowed spot and end on a
    // refused one. Were the edge not crossed, the agreement checked in the loop would prove
    // little, hence the two flags after it.
    for (int i = 0; i < 60; ++i) {
        editor->OnMoveXZDrag({30, 0});
        const bool fits = FitsWhereItStands(editor);
        // The button is compared with a verdict computed afresh after the move. A check made
        // before the move would be one step behind and fail here on the step that crosses the
        // edge.
        ASSERT_EQ(editor->IsOkEnabled(), fits) << "step " << i;
        EXPECT_EQ(MarkersShown(editor), !fits) << "step " << i;
        (fits ? sawAllowed : sawRefused) = true;
    }
    EXPECT_TRUE(sawAllowed && sawRefused);
    // The drag is not clamped at the edge: the decoration keeps following the handle onto ground
    // where it is refused.
    EXPECT_GT(editor->decoObject->transform()->position().x, 5.0f);
    editor->OnMoveXZUp();
    EXPECT_FALSE(editor->isButtonDown);
    // This flag still reads true after the release, while isButtonDown is already false: it tells
    // that the move button was pressed, not that it is held now.
    EXPECT_TRUE(FloatingEditPopup::isMoveXZButtonDown());
    EXPECT_FALSE(editor->IsOkEnabled());
    EXPECT_FALSE(editor->okButton->enabled());
}

TEST_F(FloatingEditPopupTest, ADragOnTheMoveButtonMovesTheDecorationAndReleasesTheButton) {
    Stock("flowerPot", 1);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    Step(2);
    const float before = editor->decoObject->transform()->position().x;
    // This goes through the UI by the button's name rather than calling the handlers, so it also
    // covers the wiring of press, drag and release. The distance is checked only loosely, as more
    // than one unit.
    ASSERT_TRUE(ui->DragBy("moveXZButton", {300, 0}, 0.3f));
    Step(2);
    EXPECT_GT(editor->decoObject->transform()->position().x, before + 1.0f);
    EXPECT_FALSE(editor->isButtonDown);
    // A tap without moving also ends released.
    ASSERT_TRUE(ui->Tap("moveYButton"));
    EXPECT_FALSE(editor->isButtonDown);
}

TEST_F(FloatingEditPopupTest, TurningALongBoxOverTheEdgeGreysOk) {
    Stock("flowerPot", 1);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->colliders.empty());
    editor->colliders.front()->set_center({0, 0, 0});
    // The box is 0.5 wide and 4 long, centred on the object. At x = 3.5 it reaches 3.75 unturned;
    // after a quarter turn its half length of 2 points along x instead.
    editor->colliders.front()->set_size({0.5f, 1, 4});
    editor->decoObject->transform()->set_position({3.5f, 0.6f, 0});
    // Box and position were set by hand, past the editor's handlers. A press and release without a
    // drag goes through them before the starting verdict is read.
    editor->OnDragButtonDown();
    editor->OnDragButtonUp();
    ASSERT_TRUE(editor->IsOkEnabled());
    // 150 pixels across 1080 turn by 90 degrees: the box now reaches 5.5.
    editor->OnDragButtonDown();
    editor->OnRotateDrag({150, 0});
    EXPECT_NEAR(editor->_rotY, 90.0f, 1e-3f);
    EXPECT_FALSE(editor->IsOkEnabled());
    EXPECT_TRUE(MarkersShown(editor));
    // Turning back by the same 150 pixels returns to the unturned box, so a refusal must not stick
    // once the footprint fits again.
    editor->OnRotateDrag({-150, 0});
    EXPECT_TRUE(editor->IsOkEnabled());
}

TEST_F(FloatingEditPopupTest, HeightAndTurnFollowTheScreenAndAHorizontalStepDropsTheHeight) {
    Stock("[cherryBlossom]paperLantern", 1);  // height 0 to 1.5
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "[cherryBlossom]paperLantern");
    ASSERT_NE(editor, nullptr);
    // The starting rotation is kept because the turn is added to it, not put in its place.
    const glm::quat initial = editor->_initialRot;
    // The height follows at 0.01 units a pixel here, so 100 pixels give 1.0. The next drag would
    // reach 11 and is held at 1.5, and the one after would fall to -48.5 and is held at 0.
    editor->OnMoveYDrag({0, 100});
    EXPECT_NEAR(editor->_addY, 1.0f, 1e-3f);
    EXPECT_NEAR(editor->decoObject->transform()->position().y, editor->_baseY + 1.0f, 1e-3f);
    editor->OnMoveYDrag({0, 1000});
    EXPECT_NEAR(editor->_addY, 1.5f, 1e-4f);
    editor->OnMoveYDrag({0, -5000});
    EXPECT_NEAR(editor->_addY, 0.0f, 1e-4f);
    // 200 pixels would give 2.0 and are held at 1.5, which leaves a raised decoration for the
    // horizontal step at the end to drop.
    editor->OnMoveYDrag({0, 200});
    editor->OnRotateDrag({100, 0});
    EXPECT_NEAR(editor->_rotY, 60.0f, 1e-3f);
    // The turn stands on the left of the product, so it is about the world's up axis whatever the
    // starting rotation. 100 pixels at 0.6 degrees each make the 60.
    const glm::quat expected = glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)) * initial;
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared and its sign ignored.
    EXPECT_NEAR(std::fabs(glm::dot(editor->decoObject->transform()->rotation(), expected)), 1.0f, 1e-4f);
    // A single pixel sideways is enough: the raise must go from 1.5 to exactly 0, not shrink in
    // proportion to the drag.
    editor->OnMoveXZDrag({1, 0});
    EXPECT_EQ(editor->_addY, 0.0f);
}

TEST_F(FloatingEditPopupTest, ConfirmingChainsTheStoredCopiesFiveUnitsApartAndSavesThem) {
    Stock("flowerPot", 3);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    const glm::vec3 first = editor->decoObject->transform()->position();
    editor->OnClick_InstallMode_OK();
    EXPECT_TRUE(FloatingEditPopup::isOkButtonDown());
    EXPECT_EQ(Placed("flowerPot"), 1);
    EXPECT_EQ(Stored("flowerPot"), 2);
    // The same editor carries on with the next stored copy instead of a new one opening, so the
    // pointer stays valid for the confirms that follow.
    ASSERT_EQ(Editor(), editor);
    ASSERT_TRUE(editor->decoObject);
    const glm::vec3 second = editor->decoObject->transform()->position();
    EXPECT_NEAR(second.z, first.z - 5.0f, 0.05f);
    EXPECT_NEAR(second.x, first.x, 0.05f);
    // Two copies are left, the one in hand and one in store. The second of these confirms uses up
    // the stock, and the editor closes by itself.
    editor->OnClick_InstallMode_OK();
    editor->OnClick_InstallMode_OK();
    Step(30);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Placed("flowerPot"), 3);
    EXPECT_EQ(Stored("flowerPot"), 0);
    // The saved record is where the object stands.
    const auto& record = Deco().installedDecos.front();
    EXPECT_NEAR(record->x, first.x, 1e-3f);
    EXPECT_NEAR(record->z, first.z, 1e-3f);
    EXPECT_NEAR(record->y, 0.6f, 1e-3f);
    // Loading again replaces a look at live state with what was really written, so the three
    // copies must have been saved without a further call.
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(Placed("flowerPot"), 3);
}

TEST_F(FloatingEditPopupTest, ConfirmingStopsRepeatingWhenTheNextCopyWouldPassTheBudget) {
    for (int i = 0; i < 12; ++i) Deco().StoreDeco("[seaside]lighthouse", 1);
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(Deco().AddInstalledItem(Row("[seaside]lighthouse"), nullptr, 0, 0, 0));
    Deco().StoreDeco("lantern", 1);
    ASSERT_TRUE(Deco().AddInstalledItem(Row("lantern"), nullptr, 0, 0, 0));
    // The sums below build on this start. If the shipped costs change, the test stops here instead
    // of failing later with a puzzling count.
    ASSERT_EQ(Deco().GetCurrentDecoCost(), 244);
    Stock("flowerPot", 3);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    editor->OnClick_InstallMode_OK();  // 247, and 250 fits for the next
    ASSERT_EQ(Editor(), editor);
    // Each pot adds 3, so a third would make 253 and pass the 250 reached here. The editor must
    // close although one copy is still in store.
    editor->OnClick_InstallMode_OK();  // 250: no room for a third
    Step(30);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Stored("flowerPot"), 1);
    EXPECT_EQ(Deco().GetCurrentDecoCost(), 250);
}

TEST_F(FloatingEditPopupTest, CancellingANewCopyLeavesTheStoreAndCancellingAnEditPutsItBack) {
    Stock("flowerPot", 2);
    EditModePopup* window = OpenEditMode();
    FloatingEditPopup* editor = PlaceStored(window, "flowerPot");
    ASSERT_NE(editor, nullptr);
    // The handle reads false once its object is destroyed, which makes it possible to ask about
    // the copy after the editor has gone.
    Ref<GameObject> made = editor->decoObject;
    editor->Close();
    Step(30);
    EXPECT_FALSE(made);
    EXPECT_EQ(Stored("flowerPot"), 2);
    EXPECT_FALSE(FloatingEditPopup::IsOn());

    editor = PlaceStored(window, "flowerPot");
    ASSERT_NE(editor, nullptr);
    editor->OnClick_InstallMode_OK();
    // With two in stock the confirm has already brought up the second copy. Closing cancels only
    // that one and leaves the first as the placed record.
    editor->Close();
    Step(30);
    auto record = Deco().installedDecos.back();
    ASSERT_TRUE(record->obj);
    // The saved height is in two parts, the base y and the raise addY; the object stands at their
    // sum.
    const glm::vec3 saved{record->x, record->y + record->addY, record->z};
    window->SelectItem(Row("flowerPot"), record);
    Step(2);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->uninstallButton->gameObject()->activeSelf());
    editor->OnMoveXZDrag({80, 40});
    editor->OnRotateDrag({50, 0});
    editor->Close();
    Step(30);
    EXPECT_LT(glm::distance(record->obj->transform()->position(), saved), 1e-3f);
    // The copy was confirmed without a turn, so its saved rotation is the identity, written w
    // first in glm. The 50-pixel turn must be undone too.
    EXPECT_NEAR(std::fabs(glm::dot(record->obj->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f,
                1e-4f);
}

// Dismissed with every other window (or ended with its scene) instead of closed: the new copy goes,
// a placed copy is back at its saved spot, and the world's taps are free again.
TEST_F(FloatingEditPopupTest, AnEditorDismissedWithoutClosingCancelsAsClosingDoes) {
    Stock("flowerPot", 2);
    EditModePopup* window = OpenEditMode();
    FloatingEditPopup* editor = PlaceStored(window, "flowerPot");
    ASSERT_NE(editor, nullptr);
    Ref<GameObject> made = editor->decoObject;
    ASSERT_TRUE(made);
    editor->Dismiss();
    Step(2);
    EXPECT_FALSE(made) << "the copy that was never placed is gone";
    EXPECT_FALSE(FloatingEditPopup::IsOn());
    EXPECT_EQ(Stored("flowerPot"), 2);

    editor = PlaceStored(window, "flowerPot");
    ASSERT_NE(editor, nullptr);
    editor->OnClick_InstallMode_OK();
    editor->Close();
    Step(30);
    auto record = Deco().installedDecos.back();
    ASSERT_TRUE(record->obj);
    const glm::vec3 saved{record->x, record->y + record->addY, record->z};
    window->SelectItem(Row("flowerPot"), record);
    Step(2);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->OnMoveXZDrag({80, 40});
    // Without a real displacement first, finding the object at its saved spot afterwards would
    // prove nothing.
    ASSERT_GT(glm::distance(record->obj->transform()->position(), saved), 0.1f);
    editor->Dismiss();
    Step(2);
    ASSERT_TRUE(record->obj);
    EXPECT_LT(glm::distance(record->obj->transform()->position(), saved), 1e-3f);
    EXPECT_FALSE(FloatingEditPopup::IsOn());
}

TEST_F(FloatingEditPopupTest, StoringAPlacedCopyMovesItsRecordBackAndRemovesTheObject) {
    Stock("flowerPot", 1);
    EditModePopup* window = OpenEditMode();
    FloatingEditPopup* editor = PlaceStored(window, "flowerPot");
    ASSERT_NE(editor, nullptr);
    editor->OnClick_InstallMode_OK();
    Step(30);
    auto record = Deco().installedDecos.back();
    // The object is held apart from its record, because the record leaves the placed list when it
    // is stored and the test still has to see the object go.
    Ref<GameObject> obj = record->obj;
    window->SelectItem(Row("flowerPot"), record);
    Step(2);
    ASSERT_NE(Editor(), nullptr);
    Editor()->OnClick_Uninstall();
    Step(30);
    EXPECT_FALSE(obj);
    EXPECT_EQ(Placed("flowerPot"), 0);
    EXPECT_EQ(Stored("flowerPot"), 1);
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectItemUninstall);
}

TEST_F(FloatingEditPopupTest, ASeatOpensWithoutTheHeightButtonAndSendsItsCatAway) {
    Stock("[cherryBlossom]cushion", 1);
    EditModePopup* window = OpenEditMode();
    FloatingEditPopup* editor = PlaceStored(window, "[cherryBlossom]cushion");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->moveYButton->gameObject()->activeSelf());
    editor->OnClick_InstallMode_OK();
    Step(30);
    auto record = Deco().installedDecos.back();
    ActionDecoItem* seat = record->obj->GetComponentInChildren<ActionDecoItem>(true);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->actionDecoName, record->obj->name());
    Component* cat = GameObject::Create("cat")->AddComponent<SeatedCat>();
    // The cat sits down before the editor opens, so that opening has someone to send away.
    ASSERT_NE(seat->TakeSeat(cat), nullptr);
    window->SelectItem(Row("[cherryBlossom]cushion"), record);
    Step(2);
    ASSERT_NE(Editor(), nullptr);
    // Exactly this cat must be reported, and once; a second report would make the list longer and
    // fail.
    EXPECT_EQ(cats->modified, std::vector<Component*>{cat});
    EXPECT_FALSE(seat->usingCatAI);
    // No cat sits while the editor is open; once it closes the seat is free again.
    EXPECT_FALSE(seat->CanTakeSeat());
    Editor()->Close();
    Step(30);
    EXPECT_TRUE(seat->CanTakeSeat());
}

TEST_F(FloatingEditPopupTest, ALevelHandleRayLeavesTheDecorationWhereItIsAndRefusesTheSpot) {
    Stock("flowerPot", 1);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    const glm::vec3 before = editor->decoObject->transform()->position();
    // With no tilt the camera looks along the horizon, so the ray through the handle runs level
    // and never meets the ground plane. Solving for the hit would divide by nearly zero, which is
    // why the result is checked for being finite.
    mainCamera->transform()->set_eulerAngles({0, 0, 0});
    // Even a drag of no pixels makes the editor work out the spot again, now from the level ray.
    editor->OnMoveXZDrag({0, 0});
    const glm::vec3 after = editor->decoObject->transform()->position();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_FALSE(editor->IsOkEnabled());
}

TEST_F(FloatingEditPopupTest, APositionThatIsNoNumberIsNeverSaved) {
    Stock("flowerPot", 1);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with a NaN come out false, so a plain range test can let one through; the
    // confirm has to refuse it outright.
    editor->decoObject->transform()->set_position({nan, 0.6f, 0});
    LogCapture log;
    editor->OnClick_InstallMode_OK();
    EXPECT_TRUE(log.Contains("not at a real place"));
    EXPECT_EQ(Placed("flowerPot"), 0);
    EXPECT_EQ(Stored("flowerPot"), 1);
    // The refusal keeps the editor open and the copy in store, so nothing is lost and the
    // decoration can still be moved.
    EXPECT_EQ(Editor(), editor);
    EXPECT_FALSE(editor->IsOkEnabled());
}

TEST_F(FloatingEditPopupTest, WithoutTheAreaLayerEveryMoveLogsAndNothingMoves) {
    Stock("flowerPot", 1);
    FloatingEditPopup* editor = PlaceStored(OpenEditMode(), "flowerPot");
    ASSERT_NE(editor, nullptr);
    editor->collisionLayerMask = -1;
    const glm::vec3 before = editor->decoObject->transform()->position();
    LogCapture log;
    editor->OnMoveXZDrag({50, 0});
    EXPECT_TRUE(log.Contains(DecoArea::LayerMissingError));
    // The match is exact: with no layer to aim at, the position must not be written at all.
    EXPECT_EQ(editor->decoObject->transform()->position(), before);
}

}  // namespace
