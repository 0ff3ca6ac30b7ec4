#pragma once
// The costume fitting tool's scene started as an artist starts it, at a desktop screen, writing into
// the test's own authoring folder; the arrow keys, the inspector's keys and the window's buttons are
// driven through the UI driver.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "costumes/costume_data.h"
#include "devtools/costume_tool/costume_tool_files.h"
#include "devtools/costume_tool/costume_tool_manager.h"
#include "devtools/costume_tool/costume_tool_scene.h"
#include "devtools/costume_tool/costume_tool_ui.h"
#include "platform/app/application.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"

class CostumeToolSceneTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        engine::Application::Facts().isDevelopmentBuild = true;
        engine::Screen::SetResolution(1920, 1080);
        costume_tool_files::SetFolderFromCommandLine("");
        tool = BuildCostumeToolScene();
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        ui->Step(2);
        ASSERT_TRUE(tool);
        ASSERT_FALSE(tool->cats.empty());
    }
    void TearDown() override { costume_tool_files::SetFolderFromCommandLine(""); }

    CostumeToolUI* window() const { return tool->ui.get(); }
    std::string CurrentCat() const { return tool->CurrentCatName(); }
    // The list row of a part (the list shows every part).
    CostumePartListItem* Row(const std::string& key) const {
        for (CostumePartListItem* row : window()->costumeList->GetList())
            if (row->name == key) return row;
        return nullptr;
    }
    // Picks the part as the artist does: a tap on its row.
    void Pick(const std::string& key) {
        CostumePartListItem* row = Row(key);
        ASSERT_NE(row, nullptr) << key;
        tool->OnClickItem(row);
    }
    static std::optional<std::string> FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string TablePath() const {
        return (std::filesystem::path(*costume_tool_files::Folder()) / costume_tool_files::kCostumeTableFile).string();
    }
    std::string LogText() const { return window()->logText ? window()->logText->text() : ""; }

    CostumeToolManager* tool = nullptr;
    std::unique_ptr<engine::testing::UIDriver> ui;
};
#endif
