/*
 * Gives a cat its spoken lines, its sounds and its particle effects. CatTalk picks a localized
 * line, opens the balloon and passes the text on through onChange. CatSound turns a sound name and
 * the cat's sound type into a clip key, and animation events feed it too. CatFx puts the hearts on
 * the cat's head and spawns the level-up and grade-up effects. Each class has an Init that hands
 * it the objects it works on.
 */
#include "cats/cat_talk.h"

#include <memory>

#include "cats/cat.h"
#include "foundation/enums.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/text_format.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite_atlas.h"

using namespace engine;

namespace {

float Now() {
    return static_cast<float>(Time::timeSinceLevelLoad());
}

}  // namespace

// ---- CatTalk ------------------------------------------------------------------------------------

void CatTalk::Init(CatCharacter catCharacter, CatAttachUI* attachUI) {
    character = catCharacter;
    ui = Ref<CatAttachUI>(attachUI);
    // Counts as a line just told, so a new cat stays quiet for SituationSpacing before its first
    // situation line.
    lastToldTime = Now();
}

std::string CatTalk::LineKey(CatTalkSituation situation, CatCharacter catCharacter, int n) {
    return Format("catTalk.{0}.{1}#{2}", Enums::Name(situation), Enums::Name(catCharacter), n);
}

// Says a random line for the situation, unless a tutorial line is running or the last situation
// line is too recent. A gap of exactly SituationSpacing is still too short. With showTalk false no
// balloon opens, but onChange still gets the text and the spacing starts again.
void CatTalk::Talk(CatTalkSituation situation, bool showTalk, CatAttachUI::TalkBallonType talkBallonType) {
    if (IsTutorialTalking()) return;
    const float now = Now();
    if (!(now - lastToldTime > SituationSpacing)) return;
    const LocaleData* table = LocaleData::Instance();
    const int count = table ? table->GetCatTalkLenth(situation, character) : 0;
    if (count <= 0) {
        // Better silent than a raw key in the balloon.
        if (reportedEmpty_.emplace(static_cast<int>(situation), static_cast<int>(character)).second)
            Log::Warning("CatTalk: no lines for " + Enums::Name(situation) + " of a " +
                         Enums::Name(character) + " cat; it says nothing");
        // lastToldTime is left alone, so a situation without lines does not hold back the next one
        // that has some.
        return;
    }
    talkTime = LineTime;
    // The draw starts at 0, so the first line of a table has the key ending in #0.
    const int n = Random::Range(0, count);
    talkStr = Locale::Get(LineKey(situation, character, n));
    if (showTalk && ui) ui->DisplayCatTalkUI(talkBallonType);
    lastToldTime = now;
    if (onChange) onChange(talkStr);
}

// Says one given line at once. It neither checks nor updates lastToldTime, so it can follow
// directly on a situation line.
void CatTalk::Talk(const std::string& key, bool showTalk) {
    talkTime = LineTime;
    talkStr = Locale::Get(key);
    if (showTalk && ui) ui->DisplayCatTalkUI(CatAttachUI::TalkBallonType::talk);
    if (onChange) onChange(talkStr);
}

// Talk restarts talkTime, so the flag lasts as long as the line: situation lines are refused until
// Update has counted the time below zero.
void CatTalk::TutorialTalk(const std::string& key, bool showTalk) {
    isTutorialTalking = true;
    Talk(key, showTalk);
}

void CatTalk::Update() {
    talkTime -= Time::deltaTime();
    if (talkTime < 0 && isTutorialTalking) isTutorialTalking = false;
}

// ---- CatSound -----------------------------------------------------------------------------------

void CatSound::Init(AudioSource* audioCat, AudioSource* audioLocal, CatSoundType type) {
    audioSource_cat = Ref<AudioSource>(audioCat);
    audioSource_local = Ref<AudioSource>(audioLocal);
    catSoundType = type;
}

// The ready sound has numbered variants: a draw of 1 gives "cat_interaction_ready01#" and the
// type's name. Two calls with the same name can therefore return different keys.
std::string CatSound::CatSoundKey(const std::string& sfxName) const {
    std::string name = sfxName;
    if (name == "cat_interaction_ready") name += "0" + std::to_string(Random::Range(0, 3));
    return name + "#" + Enums::Name(catSoundType);
}

void CatSound::PlayCatSound(const std::string& sfxName) {
    if (!SoundManager::SfxOn()) return;
    // Pitch belongs to the source, not the clip. Other sounds vary by up to a tenth either way,
    // while the rub loop leaves the pitch as it was last set.
    if (sfxName != "cat_rub00_onGoing_loop" && audioSource_cat)
        audioSource_cat->set_pitch(Random::Range(0.9f, 1.1f));
    const std::string key = CatSoundKey(sfxName);
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    const AudioClip clip = sound->GetCatSoundClip(key);
    if (clip && audioSource_cat) audioSource_cat->PlayOneShot(clip);
}

void CatSound::PlayLocalSound(SfxClip clip) {
    if (!SoundManager::SfxOn()) return;
    SoundManager* sound = SoundManager::Instance();
    if (!sound || !audioSource_local) return;
    const AudioClip audio = sound->SfxClipOf(clip);
    if (audio) audioSource_local->PlayOneShot(audio);
}

void CatSound::OnAnimationEvent(const engine::AnimationEvent& e) {
    // Events with another function name are ignored; the string parameter is the sound name,
    // without variant or type.
    if (e.functionName == "PlayCatSound") PlayCatSound(e.stringParameter);
}

// ---- CatFx --------------------------------------------------------------------------------------

void CatFx::Init(Cat* cat) {
    // Hangs the heart effect on the head so that it moves with the animation. The head is looked
    // up under "Model/" first, then directly under the animator. If neither path exists the effect
    // stays where it was, but its particle system is still found.
    if (!loveGO || !cat || !cat->catRenderer) return;
    Animator* model = cat->catRenderer->animator.get();
    Transform* head = model ? model->transform()->Find("Model/" + HeadPath) : nullptr;
    if (!head && model) head = model->transform()->Find(HeadPath);
    if (head) {
        loveGO->transform()->SetParent(head, false);
        loveGO->transform()->set_localPosition(glm::vec3(0.0f));
    }
    loveParticle = Ref<ParticleSystem>(loveGO->GetComponentInChildren<ParticleSystem>(true));
}

// Calls that come within LoveSpacing of the last burst are dropped, not saved for later.
void CatFx::EmitLoveFx(int num) {
    const float now = Now();
    if (!(now - lastDisplayedTime > LoveSpacing)) return;
    // The hearts start at the head where it is this frame.
    if (Cat* cat = GetComponent<Cat>(); cat && cat->catRenderer && cat->catRenderer->animator)
        cat->catRenderer->animator->PoseNow();
    if (loveParticle) loveParticle->Emit(num);
    lastDisplayedTime = now;
}

// The effect is a child of the cat and is destroyed after 3 seconds, so callers must not keep the
// returned pointer longer than that. It is null when the template can't be loaded.
GameObject* CatFx::PlayLevelUpFX() {
    const Prefab fx = Resources::Load(levelUpFxTemplate);
    if (!fx) return nullptr;
    GameObject* go = Instantiate(fx, transform());
    Destroy(go, 3.0f);
    return go;
}

// Shows the picture of the grade on the effect's board: grade 3 uses "IntimacyGrade.3". Without a
// board the error is logged and the effect still plays for its 6 seconds.
GameObject* CatFx::PlayGradeUpFX(int grade) {
    const Prefab fx = Resources::Load(gradeUpFxTemplate);
    if (!fx) return nullptr;
    GameObject* go = Instantiate(fx, transform());
    Transform* board = go->transform()->Find("circle/grade");
    MeshRenderer* renderer = board ? board->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (renderer) {
        // This effect's own material: every other grade-up effect keeps its picture.
        if (Material* own = renderer->material())
            own->SetTexture("_MainTex", SpriteOwnTexture(ImageData::Get(Format("IntimacyGrade.{0}", grade))));
    } else {
        Log::Error("CatFx: the grade-up effect has no board at circle/grade");
    }
    Destroy(go, 6.0f);
    return go;
}
