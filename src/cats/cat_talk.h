#pragma once
// A cat's speech, voice and sparkle: CatTalk picks a localised line for a situation and the cat's
// character and shows it in the talk balloon or only hands it to the open cat window, at most one
// situation line every 2 s; tutorial lines hold the stage until they have run out. CatSound plays
// the voice clips named by the cat's clips and its voice set, and local effect sounds. CatFx owns
// the heart burst on the head and the level-up and grade-up effects.
#include <functional>
#include <set>
#include <string>

#include "cats/cat_attach_ui.h"
#include "foundation/game_enums.h"
#include "foundation/sound_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
}  // namespace engine

class Cat;

class CatTalk : public engine::Component {
public:
    static constexpr float LineTime = 15;
    static constexpr float SituationSpacing = 2;

    bool isTutorialTalking = false;
    std::string talkStr;
    std::function<void(const std::string&)> onChange;
    CatCharacter character = CatCharacter::shy;
    engine::Ref<CatAttachUI> ui;
    float talkTime = 0;
    float lastToldTime = 0;

    void Init(CatCharacter catCharacter, CatAttachUI* attachUI);
    bool IsTalking() const { return talkTime > 0; }
    bool IsTutorialTalking() const { return talkTime > 0 && isTutorialTalking; }
    // A line of the situation for the cat's character, when more than 2 s of level time have passed
    // since the last one and no tutorial line shows. A situation with no lines says nothing (logged
    // once per situation and character).
    void Talk(CatTalkSituation situation, bool showTalk,
              CatAttachUI::TalkBallonType talkBallonType = CatAttachUI::TalkBallonType::talk);
    // A fixed line by key: shown whatever the spacing and a running tutorial line.
    void Talk(const std::string& key, bool showTalk);
    void TutorialTalk(const std::string& key, bool showTalk);
    void InitTalkTime(float duration) { talkTime = duration; }

    // "catTalk.{situation}.{character}#{n}".
    static std::string LineKey(CatTalkSituation situation, CatCharacter character, int n);

    void Update() override;

private:
    std::set<std::pair<int, int>> reportedEmpty_;
};

class CatSound : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::Ref<engine::AudioSource> audioSource_cat;
    engine::Ref<engine::AudioSource> audioSource_local;
    CatSoundType catSoundType = CatSoundType::cute;

    void Init(engine::AudioSource* audioCat, engine::AudioSource* audioLocal, CatSoundType type);
    // The voice clip "<name>#<voice set>" once, at a pitch of 0.9 to 1.1 (the looping rub keeps its
    // pitch); "cat_interaction_ready" becomes one of its three takes 00 to 02.
    void PlayCatSound(const std::string& sfxName);
    // The effect clip once on the local source, when effect sounds are on.
    void PlayLocalSound(SfxClip clip);
    // The clip key PlayCatSound plays for a name (the random take drawn for the ready sound).
    std::string CatSoundKey(const std::string& sfxName) const;

    // The cat's clips call "PlayCatSound" with the sound's name.
    void OnAnimationEvent(const engine::AnimationEvent& e) override;
};

class CatFx : public engine::Component {
public:
    static constexpr float LoveSpacing = 0.12f;
    inline static const std::string HeadPath =
        "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Spine2/Bip001 Neck/Bip001 Head";

    engine::Ref<engine::GameObject> loveGO;
    std::string levelUpFxTemplate = "Models/Effect/levelUp";
    std::string gradeUpFxTemplate = "Models/Effect/gradeUp";
    engine::Ref<engine::ParticleSystem> loveParticle;
    float lastDisplayedTime = -1000;

    // Puts the hearts on the model's head.
    void Init(Cat* cat);
    // `num` hearts, when more than 0.12 s of level time have passed since the last burst.
    void EmitLoveFx(int num);
    // The level-up effect, removed after 3 s.
    engine::GameObject* PlayLevelUpFX();
    // The grade-up effect with the grade's picture on its "circle/grade" board (in that board's own
    // material), removed after 6 s.
    engine::GameObject* PlayGradeUpFX(int grade);
};
