#pragma once
// The short wait between spending or granting and the save that keeps it. Whatever spends or grants
// asks for a write (SaveCommit::Soon); the save is written at most DelaySeconds after the first
// change not yet written, so many taps share one write and a killed run loses at most the last
// moment. The wait is counted once a frame (SaveCommit::Tick, by the auto-save manager); a save
// written in between (any save point) ends it.
#include "player/save_service.h"

struct SaveCommit {
    static constexpr float DelaySeconds = 1.5f;
    // Marks the save (SaveService::Mark) and starts the wait unless one is running.
    static void Soon(SaveReason reason);
    static bool IsPending();
    // Counts `seconds` of the wait; commits the save (SaveService::Commit) when it is over.
    static void Tick(float seconds);
};
