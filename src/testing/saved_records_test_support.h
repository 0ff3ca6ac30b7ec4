#pragma once
// The saved records answered by the player state, for the tests of the player state, the records,
// the rules and the windows that run without the whole game: the game's InstallGame installs the
// same answers (game/player_installation.cpp), so a record's mark, commit and reward reach the save.
#include "foundation/shared_record.h"
#include "testing/test_support.h"

namespace engine::testing {

// The player state's answers to the saved records' port, in the running engine (a fresh engine
// starts with the null answers again).
inline void InstallSavedRecords() { InstallSavedRecordLinks(); }

// Fixture: a fresh engine whose saved records reach the player state.
class PlayerStateTest : public EngineTest {
protected:
    PlayerStateTest() { InstallSavedRecords(); }
};

}  // namespace engine::testing
