#pragma once
// The scene manager that saves at a fixed interval and once more when the application quits; every
// frame it also counts down the short wait of a write that spending or granting asked for
// (SaveCommit::Soon).
//
// At every interval the save is written locally; it is sent to the cloud as well when the internet
// is reachable. An interval that passed offline leaves the cloud save owed, and the first frame
// online sends it at once.
#include "foundation/singleton.h"

class AutoSaveManager : public Singleton<AutoSaveManager> {
public:
    float timer = 0;
    float saveTime = 300;
    // An interval passed while offline: the cloud save is sent on the first frame online.
    bool serverSaveOwed = false;

    void Update() override;
    void OnApplicationQuit() override;
};
