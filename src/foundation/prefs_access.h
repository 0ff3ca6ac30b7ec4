#pragma once
// The stored preferences as the game reaches them (kept for the includes that name this header).
#include "platform/storage/player_prefs.h"
