#include "cats/cat_talk.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "cats/cat_attach_ui.h"
#include "cats/cat_test_support.h"
#include "foundation/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class CatTalkTest : public CatTestBase {
protected:
    // The callback is set after MakeCat, so a line spoken during set-up is not in the list. The
    // step must stay above the 2 s spacing, or the first situation line of a test could be
    // refused.
    CatTalkTest() {
        cat = MakeCat("dotori");  // a shy cat
        talk = cat->catTalk.get();
        talk->onChange = [this](const std::string& line) { lines.push_back(line); };
        Step(1, 2.5f);  // past the quiet time after set-up
    }
    Cat* cat = nullptr;
    CatTalk* talk = nullptr;
    std::vector<std::string> lines;
};

TEST_F(CatTalkTest, TheKeyNamesSituationCharacterAndNumber) {
    EXPECT_EQ(CatTalk::LineKey(CatTalkSituation::Relax, CatCharacter::shy, 2), "catTalk.Relax.shy#2");
    EXPECT_EQ(CatTalk::LineKey(CatTalkSituation::interactionSulk, CatCharacter::clumsy, 0),
              "catTalk.interactionSulk.clumsy#0");
}

TEST_F(CatTalkTest, EverySituationHasLinesForEveryCharacter) {
    for (const auto& [situation, sName] : EnumInfo<CatTalkSituation>::values)
        for (const auto& [character, cName] : EnumInfo<CatCharacter>::values) {
            const int count = LocaleData::Instance()->GetCatTalkLenth(situation, character);
            EXPECT_GE(count, 1) << sName << "." << cName;
            // A count of 3 asks for #0, #1 and #2, so a gap in the numbering fails even when the
            // count is right.
            for (int n = 0; n < count; ++n)
                EXPECT_TRUE(Locale::IsExist(CatTalk::LineKey(situation, character, n)));
        }
}

// With the first line at 0 s, the tries at 1.9 s and 2.0 s are refused and the one at 2.05 s
// succeeds. A refused try therefore does not restart the wait: otherwise the last one would come
// only 0.05 s after its predecessor.
TEST_F(CatTalkTest, SituationLinesComeMoreThanTwoSecondsApart) {
    talk->Talk(CatTalkSituation::Relax, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(talk->talkTime, 15);
    EXPECT_EQ(lines[0].find("[catTalk"), std::string::npos);
    Step(1, 1.9f);
    talk->Talk(CatTalkSituation::Relax, false);
    EXPECT_EQ(lines.size(), 1u);
    Step(1, 0.1f);  // exactly 2 s: still too soon
    talk->Talk(CatTalkSituation::Relax, false);
    EXPECT_EQ(lines.size(), 1u);
    Step(1, 0.05f);
    talk->Talk(CatTalkSituation::Relax, false);
    EXPECT_EQ(lines.size(), 2u);
    // A fixed line comes whatever the spacing.
    Step(1, 0.1f);
    talk->Talk("catTalk.Visit.shy#0", false);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), Locale::Get("catTalk.Visit.shy#0"));
}

TEST_F(CatTalkTest, ATutorialLineHoldsTheStage) {
    talk->TutorialTalk("catTalk.Visit.shy#1", false);
    EXPECT_TRUE(talk->IsTutorialTalking());
    Step(1, 3.0f);
    // By 3 s the spacing is over, so it is the running tutorial line that holds this one back; the
    // single entry in the list is the tutorial line itself. The 13 s that follow make 16 s, past
    // the 15 s a line lasts.
    talk->Talk(CatTalkSituation::TrivialThink, false);
    EXPECT_EQ(lines.size(), 1u);
    for (int i = 0; i < 13; ++i) Step(1, 1.0f);
    EXPECT_FALSE(talk->IsTutorialTalking());
    talk->Talk(CatTalkSituation::TrivialThink, false);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(CatTalkTest, ASituationWithoutLinesSaysNothing) {
    LocaleData::Instance()->talkLength.assign(LocaleData::Instance()->talkLength.size(), 0);
    LogCapture logs;
    talk->Talk(CatTalkSituation::Eating, true);
    // Longer than the spacing, so the second try gets as far as looking for lines; the single
    // warning is then due to the memory of reported pairs, not to the spacing.
    Step(1, 2.5f);
    talk->Talk(CatTalkSituation::Eating, true);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(talk->talkStr.empty());
    EXPECT_FALSE(talk->IsTalking());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no lines for Eating of a shy cat"), 1);
    EXPECT_FALSE(cat->ui->talkUI->activeSelf());
}

TEST_F(CatTalkTest, ABalloonLineShowsTheSpeechMark) {
    talk->Talk(CatTalkSituation::Visit, true);
    EXPECT_TRUE(cat->ui->talkUI->activeSelf());
    EXPECT_TRUE(cat->ui->talkUI_talk->activeSelf());
    EXPECT_FALSE(cat->ui->talkUI_question->activeSelf());
    // Five steps make 2.5 s, and the first line still has 12.5 s to run: a running situation line
    // does not block the next one.
    Step(5, 0.5f);  // the next situation line may come after 2 s
    talk->Talk(CatTalkSituation::interactionStart, true, CatAttachUI::TalkBallonType::question);
    EXPECT_TRUE(cat->ui->talkUI_question->activeSelf());
    EXPECT_FALSE(cat->ui->talkUI_talk->activeSelf());
    // The new line restarts the fade from nothing.
    EXPECT_FLOAT_EQ(cat->ui->talkUI->GetComponent<engine::CanvasGroup>()->alpha(), 0);
}

// EmitLoveFx returns nothing, so a changed lastDisplayedTime marks a burst. The spacing of 0.12 s
// is 7.2 frames at 60 a second, so a burst comes every 8th frame: 0, 8, 16 up to 56, which is 8
// bursts.
TEST_F(CatTalkTest, HeartsBurstAtMostEveryTwelfthOfASecond) {
    CatFx* fx = cat->catFx.get();
    auto* hearts = fx->loveParticle.get();
    ASSERT_TRUE(hearts);
    int bursts = 0;
    for (int i = 0; i < 60; ++i) {  // one second of frames
        const float before = fx->lastDisplayedTime;
        fx->EmitLoveFx(3);
        if (fx->lastDisplayedTime != before) ++bursts;
        Step(1, 1.0f / 60.0f);
    }
    EXPECT_GE(bursts, 7);
    EXPECT_LE(bursts, 8);
}

TEST_F(CatTalkTest, TheVoiceKeyNamesTheVoiceSet) {
    CatSound* sound = cat->catSound.get();
    EXPECT_EQ(sound->CatSoundKey("cat_meow00"), "cat_meow00#cute");
    std::set<std::string> takes;
    // With three takes drawn evenly, 60 draws miss one of them with a chance below one in a
    // billion, so the comparison is stable although the draw is random.
    for (int i = 0; i < 60; ++i) takes.insert(sound->CatSoundKey("cat_interaction_ready"));
    EXPECT_EQ(takes, (std::set<std::string>{"cat_interaction_ready00#cute", "cat_interaction_ready01#cute",
                                            "cat_interaction_ready02#cute"}));
}

TEST_F(CatTalkTest, NoVoiceWhileEffectSoundsAreOff) {
    CatSound* sound = cat->catSound.get();
    struct Switches final : SoundSwitches {
        bool sfx = false;
        bool BgmOn() const override { return true; }
        bool SfxOn() const override { return sfx; }
    };
    auto switches = std::make_shared<Switches>();
    SoundSwitchesPort::Install(switches);
    sound->audioSource_cat->set_pitch(1.0f);
    sound->PlayCatSound("cat_meow00");
    EXPECT_FLOAT_EQ(sound->audioSource_cat->pitch(), 1.0f);
    switches->sfx = true;
    for (int i = 0; i < 10; ++i) {
        sound->PlayCatSound("cat_meow00");
        EXPECT_GE(sound->audioSource_cat->pitch(), 0.9f);
        EXPECT_LE(sound->audioSource_cat->pitch(), 1.1f);
    }
    sound->audioSource_cat->set_pitch(1.3f);
    sound->PlayCatSound("cat_rub00_onGoing_loop");  // the looping rub keeps its pitch
    EXPECT_FLOAT_EQ(sound->audioSource_cat->pitch(), 1.3f);
}

// ---- the world UI -------------------------------------------------------------------------------

TEST_F(CatTalkTest, TheGuestBalloonFollowsTheCatsPresence) {
    // One balloon object serves both visiting states and only its sprite differs, so the checks
    // compare sprite names; a resident gets no guest balloon.
    CatAttachUI* ui = cat->ui.get();
    ui->DisplayGuestBalloon(CatType::guest);
    EXPECT_TRUE(ui->GuestBalloonGO->activeSelf());
    EXPECT_EQ(ui->guestImage->sprite().name, ImageData::Get("Guest.guest").name);
    ui->DisplayGuestBalloon(CatType::ready);
    EXPECT_TRUE(ui->GuestBalloonGO->activeSelf());
    EXPECT_EQ(ui->guestImage->sprite().name, ImageData::Get("Guest.guestOut").name);
    ui->DisplayGuestBalloon(CatType::resident);
    EXPECT_FALSE(ui->GuestBalloonGO->activeSelf());
    ui->DisplayRequestInteraction(true);
    EXPECT_TRUE(ui->RequestBalloonGO->activeSelf());
    cat->OnInvitable();
    EXPECT_TRUE(ui->inviteIcon->activeSelf());
    cat->SetInviteIcon();
    EXPECT_FALSE(ui->inviteIcon->activeSelf());
}

// The UI over a cat faces the camera whichever of the two turns, and whoever turned the UI itself;
// while neither turns it is left as it stands (its pose is not marked changed, frame after frame).
TEST_F(CatTalkTest, TheUIFacesTheCameraWhicheverTurns) {
    using engine::GameObject;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    camGo->transform()->set_eulerAngles({40, 20, 0});
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->set_eulerAngles({0, 75, 0});
    CatAttachUI* ui = CatAttachUI::Build(holder->transform(), 1.5f);
    engine::Transform* t = ui->transform();
    auto faces = [&](const char* when) {
        const glm::quat a = t->rotation(), b = camGo->transform()->rotation();
        EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f) << when;
    };
    Step();
    faces("at first");
    const uint64_t still = t->poseChanges();
    Step(5);
    EXPECT_EQ(t->poseChanges(), still) << "nothing turned: the UI is left alone";
    faces("still");
    camGo->transform()->set_eulerAngles({40, -30, 0});
    Step();
    faces("the camera turned");
    holder->transform()->set_eulerAngles({0, 10, 5});
    Step();
    faces("the cat turned");
    t->set_localRotation(glm::quat(glm::vec3(0.3f, 0.2f, 0.1f)));
    Step();
    faces("the UI turned by someone else");
    const glm::quat settled = t->localRotation();
    holder->transform()->set_eulerAngles({0, 10, 5});  // the same turn set again
    Step();
    EXPECT_EQ(t->localRotation(), settled);
    faces("the same turn again");
}

TEST_F(CatTalkTest, TreatsCloserThanATenthOfASecondShowOneLabel) {
    CatAttachUI* ui = cat->ui.get();
    engine::Transform* parent = ui->risingUI->transform()->parent();
    const int before = parent->childCount();
    const int level = cat->data->level;
    // Read before any experience is added, since it may change with the level. If it were 4, five
    // points would leave one level gained and xp 1, and 1 + 1 * 4 gives 5 again.
    const int need = cat->data->NextXP();
    Step(1, 0.2f);  // the UI shows no label in its first 0.12 s
    cat->AddXp(2);
    Step(1, 0.1f);
    cat->AddXp(3);
    ASSERT_EQ(parent->childCount(), before + 1);
    // All five points reached the record (a level-up on the way keeps the rest).
    EXPECT_EQ(cat->data->xp + (cat->data->level - level) * need, 5);
    engine::Transform* label = parent->GetChild(before);
    EXPECT_TRUE(label->gameObject()->activeSelf());
    EXPECT_EQ(label->gameObject()->GetComponentInChildren<engine::Text>()->text(), "2");
    // It rises 45 units and is gone after 1.8 s.
    Step(10, 0.1f);
    EXPECT_NEAR(label->localPosition().y, ui->originY + 45, 0.5f);
    // Taken 1.1 s after the label was made, while it still exists; the Ref turns false once the
    // object is destroyed, which the raw pointer could not tell.
    engine::Ref<engine::Transform> kept(label);
    Step(8, 0.1f);
    EXPECT_FALSE(static_cast<bool>(kept));
}

// Hiding the UI (a decoration being edited, a window) ends its routines; a label made before goes
// after its 1.8 s all the same, and never shows again when the UI comes back.
TEST_F(CatTalkTest, ARisingLabelGoesAfterItsTimeEvenWhenTheUIIsHiddenMeanwhile) {
    CatAttachUI* ui = cat->ui.get();
    engine::Transform* parent = ui->risingUI->transform()->parent();
    const int before = parent->childCount();
    Step(1, 0.2f);
    cat->AddXp(2);
    ASSERT_EQ(parent->childCount(), before + 1);
    engine::Ref<engine::Transform> label(parent->GetChild(before));
    Step(3, 0.1f);
    ui->Show(false);
    // 0.3 s shown and 2 s hidden make 2.3 s, so the label's time runs out while the UI is off.
    Step(20, 0.1f);
    EXPECT_FALSE(static_cast<bool>(label)) << "gone after 1.8 s while hidden";
    ui->Show(true);
    Step();
    EXPECT_EQ(parent->childCount(), before);
}

}  // namespace
