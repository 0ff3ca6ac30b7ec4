#pragma once
// The Christmas bell. On 24 and 25 December (the device's local date, not the server clock) the
// manager's object shows with its bell; ringing it calls the free cats to the island's Christmas
// seats, where they sit happily for 30 s, hides the bell for `waitTime` seconds and blocks touches
// for 10 frames. Outside the two days the object is hidden, and since the date is checked again
// (on pause, resume and focus changes) only while the object is shown, a game started on the 23rd
// keeps the bell hidden for the rest of that run. Nothing is saved and there is no reward.
#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class Button;
}

// What the bell asks of the cats: gather the free ones at the island's Christmas seats. The cats
// answer it and game/ installs their answer; until then a ring gathers nobody.
struct XmasGathering {
    virtual ~XmasGathering() = default;
    virtual void CallCatXmasEvent() = 0;
};

struct NullXmasGathering final : XmasGathering {
    void CallCatXmasEvent() override {}
};

using XmasGatheringPort = Port<XmasGathering, NullXmasGathering>;

class XmasEventManager : public Singleton<XmasEventManager> {
public:
    engine::Ref<engine::Button> bellBtn;
    // Seconds the bell stays hidden after a ring.
    float waitTime = 0;

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // When it is Christmas: the bell shown, its click (earlier handlers removed) ringing it.
    void Init();
    // True on 24 and 25 December by the device's local date; shows the manager's object when true
    // and hides it when false.
    bool IsXmas();
    // The bell's click.
    void StartEvent();
    engine::Routine ShowButton(float wait);

    // The manager's object in the main scene: a canvas over the island with the bell at the left
    // edge, below the top bar.
    static XmasEventManager* Build(float waitTime);
};
