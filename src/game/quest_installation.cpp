#include "game/quest_installation.h"

#include <memory>
#include <string>

#include "hud/screenshot_ui.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "world/world_ports.h"

namespace {

// The start-up's questions to the quests.
struct GameQuestBoard final : QuestBoard {
    void Init() override {
        if (QuestManager::HasInstance()) QuestManager::Instance()->Init();
    }
    // Answered from the save's chain even while no manager is in the scene.
    bool IsQuestCompleted(const std::string& questId) override {
        return QuestManager::IsQuestCompleted(questId);
    }
};

}  // namespace

void InstallQuestLinks() {
    QuestPopup::RegisterTemplates();
    if (!QuestBoardPort::IsInstalled()) QuestBoardPort::Install(std::make_shared<GameQuestBoard>());
    auto& screenshot = ScreenshotUI::links().isScreenshotQuest;
    if (!screenshot) screenshot = [] { return QuestManager::IsScreenshotQuest(); };
}
