#pragma once
// The ears of the scene (on the camera) and the master controls of all sound.
#include "platform/core/component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume 0..1, multiplied into every voice. Starts at 1 with every engine.
    static float volume();
    static void set_volume(float value);
    // While set, no source advances and nothing is audible.
    static bool pause();
    static void set_pause(bool value);
};

}  // namespace engine
