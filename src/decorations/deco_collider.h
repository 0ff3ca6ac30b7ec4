#pragma once
// DecoCollider: the tap target on the root of every placed decoration's object. Placed decorations
// sit on the layer "DecoFocus", which world input casts against only while the edit-mode window is
// open; a tap then opens the decoration in the placement editor. It is ignored before the first-run
// tutorial is complete, during a camera event, while the placement editor is open, and without an
// edit-mode window.
#include "world/input_behaviour.h"

class DecoCollider : public InputBehaviour {
public:
    void Start() override;
    // Whether a tap selects the decoration now.
    static bool TapAllowed();
    void OnTap();
};
