#include "game/quest_installation.h"

#include <string>

#include "hud/screenshot_ui.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "world/world_links.h"

namespace {

template <class F, class G>
void Fill(F& slot, G&& fn) {
    if (!slot) slot = std::forward<G>(fn);
}

}  // namespace

void InstallQuestLinks() {
    QuestPopup::RegisterTemplates();
    WorldLinks& links = WorldLinks::Get();
    Fill(links.questInit, [] {
        if (QuestManager::HasInstance()) QuestManager::Instance()->Init();
    });
    // Answered from the save's chain even while no manager is in the scene.
    Fill(links.isQuestCompleted,
         [](const std::string& questId) { return QuestManager::IsQuestCompleted(questId); });
    Fill(ScreenshotUI::links().isScreenshotQuest, [] { return QuestManager::IsScreenshotQuest(); });
}
