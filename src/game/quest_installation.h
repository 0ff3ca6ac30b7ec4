#pragma once
// The quests' place in the main scene: the quest manager's answers behind the start-up's and the
// screenshot panel's slots, and the quest window's template.
//
// Every installed function looks the quest manager up when it is called, so a reloaded scene (an
// island transfer) finds the new scene's manager.

// Fills the quest slots nobody filled; called with the main scene's other links.
void InstallQuestLinks();
