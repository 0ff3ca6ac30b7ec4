#pragma once
// LoadingSceneManager: the launch screen. It keeps the screen awake, shows the version and edition,
// starts the platform game service and the ads mediation, and loads the main scene in the
// background, letting it in once analytics is ready and the save has been read, or at the latest a
// few seconds after the load reached 90 %.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"

class LoadingSceneManager : public engine::Component {
public:
    // Grace times after 90 %, seconds of scaled time.
    static constexpr float OnlineGraceSeconds = 6.0f;
    static constexpr float OfflineGraceSeconds = 3.0f;

    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Text> versionText;
    float elapsedTime = 0;

    void Start() override;

    // The progress label for a load progress (0 to 1).
    static std::string ProgressLabel(float progress);

private:
    engine::Routine LoadRoutine();
};
