#pragma once
// The quests' place in the game: the quest manager behind the start-up's quest port, the screenshot
// panel's question, the quest window's template, and the guide manager behind the quest rows' guide
// buttons, the guide markers and the marina's end requests.
//
// The installed object looks the quest manager up when it is called, so a reloaded scene (an island
// transfer) finds the new scene's manager.

#include <memory>

#include "records/quest_links.h"

// Installs the quest ports and fills the quest slots nobody filled (InstallGame calls it).
void InstallQuestLinks();

// The game's answers to the quest records (the quest tests put them behind their recorder).
std::shared_ptr<QuestServices> MakeGameQuestServices();
