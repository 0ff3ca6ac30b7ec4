// The popup manager and the back key: windows stack, close from the top, unregister when their
// closing starts, and the current instances follow the windows.
#include "foundation/popup_manager.h"

#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/popup_window_names.h"
#include "platform/core/log.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

using PopupManagerTest = PopupSceneTest;

TEST_F(PopupManagerTest, BackClosesTheWindowOpenedLastThenTheOneBelow) {
    Strings closed;
    // The Ref handles outlive the windows on purpose: a Ref reads false once its object is
    // destroyed, which the end of the test relies on.
    Ref<Popup> first(manager->Alert("first", "", [&] { closed.push_back("first"); }));
    Ref<Popup> second(manager->Alert("second", "", [&] { closed.push_back("second"); }));
    ui->Step(30);
    ui->Back();
    // No frame runs between the key press and this check, so the callback must fire as the closing
    // starts, not when the hide animation ends.
    EXPECT_EQ(closed, Strings{"second"});
    // During the hide animation of the second window, back goes to the first.
    ui->Back();
    EXPECT_EQ(closed, (Strings{"second", "first"}));
    Seconds(0.3f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(back->openedUIList.empty());
}

TEST_F(PopupManagerTest, WithNothingOpenBackOpensTheExitConfirmationWhichBackClosesAndConfirmQuits) {
    int quits = 0;
    back->onNoMoreToClose = [&, this] {
        manager->Confirm(Locale::Get("ui.popup.exit.title"), Locale::Get("ui.popup.exit.msg"), "", "",
                         [&] { ++quits; });
    };
    ui->Back();
    ui->Step(30);
    EXPECT_EQ(ui->TextOf(popup_window_names::kConfirmTitle), "Quit game");
    ui->Back();
    // The closing window must be gone before Find looks for it by name. The next press then meets
    // an empty list again and opens a fresh confirmation to answer with the button.
    Seconds(0.3f);
    EXPECT_EQ(quits, 0) << "back closes the confirmation, it does not confirm it";
    EXPECT_FALSE(ui->Find("ConfirmPopup(Clone)"));

    ui->Back();
    ui->Step(30);
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    EXPECT_EQ(quits, 1);
}

TEST_F(PopupManagerTest, AWindowThatRefusesToCloseKeepsTheBackKey) {
    int firstClosed = 0;
    manager->Alert("below", "", [&] { ++firstClosed; });
    Popup* top = manager->Alert("held", "");
    top->preventClose = true;
    ui->Step(30);
    // Two presses show that a refusal also stops the key from passing down: the count below stays
    // 0 and both windows keep their entries.
    ui->Back();
    ui->Back();
    EXPECT_EQ(firstClosed, 0);
    EXPECT_EQ(back->openedUIList.size(), 2u);
    EXPECT_FALSE(top->IsClosing());
}

TEST_F(PopupManagerTest, AnInactiveTopWindowIgnoresTheBackKey) {
    int closed = 0;
    Popup* p = manager->Alert("hidden", "", [&] { ++closed; });
    // Hide leaves the window registered, so the list still holds one entry afterwards. The key
    // stops at that entry without closing it.
    p->Hide();
    ui->Back();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(back->openedUIList.size(), 1u);
}

TEST_F(PopupManagerTest, AWindowDestroyedWithoutClosingDoesNotHoldTheBackKey) {
    int closed = 0;
    manager->Alert("below", "", [&] { ++closed; });
    Popup* gone = manager->Alert("gone", "");
    // Destroy goes around Close, so no closing handler is relied on to drop the entry. The step
    // lets the destruction take effect, and a single press must then reach the alert below.
    Destroy(gone->gameObject());
    ui->Step();
    ui->Back();
    EXPECT_EQ(closed, 1);
}

TEST_F(PopupManagerTest, AToastWithoutAutomaticCloseHoldsTheBackKeyUntilItsDelayedCloseStarts) {
    int alertClosed = 0;
    manager->Alert("below", "", [&] { ++alertClosed; });
    Ref<MessagePopup> toast(manager->OpenMessagePopup("Tap to go on"));
    Seconds(2.2f);
    // Asserted first because the later check that the indicator has stopped would prove nothing if
    // it had never started. It is shown here because showNext defaults to true.
    ASSERT_TRUE(toast->nextImageSeq);
    ui->Back();
    EXPECT_EQ(alertClosed, 0) << "the toast is on top and refuses";
    EXPECT_FALSE(toast->nextImageSeq) << "only its indicator stops";

    // The entry goes when the delayed close is requested, not when the second has passed: the list
    // drops from two to one, leaving the alert for the next press. The 2.5 seconds further down
    // cover the 1 second delay and the fade out.
    toast->Close(1.0f);
    EXPECT_EQ(back->openedUIList.size(), 1u) << "a toast on its way out leaves the back-key list at once";
    ui->Back();
    EXPECT_EQ(alertClosed, 1);
    Seconds(2.5f);
    EXPECT_FALSE(toast);
    EXPECT_TRUE(back->openedUIList.empty());
}

TEST_F(PopupManagerTest, ADelayedToastNeverHoldsTheBackKey) {
    int alertClosed = 0;
    manager->Alert("below", "", [&] { ++alertClosed; });
    manager->OpenMessagePopup("Saved", 2.0f);
    // The key is pressed at once, well within the toast's 2 seconds, so the alert has to close
    // while the toast is still showing.
    ui->Back();
    EXPECT_EQ(alertClosed, 1);
}

TEST_F(PopupManagerTest, AlertRunsItsCallbackOnceWhicheverWayItCloses) {
    int byButton = 0, byBack = 0, byCode = 0;
    manager->Alert("a", "", [&] { ++byButton; });
    ui->Step(30);
    ASSERT_TRUE(ui->Tap(popup_window_names::kAlertOk));
    Seconds(0.3f);
    manager->Alert("b", "", [&] { ++byBack; });
    ui->Step(30);
    ui->Back();
    // This press arrives while the window is already hiding and must not run the callback again.
    // The repeated Close on the third window checks the same for closing from code.
    ui->Back();
    Seconds(0.3f);
    Popup* c = manager->Alert("c", "", [&] { ++byCode; });
    c->Close();
    c->Close();
    Seconds(0.3f);
    EXPECT_EQ(byButton, 1);
    EXPECT_EQ(byBack, 1);
    EXPECT_EQ(byCode, 1);
}

TEST_F(PopupManagerTest, AlertErrorLooksUpTheErrorKeys) {
    manager->AlertError("no_gem");
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertTitle), Locale::Get("ui.popup.error.title"));
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), "Not enough gems.");
    // Guards the title comparison above, which looks up the same key on both sides and would also
    // hold if the key had no proper text.
    EXPECT_EQ(Locale::Get("ui.popup.error.title"), "Error");
}

TEST_F(PopupManagerTest, AlertBuyFailLooksUpThePurchaseKeys) {
    auto* alert = manager->AlertBuyFail("UserCancelled");
    EXPECT_EQ(alert->titleText->text(), "Purchase failed");
    EXPECT_EQ(alert->messageText->text(), "The purchase was cancelled.");
}

TEST_F(PopupManagerTest, ConfirmWithAPriceShowsThePriceLine) {
    // The null argument is onConfirm; the currency after it selects the overload with a price. The
    // expected text comes from the formatter, so the test follows whatever number format is in
    // use.
    auto* confirm = manager->Confirm("Buy", "Buy it?", "", "", nullptr, CurrencyType::Gold, 1500);
    EXPECT_TRUE(confirm->resourceGroup->activeSelf());
    EXPECT_EQ(confirm->resourceText->text(), Numbers::NumberFormat(1500));
}

TEST_F(PopupManagerTest, OneWaitingWindowAtATimeAndOneHideTakesItAway) {
    Popup* first = manager->ShowWaitingPopup();
    Popup* second = manager->ShowWaitingPopup();
    // The second call answers the window already shown, so there is one back-key entry and one
    // hide is enough to empty the list.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(manager->IsWaitingPopupOpen());
    EXPECT_EQ(back->openedUIList.size(), 1u);
    manager->HideWaitingPopup();
    EXPECT_FALSE(manager->IsWaitingPopupOpen());
    EXPECT_TRUE(back->openedUIList.empty()) << "its close handler unregistered it";
    // The field and the back-key entry are cleared within HideWaitingPopup, but the object itself
    // is looked for only after a frame. One step suffices here, where the dialogs are given 0.3
    // seconds to hide.
    ui->Step();
    EXPECT_FALSE(ui->Find("WaitingPopup(Clone)"));
    manager->HideWaitingPopup();  // nothing to hide
}

TEST_F(PopupManagerTest, ATransparentWaitingWindowIsNotSeenUntilAVisibleOneIsAskedFor) {
    Popup* waiting = manager->ShowWaitingPopup(true);
    EXPECT_FLOAT_EQ(waiting->GetComponent<Image>()->color().a, 0.0f);
    EXPECT_FALSE(ui->IsVisible(popup_window_names::kWaitingText));
    // The same window is turned visible in place. A second window would leave the first one behind
    // after a single hide.
    EXPECT_EQ(manager->ShowWaitingPopup(false), waiting);
    EXPECT_GT(waiting->GetComponent<Image>()->color().a, 0.0f);
    EXPECT_TRUE(ui->IsVisible(popup_window_names::kWaitingText));
}

TEST_F(PopupManagerTest, TheWaitingWindowIgnoresTheBackKey) {
    manager->ShowWaitingPopup();
    ui->Back();
    ui->Step(30);
    EXPECT_TRUE(manager->IsWaitingPopupOpen());
}

TEST_F(PopupManagerTest, ExistPopupLooksAtTheTopOfEachLayer) {
    EXPECT_FALSE(manager->ExistPopup());
    manager->OpenMessagePopup("toast");
    EXPECT_TRUE(manager->ExistPopup());
}

TEST_F(PopupManagerTest, ExistPopupAlsoLooksAtTheCameraLayerAndOnlyAtPopups) {
    GameObject::CreateWith<RectTransform>("Decoration", manager->popupUILayerOverlay.get());
    EXPECT_FALSE(manager->ExistPopup()) << "a layer child that is no window";
    Popup* camera = manager->CreatePopup(manager->alertPopupPrefab);
    // The alert is created on the overlay layer and then moved, which leaves the decoration as the
    // overlay's only child. A true answer can therefore come only from the camera layer.
    camera->transform()->SetParent(manager->popupUILayerCamera.get(), false);
    EXPECT_TRUE(manager->ExistPopup());
}

TEST_F(PopupManagerTest, AToastCanBeOpenedInItsOpenersOwnContainer) {
    GameObject* container =
        GameObject::CreateWith<RectTransform>("TutorialLayer", manager->popupUILayerOverlay->parent());
    // The numbers are delay 0, top margin 100 and bottom margin 0. A toast outside the popup
    // layers is still registered with the back key, as the list size shows.
    MessagePopup* toast = manager->OpenMessagePopup(container->transform(), "Tap the cat", 0, 100, 0, true);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->transform()->parent(), container->transform());
    EXPECT_EQ(back->openedUIList.size(), 1u);
}

TEST_F(PopupManagerTest, AnUnknownTemplateOrAWindowlessOneOpensNothing) {
    LogCapture logs;
    EXPECT_EQ(manager->CreatePopup("Popup/NoSuchPopup"), nullptr);
    Resources::RegisterTemplate("Popup/NotAWindowPopup",
                                [] { return GameObject::CreateWith<RectTransform>("X"); });
    EXPECT_EQ(manager->OpenPopup("Popup/NotAWindowPopup"), nullptr);
    // Here the alert is really created, then As fails its cast, logs and dismisses it. With the
    // unknown path and the root without a Popup that makes the three errors counted below, and the
    // step lets the dismissed window go before the list and layers are checked.
    EXPECT_EQ(manager->CreatePopupAs<ConfirmPopup>(manager->alertPopupPrefab), nullptr) << "another kind";
    EXPECT_EQ(logs.Count(LogLevel::Error), 3);
    ui->Step();
    EXPECT_TRUE(back->openedUIList.empty());
    EXPECT_FALSE(manager->ExistPopup());
}

TEST_F(PopupManagerTest, WindowsGoOnTheLayerTheirFlagsAsk) {
    Resources::RegisterTemplate("Popup/CameraPopup", [] {
        BuildScope scope;
        GameObject* root = GameObject::CreateWith<RectTransform>("CameraPopup");
        GameObject::CreateWith<RectTransform>("Window", root->transform());
        // The flag is set inside the template, before CreatePopup receives the root, because the
        // layer is chosen during creation.
        root->AddComponent<Popup>()->useCanvasCamera = true;
        return root;
    });
    Resources::RegisterTemplate("Popup/SelfCanvasPopup", [] {
        BuildScope scope;
        GameObject* root = GameObject::CreateWith<RectTransform>("SelfCanvasPopup");
        GameObject::CreateWith<RectTransform>("Window", root->transform());
        root->AddComponent<Popup>()->useSelfCanvas = true;
        return root;
    });
    Popup* camera = manager->CreatePopup("Popup/CameraPopup");
    EXPECT_EQ(camera->transform()->parent(), manager->popupUILayerCamera.get());
    Popup* self = manager->CreatePopup("Popup/SelfCanvasPopup");
    // A window with its own canvas becomes a sibling of the overlay layer instead of its child.
    EXPECT_EQ(self->transform()->parent(), manager->popupUILayerOverlay->parent());
    Popup* plain = manager->CreatePopup(manager->alertPopupPrefab);
    EXPECT_EQ(plain->transform()->parent(), manager->popupUILayerOverlay.get());
}

TEST_F(PopupManagerTest, CurrentInstancesAreClearedWhenTheirWindowStartsClosing) {
    ItemInfoPopup* first = manager->OpenItemInfoPopup("woolBall_00", 2);
    ASSERT_TRUE(first);
    EXPECT_TRUE(manager->IsItemInfoPopupOpen());
    ItemInfoPopup* second = manager->OpenItemInfoPopup("churu", 5);
    EXPECT_EQ(manager->CurrentItemInfoPopup.get(), second);
    first->Close();
    EXPECT_FALSE(manager->IsItemInfoPopupOpen()) << "the first window's handler clears the field";
    Seconds(0.3f);
    // The back key works from its own list and not from the current-instance fields, so it still
    // reaches the second window although the field is empty.
    ui->Back();
    EXPECT_TRUE(second->IsClosing());
}

TEST_F(PopupManagerTest, TheRewardWindowIsRecordedWithItsCallerCallback) {
    int closed = 0;
    // RecordRewardPopup accepts any Popup, so an alert serves as the reward window. Both the
    // caller's callback and the clearing of the field are checked without a frame in between, as
    // they run inside Close.
    Popup* reward = manager->CreatePopup(manager->alertPopupPrefab);
    manager->RecordRewardPopup(reward, [&] { ++closed; });
    EXPECT_TRUE(manager->IsRewardPopupOpen());
    reward->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(manager->IsRewardPopupOpen());
}

TEST_F(PopupManagerTest, TheWaitForClickToastClosesOnThePressAfterItsPreDelay) {
    bool done = false;
    auto* host = GameObject::Create("Tutorial")->AddComponent<Component>();
    // The flag is passed as a parameter, not captured: a coroutine copies its parameters into its
    // frame, while captures live in the lambda object, a temporary that is gone before the routine
    // resumes.
    host->StartRoutine([](bool* flag) -> Routine {
        co_await PopupManager::OpenMessageAndWaitForClick("Tap anywhere", 0, 0, 0.5f, 0);
        *flag = true;
    }(&done));
    ui->Step(10);
    ASSERT_TRUE(ui->Find("MessagePopup(Clone)"));
    ui->TapAt({540, 300});  // during the pre-delay: not counted
    // Goes past the 0.5 second pre-delay. Still not being done shows that the early press was
    // dropped and not kept for later.
    Seconds(0.6f);
    EXPECT_FALSE(done);
    ui->TapAt({540, 300});
    ui->Step(10);
    EXPECT_FALSE(done) << "the routine waits for the fade out";
    Seconds(1.3f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ui->Find("MessagePopup(Clone)"));
}

}  // namespace
