#pragma once
// All music and sound effects of the game, through three sources on the service's object: the
// music, one-shot effects, and one looping effect (the island's waves, or the reward window's box
// ambience). Clips are addressed by `SfxClip` and `BGMClip`, whose value names are the clip names,
// and cat voices by name; they come from the three sound folders (see SoundLibrary). The player's
// music and effects switches gate every start of playback; stops always work.
//
// A few small components play effects on their own: PlayClickFx (click feedback with a pulse),
// PlaySfx (bound to a UI event), SequentialSoundPlayer (timed effects) and LocalAudioSource (a
// source in the world that follows the effects switch).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/enums.h"
#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

enum class SfxClip : int {
    None = -1,
    catMeal = 0,
    Click_OK = 1,
    Click_calcel = 2,
    fx_congratulation_facility = 3,
    itemDrop = 4,
    catGradeUp = 5,
    photo = 6,
    gachaEmbient_ongoing = 7,
    fire_01 = 8,
    fire_02 = 9,
    fire_03 = 10,
    fx_UI_btn_Open = 11,
    fx_UI_btn_Close = 12,
    catLevelup = 13,
    fx_congratulation_invite = 14,
    waveEmbient = 15,
    facilityUpgrade01 = 16,
    facilityUpgrade02 = 17,
    facilityUpgrade03 = 18,
    getHairBall = 19,
    getGold = 20,
    event_happy = 21,
    facility_cave = 22,
    waterfall_loop = 23,
    majorFacilityUpgrade = 24,
    giveChuru01 = 25,
    giveChuru02 = 26,
    giveChuru03 = 27,
    goldBonus = 28,
    gachaEmbient_Intro = 29,
    event_handRub_loop00 = 30,
    event_handRub_loop01 = 31,
    event_handRub_loop02 = 32,
};

enum class BGMClip : int { BGM_main = 0, BGM_invite = 1 };
enum class SoundStartMode : int { FadeUp_Start = 0, FadeDownAndUp_Start = 1, Immediately = 2 };
enum class SoundVolume : int { Off = 0, Low = 1, Nomal = 2 };

template <>
struct EnumInfo<SfxClip> {
    static constexpr std::pair<SfxClip, const char*> values[] = {
        {SfxClip::None, "None"},
        {SfxClip::catMeal, "catMeal"},
        {SfxClip::Click_OK, "Click_OK"},
        {SfxClip::Click_calcel, "Click_calcel"},
        {SfxClip::fx_congratulation_facility, "fx_congratulation_facility"},
        {SfxClip::itemDrop, "itemDrop"},
        {SfxClip::catGradeUp, "catGradeUp"},
        {SfxClip::photo, "photo"},
        {SfxClip::gachaEmbient_ongoing, "gachaEmbient_ongoing"},
        {SfxClip::fire_01, "fire_01"},
        {SfxClip::fire_02, "fire_02"},
        {SfxClip::fire_03, "fire_03"},
        {SfxClip::fx_UI_btn_Open, "fx_UI_btn_Open"},
        {SfxClip::fx_UI_btn_Close, "fx_UI_btn_Close"},
        {SfxClip::catLevelup, "catLevelup"},
        {SfxClip::fx_congratulation_invite, "fx_congratulation_invite"},
        {SfxClip::waveEmbient, "waveEmbient"},
        {SfxClip::facilityUpgrade01, "facilityUpgrade01"},
        {SfxClip::facilityUpgrade02, "facilityUpgrade02"},
        {SfxClip::facilityUpgrade03, "facilityUpgrade03"},
        {SfxClip::getHairBall, "getHairBall"},
        {SfxClip::getGold, "getGold"},
        {SfxClip::event_happy, "event_happy"},
        {SfxClip::facility_cave, "facility_cave"},
        {SfxClip::waterfall_loop, "waterfall_loop"},
        {SfxClip::majorFacilityUpgrade, "majorFacilityUpgrade"},
        {SfxClip::giveChuru01, "giveChuru01"},
        {SfxClip::giveChuru02, "giveChuru02"},
        {SfxClip::giveChuru03, "giveChuru03"},
        {SfxClip::goldBonus, "goldBonus"},
        {SfxClip::gachaEmbient_Intro, "gachaEmbient_Intro"},
        {SfxClip::event_handRub_loop00, "event_handRub_loop00"},
        {SfxClip::event_handRub_loop01, "event_handRub_loop01"},
        {SfxClip::event_handRub_loop02, "event_handRub_loop02"},
    };
};
template <>
struct EnumInfo<BGMClip> {
    static constexpr std::pair<BGMClip, const char*> values[] = {{BGMClip::BGM_main, "BGM_main"},
                                                                 {BGMClip::BGM_invite, "BGM_invite"}};
};
template <>
struct EnumInfo<SoundStartMode> {
    static constexpr std::pair<SoundStartMode, const char*> values[] = {
        {SoundStartMode::FadeUp_Start, "FadeUp_Start"},
        {SoundStartMode::FadeDownAndUp_Start, "FadeDownAndUp_Start"},
        {SoundStartMode::Immediately, "Immediately"}};
};
template <>
struct EnumInfo<SoundVolume> {
    static constexpr std::pair<SoundVolume, const char*> values[] = {
        {SoundVolume::Off, "Off"}, {SoundVolume::Low, "Low"}, {SoundVolume::Nomal, "Nomal"}};
};

// The player's music and effects switches (the save's bgmOn and sfxOn). Until the game installs the
// player state's readers both answer on, as a new save has them.
struct SoundSwitches {
    virtual ~SoundSwitches() = default;
    virtual bool BgmOn() const = 0;
    virtual bool SfxOn() const = 0;
};
struct NullSoundSwitches final : SoundSwitches {
    bool BgmOn() const override { return true; }
    bool SfxOn() const override { return true; }
};
using SoundSwitchesPort = Port<SoundSwitches, NullSoundSwitches>;

class SoundManager : public PersistentSingleton<SoundManager> {
public:
    inline static const std::string SfxFolder = "Sound/Sfx/";
    inline static const std::string BGMFolder = "Sound/BGM/";
    inline static const std::string CatSoundFolder = "Sound/CatSound/";

    // The player's switches (SoundSwitchesPort).
    static bool BgmOn();
    static bool SfxOn();

    bool Initialized() const { return initialized_; }
    float MusicVolume = 0.3f;
    float SfxVolume = 1.0f;
    engine::Ref<engine::AudioSource> bgmSource;
    engine::Ref<engine::AudioSource> sfxSource;
    engine::Ref<engine::AudioSource> loopSfxSource;
    engine::Ref<engine::GameObject> OneShotPrefab;
    std::map<SfxClip, engine::AudioClip> sfxClipsDic;
    std::map<std::string, engine::AudioClip> catSoundDic;
    std::map<BGMClip, engine::AudioClip> BGMClipDic;
    // Seconds since the scene was loaded at the last throttled effect, shared by all of them.
    static float& lastPlayedSFXTime();
    std::vector<SfxClip> upgradeSoundList = {SfxClip::facilityUpgrade01, SfxClip::facilityUpgrade02,
                                             SfxClip::facilityUpgrade03};
    std::vector<SfxClip> giveChuruSoundList = {SfxClip::giveChuru01, SfxClip::giveChuru02,
                                               SfxClip::giveChuru03};
    std::vector<SfxClip> rubSoundList = {SfxClip::event_handRub_loop00, SfxClip::event_handRub_loop01,
                                         SfxClip::event_handRub_loop02};

    void Initialize();

    // ---- music
    void PlayBGM(BGMClip clip, SoundStartMode startMode);
    void PlayMusic(BGMClip clip);
    float PlayBGMoneTime(BGMClip clip, SoundStartMode startMode);
    void StopBGM();
    void StopBGMwithFade(float fadeTime);
    void SetBGMVolume(SoundVolume volume);

    // ---- effects
    static void PlaySfx(SfxClip clip);
    static void Play2D(const engine::AudioClip& clip, float volume);
    void StopSfx();
    static void PlayContinuousSfx(SfxClip clip, float interval);
    static void PlayLevelupSound();
    static void PlayRubSound();
    static void PlayGiveChuruSound();
    void PlayLoopingSFx(SfxClip clip, float fxVolume, SoundStartMode startMode);
    void StopLoopingSFx();
    static void Play3D(const engine::AudioClip& clip, glm::vec3 position, float pitch);
    virtual engine::AudioSource* PlaySound(const engine::AudioClip& clip, glm::vec3 location,
                                           bool shouldDestroyAfterPlay);
    engine::AudioClip GetCatSoundClip(const std::string& key);
    engine::AudioClip SfxClipOf(SfxClip clip) const;

protected:
    void OnCreated() override;

    // Seconds the music (or a looping effect) fades in when its clip was still being made when it
    // was asked for and comes now.
    static constexpr float LateClipFadeIn = 2.0f;

private:
    static engine::Routine ReturnToOriginalBGM(engine::Ref<SoundManager> self, float wait, BGMClip clip);
    void BuildSources();
    // A clip the sound library made after Initialize: into its dictionary, and playing when it was
    // asked for meanwhile.
    void OnClipMade(const std::string& path);
    bool initialized_ = false;
    std::optional<BGMClip> lateBgm_;                     // music asked for before its clip was made
    std::optional<std::pair<SfxClip, float>> lateLoop_;  // a looping effect likewise, with its volume
};

// Click feedback of a UI control: its effect and a short pulse of its image.
class PlayClickFx : public engine::Component, public engine::IPointerClickHandler {
public:
    SfxClip clickClip = SfxClip::Click_OK;
    engine::Ref<engine::Image> targetImage;
    bool showAnimation = true;
    float enlargeScale = 1.2f;
    float duration = 0.1f;

    void Awake() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnDestroy() override;
};

// An effect to bind to a UI event of a template.
class PlaySfx : public engine::Component {
public:
    SfxClip clip = SfxClip::Click_OK;
    void Play();
};

// Effects played at delays counted from its first frame.
class SequentialSoundPlayer : public engine::Component {
public:
    std::vector<SfxClip> soundFX;
    std::vector<float> delayTime;
    void Start() override;

private:
    static engine::Routine PlayAfter(float delay, SfxClip clip);
};

// A sound source in the world that follows the effects switch.
class LocalAudioSource : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    void Start() override;
    void PlaySound(bool on);
};
