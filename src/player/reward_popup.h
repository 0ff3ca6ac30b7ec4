#pragma once
// The reward window: after a grant the player sees what was given, one thing at a time. An optional
// delivery-box scene with the delivery cat, then each entry of each record (icon, amount, grade badge,
// a flash of light and a description, with a special effect before Special items and costumes), and
// a results page when several records were given. The next button advances; the window cannot be
// closed until its sequence ends. While it runs the music is lowered and a box ambience loops; at
// the end the music goes back to the volume it had and the island's wave ambience plays again.
//
// Also here: the small reward views other windows embed (RewardViewer, the results list
// RewardBoxList with its rows, the shop's RewardItem and the lucky-box RandomBoxBuyButton).
//
// Opened only through PopupManager::ShowRewards.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "foundation/port.h"
#include "platform/core/routine.h"
#include "foundation/reward_box_data.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace engine
class DecoItem;

// The sound effects the window plays, by their numbers in the game's effect list.
enum class RewardSfx : int {
    itemDrop = 4,
    gachaEmbient_ongoing = 7,
    waveEmbient = 15,
    gachaEmbient_Intro = 29
};
// The music levels of the sound service.
enum class RewardMusicLevel : int { Off = 0, Low = 1, Nomal = 2 };

// What the reward window asks of the sound service, the cat roster and the shop. The game installs
// the owners' answers; the null object plays nothing, draws no cat and names no delivery cat (a
// random kind comes). A costume part's grade comes from the costume catalogue, the HUD's overlay
// through HudPort.
struct RewardWindowServices {
    virtual ~RewardWindowServices() = default;
    // The music's volume now; none without a sound service.
    virtual std::optional<float> MusicVolume() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetBGMVolume(RewardMusicLevel level) = 0;
    virtual void PlaySfx(RewardSfx clip) = 0;
    virtual void StopSfx() = 0;
    virtual void PlayLoopingSfx(RewardSfx clip, float volume) = 0;
    virtual void StopLoopingSfx() = 0;
    // The display-only delivery cat under `parent` on the UI layer (null while there are no cats).
    virtual engine::GameObject* RenderDeliveryCat(const std::string& catKey, engine::Transform* parent) = 0;
    // The shop's delivery cat ("" draws a random kind).
    virtual std::string DeliveryCatKey() = 0;
};

struct NullRewardWindowServices final : RewardWindowServices {
    std::optional<float> MusicVolume() override { return std::nullopt; }
    void SetMusicVolume(float) override {}
    void SetBGMVolume(RewardMusicLevel) override {}
    void PlaySfx(RewardSfx) override {}
    void StopSfx() override {}
    void PlayLoopingSfx(RewardSfx, float) override {}
    void StopLoopingSfx() override {}
    engine::GameObject* RenderDeliveryCat(const std::string&, engine::Transform*) override { return nullptr; }
    std::string DeliveryCatKey() override { return {}; }
};

using RewardWindowServicesPort = Port<RewardWindowServices, NullRewardWindowServices>;

class RewardBoxListItem : public ListItemRenderer<RewardBoxData> {
public:
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::Image> gradeIcon;
    engine::Ref<engine::Text> rewardAmount;
    void UpdateUI() override;
};

class RewardBoxList : public ListUI<RewardBoxListItem, RewardBoxData> {};

class RewardPopup : public Popup {
public:
    engine::Ref<engine::GameObject> LightAndFXGroup;
    engine::Ref<engine::GameObject> boxOpenGroup;
    engine::Ref<engine::GameObject> catPosition;
    engine::Ref<engine::GameObject> singleRewardGroup;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Image> gradeIcon;
    engine::Ref<engine::GameObject> catBalloon;
    engine::Ref<engine::Image> catThumnail;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::GameObject> recipe;
    engine::Ref<engine::GameObject> specialGradeEffectGroup;
    engine::Ref<engine::GameObject> resultGroup;
    engine::Ref<engine::GameObject> descriptionGroup;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<RewardBoxList> rewardBoxList;
    engine::RoutineHandle renderRewardCoroutine;
    engine::RoutineHandle waitTimeCoroutine;
    bool moveNext = false;
    float waitTime = 0;

    void Show(const RewardBoxData& rewardBox);
    void Show(std::vector<std::optional<RewardBoxData>> rewardBoxes);
    void Show(double gold);
    void Show(const DecoItem& decoItem, int amount, bool isRecipe);
    // A newly unlocked pose: its picture by sprite key.
    void ShowPose(const std::string& poseImageKey);

    void RenderNextRewardWrapper() { moveNext = true; }
    void OnShow() override;

    // Page steps.
    void CloseAllRewardObject();
    void SetFx();
    void SetGradeIcon(const std::string& key);
    engine::Sprite RenderItemThumbnail(const RewardBoxData& data, const std::string& key);
    void RenderResourceReward(const std::string& key, const engine::Sprite& sprite, int value);
    void RenderResourceReward(const std::string& key, const engine::Sprite& sprite, double value);
    bool IsSpecial(const std::string& key);
    void ShowResults(const std::vector<RewardBoxData>& records);
    // The page's description box with a text (already localised).
    void ShowDescription(const std::string& text);

    // The template's path.
    inline static const std::string TemplatePath = "Popup/RewardPopup";
    static void RegisterTemplate();

    // The openers: each makes the window, records it as the popup manager's current reward window
    // with `onClose` appended, and shows the reward (nothing, logged, without a popup manager).
    static RewardPopup* Open(const RewardBoxData& reward, std::function<void()> onClose = nullptr);
    static RewardPopup* Open(const std::vector<std::optional<RewardBoxData>>& rewards,
                             std::function<void()> onClose = nullptr);
    static RewardPopup* Open(double gold, std::function<void()> onClose = nullptr);
    static RewardPopup* Open(const DecoItem& decoItem, int amount = 1, bool isRecipe = false,
                             std::function<void()> onClose = nullptr);
    // A newly unlocked pose, by the sprite key of its picture.
    static RewardPopup* OpenPose(const std::string& poseImageKey, std::function<void()> onClose = nullptr);

protected:
    void OnCreated() override;

private:
    void StartSequence(engine::Routine routine);
    engine::Routine RenderListReward(std::vector<std::optional<RewardBoxData>> rewardBoxes);
    engine::Routine RenderSinglePage(engine::Sprite sprite, double amount, bool wholeAmount,
                                     std::string descriptionKey, bool isRecipe);
    engine::Routine ReduceWaitTime();
    // Ends when moveNext is set (or, with a positive limit, when waitTime runs below 0); clears moveNext.
    engine::Routine WaitNext(float limit);
    void Describe(const std::string& key, const RewardBoxData& record, int count);
    // Music and ambience: lowered on entry, the volume the music had restored on leaving.
    void EnterSound(RewardMusicLevel level);
    void LeaveSound();
    std::optional<float> musicVolumeBefore_;
    engine::Ref<engine::GameObject> deliveryCat_;
};

// One record as icon, amount, favourite cat and grade badge (quest rows, season reward phases).
class RewardViewer : public engine::Component {
public:
    engine::Ref<engine::Image> rewardIcon;
    engine::Ref<engine::Text> rewardAmount;
    engine::Ref<engine::GameObject> favoriteCatGO;
    engine::Ref<engine::Image> favoriteCatImage;
    engine::Ref<engine::Image> gradeIcon;
    engine::Ref<engine::Text> additionalText;
    void SetReward(const RewardBoxData& record);
};

// The shop's reward cell.
class RewardItem : public engine::Component {
public:
    engine::Ref<engine::Image> rewardThumbnail;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::Image> gradeThumbnail;
    void SetRewardThumbnail(const std::string& imageKey);
    void SetAmountText(const std::string& text);
    void SetGradeThumbnail(Grade grade);
};

// The lucky-box buy button.
class RandomBoxBuyButton : public engine::Component {
public:
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::GameObject> notReady;
    engine::Ref<engine::GameObject> completed;
    engine::Ref<engine::Button> button;
    void Awake() override;
    void SetReady(bool ready);
    void SetCompleted(bool value);
    void SetPriceText(const std::string& text);
};
