#include "foundation/sound_manager.h"

#include "foundation/pool.h"
#include "foundation/sound_library.h"
#include "platform/audio/audio_tweens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/ui/selectable.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Ref;

namespace {

engine::EngineStatic<float> g_lastPlayedSFXTime;

float Now() {
    return static_cast<float>(engine::Time::timeSinceLevelLoad());
}

// The clip of a folder named after an enumeration value; none when the folder has no such clip.
template <class E>
std::map<E, AudioClip> ByValueName(const std::vector<AudioClip>& clips) {
    // Each enumeration value gets an entry, an empty clip when nothing matches. Finding a key
    // therefore doesn't mean there is a sound: callers test the clip as well.
    std::map<E, AudioClip> out;
    for (E value : Enums::Get<E>()) {
        AudioClip found;
        for (const AudioClip& c : clips)
            if (c.name() == Enums::Name(value)) {
                found = c;
                break;
            }
        out[value] = found;
    }
    return out;
}

}  // namespace

bool SoundManager::BgmOn() {
    return SoundSwitchesPort::Get().BgmOn();
}
bool SoundManager::SfxOn() {
    return SoundSwitchesPort::Get().SfxOn();
}
float& SoundManager::lastPlayedSFXTime() {
    return g_lastPlayedSFXTime.Get();
}

void SoundManager::OnCreated() {
    // The base runs before Instance() is compared, so a duplicate leaves here without building
    // sources.
    PersistentSingleton<SoundManager>::OnCreated();
    if (Instance() != this) return;  // a second service goes with its object
    BuildSources();
}

// Creates the sources as children of the service's object, so they move and go with it. None plays
// on awake: sound starts only by an explicit Play or PlayOneShot.
void SoundManager::BuildSources() {
    const auto source = [this](const std::string& name, bool loop) {
        GameObject* go = GameObject::Create(name, transform());
        AudioSource* s = go->AddComponent<AudioSource>();
        s->set_playOnAwake(false);
        s->set_loop(loop);
        return Ref<AudioSource>(s);
    };
    bgmSource = source("BGM", true);
    sfxSource = source("SFX", false);
    loopSfxSource = source("LoopSFX", true);
    // The template of pooled positioned one-shots: kept inactive, copied by the pool.
    GameObject* oneShot = GameObject::Create("OneShot", transform());
    oneShot->SetActive(false);
    AudioSource* s = oneShot->AddComponent<AudioSource>();
    s->set_playOnAwake(false);
    // Fully positional, so the place given to Play3D is heard; the three sources above are left at
    // their default blend.
    s->set_spatialBlend(1.0f);
    OneShotPrefab = Ref<GameObject>(oneShot);
}

// Fills the dictionaries once; later calls return at the flag, which also keeps OnClipMade from
// being subscribed twice.
void SoundManager::Initialize() {
    if (initialized_) return;
    const std::vector<std::string> installed = SoundLibrary::Install();
    // While the library makes every clip in the background, the folders fill as the clips come
    // (OnClipMade); asked now they would only be empty.
    const bool later = installed.empty() && SoundLibrary::PendingClips() > 0;
    const auto all = [later](const std::string& folder) {
        return later ? std::vector<AudioClip>{} : AudioClip::LoadAll(folder);
    };
    sfxClipsDic = ByValueName<SfxClip>(all(SfxFolder));
    // None always means silence, even if the folder holds a clip of that name.
    sfxClipsDic[SfxClip::None] = AudioClip();
    BGMClipDic = ByValueName<BGMClip>(all(BGMFolder));
    catSoundDic.clear();
    // Cat voices have no enumeration, so the clip name itself is the key. With two clips of one
    // name, emplace keeps the first.
    for (const AudioClip& c : all(CatSoundFolder)) catSoundDic.emplace(c.name(), c);
    // The library's callback holds a Ref and tests it, so a clip that comes after the service is
    // gone is ignored instead of reaching a dead object.
    Ref<SoundManager> self(this);
    SoundLibrary::onClipMade().Add([self](const std::string& path) {
        if (self) self->OnClipMade(path);
    });
    engine::Log::Warning("SoundManager is initialized.");
    initialized_ = true;
}

// Sorts one finished clip into its dictionary by the folder at the start of its path. The entry is
// written before playback is tried, because PlayMusic and PlayLoopingSFx look the clip up again
// and would otherwise find it empty.
void SoundManager::OnClipMade(const std::string& path) {
    const AudioClip clip = AudioClip::Load(path);
    if (!clip) return;
    // These fills only add what is absent: emplace leaves existing cat voices alone, and the two
    // loops write only where the entry is still empty.
    if (SoundLibrary::PendingClips() == 0) {
        // The last one: clips of the folders that no recipe makes (files shipped under content/) too.
        for (const AudioClip& c : AudioClip::LoadAll(CatSoundFolder)) catSoundDic.emplace(c.name(), c);
        for (auto& [value, known] : ByValueName<SfxClip>(AudioClip::LoadAll(SfxFolder)))
            if (!sfxClipsDic[value] && value != SfxClip::None) sfxClipsDic[value] = known;
        for (auto& [value, known] : ByValueName<BGMClip>(AudioClip::LoadAll(BGMFolder)))
            if (!BGMClipDic[value]) BGMClipDic[value] = known;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test:
    // "Sound/BGM/BGM_main" is in BGMFolder, while a path with that text further along is not.
    const auto in = [&path](const std::string& folder) { return path.rfind(folder, 0) == 0; };
    if (in(CatSoundFolder)) {
        catSoundDic[clip.name()] = clip;
    } else if (in(BGMFolder)) {
        for (BGMClip value : Enums::Get<BGMClip>()) {
            if (clip.name() != Enums::Name(value)) continue;
            BGMClipDic[value] = clip;
            AudioSource* bgm = bgmSource.get();
            // The song starts late only if it is still the one waited for, no other clip has taken
            // the source and music is on. The volume goes to 0 before PlayMusic so that the fade
            // begins from silence.
            if (lateBgm_ == value && bgm && !bgm->clip() && BgmOn()) {
                lateBgm_.reset();
                bgm->set_volume(0.0f);
                PlayMusic(value);
                engine::DOFade(bgm, MusicVolume, LateClipFadeIn);
            }
        }
    } else if (in(SfxFolder)) {
        for (SfxClip value : Enums::Get<SfxClip>()) {
            if (value == SfxClip::None || clip.name() != Enums::Name(value)) continue;
            sfxClipsDic[value] = clip;
            if (lateLoop_ && lateLoop_->first == value) {
                // The volume is copied first, since reset() destroys the pair that holds it.
                const float volume = lateLoop_->second;
                lateLoop_.reset();
                if (loopSfxSource && !loopSfxSource->clip())
                    PlayLoopingSFx(value, volume, SoundStartMode::FadeUp_Start);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Music

void SoundManager::PlayBGM(BGMClip clip, SoundStartMode startMode) {
    // Each mode sets the volume or starts a fade, whereas PlayMusic leaves the volume as it is.
    // After a fade to silence, music must therefore be started here to be heard.
    AudioSource* bgm = bgmSource.get();
    if (!bgm) return;
    switch (startMode) {
        case SoundStartMode::Immediately:
            bgm->set_volume(MusicVolume);
            PlayMusic(clip);
            break;
        case SoundStartMode::FadeDownAndUp_Start: {
            Ref<SoundManager> self(this);
            // The old song plays on for one second while it fades; then the clip changes and the
            // volume climbs for another second, so full volume comes about two seconds after the
            // call. MusicVolume is read when the first fade ends, so a setting changed during it
            // is respected.
            engine::DOFade(bgm, 0.0f, 1.0f).OnComplete([self, clip] {
                if (!self || !self->bgmSource) return;
                self->PlayMusic(clip);
                engine::DOFade(self->bgmSource.get(), self->MusicVolume, 1.0f);
            });
            break;
        }
        case SoundStartMode::FadeUp_Start:
            bgm->set_volume(0.0f);
            engine::DOFade(bgm, MusicVolume, 2.0f);
            PlayMusic(clip);
            break;
    }
}

// Changes the song, or does nothing if the source already holds a clip of that name, so asking
// again for the current song doesn't restart it.
void SoundManager::PlayMusic(BGMClip clip) {
    if (!BgmOn()) return;
    AudioSource* bgm = bgmSource.get();
    if (!bgm) return;
    const auto it = BGMClipDic.find(clip);
    const AudioClip value = it != BGMClipDic.end() ? it->second : AudioClip();
    // Still being made: it starts, fading in, when it comes.
    if (value)
        lateBgm_.reset();
    else
        lateBgm_ = clip;
    const auto start = [&] {
        bgm->set_clip(value);
        bgm->set_loop(true);
        bgm->Play();
    };
    if (!bgm->clip()) {
        start();
    } else if (bgm->clip().name() != Enums::Name(clip)) {
        // StopBGM empties the source before the new clip is set and played from its beginning.
        StopBGM();
        start();
    }
}

float SoundManager::PlayBGMoneTime(BGMClip clip, SoundStartMode startMode) {
    const auto it = BGMClipDic.find(clip);
    // Without a clip the wait is 0, and the return to the main song begins as soon as the routine
    // resumes.
    const float wait = it != BGMClipDic.end() && it->second ? it->second.length() : 0.0f;
    PlayBGM(clip, startMode);
    // The source still loops, so it is this routine that ends the song. For a clip of 30 s started
    // at once, the fade down begins at 30 s, BGM_main starts at 31 s and is at full volume at 32
    // s.
    StartRoutine(ReturnToOriginalBGM(Ref<SoundManager>(this), wait, BGMClip::BGM_main));
    return wait;
}

// Static with a Ref passed by value: the coroutine keeps its own copy of the parameters, so after
// the wait it can tell whether the service still exists.
engine::Routine SoundManager::ReturnToOriginalBGM(Ref<SoundManager> self, float wait, BGMClip clip) {
    co_await engine::WaitForSeconds{wait};
    if (self) self->PlayBGM(clip, SoundStartMode::FadeDownAndUp_Start);
}

void SoundManager::StopBGM() {
    // Drops a song still waiting for its clip, or it would start by itself after the stop.
    lateBgm_.reset();
    if (AudioSource* bgm = bgmSource.get()) {
        bgm->Stop();
        // The clip is removed as well because PlayMusic compares names: if it stayed, asking for
        // the same song again would be taken for a song already playing and remain silent.
        bgm->set_clip(AudioClip());
    }
}

void SoundManager::StopBGMwithFade(float fadeTime) {
    if (AudioSource* bgm = bgmSource.get()) engine::DOFade(bgm, 0.0f, fadeTime);
    // The fade only lowers the volume; this delayed call is what ends playback and empties the
    // source.
    Invoke([this] { StopBGM(); }, fadeTime);
}

void SoundManager::SetBGMVolume(SoundVolume volume) {
    // Off, Low and the remaining value give 0, 0.2 and 1. Until the first call the field's initial
    // 0.3 applies. The value is stored as the target of later starts and fades, and also set on
    // the source at once.
    MusicVolume = volume == SoundVolume::Off ? 0.0f : volume == SoundVolume::Low ? 0.2f : 1.0f;
    if (AudioSource* bgm = bgmSource.get()) bgm->set_volume(MusicVolume);
}

// ---------------------------------------------------------------------------------------------
// Effects

AudioClip SoundManager::SfxClipOf(SfxClip clip) const {
    const auto it = sfxClipsDic.find(clip);
    return it != sfxClipsDic.end() ? it->second : AudioClip();
}

void SoundManager::PlaySfx(SfxClip clip) {
    SoundManager* self = Instance();
    if (!self) return;
    Play2D(self->SfxClipOf(clip), 1.0f);
}

// Common end of the unpositioned effects. An empty clip, effects switched off or a service that
// doesn't exist yet simply means no sound, so callers need no checks of their own.
void SoundManager::Play2D(const AudioClip& clip, float volume) {
    if (!SfxOn() || !clip) return;
    SoundManager* self = Instance();
    if (!self || !self->sfxSource) return;
    self->sfxSource->PlayOneShot(clip, volume);
}

void SoundManager::StopSfx() {
    if (sfxSource) sfxSource->Stop();
}

void SoundManager::PlayContinuousSfx(SfxClip clip, float interval) {
    const float now = Now();
    // The clock restarts with every scene load while the last time is kept: a time ahead of now
    // belongs to an earlier scene and throttles nothing (else an island transfer would mute these
    // effects for as long as the scene before had run).
    if (now - lastPlayedSFXTime() <= interval && now >= lastPlayedSFXTime()) return;
    SoundManager* self = Instance();
    if (!self) return;
    Play2D(self->SfxClipOf(clip), 1.0f);
    // Marked even when Play2D stayed silent, so a call with effects off also holds back the next
    // one.
    lastPlayedSFXTime() = now;
}

namespace {
// The upper bound is the list's size, which Range must exclude for the index to be valid: three
// entries give 0, 1 or 2. An empty list takes no draw.
SfxClip AnyOf(const std::vector<SfxClip>& list) {
    return list.empty() ? SfxClip::None
                        : list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void SoundManager::PlayLevelupSound() {
    // The choice is drawn before the throttle is asked, so a skipped call uses up a random number
    // too.
    if (SoundManager* self = Instance()) PlayContinuousSfx(AnyOf(self->upgradeSoundList), 0.05f);
}

void SoundManager::PlayRubSound() {
    if (SoundManager* self = Instance()) PlayContinuousSfx(AnyOf(self->rubSoundList), 1.0f);
}

void SoundManager::PlayGiveChuruSound() {
    if (SoundManager* self = Instance()) PlayContinuousSfx(AnyOf(self->giveChuruSoundList), 0.05f);
}

void SoundManager::PlayLoopingSFx(SfxClip clip, float fxVolume, SoundStartMode startMode) {
    // A request made while effects are off is not remembered; switching them on later doesn't
    // start the loop.
    if (!SfxOn()) return;
    AudioSource* loop = loopSfxSource.get();
    if (!loop) return;
    if (SfxClipOf(clip))
        lateLoop_.reset();
    else if (clip != SfxClip::None)
        lateLoop_ = std::make_pair(clip, fxVolume);  // still being made: it starts when it comes
    switch (startMode) {
        case SoundStartMode::Immediately:
            loop->set_volume(fxVolume);
            loop->set_clip(SfxClipOf(clip));
            loop->Play();
            break;
        // Both fade modes do the same here: the new clip replaces the old one at once and rises
        // from silence over three seconds. A clip not made yet leaves the source empty, which is
        // what OnClipMade looks for before it starts the loop late.
        case SoundStartMode::FadeUp_Start:
        case SoundStartMode::FadeDownAndUp_Start:
            loop->set_volume(0.0f);
            loop->set_clip(SfxClipOf(clip));
            engine::DOFade(loop, fxVolume, 3.0f);
            loop->Play();
            break;
    }
}

void SoundManager::StopLoopingSFx() {
    // Forgets a loop still waiting for its clip, which would otherwise begin after this stop.
    lateLoop_.reset();
    if (loopSfxSource && loopSfxSource->enabled()) loopSfxSource->Stop();
}

// The pitch argument is the spread around 1: 0.1 gives a pitch between 0.9 and 1.1, and 0 leaves
// the sound unchanged.
void SoundManager::Play3D(const AudioClip& clip, glm::vec3 position, float pitch) {
    // Drawn whether or not the sound plays (effects off, its clip still being made in the
    // background), so what the game draws next never depends on the sound.
    const float shifted = engine::Random::Range(1.0f - pitch, 1.0f + pitch);
    if (!SfxOn() || !clip) return;
    SoundManager* self = Instance();
    if (!self || !self->OneShotPrefab) return;
    GameObject* instance =
        Util::PoolManager::Spawn(self->OneShotPrefab.get(), position, glm::quat(1, 0, 0, 0));
    if (!instance) return;
    if (AudioSource* source = instance->GetComponent<AudioSource>()) {
        // A pooled instance may still carry the clip and pitch of its last use, so they are set
        // again at each spawn.
        source->set_clip(clip);
        source->set_pitch(shifted);
        source->set_maxDistance(50.0f);
        source->Play();
    }
    // Stands outside the test for a source, so the instance goes back to the pool even if it has
    // none.
    Util::PoolManager::Despawn(instance, clip.length());
}

// Plays on a new object of its own rather than a pooled one. Callers must expect null when effects
// are off. With the last argument true the returned source dies after the clip's length; with
// false the object stays until someone else destroys it.
AudioSource* SoundManager::PlaySound(const AudioClip& clip, glm::vec3 location, bool shouldDestroyAfterPlay) {
    if (!SfxOn()) return nullptr;
    GameObject* go = GameObject::Create("TempAudio");
    go->transform()->set_position(location);
    AudioSource* source = go->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    source->set_clip(clip);
    source->set_volume(SfxVolume);
    source->Play();
    if (shouldDestroyAfterPlay) engine::Destroy(go, clip.length());
    return source;
}

AudioClip SoundManager::GetCatSoundClip(const std::string& key) {
    if (auto it = catSoundDic.find(key); it != catSoundDic.end()) return it->second;
    // A voice whose clip is still being made is reported in the same way as an unknown key; the
    // caller gets an empty clip in both cases.
    engine::Log::Error("catSoundDic not have '" + key + "' ");
    return AudioClip();
}

// ---------------------------------------------------------------------------------------------
// Small components

void PlayClickFx::Awake() {
    // The control's own image replaces one set beforehand; without a Selectable or an image the
    // field stays as it is.
    if (auto* selectable = GetComponent<engine::Selectable>())
        if (engine::Image* image = selectable->image()) targetImage = engine::Ref<engine::Image>(image);
}

void PlayClickFx::OnPointerClick(engine::PointerEventData&) {
    SoundManager::PlaySfx(clickClip);
    if (!showAnimation || !targetImage) return;
    engine::Transform* t = targetImage->transform();
    const float d = duration;
    // Grows to enlargeScale and then returns to 1, each in duration seconds: 0.2 s in all with the
    // defaults. The callback has its own copies of the image reference and duration, so it never
    // reads this component.
    engine::DOScale(t, glm::vec3(enlargeScale), d).OnComplete([image = targetImage, d] {
        if (image) engine::DOScale(image->transform(), glm::vec3(1.0f), d);
    });
}

void PlayClickFx::OnDestroy() {
    // A pulse may still be running on the image, which can outlive this component, so it is ended
    // here.
    if (targetImage) engine::DOKill(targetImage->transform(), false);
}

void PlaySfx::Play() {
    SoundManager::PlaySfx(clip);
}

void SequentialSoundPlayer::Start() {
    // The two lists are paired by index, so unequal lengths play nothing rather than read past the
    // shorter one.
    if (soundFX.size() != delayTime.size()) {
        engine::Log::Error("length of sound and delaytime is not match");
        return;
    }
    // The routines start together, so delays count from here and not from the sound before: 0.5
    // and 1.0 play half a second apart.
    for (size_t i = 0; i < soundFX.size(); ++i) StartRoutine(PlayAfter(delayTime[i], soundFX[i]));
}

engine::Routine SequentialSoundPlayer::PlayAfter(float delay, SfxClip clip) {
    co_await engine::WaitForSeconds{delay};
    // The effects switch is asked now, after the delay, so a change made during the wait counts.
    SoundManager::PlaySfx(clip);
}

void LocalAudioSource::Start() {
    if (audioSource && SoundManager::SfxOn()) audioSource->Play();
}

// Doesn't ask the switch itself, unlike Start: the caller passes the state it wants, and true
// plays even while effects are off.
void LocalAudioSource::PlaySound(bool on) {
    if (!audioSource) return;
    if (on)
        audioSource->Play();
    else
        audioSource->Stop();
}
