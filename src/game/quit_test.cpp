// Quitting the game with any window of the catalogue open: the quit notice, the last frame and the
// engine's end run in one order, and no window's refresh reaches a manager that is gone. Each window
// gets its own run (a fresh engine), started as the host starts the game.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/account_windows_port.h"
#include "accounts/authentication_manager.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "testing/test_support.h"

namespace {

class QuitTest : public engine::testing::ShippedContentTest {
protected:
    // A fresh run on a save past the tutorial, up to the main scene with its windows; false when the
    // scene did not come up.
    bool StartRun() {
        engine::Screen::SetResolution(1080, 1920);
        RegisterWorldContent();
        AuthenticationManager::Instance()->Init();
        InstallGame();
        SaveData save;
        save.tutorialProgress = 1535;
        save.golds = 123456;
        if (!PlayData::Load(save)) return false;
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
        engine::SceneManager::LoadScene("main");
        Step(3);
        // The account's first read is answered (the cloud write gate opens), as in a run that has
        // gone on a while.
        for (int frame = 0; frame < 600 && !AuthenticationManager::Instance()->loadDataInitialized; ++frame)
            Step();
        return PopupManager::HasInstance() && AuthenticationManager::Instance()->loadDataInitialized;
    }
    // What the host does when the run ends: the quit notice, one more frame, then the engine goes.
    // The cloud's answer to the save sent at quit asks the account line to refresh before that
    // frame, as it does in a run whose account has signed in.
    void Quit() {
        engine().NotifyQuit();
        AccountWindowsPort::Get().RefreshAccountWindows();
        Step();
        engine_.reset();
    }
};

TEST_F(QuitTest, QuittingWithAnyWindowOfTheCatalogueOpenEndsCleanly) {
    ASSERT_TRUE(StartRun());
    const std::vector<std::string> catalogue = engine::Resources::TemplatePathsUnder("Popup");
    ASSERT_GE(catalogue.size(), 15u);
    Quit();
    for (const std::string& path : catalogue) {
        SCOPED_TRACE(path);
        engine_ = std::make_unique<engine::Engine>();
        ASSERT_TRUE(StartRun());
        PopupManager* popups = PopupManager::Instance();
        Popup* popup = PopupSamples::Has(path) ? PopupSamples::Open(*popups, path) : popups->OpenPopup(path);
        if (!popup) popup = popups->CreatePopup(path);
        ASSERT_NE(popup, nullptr) << "the window cannot be opened";
        Step(40);  // open, its first refreshes run
        Quit();
    }
    engine_ = std::make_unique<engine::Engine>();
}

}  // namespace
