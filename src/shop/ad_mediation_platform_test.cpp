// The ad platform over the ads SDK: every request has its own token; a reward reaches only the
// request whose ad earned it, once, in Tick; late rewards are dropped; a request that cannot be
// shown is answered at once; the closing ad closes only its own request's waiting window.
#include "platform/app/development_build.h"
#include "shop/shop_ads_test_support.h"

namespace {

// Records what one request was answered: the number of successes and every error code in order.
// The callbacks it hands out hold a pointer to this object, so it must stay in place and outlive
// the request that carries them; a copy would leave them counting in the original.
struct Calls {
    int success = 0;
    std::vector<std::string> errors;
    std::function<void()> Success() {
        return [this] { ++success; };
    }
    std::function<void(const std::string&)> Error() {
        return [this](const std::string& code) { errors.push_back(code); };
    }
};

class AdPlatformTest : public AdsTest {};

TEST_F(AdPlatformTest, AWatchedAdRewardsOnceInTheTickAfterItClosedAndCountsForWatchAd) {
    AdManager* ads = AdsWithFakeSdk();
    Calls calls;
    ads->ShowRewardedAd(calls.Success(), calls.Error());
    EXPECT_EQ(sdk.shows, 1);
    sdk.Reward();
    EXPECT_EQ(calls.success, 0) << "the SDK's event only marks the reward";
    sdk.Close();
    // The close does not deliver either: with the reward marked and the ad closed, the success
    // still waits for the next frame's Tick.
    EXPECT_EQ(calls.success, 0);
    Step();
    EXPECT_EQ(calls.success, 1);
    EXPECT_EQ(watchAdCount, 1);
    EXPECT_FALSE(Platform()->currentRequest().has_value()) << "both callbacks are let go";
    // Five more frames with the same request behind them: a reward mark left set would show here
    // as a second success.
    Step(5);
    EXPECT_EQ(calls.success, 1) << "delivered once";
    EXPECT_EQ(Events("ad_attempts"), 1);
}

// The order close, then reward, is the point here. The reward belongs to no open ad, so it raises
// the dropped count to 1 instead of waiting for whoever asks next.
TEST_F(AdPlatformTest, ARewardAfterTheCloseIsDroppedAndNeverRewardsTheNextRequest) {
    AdManager* ads = AdsWithFakeSdk();
    Calls first, second;
    ads->ShowRewardedAd(first.Success(), first.Error());
    sdk.Close();
    sdk.Reward();  // late: the ad had closed
    Step();
    EXPECT_EQ(first.success, 0);
    EXPECT_EQ(Platform()->droppedRewardCount(), 1);
    // The second request needs a loaded ad. Without one it would be answered with an error at
    // once, and its missing success would prove nothing about the late reward.
    sdk.Loaded();
    ads->ShowRewardedAd(second.Success(), second.Error());
    sdk.Close();  // the second ad is closed without its reward
    Step(3);
    EXPECT_EQ(second.success, 0) << "the first ad's late reward does not reward the next feature";
    EXPECT_EQ(first.success, 0);
    EXPECT_EQ(watchAdCount, 0);
}

// Two cases differ only in whether a load is already under way when the ad is asked for: with one
// in flight the answer is ad_not_ready, without one it is ad_no_fill and the request itself starts
// a load.
TEST_F(AdPlatformTest, AnAdThatCannotBeShownAnswersAtOnceWithItsCodeSoTheCallerIsReleased) {
    struct Case {
        bool requestInFlight;
        const char* code;
    };
    for (const Case c : {Case{true, "ad_not_ready"}, Case{false, "ad_no_fill"}}) {
        SCOPED_TRACE(c.code);
        AdManager* ads = AdManager::Instance();
        ads->SetPlatform(std::make_unique<AdMopub>(&sdk));
        // Each case puts in a new platform, so the manager's flag is cleared before Init is called
        // for it.
        ads->initialzed = false;
        ads->Init();
        if (c.requestInFlight) ads->CreateAndLoadAd();
        // Taken after the optional CreateAndLoadAd, so the difference checked below holds only the
        // loads that ShowRewardedAd starts: 0 with a load in flight, otherwise 1. The event count
        // is compared the same way because the fixture's counts carry over from case to case.
        const int requestsBefore = sdk.requests;
        const int eventsBefore = Events(c.code);
        PopupManager::Instance()->ShowWaitingPopup(false);
        Calls calls;
        // The error callback closes the window itself, as a caller would; the check below
        // therefore fails if the answer does not come inside ShowRewardedAd.
        ads->ShowRewardedAd(calls.Success(), [&calls](const std::string& code) {
            calls.errors.push_back(code);
            PopupManager::Instance()->HideWaitingPopup();
        });
        ASSERT_EQ(calls.errors.size(), 1u);
        EXPECT_EQ(calls.errors[0], c.code);
        EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen()) << "the caller's waiting window closed";
        EXPECT_EQ(Events(c.code), eventsBefore + 1);
        EXPECT_EQ(sdk.requests, requestsBefore + (c.requestInFlight ? 0 : 1)) << "a new request unless one is in flight";
        Step(3);
        EXPECT_EQ(calls.success, 0);
    }
}

TEST_F(AdPlatformTest, TheClosingAdClosesOnlyTheWaitingWindowOfItsOwnRequest) {
    AdManager* ads = AdsWithFakeSdk();
    PopupManager* popups = PopupManager::Instance();
    // The gold buff asks for its ad without a waiting window; another feature's window opens later.
    Calls buff;
    // No waiting window is open at this moment, so the request holds none and its closing ad has
    // nothing to close. The window opened on the next line comes too late to belong to it.
    ads->ShowRewardedAd(buff.Success(), buff.Error());
    Popup* other = popups->ShowWaitingPopup(false);
    sdk.Reward();
    sdk.Close();
    Step();
    EXPECT_EQ(buff.success, 1);
    EXPECT_TRUE(popups->IsWaitingPopupOpen()) << "another feature's waiting window stays";
    // The same window object must still be current; one closed and opened again would pass the
    // check above but not this one.
    EXPECT_TRUE(popups->CurrentWaitingPopup == other);
    popups->HideWaitingPopup();
    // The marina opens its window, then asks: its window closes with its ad, reward or not.
    sdk.Loaded();
    popups->ShowWaitingPopup(false);
    Calls marina;
    // The window has to be open before this call, since a request takes the one open when it is
    // made.
    ads->ShowRewardedAd(marina.Success(), marina.Error());
    sdk.Close();
    Step();
    EXPECT_FALSE(popups->IsWaitingPopupOpen());
    EXPECT_EQ(marina.success, 0) << "closed without its reward: no success";
    EXPECT_TRUE(marina.errors.empty());
    // The count covers both requests: 1 for the rewarded buff ad and 0 for the marina ad closed
    // early.
    EXPECT_EQ(watchAdCount, 1) << "only the watched ad counted";
}

TEST_F(AdPlatformTest, AFailureToPlayAnswersTheRequestWithItsCode) {
    AdManager* ads = AdsWithFakeSdk();
    Calls calls;
    ads->ShowRewardedAd(calls.Success(), calls.Error());
    sdk.FailToPlay();
    ASSERT_EQ(calls.errors.size(), 1u);
    // The show asked for the next ad at once, so a load is in flight.
    EXPECT_EQ(calls.errors[0], "ad_not_ready");
    // The error was the request's only answer; the following frames must not add a success to it.
    Step(2);
    EXPECT_EQ(calls.success, 0);
    EXPECT_FALSE(Platform()->currentRequest().has_value());
}

TEST_F(AdPlatformTest, FailedLoadsAreCountedUntilTheNextSuccessAndRetriedASecondLater) {
    AdsWithFakeSdk(false);
    sdk.Failed();
    sdk.Failed();
    EXPECT_EQ(Platform()->RewardedAdFailedCount, 2);
    const int before = sdk.requests;
    // At 60 frames a second, 30 frames are 0.5 s, short of the one-second wait. The 40 that follow
    // bring the total to 70, about 1.17 s, so the retry falls due among them.
    Step(30);  // half a second
    EXPECT_EQ(sdk.requests, before);
    Step(40);
    EXPECT_EQ(sdk.requests, before + 1) << "one retry for the two failures";
    sdk.Loaded();
    EXPECT_EQ(Platform()->RewardedAdFailedCount, 0);
}

TEST_F(AdPlatformTest, AScheduledRequestDueWhileOneIsMarkedDueGivesOneRequest) {
    AdsWithFakeSdk();
    AdMopub* platform = Platform();
    // A wait of 0.001 s is shorter than one frame of about 0.017 s, so it runs out in the very
    // next Tick, together with the load already marked as waiting. Both reasons to ask must end in
    // a single SDK request.
    platform->requestAdWaitTimeInSec = 0.001f;
    platform->IsWaitingRewardAdLoad = true;
    const int before = sdk.requests;
    Step();
    EXPECT_EQ(sdk.requests, before + 1);
}

TEST_F(AdPlatformTest, ASecondRequestWhileAnAdIsOnScreenIsRefusedAndTheFirstKeepsItsReward) {
    AdManager* ads = AdsWithFakeSdk();
    Calls first, second;
    ads->ShowRewardedAd(first.Success(), first.Error());
    // The first ad has not closed yet, so this request is refused. The refusal must not replace
    // the current request, or the first caller's callbacks would be lost with its reward.
    ads->ShowRewardedAd(second.Success(), second.Error());
    ASSERT_EQ(second.errors.size(), 1u);
    EXPECT_EQ(second.errors[0], "ad_not_ready");
    sdk.Reward();
    sdk.Close();
    Step();
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(second.success, 0);
}

TEST_F(AdPlatformTest, ThePlatformThatNeverInitialisesDoesNothingInItsTick) {
    AdManager* ads = AdManager::Instance();
    ads->SetPlatform(std::make_unique<AdGoogle>());
    ads->Init();
    AdMediationPlatform* platform = ads->platform();
    // Both flags are set by hand as markers: a Tick that went on to its steps would act on them
    // and clear the closing one. This platform leaves isInitialized false, and its ShowRewardedAd
    // ignores both callbacks.
    platform->shouldCloseWaitingPopup = platform->isUserEarnedReward = true;
    Calls calls;
    ads->ShowRewardedAd(calls.Success(), calls.Error());
    Step(5);
    EXPECT_TRUE(platform->shouldCloseWaitingPopup) << "Tick returned before its steps";
    EXPECT_EQ(calls.success, 0);
    EXPECT_EQ(watchAdCount, 0);
}

// The development editor's instant success is a development build's alone.
TEST_F(AdPlatformTest, TheInstantSuccessOfTheEditorIsReachableOnlyInADevelopmentBuild) {
    struct Case {
        engine::RuntimePlatform platform;
        bool development;
        bool instant;
    };
    // Only the editor with the development flag expects an instant success; either fact alone is
    // not enough.
    const Case cases[] = {
        {engine::RuntimePlatform::Editor, true, true},
        {engine::RuntimePlatform::Editor, false, false},
        {engine::RuntimePlatform::Desktop, true, false},
        {engine::RuntimePlatform::Android, false, false},
    };
    auto& facts = engine::Application::Facts();
    // The facts are shared by the whole process and changed through a reference, so a copy is kept
    // and put back after the loop. The checks inside are EXPECTs, which do not leave the test
    // early, so the restore is reached.
    const auto keep = facts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.platform)) + (c.development ? " development" : " release"));
        facts.platform = c.platform;
        facts.isDevelopmentBuild = c.development;
        // A new SDK without a loaded ad for each case: a success can then come only from the
        // instant path, not from a shown ad.
        FakeAdsSdk fresh;
        AdMopub platform(&fresh);
        platform.Initialize();
        Calls calls;
        platform.ShowRewardedAd(calls.Success(), calls.Error());
        // A build for players has no instant success at all.
        const bool instant = c.instant && engine::kDevelopmentBuild;
        EXPECT_EQ(calls.success, instant ? 1 : 0);
        EXPECT_EQ(fresh.shows, 0) << "no ad was loaded";
        platform.Tick(1.0f / 60);
        EXPECT_EQ(calls.success, instant ? 1 : 0) << "the instant success is not delivered again";
    }
    facts = keep;
}

TEST_F(AdPlatformTest, WithoutAPlatformNoAttemptIsCountedAndNoCallbackRuns) {
    engine::Application::Facts().identifier = "com.example.other";
    AdManager* ads = AdManager::Instance();
    ads->Init();
    EXPECT_EQ(ads->platform(), nullptr) << "an unknown edition has no ads";
    Calls calls;
    // Token 0 means that no request was taken, so the caller gets neither a success nor an error.
    EXPECT_EQ(ads->ShowRewardedAd(calls.Success(), calls.Error()), 0u);
    EXPECT_EQ(Events("ad_attempts"), 0);
    EXPECT_EQ(calls.success, 0);
    EXPECT_TRUE(calls.errors.empty());
}

TEST_F(AdPlatformTest, TheMediationManagerObjectIsMadeOncePerProcess) {
    AdManager::CreateMoPubManager();
    AdManager::CreateMoPubManager();
    int managers = 0;
    // Counts by name over all game objects, so a second object made by the repeated call would
    // give 2.
    for (engine::GameObject* go : engine::detail::AllGameObjects()) managers += go->name() == "MoPubManager" ? 1 : 0;
    EXPECT_EQ(managers, 1);
    EXPECT_TRUE(AdManager::mopubManagerCreated());
}

TEST_F(AdPlatformTest, TicketReasonsFollowTheAdTypes) {
    // Pairs of ad type and expected ticket reason. Some reasons differ from their type:
    // offlinereward gives addoffgold, and freechuru2 falls to default.
    const std::pair<const char*, const char*> table[] = {
        {"freechuru", "freechuru"}, {"freechuru2", "default"},    {"goldbuff", "goldbuff"},
        {"marina", "marina"},       {"offlinereward", "addoffgold"}, {"searchdeco", "resourcesearch"},
    };
    for (const auto& [type, reason] : table) EXPECT_EQ(AdManager::TicketReason(type), reason) << type;
}

}  // namespace
