#pragma once
// The save service: the two verbs every change of the player's state is kept with.
//
//   Mark(reason)    the change is kept at the next save point (the auto-save interval, a pause, the
//                   quit, any commit);
//   Commit(reason)  the save is written durably now (the store synced), then sent to the cloud when
//                   the reason is one the cloud copy follows and sending is allowed (a record loaded,
//                   no save conflict open, the first-run tutorial over).
//
// Each carries a reason, logged and kept (LastMarkReason, LastCommitReason) so the log and the tests
// can read why the save was kept. `CommitMarked` is the save point itself: it commits only when
// something is marked. A commit that cannot write (no record, a conflict open, a storage fault at
// start-up, a number that is not finite) writes nothing, logs why and returns false; the mark stays
// for the next save point.
#include <cstdint>

// Why the save is kept. The first values are the cloud's own (they were sent with the cloud save and
// keep their numbers); the later ones are kept on this device only.
enum class SaveReason : int {
    autoSave = 0,
    facilityUnlock = 1,
    transferIsland = 2,
    buyShopItem = 3,
    quit = 4,
    questComplete = 5,
    inviteCat = 6,
    saveConflictResolve = 7,
    forceSave = 8,
    receiveGift = 10,
    // Kept on this device only.
    autoSaveOffline = 11,
    facilityUpgrade = 12,
    facilitySeat = 13,
    catRename = 14,
    favoriteSlot = 15,
    gradeReward = 16,
    dailyAllClear = 17,
    questProgress = 18,
    recipeBuy = 19,
    craft = 20,
    reward = 21,
    currency = 22,
    counterItem = 23,
    tutorialStage = 24,
    settings = 25,
    pause = 26,
    offlineReward = 27,
    marina = 28,
    decoration = 29,
    catCare = 30,
    attendance = 31,
    commitWait = 32,
    recordChange = 33,
    load = 34,
    fullReset = 35,
    storageFault = 36,
    signIn = 37,
    migration = 38,
    conflictKeptLocal = 39,
    // A change kept on this device with no reason of its own (tools, tests).
    localSave = 40,
    resourceSearch = 41,
    // The shop's box draws and their mileage rewards.
    boxDraw = 42,
    // A store transaction's ledger entry (pending, finished).
    purchase = 43,
};
const char* SaveReasonName(SaveReason reason);
// The reasons the cloud copy follows (the cloud's own values above).
bool SaveReasonGoesToCloud(SaveReason reason);

class SaveService {
public:
    // Kept at the next save point.
    static void Mark(SaveReason reason);
    // Written durably now, then the cloud when the reason goes there and sending is allowed. True when
    // the local save was written.
    static bool Commit(SaveReason reason);
    // The save point: commits when something is marked (false, nothing written, when nothing is).
    static bool CommitMarked(SaveReason reason);

    static bool IsMarked();
    // Forgets the mark without writing (a fresh load starts unmarked).
    static void ForgetMark();

    // What the log and the tests read: the reason of the last mark and of the last commit asked for,
    // and how many commits wrote the local save in this engine.
    static SaveReason LastMarkReason();
    static SaveReason LastCommitReason();
    static uint64_t CommitCount();

    // The short wait (save_commit.h) ends with every local write.
    static void OnWritten();

private:
    static bool WriteDurably();
};
