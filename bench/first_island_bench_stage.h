#pragma once
// The stage the cat benchmarks share: a data folder of their own, the shipped content, a save past
// the tutorial, and the first island's ground and navigation mesh in the scene.
#include <filesystem>
#include <string>

#include "cats/cat.h"
#include "foundation/game_data_manager.h"
#include "foundation/world_layers.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "player/play_data.h"

inline void LoadFirstIslandForBench(const std::string& folder) {
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    engine::Application::Facts().persistentDataPath = dir.string();
    engine::Resources::SetContentRoot(VELMORA_CONTENT_DIR);
    WorldLayers::Install();
    GameDataManager::Init();
    PlayData::Load();
    PlayData::Data()->tutorialProgress = 2047;
    InstallCatLinks();
    RegisterWorldContent();
    engine::Instantiate(engine::Resources::Load("Island/velmora01"));
    engine::Instantiate(engine::Resources::Load("Island/velmora01_NavMesh"));
}
