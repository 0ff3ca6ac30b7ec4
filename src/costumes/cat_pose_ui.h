#pragma once
// The poses in the cat's detail window: the row of pose slots (each opens for free at a level or
// for gems, and then shows the pose it drew) and the list of the poses the cat has learned, whose
// tap makes the cat play the pose. Both are views of the cat's record, rebuilt at every refresh of
// the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "platform/core/object.h"
#include "records/cat_data.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class Cat;
class CatInfoPopup;

// One pose slot.
class PoseItem : public engine::Component {
public:
    engine::Ref<engine::Image> poseThumbnail;
    engine::Ref<engine::GameObject> pose, addPose, levelLock, resourceLock;
    engine::Ref<engine::Text> levelText, resourceText;
    engine::Ref<engine::Button> button;
    PoseData data;
    std::shared_ptr<CatData> catData;
    // "gem" when a gem slot is tapped without the gems.
    std::function<void(const std::string&)> notEnoughResourceCallback;
    // After the slot opened (the window rebuilds its poses).
    std::function<void()> onChanged;

    void Init(PoseData slotPose);
    void Refresh();
    bool IsUnlocked() const;
    bool IsResourceLocked() const;
    bool IsLevelLocked() const;
    void OnClickButton();
    void AddPoseWithLevel();
    void AddPoseWithResource();

    static PoseItem* Build(engine::GameObject* parent, float size);

private:
    std::function<void()> clickAction_;
};

class CatPoseUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> poseTemplateParent, poseListContent, noPoseText;
    std::vector<engine::Ref<PoseItem>> poses;
    std::vector<engine::Ref<engine::Button>> poseRows;
    std::vector<CatAnimState> shownPoses;
    engine::Ref<Cat> cat;
    std::shared_ptr<CatData> data;
    std::function<void(const std::string&)> notEnoughResourceCallback;
    std::function<void(CatAnimState)> onClickPose;
    std::function<void()> onChanged;

    void Init(Cat& liveCat);
    void UpdateUI();
    // The first slot and the first row of the learned poses (the pose tutorial points at them).
    engine::Transform* FirstPoseSlot() const;
    engine::Transform* FirstPoseRow() const;

    // The pose area of the detail window (built into its pose container on first use), filled for
    // the cat; none when the window has no such container.
    static CatPoseUI* ShowIn(CatInfoPopup& window, Cat& liveCat);
    static CatPoseUI* Of(CatInfoPopup& window);
};
