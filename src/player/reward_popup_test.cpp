/*
 * Runs the reward window over the game's data with recorded sound and a fake HUD, and checks its
 * pages, texts, timing and sounds. A test builds records, opens the window through RewardPopup,
 * then moves it on by tapping the next button or letting time pass. The sequence only progresses
 * as frames run, so a Step or Seconds has to follow an opening before anything is checked. The
 * fixture's recorder is the state they share: the window writes volumes and effects into it and
 * the tests read them back. The last tests build a RewardViewer or a RandomBoxBuyButton directly,
 * without opening the window.
 */
#include "player/reward_popup.h"

#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "world/world_ports_test_support.h"
#include "player/reward_window_names.h"

namespace {

// The reward window's sound and delivery cat, recording what they are asked.
struct RecordedRewardWindow final : RewardWindowServices {
    // Starts at 0.3, which is none of the levels SetBGMVolume can set (0, 0.2 and 1), so a test
    // can tell the old volume being restored from a level being chosen.
    float music = 0.3f;
    std::vector<RewardSfx> sfx;
    // The island's waves loop before a window opens, so a test sees both the switch to the box
    // ambience and the return.
    std::optional<RewardSfx> looping = RewardSfx::waveEmbient;
    float loopingVolume = 1.0f;
    std::string drawnCat;  // the key of the last delivery cat drawn
    std::optional<float> MusicVolume() override { return music; }
    void SetMusicVolume(float volume) override { music = volume; }
    void SetBGMVolume(RewardMusicLevel level) override {
        // The numbers belong to this recorder alone; they only have to differ from each other and
        // from the starting 0.3.
        music = level == RewardMusicLevel::Off ? 0.0f : level == RewardMusicLevel::Low ? 0.2f : 1.0f;
    }
    void PlaySfx(RewardSfx clip) override { sfx.push_back(clip); }
    void StopSfx() override {}
    void PlayLoopingSfx(RewardSfx clip, float volume) override {
        looping = clip;
        loopingVolume = volume;
    }
    void StopLoopingSfx() override { looping.reset(); }
    engine::GameObject* RenderDeliveryCat(const std::string& catKey, engine::Transform*) override {
        // Keeps the key that was asked for and draws nothing; the null answer is the one the
        // interface gives while there are no cats.
        drawnCat = catKey;
        return nullptr;
    }
    std::string DeliveryCatKey() override { return {}; }
};

// The reward window over the shipped content with a sound service that records what it is asked.
class RewardPopupTest : public PopupSceneTest {
protected:
    void SetUp() override {
        // The base scene comes first because the lines below add to it. A failed ASSERT leaves
        // SetUp at once, so the recorders are not installed when the data does not load.
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        // The 2.0 is the income that the gold tests count on: 3600 seconds are expected to give
        // 7200 gold, and 60 seconds 120.
        InstallPlayerFeatures(2.0);
        RewardWindowServicesPort::Install(window);
        HudPort::Install(hud);
    }
    // Null when no window is recorded or the recorded one is not a RewardPopup, so call it only
    // while the window is open.
    RewardPopup* Current() const { return dynamic_cast<RewardPopup*>(manager->CurrentRewardPopup.get()); }
    bool Open() const { return manager->IsRewardPopupOpen(); }
    // Taps through the UI instead of setting moveNext, so the button's wiring is tested too. A
    // failed ASSERT here ends only this helper, and the test goes on.
    void Next() { ASSERT_TRUE(ui->Tap(reward_window_names::kRewardNext)); }
    static RewardBoxData Record(const std::string& id) {
        RewardBoxData r;
        r.ID = id;
        return r;
    }

    // Must stay above the references below: members are initialised in order of declaration, and
    // those references bind to fields of window and hud.
    std::shared_ptr<RecordedRewardWindow> window = std::make_shared<RecordedRewardWindow>();
    std::shared_ptr<FakeHud> hud = std::make_shared<FakeHud>();
    float& music = window->music;
    std::vector<RewardSfx>& sfx = window->sfx;
    std::optional<RewardSfx>& looping = window->looping;
    float& loopingVolume = window->loopingVolume;
    bool& overlay = hud->overlay;
};

// Checks the order of pages within one record, the item before the gold although the gold was set
// first, and that the close callback runs exactly once. The HUD's overlay must be off while the
// window is up and back on after it.
TEST_F(RewardPopupTest, ARecordShowsItsItemThenItsGoldAndClosesAfterTheSecondPress) {
    RewardBoxData r = Record("quest_reward");
    r.gold = 100;
    r.AddInvenItem("woolBall_00", 3);
    int closed = 0;
    RewardPopup::Open(r, [&] { ++closed; });
    Step();
    ASSERT_TRUE(Open());
    EXPECT_FALSE(overlay);
    EXPECT_TRUE(ui->IsVisible("SingleRewardGroup"));
    EXPECT_EQ(ui->TextOf("AmountText"), "x 3");
    // The cat that likes the item shows in the balloon, with its description.
    EXPECT_TRUE(ui->IsVisible("CatBalloon"));
    EXPECT_EQ(ui->TextOf("DescriptionText"),
              Locale::Get("catItemGetDescription", Locale::Get("CatItem.woolBall_00"),
                          Locale::Get("catName.ashort")));
    EXPECT_TRUE(Current()->gradeIcon->enabled());
    // The back key cannot end the sequence.
    ui->Back();
    EXPECT_TRUE(Open());
    // The first press goes from the item to the gold, which has neither a favourite cat nor a
    // grade, so marks left over from the item's page would fail here.
    Next();
    EXPECT_EQ(ui->TextOf("AmountText"), "x " + Numbers::NumberFormat(100));
    EXPECT_FALSE(ui->IsVisible("CatBalloon"));
    EXPECT_FALSE(Current()->gradeIcon->enabled());
    // A single record has no results page, so the next press closes the window.
    EXPECT_FALSE(ui->IsVisible("ResultGroup"));
    Next();
    // Gives the window half a second to finish closing before its state is read.
    Seconds(0.5f);
    EXPECT_FALSE(Open());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(overlay);
}

TEST_F(RewardPopupTest, SecondsOfGoldShowTheGoldTheyEarn) {
    RewardBoxData r = Record("hour");
    r.goldSecond = 3600;
    RewardPopup::Open(r);
    Step();
    // 3600 seconds at 2 gold a second make 7200; the page shows the gold and not the seconds.
    EXPECT_EQ(ui->TextOf("AmountText"), "x " + Numbers::NumberFormat(7200));
}

TEST_F(RewardPopupTest, ASpecialItemFirstShowsItsEffectForTwoSecondsOrUntilAPress) {
    RewardBoxData r = Record("special");
    r.AddInvenItem("featherToy_00", 1);
    RewardPopup::Open(r);
    Step();
    EXPECT_TRUE(ui->IsVisible("SpecialGradeEffectGroup"));
    EXPECT_EQ(ui->TextOf("DescriptionText"), Locale::Get("getSpecialDescription"));
    EXPECT_FALSE(ui->IsVisible("SingleRewardGroup"));
    // Just past the effect's two seconds, with no press, so it is the time limit that brings the
    // item's page.
    Seconds(2.1f);
    EXPECT_FALSE(ui->IsVisible("SpecialGradeEffectGroup"));
    EXPECT_TRUE(ui->IsVisible("SingleRewardGroup"));
    EXPECT_EQ(ui->TextOf("AmountText"), "x 1");
}

TEST_F(RewardPopupTest, TheDeliveryBoxEndsByItselfAfterSixPointThreeSeconds) {
    RewardBoxData r = Record("lucky_box");
    r.boxOpen = true;
    r.gem = 5;
    // A reference to the recorder's field, taken before the opening, so it reads the key that the
    // window asks for later.
    const std::string& deliveryCat = window->drawnCat;
    RewardPopup::Open(r);
    Step();
    EXPECT_TRUE(ui->IsVisible("BoxOpenGroup"));
    EXPECT_EQ(ui->TextOf("DescriptionText"), Locale::Get("luckyBox_common.boxDescription"));
    // No shop yet: the delivery cat is a random kind of the game data.
    EXPECT_TRUE(CatBaseData::Find(deliveryCat) != nullptr) << deliveryCat;
    EXPECT_EQ(sfx.front(), RewardSfx::gachaEmbient_Intro);
    // With 6.0 seconds gone the box must still show; the further 0.5 makes 6.5, past the limit of
    // 6.3, so the two checks enclose the moment it ends.
    Seconds(6.0f);
    EXPECT_TRUE(ui->IsVisible("BoxOpenGroup"));
    Seconds(0.5f);
    EXPECT_FALSE(ui->IsVisible("BoxOpenGroup"));
    EXPECT_EQ(ui->TextOf("AmountText"), "x 5");
    EXPECT_EQ(looping, RewardSfx::gachaEmbient_ongoing);
}

TEST_F(RewardPopupTest, TwoRecordsEndWithAResultsPageOfTwoRows) {
    RewardBoxData a = Record("a");
    a.gem = 3;
    RewardBoxData b = Record("b");
    b.churu = 60;
    RewardPopup::Open(std::vector<std::optional<RewardBoxData>>{a, b});
    Step();
    // Three presses in all: from the gem to the churu, from the churu to the results, and from the
    // results to closing.
    Next();
    EXPECT_EQ(ui->TextOf("AmountText"), "x 60");
    Next();
    EXPECT_TRUE(ui->IsVisible("ResultGroup"));
    auto rows = Current()->rewardBoxList->GetList();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->rewardAmount->text(), "x 3");
    EXPECT_EQ(rows[1]->rewardAmount->text(), "x 60");
    // The picture depends on the amount as well as the kind: 60 churu are expected to show the
    // churu50 icon.
    EXPECT_EQ(rows[1]->rewardImage->sprite().name, UIStyle::Icon("Resource.churu50").name);
    Next();
    Seconds(0.5f);
    EXPECT_FALSE(Open());
}

TEST_F(RewardPopupTest, AResultsRowOfCountedItemsShowsItsOwnIconAndAmount) {
    // Each case fills one field of an empty record, so its row can only take its icon and amount
    // from that field.
    struct Case {
        void (*fill)(RewardBoxData&);
        const char* icon;
        double amount;
    };
    // The last case is given in seconds but shown as gold: 60 seconds at 2 a second make 120.
    const Case cases[] = {{[](RewardBoxData& r) { r.adTicket = 2; }, "Resource.adTicket", 2},
                          {[](RewardBoxData& r) { r.catnip = 4; }, "Resource.catnip", 4},
                          {[](RewardBoxData& r) { r.sandGlass = 6; }, "Resource.sandGlass", 6},
                          {[](RewardBoxData& r) { r.seasonEventPoint = 8; }, "Resource.seasonEventPoint", 8},
                          {[](RewardBoxData& r) { r.goldSecond = 60; }, "Price.Gold", 120}};
    // A gem row first, so a row that kept the previous picture would show the gem.
    std::vector<std::optional<RewardBoxData>> records;
    RewardBoxData gem = Record("gem");
    gem.gem = 1;
    records.push_back(gem);
    for (const Case& c : cases) {
        RewardBoxData r = Record(c.icon);
        c.fill(r);
        records.push_back(r);
    }
    RewardPopup::Open(records);
    Step();
    // Six records with one page each: five presses go from page to page and the sixth leaves the
    // last page for the results.
    for (size_t i = 0; i < records.size(); ++i) Next();
    ASSERT_TRUE(ui->IsVisible("ResultGroup"));
    auto rows = Current()->rewardBoxList->GetList();
    ASSERT_EQ(rows.size(), records.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].icon);
        // Row 0 is the gem's, so case i is found in row i + 1.
        EXPECT_EQ(rows[i + 1]->rewardImage->sprite().name, UIStyle::Icon(cases[i].icon).name);
        EXPECT_EQ(rows[i + 1]->rewardAmount->text(), "x " + Numbers::NumberFormat(cases[i].amount));
    }
}

TEST_F(RewardPopupTest, TheRecipeMarkShowsOnlyOverADecorationRecipe) {
    RewardBoxData r = Record("gems");
    r.gem = 2;
    RewardPopup::Open(r);
    Step();
    EXPECT_TRUE(ui->IsVisible("SingleRewardGroup"));
    EXPECT_FALSE(ui->IsVisible(reward_window_names::kRewardRecipe));
    Next();
    Seconds(0.5f);
    // The first window has to be gone before the second opens, or the checks below could read the
    // wrong one.
    ASSERT_FALSE(Open());
    const auto& decos = GameData::Instance()->decoItems;
    ASSERT_FALSE(decos.empty());
    RewardPopup::Open(decos.front(), 1, true);
    Step();
    EXPECT_TRUE(ui->IsVisible(reward_window_names::kRewardRecipe));
}

TEST_F(RewardPopupTest, AfterAListRewardTheMusicVolumeAndTheWavesComeBack) {
    RewardBoxData r = Record("gems");
    r.gem = 2;
    RewardPopup::Open(r);
    Step();
    // A list of records turns the music to Off, 0 in the recorder; the page for plain gold only
    // lowers it to Low.
    EXPECT_FLOAT_EQ(music, 0.0f);
    EXPECT_EQ(looping, RewardSfx::gachaEmbient_ongoing);
    Next();
    Seconds(0.5f);
    EXPECT_FALSE(Open());
    // The volume it had (0.3), not the full level, and the island's waves loop again.
    EXPECT_FLOAT_EQ(music, 0.3f);
    EXPECT_EQ(looping, RewardSfx::waveEmbient);
    EXPECT_FLOAT_EQ(loopingVolume, 1.0f);
}

TEST_F(RewardPopupTest, TheGoldPageLowersTheMusicAndRestoresItsVolume) {
    RewardPopup::Open(1500.0);
    Step();
    // The recorder's Low level; the box ambience is also quieter than the waves, which loop at 1.
    EXPECT_FLOAT_EQ(music, 0.2f);
    EXPECT_FLOAT_EQ(loopingVolume, 0.1f);
    EXPECT_EQ(ui->TextOf("AmountText"), "x " + Numbers::NumberFormat(1500));
    EXPECT_FALSE(Current()->gradeIcon->enabled());
    Next();
    Seconds(0.5f);
    EXPECT_FALSE(Open());
    EXPECT_FLOAT_EQ(music, 0.3f);
    EXPECT_EQ(looping, RewardSfx::waveEmbient);
}

TEST_F(RewardPopupTest, AListWhoseFirstRecordIsNoneClosesAtOnceWithoutTouchingTheSound) {
    // Without a first record the sequence ends before it reaches the sound, so the music keeps its
    // 0.3 and no effect is played.
    RewardPopup::Open(std::vector<std::optional<RewardBoxData>>{std::nullopt});
    Seconds(0.5f);
    EXPECT_FALSE(Open());
    EXPECT_FLOAT_EQ(music, 0.3f);
    EXPECT_TRUE(sfx.empty());
}

TEST_F(RewardPopupTest, OnePressEndsAtMostOneWait) {
    RewardBoxData r = Record("two");
    r.gem = 1;
    r.churu = 1;
    RewardPopup::Open(r);
    Step();
    // Two presses in one frame: the second is kept for the next wait, which ends at once.
    Current()->RenderNextRewardWrapper();
    // Both calls set the same moveNext flag, and the wait that ends clears it, so together they
    // count as one press. The gem and the churu both read x 1, so it is the window still being
    // open that shows the second page is waiting.
    Current()->RenderNextRewardWrapper();
    Step(2);
    EXPECT_EQ(ui->TextOf("AmountText"), "x 1");
    EXPECT_TRUE(Open());
}

TEST_F(RewardPopupTest, AViewerShowsHoursOfGoldAndTheFavouriteCat) {
    engine::GameObject* go = ui_build::Rect("Viewer", nullptr);
    auto* viewer = go->AddComponent<RewardViewer>();
    // The grade icon is left unset, so SetReward also has to cope with a viewer that has none.
    viewer->rewardIcon = ui_build::Image("Icon", go, {0, 0}, {10, 10});
    viewer->rewardAmount = ui_build::Text("Amount", go, {0, 0}, {10, 10});
    viewer->favoriteCatGO = ui_build::Rect("Cat", go);
    viewer->favoriteCatImage = ui_build::Image("CatImage", go, {0, 0}, {10, 10});
    viewer->additionalText = ui_build::Text("Extra", go, {0, 0}, {10, 10});
    RewardBoxData hour = Record("hour");
    hour.goldSecond = 7200;
    viewer->SetReward(hour);
    // 7200 seconds are 2 hours; the viewer writes the hours, where the window's page would show
    // the gold earned.
    EXPECT_EQ(viewer->rewardAmount->text(), Locale::Get("ui.goldHour", "2"));
    EXPECT_EQ(viewer->rewardIcon->sprite().name, UIStyle::Icon("Shop.gold_1h").name);
    EXPECT_FALSE(viewer->favoriteCatGO->activeSelf());
    RewardBoxData toy = Record("toy");
    toy.AddInvenItem("fishToy_00", 2);
    // The same viewer is filled again, so the cat hidden for the gold has to come back for the
    // toy. Its amount has no x in front, unlike the window's.
    viewer->SetReward(toy);
    EXPECT_EQ(viewer->rewardAmount->text(), "2");
    EXPECT_TRUE(viewer->favoriteCatGO->activeSelf());
    EXPECT_EQ(viewer->additionalText->text(), Locale::Get("catName.butter"));
}

// A box of sand glasses, ad tickets or the season pass shows its own icon and amount (the season
// road's cells showed a blank icon and 0 for them).
TEST_F(RewardPopupTest, AViewerShowsSandGlassesTicketsAndThePass) {
    engine::GameObject* go = ui_build::Rect("Viewer", nullptr);
    auto* viewer = go->AddComponent<RewardViewer>();
    viewer->rewardIcon = ui_build::Image("Icon", go, {0, 0}, {10, 10});
    viewer->rewardAmount = ui_build::Text("Amount", go, {0, 0}, {10, 10});
    struct Case {
        int RewardBoxData::*field;
        const char* icon;
    };
    // One viewer serves all three boxes, so a picture kept from the previous box fails from the
    // second one on.
    for (const Case& c : {Case{&RewardBoxData::sandGlass, "Resource.sandGlass"},
                          Case{&RewardBoxData::adTicket, "Resource.adTicket"},
                          Case{&RewardBoxData::seasonEventPass, "Resource.seasonEventPass"}}) {
        RewardBoxData box = Record(c.icon);
        box.*c.field = 1;
        viewer->SetReward(box);
        EXPECT_EQ(viewer->rewardIcon->sprite().name, UIStyle::Icon(c.icon).name) << c.icon;
        EXPECT_EQ(viewer->rewardAmount->text(), "1") << c.icon;
    }
}

TEST_F(RewardPopupTest, TheLuckyBoxButtonStartsWithBothMarksHidden) {
    RandomBoxBuyButton* button = nullptr;
    {
        // The marks are assigned inside the scope and read only after it closes. The test does not
        // hide them itself, so the button has to.
        engine::BuildScope scope;
        engine::GameObject* go = ui_build::Rect("BuyButton", nullptr);
        button = go->AddComponent<RandomBoxBuyButton>();
        button->notReady = ui_build::Rect("NotReady", go);
        button->completed = ui_build::Rect("Completed", go);
    }
    EXPECT_FALSE(button->notReady->activeSelf());
    EXPECT_FALSE(button->completed->activeSelf());
    button->SetReady(false);
    button->SetCompleted(true);
    EXPECT_TRUE(button->notReady->activeSelf());
    EXPECT_TRUE(button->completed->activeSelf());
    button->SetReady(true);
    EXPECT_FALSE(button->notReady->activeSelf());
}

}  // namespace
