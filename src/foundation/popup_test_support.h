#pragma once
// A scene with the popup layers, the back-key handler, an event system and a UI camera, over the
// shipped content in English, its saved records reaching the player state as in the game; touch
// blocks are recorded instead of applied.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/back_button_handler.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block_test_support.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "testing/saved_records_test_support.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"

class PopupSceneTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        engine::testing::InstallSavedRecords();
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        uiCamera = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
        // The UI camera draws only the canvases on it, over the world cameras.
        uiCamera->clearFlags = engine::CameraClearFlags::Depth;
        uiCamera->cullingMask = 0;
        uiCamera->depth = 10;
        manager = PopupManager::Build();
        back = BackButtonHandler::Instance();
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        Step();
    }
    // Runs frames for about this many seconds at 60 frames per second.
    void Seconds(float s) { ui->Step(static_cast<int>(s * 60.0f + 0.5f)); }
    static bool Exists(const engine::Ref<Popup>& p) { return static_cast<bool>(p); }
    bool OnBackList(const Popup* p) const {
        for (const auto& r : back->openedUIList)
            if (r.get() == p->gameObject()) return true;
        return false;
    }

    engine::Camera* uiCamera = nullptr;
    PopupManager* manager = nullptr;
    BackButtonHandler* back = nullptr;
    std::vector<int> blocks;
    std::unique_ptr<engine::testing::UIDriver> ui;
};
