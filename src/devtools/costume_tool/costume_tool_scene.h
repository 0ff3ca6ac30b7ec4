#pragma once
// The costume fitting tool's scene ("costumetool", `velmora --scene costumetool`), registered only in
// development builds: a lit stage with the tool's controller, its orthographic camera (orbit, pan,
// zoom), the thumbnail camera and the tool's window.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
class CostumeToolManager;

// Builds the scene in the active scene; the controller sets itself up in its first frame. A run
// played as players have it (the development fact cleared) gets an empty scene and an error.
CostumeToolManager* BuildCostumeToolScene();
void RegisterCostumeToolScene();
#endif
