#pragma once
// The small staged scene of a resource search: the send-off, where the two cats strike a pose and
// run off, and the return, where they run back carrying their finds, each reacts to its own result,
// and the player collects each find by tapping its card. The cats are display copies on the UI
// layer, on a stage of their own far from the island with its own camera; the real cats stay on
// the island. The window cannot be closed by the player: the send-off closes itself once both cats
// have run off, the return once both finds are collected (or nothing is left to collect).
#include <memory>
#include <string>
#include <vector>

#include "foundation/cat_anim_state.h"
#include "foundation/popup.h"
#include "platform/core/routine.h"
#include "records/deco_resource_search_slot_data.h"

class Cat;
class CatData;
class SearchCatList;
namespace engine {
class Camera;
}

class DecoResourceSearchEventPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/DecoResourceSearchEventPopup";
    // Where the stage stands, far from every island.
    static constexpr glm::vec3 StagePosition{0.0f, 0.0f, 2000.0f};

    engine::Ref<engine::Transform> cat0Position, cat0_exitPosition, cat1Position, cat1_exitPosition;
    engine::Ref<engine::Transform> front_position;
    engine::Ref<engine::GameObject> arriveUIGroup;
    engine::Ref<engine::GameObject> sendingText;
    engine::Ref<engine::GameObject> talkBallon0, talkBallon1;
    engine::Ref<engine::Text> talkBallonText0, talkBallonText1;
    engine::Ref<SearchCatList> searchCatList;
    engine::Ref<engine::GameObject> stage;
    engine::Ref<engine::Camera> stageCamera;

    inline static const std::vector<CatAnimState> ani_send = {
        CatAnimState::sit_pose_fighting, CatAnimState::sit_pose_ok, CatAnimState::sit_pose_salute};
    inline static const std::vector<CatAnimState> ani_success = {
        CatAnimState::sit_pose_salute, CatAnimState::sit_pose_ok, CatAnimState::sit_pose_hello,
        CatAnimState::sit_pose_wink, CatAnimState::sit_pose_chu};
    inline static const std::vector<CatAnimState> ani_success_great = {CatAnimState::sit_pose_boast,
                                                                       CatAnimState::sit_pose_ulaula_loop};
    inline static const std::vector<CatAnimState> ani_fail = {
        CatAnimState::sit_pose_angry, CatAnimState::sit_pose_failure, CatAnimState::sit_pose_shame};
    inline static const std::vector<CatAnimState> ani_idle = {
        CatAnimState::sit_idle_yawn, CatAnimState::sit_idle_sneeze, CatAnimState::lie_idle_groom01,
        CatAnimState::lie_idle_groom02, CatAnimState::sit_idle_wait};

    int sendCompleteCount = 0;
    std::shared_ptr<DecoResourceSearchSlotData> data;
    glm::vec3 cat0DefaultPosition{0.0f}, cat1DefaultPosition{0.0f};
    // The display cats, entry 0 first.
    std::vector<engine::Ref<Cat>> displayCats;

    // The open scene, none when closed.
    static DecoResourceSearchEventPopup* Current();
    static DecoResourceSearchEventPopup* OpenSendCats(std::shared_ptr<DecoResourceSearchSlotData> slot);
    static DecoResourceSearchEventPopup* OpenArriveCats(std::shared_ptr<DecoResourceSearchSlotData> slot);

    void SetSearchData(std::shared_ptr<DecoResourceSearchSlotData> slot) { data = std::move(slot); }
    void Show_SendCats();
    void Show_ArriveCats();
    void ExitPopup();
    // Takes the carried find off the display cat of that kind.
    void RemoveResource(const std::string& catKey);
    // After a find's reward window: the scene ends once the slot no longer holds the cat, or once
    // nothing is left to collect.
    void AfterReward(const std::string& catKey);
    // Whether a card still has a find to collect.
    bool AnythingLeftToCollect() const;

    // The pose picked from a table (uniform), and how it is played.
    static CatAnimState Pick(const std::vector<CatAnimState>& table);
    static void Play(Cat* cat, CatAnimState state);

    static void RegisterTemplate();

protected:
    void OnCreated() override;

private:
    void OnShown();
    Cat* SpawnCat(const std::shared_ptr<CatData>& record, engine::Transform* anchor);
    engine::Routine SendCats(std::shared_ptr<CatData> record, engine::Ref<engine::Transform> start,
                             engine::Ref<engine::Transform> exit, float delay);
    engine::Routine ArriveCats(std::shared_ptr<CatData> record, engine::Ref<engine::Transform> start,
                               engine::Ref<engine::Transform> end, SearchResult result,
                               engine::Ref<engine::GameObject> balloon, engine::Ref<engine::Text> balloonText,
                               float delay);
    engine::Routine WaitPose(engine::Ref<Cat> cat);
    // A cat's record for the scene: the resident's, or one made from the key when the cat has left.
    std::shared_ptr<CatData> RecordOf(int entry) const;
    std::vector<engine::RoutineHandle> routines_;
};
