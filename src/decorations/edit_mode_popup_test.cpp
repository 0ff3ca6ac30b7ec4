// The edit-mode window: opening it from the HUD's button hides the HUD, the budget line and the
// budget refusal, the stored and placed lists, skies and land materials applied at once, taps on
// placed decorations, and the reset to the islands' own decorations.
#include <algorithm>

#include <gtest/gtest.h>

#include "decorations/deco_collider.h"
#include "decorations/deco_edit_test_support.h"
#include "decorations/deco_window_names.h"
#include "foundation/hud_port.h"
#include "platform/core/log.h"
#include "player/save_service.h"
#include "records/action_deco_item.h"
#include "world/camera_controller.h"
#include "world/default_deco_info.h"
#include "world/world_ports_test_support.h"
#include "player/progress.h"

using namespace engine;

namespace {

// An empty component: the reset test needs just its identity, to seat it and then to find the same
// pointer in cats->modified.
class SeatedCat : public Component {};

// GoogleTest builds a new fixture object per test, so shown starts empty and a test can compare
// the whole call history. Tests mostly call the window's methods directly and read the result from
// the store, the records and the environment.
class EditModePopupTest : public DecoEditTest {
protected:
    // The recorder has to be in place before a test opens the window, since opening already makes
    // the first call on the HUD.
    void SetUp() override {
        DecoEditTest::SetUp();
        hud = std::make_shared<FakeHud>();
        // Keeps the first three arguments in call order and drops the fourth, which no test here
        // looks at.
        hud->onShowUI = [this](bool visible, float time, bool top, bool) {
            shown.push_back({visible, time, top});
        };
        HudPort::Install(hud);
    }
    // Places a stored copy without the editor (skies, materials and records for the lists).
    std::shared_ptr<InstalledDecoData> PlaceRecord(const std::string& name, GameObject* obj = nullptr) {
        // The copy is stored first because placing takes one out of the store. The net effect is
        // one more placed copy and an unchanged stored count, which the counts in the reset tests
        // rely on.
        Deco().StoreDeco(name, 1);
        // EXPECT rather than ASSERT: GoogleTest's ASSERT macros return without a value, so they
        // don't compile in a function that returns a record.
        EXPECT_TRUE(Deco().AddInstalledItem(Row(name), obj, 0.6f, 0, 0));
        // A new record goes to the end of the list, so the last one is the copy just placed. With
        // no obj passed, it is a record without a scene object, which still counts towards the
        // budget and the lists.
        return Deco().installedDecos.back();
    }
    // Names of the icons on show, in the list's own order, so comparing the result checks the
    // sorting as well as the content. Empty references and inactive icons are skipped.
    std::vector<std::string> Listed(EditModePopup* window) const {
        std::vector<std::string> out;
        for (const auto& icon : window->decoItemList->decoIcons)
            if (icon && icon->gameObject()->activeSelf()) out.push_back(icon->decoItem.name);
        return out;
    }
    EnvironmentManager* Env() const { return EnvironmentManager::Instance(); }
    struct Shown {
        bool visible;
        float time;
        bool top;
        // The defaulted comparison is what lets the tests compare single entries and whole vectors
        // of calls.
        bool operator==(const Shown&) const = default;
    };
    std::shared_ptr<FakeHud> hud;
    std::vector<Shown> shown;
};

TEST_F(EditModePopupTest, OpeningHidesTheHudButItsTopAndClosingShowsItAgain) {
    EditModePopup* window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(EditModePopup::IsEditMode());
    // A second Open gives null while the window is up. The history compared next still holds one
    // entry, so the refused call did not hide the HUD again.
    EXPECT_EQ(EditModePopup::Open(), nullptr);
    EXPECT_EQ(shown, (std::vector<Shown>{{false, 1.0f, false}}));
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectSet);
    EXPECT_TRUE(window->selectSetObj->activeSelf());
    EXPECT_FALSE(window->selectItemObj->activeSelf());
    EXPECT_FALSE(window->backToSelectSetModeButton->gameObject()->activeSelf());
    // Goes through a tap on the close button instead of calling Close, so the button's wiring is
    // covered too.
    ASSERT_TRUE(ui->Tap(deco_window_names::kEditModeClose));
    Step(30);
    EXPECT_FALSE(EditModePopup::IsEditMode());
    EXPECT_EQ(shown.back(), (Shown{true, 1.0f, false}));
}

// Dismissed with every other window (or ended with its scene) instead of closed: the HUD still comes
// back, once.
TEST_F(EditModePopupTest, AWindowDismissedWithoutClosingStillGivesTheHudBack) {
    EditModePopup* window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    // Dismiss does not pass through Close, so the HUD has to come back when the window is
    // destroyed.
    window->Dismiss();
    Step(2);
    EXPECT_FALSE(EditModePopup::IsEditMode());
    EXPECT_EQ(shown, (std::vector<Shown>{{false, 1.0f, false}, {true, 1.0f, false}}));

    window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    window->Close();
    Step(30);
    // The history is not cleared between the two windows: hide and show for the dismissed one,
    // then hide and show for the closed one, makes 4. A closed window is also destroyed
    // afterwards, and showing the HUD again at that point would make it 5.
    EXPECT_EQ(shown.size(), 4u) << "a closed window gives the HUD back only once";
}

TEST_F(EditModePopupTest, TheBudgetLineCountsEveryPlacedCopyOfTheTwoHundredFifty) {
    PlaceRecord("[seaside]lighthouse");
    PlaceRecord("bench");
    EditModePopup* window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    // 20 for the lighthouse and 5 for the bench, both placed before the window opened, so the line
    // is right from the start.
    EXPECT_EQ(window->messageText->text(), "25/250");
}

TEST_F(EditModePopupTest, AStoredCopyOverTheBudgetShowsTheAlertNaming250AndOpensNothing) {
    for (int i = 0; i < 12; ++i) PlaceRecord("[seaside]lighthouse");  // 240
    Stock("[summer]iceCream", 1);                                     // cost 10
    Stock("[summer]surfingPhotoZone", 1);                             // cost 12
    EditModePopup* window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    // 240 + 12 = 252 is over the limit, so the pick ends in the alert and the editor stays closed.
    window->SelectItem(Row("[summer]surfingPhotoZone"), nullptr);
    Step(2);
    EXPECT_EQ(Editor(), nullptr);
    auto* alert = dynamic_cast<DialogPopup*>(FindObjectOfType<DialogPopup>());
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->messageText->text().find("250"), std::string::npos) << alert->messageText->text();
    alert->Dismiss();
    // 240 + 10 = 250 is exactly the limit and is accepted: the budget is inclusive.
    window->SelectItem(Row("[summer]iceCream"), nullptr);
    Step(2);
    EXPECT_NE(Editor(), nullptr);
}

TEST_F(EditModePopupTest, AtTheFullBudgetAPlacedCopyCanStillBeOpened) {
    for (int i = 0; i < 12; ++i) PlaceRecord("[seaside]lighthouse");
    GameObject* obj =
        Instantiate(Resources::Load(Row("lantern").PrefabPath()), GameObject::Find("Deco")->transform());
    // The lantern goes in straight after the twelve lighthouses, which fixes its index at 12 for
    // the pick below.
    PlaceRecord("lantern", obj);
    PlaceRecord("[cherryBlossom]paperLantern");
    ASSERT_EQ(Deco().GetCurrentDecoCost(), 250);
    EditModePopup* window = OpenEditMode();
    // Passing the record marks this as a copy already placed. Its cost is part of the 250 in use,
    // so it must not be added again; counted as a new copy it would be refused.
    window->SelectItem(Row("lantern"), Deco().installedDecos[12]);
    Step(2);
    EXPECT_NE(Editor(), nullptr);
}

TEST_F(EditModePopupTest, TheListsShowTheChosenSetsStoredAndPlacedCopiesAndShowAllTheRest) {
    PlaceRecord("[summer]parasol");
    PlaceRecord("bench");
    PlaceRecord("[summer]iceCream");
    Stock("[summer]tube", 2);
    Stock("flowerPot", 1);
    EditModePopup* window = OpenEditMode();
    DecoSetListItem* summer = window->decoSetList->FindSetIcon("summer");
    ASSERT_NE(summer, nullptr);
    window->OnClickSetItem(summer);
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectItemInstall);
    // The flower pot is stored too but belongs to another set, so it stays out until show-all is
    // on.
    EXPECT_EQ(Listed(window), std::vector<std::string>{"[summer]tube"});
    EXPECT_FALSE(window->resetToDefaultSetButton->gameObject()->activeSelf());
    window->OnClickUninstallMode();
    // The bench was placed between these two and is filtered out; the rest keep the order of
    // placing.
    EXPECT_EQ(Listed(window), (std::vector<std::string>{"[summer]parasol", "[summer]iceCream"}));
    EXPECT_TRUE(window->resetToDefaultSetButton->gameObject()->activeSelf());
    window->OnClickShowDefaultDeco();
    EXPECT_TRUE(window->showAllDeco);
    EXPECT_TRUE(window->showDefaultDecoCheckImage->gameObject()->activeSelf());
    // Show-all puts the chosen set first and the others after it. The placing order was parasol,
    // bench, iceCream, so the bench moves to the end.
    EXPECT_EQ(Listed(window), (std::vector<std::string>{"[summer]parasol", "[summer]iceCream", "bench"}));
    window->BackToSelectSetMode();
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectSet);
}

TEST_F(EditModePopupTest, ASecondSkyReplacesTheFirstAndThePlacedSkyGoesBackToTheDefault) {
    Stock("[cherryBlossom]sky", 1);
    Stock("[fall]moonSky", 1);
    EditModePopup* window = OpenEditMode();
    window->SelectItem(Row("[cherryBlossom]sky"), nullptr);
    ASSERT_TRUE(Env()->_decoSky.has_value());
    EXPECT_EQ(Env()->_decoSky->name, "[cherryBlossom]sky");
    window->SelectItem(Row("[fall]moonSky"), nullptr);
    EXPECT_EQ(Env()->_decoSky->name, "[fall]moonSky");
    // Placing the second sky sends the first back to the store in the same pick, so one sky is
    // placed at a time and no copy is lost.
    EXPECT_EQ(Placed("[cherryBlossom]sky"), 0);
    EXPECT_EQ(Stored("[cherryBlossom]sky"), 1);
    EXPECT_EQ(Placed("[fall]moonSky"), 1);
    // The same item picked with its placed record means take back, not place. It is the last
    // record because the other sky has already gone.
    window->SelectItem(Row("[fall]moonSky"), Deco().installedDecos.back());
    EXPECT_FALSE(Env()->_decoSky.has_value());
    EXPECT_EQ(Placed("[fall]moonSky"), 0);
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectItemUninstall);
}

// Two copies of one sky: picking the stored copy of the sky on show keeps it on show, as the
// record says.
TEST_F(EditModePopupTest, PickingTheStoredCopyOfTheSkyOnShowKeepsItShown) {
    Stock("[cherryBlossom]sky", 2);
    EditModePopup* window = OpenEditMode();
    window->SelectItem(Row("[cherryBlossom]sky"), nullptr);
    // The second pick places one copy and returns the other, both with the same name. Taking the
    // old one back must not clear the sky that was just applied, and the counts stay at one placed
    // and one stored.
    window->SelectItem(Row("[cherryBlossom]sky"), nullptr);
    ASSERT_TRUE(Env()->_decoSky.has_value());
    EXPECT_EQ(Env()->_decoSky->name, "[cherryBlossom]sky");
    EXPECT_TRUE(Env()->_currentSky);
    EXPECT_EQ(Placed("[cherryBlossom]sky"), 1);
    EXPECT_EQ(Stored("[cherryBlossom]sky"), 1);
}

TEST_F(EditModePopupTest, ALandMaterialForATakenSlotSendsTheOtherBack) {
    Stock("[seaside]sand", 1);
    Stock("[fall]leafCarpet", 1);
    EditModePopup* window = OpenEditMode();
    window->SelectItem(Row("[seaside]sand"), nullptr);
    EXPECT_EQ(Placed("[seaside]sand"), 1);
    // Both materials use the same land slot, so this pick has to free it first. The sand returns
    // to the store instead of being overwritten.
    window->SelectItem(Row("[fall]leafCarpet"), nullptr);
    EXPECT_EQ(Placed("[seaside]sand"), 0);
    EXPECT_EQ(Stored("[seaside]sand"), 1);
    EXPECT_EQ(Placed("[fall]leafCarpet"), 1);
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectItemInstall);
    window->SelectItem(Row("[fall]leafCarpet"), Deco().installedDecos.back());
    EXPECT_EQ(Placed("[fall]leafCarpet"), 0);
}

TEST_F(EditModePopupTest, TappingAPlacedDecorationOfAnotherSetChoosesItsSetAndOpensIt) {
    GameObject* obj = Instantiate(Resources::Load(Row("[summer]parasol").PrefabPath()),
                                  GameObject::Find("Deco")->transform());
    auto record = PlaceRecord("[summer]parasol", obj);
    EditModePopup* window = OpenEditMode();
    // Starts from a different set, so the tap itself has to switch the card to summer and the page
    // to the placed list.
    window->OnClickSetItem(window->decoSetList->FindSetIcon("fall"));
    window->SelectByTouchCollider(obj);
    Step(2);
    EXPECT_EQ(window->_selectedSetItem->SetName(), "summer");
    EXPECT_EQ(window->editModeType, EditModePopup::EditModeType::SelectItemUninstall);
    ASSERT_NE(Editor(), nullptr);
    // Compares shared pointers: the editor must hold the very record in the placed list, not an
    // equal copy.
    EXPECT_EQ(Editor()->_installedDecoData, record);
}

// A decoration of a set the window does not list has no card: the placed list of every set is
// shown instead of reading a card that is not there.
TEST_F(EditModePopupTest, TappingADecorationWhoseSetHasNoCardFallsBackToEverySet) {
    GameObject* obj = Instantiate(Resources::Load(Row("[secret]statue").PrefabPath()),
                                  GameObject::Find("Deco")->transform());
    // A placed copy from another set shows that the fallback lists everything and not just the
    // tapped decoration.
    PlaceRecord("[summer]parasol");
    PlaceRecord("[secret]statue", obj);
    EditModePopup* window = OpenEditMode();
    // Guards the premise: if this set ever gets a card, the test would no longer reach the
    // fallback.
    ASSERT_EQ(window->decoSetList->FindSetIcon("secret"), nullptr);
    window->SelectByTouchCollider(obj);
    Step(2);
    EXPECT_TRUE(window->showAllDeco);
    EXPECT_FALSE(window->_selectedSetItem);
    EXPECT_EQ(Listed(window), (std::vector<std::string>{"[summer]parasol", "[secret]statue"}));
    EXPECT_NE(Editor(), nullptr);
}

TEST_F(EditModePopupTest, InTutorialModeTapsOnDecorationsAreIgnoredAndTheNavigationIsLocked) {
    GameObject* obj =
        Instantiate(Resources::Load(Row("bench").PrefabPath()), GameObject::Find("Deco")->transform());
    PlaceRecord("bench", obj);
    EditModePopup* window = OpenEditMode();
    window->SetTutorialMode(true);
    // Outside the tutorial the same tap on a placed decoration opens the editor, so its absence
    // comes from the mode alone.
    window->SelectByTouchCollider(obj);
    Step(2);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(window->closeButton->enabled());
    EXPECT_FALSE(window->decoSetList->FindSetIcon("defaultDeco")->ClickButton()->enabled());
    window->SetTutorialMode(false);
    EXPECT_TRUE(window->closeButton->enabled());
}

TEST_F(EditModePopupTest, TheResetStoresEveryPlacedCopyOnceReleasesTheCatAndBringsTheDefaultsBack) {
    GameObject* defaultsHolder = GameObject::Create("defaults", island->transform());
    auto* info = island->AddComponent<DefaultDecoInfo>();
    info->islandIndex = 0;
    GameObject* preplaced = GameObject::Create("bench", defaultsHolder->transform());
    preplaced->transform()->set_position({1, 0.6f, 1});
    info->defaultDecos.emplace_back(preplaced);
    // The records are built from defaultDecos, so the bench has to be in that list first. The
    // scene load then registers it as placed, which the count below confirms.
    info->BuildRecords();
    Env()->InitBySceneLoad(false);
    ASSERT_EQ(Placed("bench"), 1);
    Stock("[cherryBlossom]sky", 1);
    Stock("[seaside]sand", 1);
    EditModePopup* window = OpenEditMode();
    window->SelectItem(Row("[cherryBlossom]sky"), nullptr);
    window->SelectItem(Row("[seaside]sand"), nullptr);
    Transform* parent = GameObject::Find("Deco")->transform();
    GameObject* cushion = Instantiate(Resources::Load(Row("[cherryBlossom]cushion").PrefabPath()), parent);
    // The engine reference turns empty once its object is destroyed, so it can be tested after the
    // reset, when the raw pointer would dangle.
    Ref<GameObject> cushionRef(cushion);
    PlaceRecord("[cherryBlossom]cushion", cushion);
    PlaceRecord("[summer]parasol", Instantiate(Resources::Load(Row("[summer]parasol").PrefabPath()), parent));
    ActionDecoItem* seat = cushion->GetComponentInChildren<ActionDecoItem>(true);
    Component* cat = GameObject::Create("cat")->AddComponent<SeatedCat>();
    ASSERT_NE(seat->TakeSeat(cat), nullptr);
    // The island's bench, the sky, the sand, the cushion and the parasol: skies and materials have
    // records like the other decorations.
    ASSERT_EQ(Deco().installedDecos.size(), 5u);

    window->OnClickResetToDefaultSet();
    Step(2);
    auto* confirm = FindObjectOfType<ConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    // Nothing is reset until the player confirms, so the test has to press the button in the
    // dialog.
    confirm->confirmButton->Press();
    Step(30);
    // The seated cat is reported exactly once. The cushion under it is destroyed by the reset, so
    // the cat has to be let go.
    EXPECT_EQ(cats->modified, std::vector<Component*>{cat});
    EXPECT_FALSE(Env()->_decoSky.has_value());
    for (const char* name :
         {"[cherryBlossom]sky", "[seaside]sand", "[cherryBlossom]cushion", "[summer]parasol"}) {
        EXPECT_EQ(Stored(name), 1) << name;
        EXPECT_EQ(Placed(name), 0) << name;
    }
    // The island's own bench stands again (and its stored copy went back to the island).
    EXPECT_EQ(Placed("bench"), 1);
    // The reset first stores the bench with the others, then takes that copy out again to place
    // it; a 1 here would mean the bench had been duplicated.
    EXPECT_EQ(Stored("bench"), 0);
    EXPECT_TRUE(Deco().installedDecos.front()->obj);
    EXPECT_FALSE(cushionRef);
}

// The reset writes the save a fixed number of times, however many decorations go back to the store
// (once per decoration, 300 placed meant 300 writes of the whole save).
TEST_F(EditModePopupTest, TheResetWritesTheSaveAsOftenForFiftyDecorationsAsForFive) {
    EditModePopup* window = OpenEditMode();
    ASSERT_NE(window, nullptr);
    std::vector<uint64_t> writesPerReset;
    for (int placed : {5, 50}) {
        for (int i = 0; i < placed; ++i) PlaceRecord("flowerPot");
        // Read after the placing, so that any writes made while setting up the records are not
        // counted as the reset's.
        const uint64_t before = SaveService::CommitCount();
        // Calls the reset directly, without the confirmation dialog, so that the count covers the
        // reset alone.
        window->ResetToDefaultSet();
        writesPerReset.push_back(SaveService::CommitCount() - before);
        EXPECT_EQ(Placed("flowerPot"), 0);
        Step(2);
    }
    EXPECT_EQ(writesPerReset[0], writesPerReset[1]);
    // Without this the equality above would also hold for a reset that never saves, as 0 == 0.
    EXPECT_GE(writesPerReset[0], 1u) << "the store is saved";
    // The 5 from the first round stay in the store while the second adds 50, since placing a
    // record leaves the stored count as it was.
    EXPECT_EQ(Stored("flowerPot"), 55);
}

TEST_F(EditModePopupTest, ADecorationTapSelectsOnlyWhenEveryConditionHolds) {
    GameObject* obj =
        Instantiate(Resources::Load(Row("bench").PrefabPath()), GameObject::Find("Deco")->transform());
    PlaceRecord("bench", obj);
    Step(2);
    auto* collider = obj->GetComponent<DecoCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->priority, 0);
    EXPECT_EQ(obj->layer(), WorldLayers::DecoFocus);
    // No edit-mode window: nothing.
    collider->OnTap();
    EXPECT_EQ(Editor(), nullptr);
    OpenEditMode();
    Progress::ResetTutorial();
    collider->OnTap();
    Step(2);
    EXPECT_EQ(Editor(), nullptr);
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    ASSERT_TRUE(collider->onClick);
    collider->onClick();
    Step(2);
    ASSERT_NE(Editor(), nullptr);
    // While the editor is open a second tap opens nothing more.
    EXPECT_FALSE(DecoCollider::TapAllowed());
}

}  // namespace
