// The life cycle every window of the game shares: open, close once, callback order, refusal to
// close, confirm answers and toasts, driven as a player would through the UI.
#include "foundation/popup.h"

#include <string>
#include <vector>

#include "foundation/capture_and_blur_ui.h"
#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/popup_window_names.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

using PopupTest = PopupSceneTest;

// Follows one alert through its hide: the callback count moves at the tap, while the object lives
// on until the animation ends. The alert is held in a Ref because the window is destroyed during
// the test and the handle must then read as gone.
TEST_F(PopupTest, CloseRunsOnCloseOnceWhenTheHideStartsAndTheWindowGoesAfterTheAnimation) {
    int closed = 0;
    Ref<Popup> alert(manager->Alert("Title", "Message", [&] { ++closed; }));
    ASSERT_TRUE(alert);
    // Thirty frames are half a second at 60 a second, enough for the opening animation to settle
    // before the tap.
    ui->Step(30);
    ASSERT_TRUE(ui->IsVisible(popup_window_names::kAlertTitle));
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), "Message");

    ASSERT_TRUE(ui->Tap(popup_window_names::kAlertOk));
    EXPECT_EQ(closed, 1) << "onClose runs when the closing starts";
    EXPECT_TRUE(Exists(alert)) << "the hide animation is still playing";
    EXPECT_TRUE(alert->IsClosing());

    // A second close during the hide, by code and by the close button that stays wired: nothing.
    alert->Close();
    // The tap still lands on the button, so it is the closing state that swallows the second
    // close, not a missing target.
    ASSERT_TRUE(ui->Tap(popup_window_names::kAlertOk));
    EXPECT_EQ(closed, 1);

    // Longer than the hide animation, so the window and its clone in the scene must both be gone.
    Seconds(0.25f);
    EXPECT_FALSE(Exists(alert));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ui->Find("AlertPopup(Clone)"));
}

// Samples the hide by frame count: 3 frames are 0.05 s, 7 are 0.117 s, and the last wait brings
// the total to about 0.217 s. A change to the hide duration has to keep its end between the last
// two samples.
TEST_F(PopupTest, TheHideTakesTheDurationAndEndsAtTheSmallSize) {
    Ref<Popup> alert(manager->Alert("T", "M"));
    ui->Step(30);
    Transform* window = alert->Window();
    EXPECT_NEAR(window->localScale().x, 1.0f, 1e-4f) << "the open animation has settled back at 1";
    alert->Close();
    ui->Step(3);  // 0.05 s: growing towards 1.1
    EXPECT_GT(window->localScale().x, 1.0f);
    ui->Step(4);  // 0.117 s: shrinking towards 0.8
    ASSERT_TRUE(Exists(alert));
    EXPECT_LT(window->localScale().x, 1.1f);
    Seconds(0.1f);
    EXPECT_FALSE(Exists(alert));
}

// A window settles at the scale that keeps what it draws on the screen; the rows of a long list
// that its view masks away are not drawn and do not shrink it, a part that sticks out does.
TEST_F(PopupTest, AMaskedLongListDoesNotShrinkTheWindowButAnOverhangingPartDoes) {
    // Both rounds build the same oversized list and differ in the mask alone, so the mask accounts
    // for the different scales.
    for (const bool masked : {true, false}) {
        SCOPED_TRACE(masked ? "masked" : "unmasked");
        Ref<Popup> alert(manager->Alert("T", "M"));
        ASSERT_TRUE(alert);
        Transform* window = alert->Window();
        // The list goes in before the first frame step, so it is already part of the window when
        // the opening animation settles on its final scale.
        GameObject* view = GameObject::CreateWith<RectTransform>("ListView", window);
        auto* viewRect = static_cast<RectTransform*>(view->transform());
        viewRect->set_sizeDelta({200, 100});
        if (masked) view->AddComponent<RectMask2D>();
        GameObject* rows = GameObject::CreateWith<RectTransform>("Rows", view->transform());
        auto* rowsRect = static_cast<RectTransform*>(rows->transform());
        rowsRect->set_sizeDelta({200, 20000});  // far taller than any screen
        // The image makes the rows something that is drawn; a bare rect would have nothing to
        // overhang with.
        rows->AddComponent<Image>();
        ui->Step(40);
        ASSERT_TRUE(Exists(alert));
        if (masked) {
            EXPECT_NEAR(window->localScale().x, 1.0f, 1e-3f);
        } else {
            // On a canvas of the reference height, 1920, rows 20000 tall need a scale of about
            // 1920 / 20000 = 0.096, well below this bound.
            EXPECT_LT(window->localScale().x, 0.5f);
        }
        // Skips the hide so that the first round's window is gone before the second round opens
        // its own.
        alert->closeImmediately = true;
        alert->Close();
        ui->Step(2);
    }
}

TEST_F(PopupTest, ThePopupOpensWithItsSoundItsScaleAnimationAndItsBackground) {
    std::vector<int> sounds;
    struct Recorder final : WindowSound {
        std::vector<int>* sounds;
        explicit Recorder(std::vector<int>* sounds) : sounds(sounds) {}
        void PlayWindowSound(int clip) override { sounds->push_back(clip); }
    };
    WindowSoundPort::Install(std::make_shared<Recorder>(&sounds));
    Ref<Popup> alert(manager->Alert("T", "M"));
    EXPECT_EQ(sounds, std::vector<int>{11});
    ui->Step(5);  // 0.083 s of the 0.15 s growth
    EXPECT_GT(alert->Window()->localScale().x, 1.0f);
    ui->Step(4);  // 0.15 s: at the peak
    EXPECT_NEAR(alert->Window()->localScale().x, 1.1f, 0.02f);
    ui->Step(21);
    EXPECT_NEAR(alert->Window()->localScale().x, 1.0f, 1e-4f);

    // A window whose sound is None opens silently.
    auto* quiet = manager->CreatePopupAs<DialogPopup>(manager->alertPopupPrefab);
    quiet->openSfx = static_cast<int>(PopupSfx::None);
    quiet->Show("", "");
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(PopupTest, PreventCloseRefusesWithoutCallbackAnimationOrTouchBlock) {
    int closed = 0;
    Ref<Popup> alert(manager->Alert("T", "M", [&] { ++closed; }));
    ui->Step(30);
    // Drops whatever the opening recorded, so the list holds just what the closing attempts add.
    blocks.clear();
    alert->preventClose = true;
    ASSERT_TRUE(ui->Tap(popup_window_names::kAlertOk));
    alert->Close();
    // Long enough for a hide to have run to its end, had one started by mistake.
    ui->Step(30);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(blocks.empty());
    EXPECT_FALSE(alert->IsClosing());
    EXPECT_NEAR(alert->Window()->localScale().x, 1.0f, 1e-4f);

    // The refusal leaves no trace in the window: once the flag is lifted, the same call closes it
    // and runs the callback for the first time.
    alert->preventClose = false;
    alert->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(blocks, std::vector<int>{10});
}

// Even without an animation the closing steps are kept: one callback, one touch block and removal
// from the back list, all before Close returns. The second Close adds nothing, and the object is
// checked as gone after one more frame.
TEST_F(PopupTest, CloseImmediatelyRunsOnCloseAndDestroysTheWindowInThatFrame) {
    int closed = 0;
    Ref<Popup> alert(manager->Alert("T", "M", [&] { ++closed; }));
    alert->closeImmediately = true;
    blocks.clear();
    alert->Close();
    alert->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(blocks, std::vector<int>{10});
    EXPECT_FALSE(OnBackList(alert.get()));
    ui->Step();
    EXPECT_FALSE(Exists(alert));
}

// Close works in a fixed order: the callback given to CreatePopup, then the removal from the back
// list, then the callbacks added to onClose. Each callback records whether the list still holds
// the window, which shows on which side of the removal it ran.
TEST_F(PopupTest, CloseCallbacksRunInTheirGroupsOrder) {
    Strings calls;
    Popup* popup = manager->CreatePopup(manager->alertPopupPrefab, [&, this] {
        calls.push_back(std::string("caller, listed: ") + (back->openedUIList.empty() ? "no" : "yes"));
    });
    ASSERT_TRUE(popup);
    auto* item = dynamic_cast<DialogPopup*>(popup);
    ASSERT_TRUE(item);
    popup->onClose.Add([&, this] {
        calls.push_back(std::string("opener, listed: ") + (back->openedUIList.empty() ? "no" : "yes"));
    });
    popup->Show();
    EXPECT_EQ(back->openedUIList.size(), 1u);
    popup->Close();
    EXPECT_EQ(calls, (Strings{"caller, listed: yes", "opener, listed: no"}));
}

// Show treats an empty text as "keep what is there", and so does SetCloseButtonText, while
// SetTitle writes the empty text. Callers that want a blank title must therefore use SetTitle
// after Show.
TEST_F(PopupTest, DialogTextsKeepTheTemplateForEmptyTextsAndSetTitleEmpties) {
    auto* dialog = manager->CreatePopupAs<DialogPopup>(manager->alertPopupPrefab);
    dialog->titleText->set_text("template title");
    dialog->messageText->set_text("template message");
    dialog->Show("", "");
    EXPECT_EQ(dialog->titleText->text(), "template title");
    EXPECT_EQ(dialog->messageText->text(), "template message");
    dialog->SetTitle("");
    EXPECT_EQ(dialog->titleText->text(), "");
    dialog->SetCloseButtonText("");
    EXPECT_EQ(dialog->closeButtonText->text(), "OK");
}

TEST_F(PopupTest, ConfirmAnswersOnceAndRunsConfirmBeforeClose) {
    Strings calls;
    Ref<ConfirmPopup> confirm(manager->Confirm(
        "Title", "Sure?", "", "", [&] { calls.push_back("confirm"); }, [&] { calls.push_back("close"); }));
    ui->Step(30);
    EXPECT_EQ(ui->TextOf(popup_window_names::kConfirmYes), "Yes") << "empty texts keep the labels";
    EXPECT_EQ(ui->TextOf(popup_window_names::kConfirmNo), "No");
    blocks.clear();
    // The first tap decides the answer; the next two still hit their buttons but add neither a
    // callback nor a touch block. The one accepted answer accounts for both entries in the block
    // list.
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmNo));
    EXPECT_EQ(calls, (Strings{"confirm", "close"}));
    EXPECT_EQ(blocks, (std::vector<int>{10, 10}));
    Seconds(0.3f);
    EXPECT_FALSE(confirm);
}

// The No button goes straight to closing, so a caller that must tell the answers apart has to rely
// on the confirm callback, as the close callback runs for both.
TEST_F(PopupTest, CancelRunsOnlyTheCloseCallback) {
    Strings calls;
    manager->Confirm(
        "Title", "Sure?", "Do it", "Leave it", [&] { calls.push_back("confirm"); },
        [&] { calls.push_back("close"); });
    ui->Step(30);
    EXPECT_EQ(ui->TextOf(popup_window_names::kConfirmYes), "Do it");
    EXPECT_EQ(ui->TextOf(popup_window_names::kConfirmNo), "Leave it");
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmNo));
    EXPECT_EQ(calls, Strings{"close"});
}

// The answer is used up by the first tap even when preventClose then refuses the closing. Yes and
// No stay dead afterwards, so the window can be left through its corner button once the flag is
// lifted, and that still runs the close callback.
TEST_F(PopupTest, AConfirmHeldOpenKeepsItsAnswersDeadUntilClosedByOtherMeans) {
    int confirmed = 0, closed = 0;
    Ref<ConfirmPopup> confirm(manager->Confirm(
        "T", "M", "", "", [&] { ++confirmed; }, [&] { ++closed; }));
    confirm->preventClose = true;
    ui->Step(30);
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmNo));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(confirm);

    confirm->preventClose = false;
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmClose)) << "the close button keeps its wiring";
    EXPECT_EQ(closed, 1);
    Seconds(0.3f);
    EXPECT_FALSE(confirm);
}

TEST_F(PopupTest, ConfirmWithoutLabelsKeepsTheTemplatesAndThePriceLineShowsOnlyWhenAsked) {
    auto* confirm = manager->CreatePopupAs<ConfirmPopup>(manager->confirmPopupPrefab);
    EXPECT_FALSE(confirm->resourceGroup->activeSelf()) << "the price line starts hidden";
    confirm->Confirm("T", "M");
    EXPECT_EQ(confirm->confirmButtonText->text(), "Yes");
    // In the confirm template closeButtonText is the label of the No button, while closeButton is
    // the one in the title row.
    EXPECT_EQ(confirm->closeButtonText->text(), "No");
    confirm->SetCurrencyType(CurrencyType::Gem);
    confirm->SetPrice(12500);
    EXPECT_TRUE(confirm->resourceGroup->activeSelf());
    EXPECT_DOUBLE_EQ(confirm->price, 12500);
    EXPECT_EQ(confirm->resourceText->text(), Numbers::NumberFormat(12500));
    EXPECT_FALSE(confirm->resourceImage->sprite().name.empty());
}

// The waiting template adds no blur component; its backdrop is a plain translucent colour, hence
// an alpha below 1 and no texture.
TEST_F(PopupTest, AWindowWithoutABlurComponentOpensWithoutACapture) {
    auto* waiting = manager->ShowWaitingPopup();
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->GetComponent<CaptureAndBlurUI>());
    const Color dim = waiting->GetComponent<Image>()->color();
    EXPECT_LT(dim.a, 1.0f);
    EXPECT_FALSE(waiting->GetComponent<Image>()->sprite().texture);
}

// ---------------------------------------------------------------------------------------------
// Toasts

TEST_F(PopupTest, ADelayedToastFadesInWaitsFadesOutAndCloses) {
    // With a delay of 2 s the checks fall at 0.5 s (fading in), 1.5 s (opaque), 2.5 s (fading
    // out), 3.05 s (hiding) and 3.25 s (gone). The toast ends itself although preventClose is set,
    // so its own ending is not held back by that flag.
    Ref<MessagePopup> toast(manager->OpenMessagePopup("Hello", 2.0f));
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->preventClose) << "toasts never take input";
    EXPECT_FALSE(toast->canvasGroup->blocksRaycasts);
    EXPECT_EQ(ui->TextOf(popup_window_names::kToastMessage), "Hello");
    Seconds(0.5f);
    EXPECT_GT(toast->canvasGroup->alpha(), 0.2f);
    EXPECT_LT(toast->canvasGroup->alpha(), 1.0f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(toast->canvasGroup->alpha(), 1.0f);
    Seconds(1.0f);  // 2.5 s: fading out
    EXPECT_LT(toast->canvasGroup->alpha(), 1.0f);
    EXPECT_GT(toast->canvasGroup->alpha(), 0.0f);
    Seconds(0.55f);  // 3.05 s: faded out, hiding
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->IsClosing());
    Seconds(0.2f);
    EXPECT_FALSE(toast);
}

TEST_F(PopupTest, ThePlainCloseOfAToastOnlyStopsItsIndicator) {
    // No delay is passed, so this toast stays until it is told to go. Close is refused by
    // preventClose and merely ends the indicator's sequence; ForceClose is what takes the window
    // away.
    Ref<MessagePopup> toast(manager->OpenMessagePopup("Tap to go on"));
    Seconds(2.2f);  // the indicator starts after the fade in and its pre-delay
    ASSERT_TRUE(toast->nextImageSeq);
    EXPECT_TRUE(toast->nextImage->enabled());
    toast->Close();
    EXPECT_FALSE(toast->nextImageSeq);
    Seconds(1.0f);
    EXPECT_TRUE(toast);
    EXPECT_FALSE(toast->IsClosing());
    toast->ForceClose();
    Seconds(0.3f);
    EXPECT_FALSE(toast);
}

TEST_F(PopupTest, TheIndicatorFollowsShowNextAndTheTemplateSetting) {
    auto* hidden = manager->OpenMessagePopup("no next", 0, 0, 0, false);
    // Past the 2.2 s by which the indicator runs in the test above, so a missing sequence means it
    // was never started, not that it is still waiting.
    Seconds(2.5f);
    EXPECT_FALSE(hidden->nextImage->enabled());
    EXPECT_FALSE(hidden->nextImageSeq);

    auto* plain = manager->CreatePopupAs<MessagePopup>(manager->MessagePopupPrefab);
    // The template's setting wins over the call: Show asks for the indicator with true, and it
    // still stays off.
    plain->useNextIndicator = false;
    plain->Show("never", 0, 0, true);
    Seconds(2.5f);
    EXPECT_FALSE(plain->nextImage->enabled());
    EXPECT_FALSE(plain->nextImageSeq);
}

TEST_F(PopupTest, ToastMarginsTrimTheTopAndTheBottomEdges) {
    auto* toast = manager->CreatePopupAs<MessagePopup>(manager->MessagePopupPrefab);
    auto* rt = dynamic_cast<RectTransform*>(toast->transform());
    const glm::vec2 pos = rt->anchoredPosition(), size = rt->sizeDelta();
    // Trimming 100 off the top makes the rect 100 shorter and moves its centre down by half of
    // that, 50, which leaves the bottom edge in place.
    toast->Show("m", 100, 0, true);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, pos.y - 50);
    EXPECT_FLOAT_EQ(rt->sizeDelta().y, size.y - 100);
    // Margins add up over repeated calls, because Show trims the rect as it stands. The 40 off the
    // bottom brings the height to 100 + 40 = 140 less and lifts the centre by 20, from -50 to -30.
    toast->Show("m", 0, 40, true);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, pos.y - 50 + 20);
    EXPECT_FLOAT_EQ(rt->sizeDelta().y, size.y - 140);
}

TEST_F(PopupTest, TheTwoArgumentToastSetsTheAlignment) {
    // The alignment goes to the root's layout group and so places the whole box on the screen.
    // UpperCenter differs from the template's MiddleCenter, so an ignored argument would show.
    auto* toast = manager->OpenMessagePopup("top", 0, TextAnchor::UpperCenter);
    EXPECT_EQ(toast->layout->childAlignment, TextAnchor::UpperCenter);
    EXPECT_EQ(toast->messageText->text(), "top");
}

}  // namespace
