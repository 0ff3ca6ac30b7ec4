#include "cats/cat_info_popup.h"

#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "cats/cat_talk.h"
#include "facilities/invite_condition.h"
#include "foundation/enums.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/widgets.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/core/transform.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/text.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/player_ports_test_support.h"
#include "records/tutorial_progress.h"

using namespace engine;
using State = CatInteraction::InteractionState;

namespace {

// Stands in for the HUD and ignores everything except requests to show it, so a test can tell
// whether closing a window brought the HUD back.
struct HudRecorder final : Hud {
    // Counts ShowUI(true) calls. A hide adds nothing and subtracts nothing, so 0 means that nobody
    // asked for the HUD since the count was last reset, not that it is currently hidden.
    int shown = 0;
    void Init() override {}
    void ShowUI(bool visible, float, bool, bool) override { shown += visible ? 1 : 0; }
    void ShowTopUI(bool, float) override {}
    void ShowCanvasOverlay(bool) override {}
    void ShowCameraEventSkipButton(bool) override {}
    void SetCameraEventSkipButtonEvent(std::function<void()>) override {}
    bool IsScreenshotMode() const override { return false; }
};

class CatInfoPopupTest : public CatWindowTest {
protected:
    CatInfoPopupTest() {
        hud = std::make_shared<HudRecorder>();
        HudPort::Install(hud);
    }
    ~CatInfoPopupTest() override { HudPort::Reset(); }
    static void GiveItem(const std::string& key, int count) {
        const auto item = Wallet::FindInvenItem(key);
        Wallet::AddInvenItem(key, count - (item ? item->value : 0), "default");
    }
    std::shared_ptr<HudRecorder> hud;
};

TEST_F(CatInfoPopupTest, TheLayoutFollowsTheRecord) {
    struct Case {
        const char* name;
        CatType type;
        int grade;
        bool duplicate;
        bool defaultShown, inviteShown, duplicateShown;
    };
    // The last two rows differ in the duplicate flag alone. They show that the flag replaces the
    // invite layout of a guest with the duplicate text, instead of adding the text to it.
    const Case cases[] = {
        {"resident", CatType::resident, 2, false, true, false, false},
        {"guest", CatType::guest, 0, false, false, true, false},
        {"guest of a resident kind", CatType::guest, 0, true, false, false, true},
    };
    for (const Case& c : cases) {
        Cat* cat = LiveCat("butter", c.type);
        cat->data->grade = c.grade;
        cat->data->isDuplicate = c.duplicate;
        CatInfoPopup* window = Open(cat);
        // An ASSERT leaves the test body at once, so a window that failed to open is not
        // dereferenced in the checks below.
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(Shown(window->defaultWindow), c.defaultShown) << c.name;
        EXPECT_EQ(Shown(window->inviteWindow), c.inviteShown) << c.name;
        EXPECT_EQ(Shown(window->inviteButton), c.inviteShown) << c.name;
        EXPECT_EQ(Shown(window->duplicateText), c.duplicateShown) << c.name;
        EXPECT_EQ(window->nameText->text(), cat->data->Name()) << c.name;
        window->Close();
        // The next row opens a new window, so the old one gets 30 frames to finish closing, and
        // the check that follows confirms that none is current.
        Step(30);
        EXPECT_EQ(Current(), nullptr);
    }
}

TEST_F(CatInfoPopupTest, TheDefaultLayoutShowsTheCatsFigures) {
    Cat* cat = LiveCat("butter");
    // A reference to the cat's own record, not a copy, so the figures written here are the ones
    // the window reads.
    CatData& record = *cat->data;
    record.grade = 2;
    record.level = 3;
    record.xp = 1;
    record.costumeNormalCount = 2;
    record.costumeSpecialCount = 1;
    CatInfoPopup* window = Open(cat);
    EXPECT_EQ(window->levelText->text(), "Lv.3");
    EXPECT_EQ(window->gradeText->text(), Locale::Get("cat.grade.2"));
    EXPECT_EQ(window->characterInfo->text(), Locale::Get("clumsy"));
    // The expected gold and level bonuses come from the record's own functions, so these two lines
    // check the wiring and the format, not the formulas. The costume bonus below is worked out by
    // hand instead.
    EXPECT_EQ(window->catGoldBonusText->text(), FormatNumber(record.CatGoldBonus(), "P1"));
    EXPECT_EQ(window->catLevelBonusTexts[0]->text(), FormatNumber(record.CatLevelBonus(), "P1"));
    // Two normal costumes and a special one: 0.04 x 2 + 0.15, in whole percent.
    EXPECT_EQ(window->catCostumeBonusText->text(), FormatNumber(0.23, "P0"));
    // Looks for the digits themselves, because the comparison above would also pass if
    // FormatNumber gave the same wrong text on both sides.
    EXPECT_NE(window->catCostumeBonusText->text().find("23"), std::string::npos);
    EXPECT_EQ(window->levelGauge->current, 1.0f);
    EXPECT_EQ(window->levelGauge->max, static_cast<float>(record.NextXP()));
    // A change of the record redraws the window.
    record.level = 4;
    // The test calls the record's callback itself after changing the level; opening the window is
    // what filled that callback.
    record.onChange(record);
    EXPECT_EQ(window->levelText->text(), "Lv.4");
}

TEST_F(CatInfoPopupTest, AVisitorBeforeTheInviteConditionsMayShowOnlySaysSo) {
    // Overrides the finished tutorial set by the fixture. Both values have to be in place before
    // the window opens, since the layout is checked straight after opening.
    PlayData::Data()->tutorialProgress = 0;
    PlayData::Data()->canShowInviteCondition = false;
    Cat* cat = LiveCat("butter", CatType::guest);
    cat->data->grade = 0;
    CatInfoPopup* window = Open(cat);
    EXPECT_TRUE(Shown(window->noInviteInfoText));
    EXPECT_FALSE(Shown(window->inviteWindow));
    EXPECT_FALSE(Shown(window->inviteButton));
}

TEST_F(CatInfoPopupTest, TheInviteButtonWorksOnlyWhenEveryConditionIsMetAndTheCatSaysWhy) {
    Cat* cat = LiveCat("ashort", CatType::guest);
    cat->data->grade = 0;
    CatInfoPopup* window = Open(cat);
    const auto conditions = InviteConditions::GetInviteConditions("ashort");
    ASSERT_EQ(conditions.size(), 4u) << "the first-run tutorial reads the rows 2 and 3";
    // No items are given in this test and the cat is left without its conditions met, so the
    // button is expected to be disabled.
    EXPECT_FALSE(window->inviteButton->button->enabled());
    const std::string line = window->catTalkText->text();
    EXPECT_NE(line.find_first_not_of(' '), std::string::npos);
    // A missing text would show up as its key, so finding the key's prefix in the line means the
    // lookup failed. The check above rules out a line that is empty or all spaces.
    EXPECT_EQ(line.find("catTalk."), std::string::npos) << line;
    EXPECT_TRUE(Shown(window->talkBalloon));
}

TEST_F(CatInfoPopupTest, NoLinesForTheCatsCharacterMeansNoLineAtAll) {
    LocaleData* table = LocaleData::Instance();
    // Searching backwards from position 0 can match only at the start of the key, so this removes
    // the rows that begin with the prefix and leaves keys that merely contain it.
    std::erase_if(table->stringList, [](const StringData& row) {
        return row.stringKey.rfind("catTalk.InviteNotReady.lovely", 0) == 0;
    });
    // Called after the rows are gone and before the window picks a line, so that the lengths match
    // the shortened table.
    table->InitCatTalkLength();
    Cat* cat = LiveCat("ashort", CatType::guest);
    cat->data->grade = 0;
    CatInfoPopup* window = Open(cat);
    EXPECT_EQ(window->catTalkText->text().find("catTalk"), std::string::npos);
    EXPECT_FALSE(Shown(window->talkBalloon));
}

// The invite spends the items before the save goes out: the copy written at the invite has them gone.
TEST_F(CatInfoPopupTest, TheSaveWrittenAtTheInviteHasTheItemsSpent) {
    // Bound by reference, so saves sent later in the test appear in it. The account has to be
    // installed before the invite for the upload to be recorded.
    const std::vector<std::string>& sent = InstallCloudSaveAccount()->sent;
    Cat* cat = LiveCat("ashort", CatType::guest);
    cat->data->grade = 0;
    // LiveCat adds the cat to the roster but not to the guest records, so a test that completes an
    // invite puts the record there itself.
    manager->GuestCatDatas.push_back(cat->data);
    const std::string item = cat->data->FavoriteCatItem();
    const int cost = cat->data->InviteItemCost();
    // With a cost of zero the final count of 2 would prove nothing about spending. With a cost of
    // 3, for example, 5 are given and 2 must remain.
    ASSERT_GT(cost, 0);
    GiveItem(item, cost + 2);
    SaveService::ForgetMark();
    CatInfoPopup* window = Open(cat);
    window->Invite();
    ASSERT_FALSE(sent.empty());
    // The first save sent is the one that matters: if it went out before the items were spent it
    // would still hold cost + 2, even if a later save were right.
    const std::string& text = sent.front();
    auto saved = PlayData::LoadDataFromBytes(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(saved.has_value());
    // Starts at -1 so that an item absent from the save is told apart from one stored with a count
    // of 0.
    int held = -1;
    for (const auto& entry : saved->invenItems)
        if (entry->key == item) held = entry->value;
    EXPECT_EQ(held, 2);
    EXPECT_EQ(cat->data->type, CatType::resident);
    EXPECT_EQ(cat->data->grade, 1);
    // The local copy written at the invite holds the same.
    const auto local = SaveData::LoadFromString(PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(local.has_value());
    int localHeld = -1;
    for (const auto& entry : local->invenItems)
        if (entry->key == item) localHeld = entry->value;
    EXPECT_EQ(localHeld, 2);
    EXPECT_EQ(local->residentCatDatas.size(), 1u);
    Step(30);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(hud->shown, 0) << "the ceremony keeps the HUD hidden";
}

// During the tutorial's invite step the button sets the step's own flag; the ceremony's flag is
// left to the ceremony's camera sequence. After the step the button sets neither.
TEST_F(CatInfoPopupTest, TheInviteButtonTellsTheTutorialOnlyWhileItsInviteStepIsOpen) {
    struct Case {
        int progress;
        int firstInvites;
    };
    // Progress 127 is the run with the invite step open and expects the button's flag once; 2047,
    // the fixture's finished tutorial, expects it not to be set.
    for (const Case& c : {Case{127, 1}, Case{2047, 0}}) {
        SCOPED_TRACE(c.progress);
        // Both passes share one guide, so the counters are cleared; otherwise the flag set in the
        // first pass would still be counted in the second.
        guide->firstInvites = guide->inviteEvents = 0;
        PlayData::Data()->tutorialProgress = c.progress;
        PlayData::Data()->canShowInviteCondition = true;
        // The second pass uses another kind of cat, because the first one is already a resident by
        // then.
        Cat* cat = LiveCat(c.progress == 127 ? "ashort" : "butter", CatType::guest);
        cat->data->grade = 0;
        manager->GuestCatDatas.push_back(cat->data);
        // Gives exactly the cost, which also shows that an invite needs nothing to spare.
        GiveItem(cat->data->FavoriteCatItem(), cat->data->InviteItemCost());
        Open(cat)->Invite();
        EXPECT_EQ(cat->data->type, CatType::resident);
        EXPECT_EQ(guide->firstInvites, c.firstInvites);
        EXPECT_EQ(guide->inviteEvents, 0);
        Step(30);
    }
}

TEST_F(CatInfoPopupTest, AResidentIsNeverInvitedTwiceAndNothingIsSpent) {
    Cat* cat = LiveCat("ashort");
    GiveItem(cat->data->FavoriteCatItem(), 5);
    CatInfoPopup* window = Open(cat);
    LogCapture log;
    window->Invite();
    EXPECT_EQ(Wallet::FindInvenItem(cat->data->FavoriteCatItem())->value, 5);
    EXPECT_EQ(log.Count(LogLevel::Error, "already lives"), 1);
}

TEST_F(CatInfoPopupTest, PreviousAndNextStepThroughTheLiveCatsAndWrapAround) {
    Cat* first = LiveCat("ashort");
    Cat* second = LiveCat("butter");
    CatInfoPopup* window = Open(first);
    // With two cats both directions lead to the other one: from index 0, one step back wraps round
    // to index 1 and one step forward reaches it directly.
    EXPECT_EQ(window->GetNextCat(-1), second);
    EXPECT_EQ(window->GetNextCat(1), second);
    EXPECT_TRUE(Shown(window->SelectNextButton));
    LiveCat("coco");
    Cat* fourth = LiveCat("dotori");
    // The shown cat leaves the roster (three are left): next is the first, previous the last.
    manager->cats.erase(manager->cats.begin());
    EXPECT_EQ(window->GetNextCat(1), second);
    EXPECT_EQ(window->GetNextCat(-1), fourth);
    window->SelectNext();
    Step(30);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->cat.get(), second);
    EXPECT_EQ(hud->shown, 0) << "stepping keeps the focus and the HUD hidden";
}

// The two reasons are tested apart: first a single cat with the tutorial finished, then two cats
// with the tutorial progress at 0.
TEST_F(CatInfoPopupTest, OneCatOrAnUnfinishedTutorialHidesPreviousAndNext) {
    Cat* cat = LiveCat("ashort");
    CatInfoPopup* window = Open(cat);
    EXPECT_FALSE(Shown(window->SelectNextButton));
    window->Close();
    Step(30);
    LiveCat("butter");
    PlayData::Data()->tutorialProgress = 0;
    window = Open(cat);
    EXPECT_FALSE(Shown(window->SelectPrevButton));
}

TEST_F(CatInfoPopupTest, TheTimerReadsMinutesAndSecondsAndNeverGoesBelowZero) {
    // Fractions are cut off, not rounded: 125.7 becomes 125 seconds, or 2:05, and 59.99 stays at
    // 0:59. The two negative values cover a fraction of a second and more than a minute below
    // zero, and both must read 0:00.
    const std::pair<float, const char*> cases[] = {{125.7f, "2:05"}, {180, "3:00"},   {59.99f, "0:59"},
                                                   {0, "0:00"},      {-0.4f, "0:00"}, {-60.5f, "0:00"}};
    for (const auto& [left, text] : cases) EXPECT_EQ(CatInfoPopup::TimerText(left), text) << left;
}

TEST_F(CatInfoPopupTest, TheStatusShowsTheRunningCoolDownAndThePoseMark) {
    Cat* cat = LiveCat("ashort");
    CatInfoPopup* window = Open(cat);
    CatInteraction* petting = Petting(cat);
    // The petting state is written by hand and UpdateStatus is called directly. No frame is
    // stepped between the changes, so the component's own update cannot alter the state before it
    // is checked.
    petting->isRubCoolTime = true;
    petting->remainCoolTime = 125.7f;
    window->UpdateStatus(petting);
    EXPECT_TRUE(Shown(window->timerGO));
    EXPECT_TRUE(Shown(window->timerIcon_rubCooltime));
    EXPECT_FALSE(Shown(window->timerIcon_sulk));
    EXPECT_EQ(window->timerText->text(), "2:05");
    EXPECT_FALSE(Shown(window->normalGO)) << "not ready for pets while the cool-down runs";
    petting->isRubCoolTime = false;
    petting->interActionState = State::sulkCoolTime;
    window->UpdateStatus(petting);
    EXPECT_TRUE(Shown(window->timerIcon_sulk));
    EXPECT_FALSE(Shown(window->normalGO));
    petting->interActionState = State::start;
    window->UpdateStatus(petting);
    EXPECT_FALSE(Shown(window->timerGO));
    EXPECT_TRUE(Shown(window->poseGO));
    // Compared with the cat's actual state because a live cat may or may not be busy at this
    // moment; a fixed expectation would depend on what it happens to be doing.
    EXPECT_EQ(Shown(window->normalGO), !cat->IsBusy()) << "ready again once the cool-down is over";
    // The state text shows while its time lasts and counts down by the status step.
    window->descriptionTimer = 0.3f;
    window->UpdateStatus(petting);
    EXPECT_TRUE(Shown(window->stateDescriptionGO));
    window->UpdateStatus(petting);
    window->UpdateStatus(petting);
    EXPECT_FALSE(Shown(window->stateDescriptionGO));
}

TEST_F(CatInfoPopupTest, HalfHidingTwiceMovesThePanelOnce) {
    Cat* cat = LiveCat("ashort");
    CatInfoPopup* window = Open(cat);
    Transform* panel = window->catInfoMainPannel->transform();
    // Read before the first call, as the base for both checks. If the repeated hide moved the
    // panel again, it would end two distances below this value instead of one.
    const float y = panel->position().y;
    window->EventHalfHideUI(true);
    window->EventHalfHideUI(true);
    // Runs 73 frames, so the movement has ended before the position is compared.
    Seconds(1.2f);
    EXPECT_NEAR(panel->position().y, y - CatInfoPopup::HalfHideDistance, 0.5f);
    window->EventHalfHideUI(false);
    Seconds(1.2f);
    EXPECT_NEAR(panel->position().y, y, 0.5f);
}

// The costume button shows only where a costume window can take over; there it hands over.
TEST_F(CatInfoPopupTest, TheCostumeButtonShowsAndHandsOverOnlyWhenThereIsACostumeWindow) {
    // A host that offers a costume window and counts how often it is asked to open it, in place of
    // the null host's answers.
    struct CostumeWindow final : NullCatWindowHost {
        int opened = 0;
        bool HasCatCostumePopup() override { return true; }
        void OpenCatCostumePopup(Cat&) override { ++opened; }
    };
    Cat* cat = LiveCat("ashort");
    CatInfoPopup* window = Open(cat);
    ASSERT_TRUE(window->changePopupButton);
    EXPECT_FALSE(Shown(window->changePopupButton));
    // Fires the click event directly because the button is hidden here; this reaches the handler
    // itself and shows that it leaves the window open.
    window->changePopupButton->onClick.Invoke();
    Step(2);
    EXPECT_EQ(Current(), window) << "no costume window: the detail window stays";

    window->Close();
    Step(30);
    auto costumes = std::make_shared<CostumeWindow>();
    CatWindowHostPort::Install(costumes);
    // The plain close above brings the HUD back and was counted, so the count is cleared to
    // measure the hand-over alone.
    hud->shown = 0;
    window = Open(cat);
    EXPECT_TRUE(Shown(window->changePopupButton));
    window->changePopupButton->Press();
    Step(30);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(costumes->opened, 1);
    EXPECT_EQ(hud->shown, 0) << "the hand-over keeps the HUD hidden";
}

TEST_F(CatInfoPopupTest, TheCatsSpeechShowsInTheBalloonAndANewLineStartsItAgain) {
    Cat* cat = LiveCat("ashort");
    CatInfoPopup* window = Open(cat);
    cat->catTalk->onChange("Hello");
    EXPECT_EQ(window->catTalkText->text(), "Hello");
    EXPECT_TRUE(Shown(window->talkBalloon));
    Seconds(1);
    cat->catTalk->onChange("Again");
    EXPECT_EQ(window->catTalkText->text(), "Again");
    // No frame has run since the second line arrived, so a scale back near 0.1 shows that the
    // balloon's appearance began again instead of carrying on from the first line.
    EXPECT_NEAR(window->talkBalloon->transform()->localScale().x, 0.1f, 0.05f);
    // The wait is counted from the second line, the one that restarted the balloon.
    Seconds(19);
    EXPECT_FALSE(Shown(window->talkBalloon));
}

TEST_F(CatInfoPopupTest, ClosingReleasesTheRecordAndTheSpeechAndBringsTheHudBack) {
    Cat* cat = LiveCat("ashort");
    CatInfoPopup* window = Open(cat);
    // Makes sure that the callback was set while the window was open; otherwise finding it empty
    // after closing would prove nothing.
    ASSERT_TRUE(cat->data->onChange);
    window->Close();
    Step(30);
    // A callback left in place would let a later change of the cat call into a window that has
    // closed.
    EXPECT_FALSE(cat->data->onChange);
    EXPECT_FALSE(cat->catTalk->onChange);
    EXPECT_EQ(hud->shown, 1);
    // Closing with the focus kept leaves the HUD hidden.
    window = Open(cat);
    window->CloseWithKeepFocus();
    Step(30);
    // Still 1 from the first close: the second close added no request to show the HUD.
    EXPECT_EQ(hud->shown, 1);
}

TEST_F(CatInfoPopupTest, ARecordWithoutALiveCatShowsItsDetailsWithoutPetting) {
    auto record = std::make_shared<CatData>("coco");
    record->type = CatType::resident;
    record->grade = 1;
    // Opens from the record alone, with no cat in the scene. The test keeps its own shared pointer
    // to the record, so the callback can still be checked after the window has closed.
    CatInfoPopup* window = CatInfoPopup::Open(record);
    Step(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cat.get(), nullptr);
    EXPECT_TRUE(window->blurredBg->enabled());
    EXPECT_TRUE(Shown(window->defaultWindow));
    EXPECT_FALSE(Shown(window->screenshotButton));
    EXPECT_FALSE(Shown(window->rubGaugeGO));
    window->Close();
    Step(30);
    EXPECT_FALSE(record->onChange);
}

TEST_F(CatInfoPopupTest, EveryTextTheWindowAndThePettingNameHasAllTenLanguages) {
    const char* keys[] = {"shy",
                          "cattitude",
                          "lovely",
                          "sentimental",
                          "clumsy",
                          "ui.catInteraction.busy",
                          "ui.catInteraction.rubCoolTime",
                          "ui.catInteraction.sulkDesc",
                          "ui.catInteraction.refuseDesc",
                          "ui.catInteraction.rubDesc",
                          "catInfoPopup.upGradeBtn.churu",
                          "catInfoPopup.upGradeBtn.item",
                          "ui.popup.catinfo.notenoughchuru.msg",
                          "ui.popup.catinfo.notenoughitem.msg",
                          "ui.popup.catinfo.gradeup",
                          "ui.popup.changecatname",
                          "ui.btn.ok",
                          "ui.btn.yes",
                          "ui.btn.no",
                          "ui.catInfo.story",
                          "ui.catInfo.normal",
                          "ui.catInfo.busy",
                          "ui.catInfo.pose",
                          "ui.catInfo.goldBonus",
                          "ui.catInfo.levelBonus",
                          "ui.catInfo.costumeBonus",
                          "ui.catInfo.favoriteItem",
                          "ui.catInfo.gradeUpCostume",
                          "ui.catInfo.bonusDelta",
                          "ui.catInfo.inviteConditions",
                          "ui.catInfo.invite",
                          "ui.catInfo.noInviteInfo",
                          "ui.catInfo.duplicate",
                          "ui.catInfo.favoriteItemSource"};
    for (SystemLanguage language : Locale::availableLanguage())
        for (const char* key : keys) {
            // The same three arguments go to all the keys, whether or not a text has places for
            // them, so one loop can cover plain texts and messages alike.
            const std::string text = Locale::Get(language, key, "x", 1, 2);
            EXPECT_FALSE(text.empty()) << key << " " << Enums::Name(language);
            // The key in square brackets is compared separately because such a result is not empty
            // and would pass the check above.
            EXPECT_NE(text, "[" + std::string(key) + "]") << key << " " << Enums::Name(language);
        }
    for (int grade = 0; grade <= 5; ++grade) EXPECT_NE(Locale::Get("cat.grade." + std::to_string(grade)), "");
    // The messages take their arguments: the item's name and the two counts, the name and the count.
    EXPECT_NE(Locale::Get("ui.popup.catinfo.notenoughitem.msg", "Ball", 1, 3).find("1"), std::string::npos);
    // Looks for the item's name in the finished message, which a text that dropped its placeholder
    // would fail even though it passes the loop above.
    EXPECT_NE(Locale::Get("ui.popup.catinfo.gradeup", "Ball", 3).find("Ball"), std::string::npos);
}

}  // namespace
