#pragma once
// The small world-space UI over every cat: the invite icon of a guest that can be invited, the talk
// balloon of a line said with a balloon, the guest balloon of an arriving or leaving visitor, the
// petting-request balloon, and the label that rises when the cat gets a treat. It moves with its
// cat and turns to face the camera; the cat and its speech drive it, it decides nothing itself.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"
#include "records/cat_data.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class CatAttachUI : public engine::Component {
public:
    enum class TalkBallonType : int { talk = 0, question = 1 };

    engine::Ref<engine::GameObject> inviteIcon;
    engine::Ref<engine::GameObject> risingUI;
    engine::Ref<engine::GameObject> talkUI;
    engine::Ref<engine::GameObject> talkUI_question;
    engine::Ref<engine::GameObject> talkUI_talk;
    engine::Ref<engine::Image> resourceIcon;
    engine::Ref<engine::Text> resouceText;
    float originY = 0;
    engine::Ref<engine::GameObject> GuestBalloonGO;
    engine::Ref<engine::GameObject> RequestBalloonGO;
    engine::Ref<engine::Image> guestImage;
    float talkUIShowTime = 3;
    float lastDisplayedTime = 0;
    engine::Tween showTalkUITween;
    engine::Sequence talkCanvasGroupSequence;
    engine::Sequence risingUISequence;
    engine::Tween risingUIScaleTween;
    engine::Tween risingUIMoveTween;

    // Shows or hides the whole UI.
    void Show(bool show);
    void DisplayRequestInteraction(bool show);
    // The guest balloon of a type: an arriving guest's ("Guest.guest"), a leaving one's (ready,
    // "Guest.guestOut"); residents and the tutorial cat show none.
    void DisplayGuestBalloon(CatType type);
    // The rising treat label with the amount, at most one per 0.12 s of level time.
    void DiplayChuru(int num);
    // The balloon with a question mark or a speech mark, fading in, held 3 s and fading out.
    void DisplayCatTalkUI(TalkBallonType type);

    engine::Routine RisingUI();
    engine::Routine ShowTalkUI(TalkBallonType type);

    // The UI over a cat: a world-space canvas under `cat` at `height` above its feet.
    static CatAttachUI* Build(engine::Transform* cat, float height);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Camera> camera_;
    // The camera's and the cat's turns when the UI was last turned to face the camera, and the
    // UI's own turn it was given then.
    bool faced_ = false;
    glm::quat facedCamera_{1, 0, 0, 0}, facedCat_{1, 0, 0, 0}, facedLocal_{1, 0, 0, 0};
    std::vector<engine::Ref<engine::GameObject>> risingCopies_;
};
