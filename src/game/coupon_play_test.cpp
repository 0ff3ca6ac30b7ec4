// Coupons played on the main scene: the settings window's coupon window, the operators' coupons in
// the realtime database stand-in, and each refusal with its own words.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "accounts/authentication_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "hud/settings_services.h"
#include "platform/core/clock.h"
#include "platform/core/resources.h"
#include "platform/render/screen.h"
#include "platform/services/realtime_database.h"
#include "platform/ui/input_field.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "quests/coupon_popup.h"

using engine::DateTime;

namespace {

const DateTime kNow = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);

class CouponPlayTest : public MainSceneTest {
protected:
    bool Start() {
        engine::Screen::SetResolution(1080, 1920);
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        engine::DeviceClock::SetUtcNow(kNow);
        Publish(*engine::Resources::LoadText("server/realtime_db_notices.json"));
        StoreSave(Veteran({"ashort", "butter"}));
        AuthenticationManager::Instance()->Init();
        Step(3);
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance()->SetOnlineTime(kNow);
        NetworkTimeSynchronizer::set_Synced(true);
        Locale::SetLocale(SystemLanguage::English);
        if (!LoadMainScene(2)) return false;
        CloseEverything();
        return true;
    }
    static void Publish(const std::string& tree) {
        std::ofstream out(engine::RealtimeDatabase::DefaultInstance().documentsPath());
        out << tree;
    }
    // Types the code into a fresh coupon window and confirms; the window, or none once it closed.
    CouponPopup* Redeem(const std::string& typed) {
        SettingsServicesPort::Get().OpenCouponPopup();
        Step(30);
        auto windows = engine::FindObjectsOfType<CouponPopup>();
        EXPECT_EQ(windows.size(), 1u);
        if (windows.empty()) return nullptr;
        CouponPopup* window = windows.front();
        window->codeInput->set_text(typed);
        window->confirmButton->onClick.Invoke();
        Step(10);
        windows = engine::FindObjectsOfType<CouponPopup>();
        return windows.empty() || windows.front()->IsClosing() ? nullptr : windows.front();
    }
    // The message of an alert on screen (the latest one).
    static std::string Alert() {
        std::string shown;
        for (DialogPopup* dialog : engine::FindObjectsOfType<DialogPopup>())
            if (!dynamic_cast<CouponPopup*>(dialog) && !dialog->IsClosing() && dialog->messageText)
                shown = dialog->messageText->text();
        return shown;
    }
    void CloseEverything() {
        for (int i = 0; i < 5; ++i) {
            for (Popup* popup : engine::FindObjectsOfType<Popup>())
                if (!popup->IsClosing()) popup->Close();
            Step(40);
        }
    }
    static const std::vector<std::string>& Coupons() { return PlayData::Data()->coupons; }
};

TEST_F(CouponPlayTest, ACodeTypedWithCapitalsAndATrailingSpaceRedeemsOnce) {
    ASSERT_TRUE(Start());
    const int gems = Wallet::Gems().Value();
    EXPECT_EQ(Redeem("Spring2026 "), nullptr) << "the window closes with the reward";
    EXPECT_EQ(Wallet::Gems().Value(), gems + 50);
    EXPECT_EQ(Coupons(), std::vector<std::string>{"spring2026"});
    CloseEverything();
    // The same code in any spelling is the used coupon: the window says so and stays.
    for (const char* again : {"spring2026", " SPRING2026", "spring2026\t"}) {
        CouponPopup* window = Redeem(again);
        ASSERT_NE(window, nullptr) << again;
        EXPECT_EQ(window->messageText->text(), Locale::Get("ui.popup.error.used_coupon")) << again;
        EXPECT_FALSE(window->IsWaiting()) << "no lookup was asked for";
        CloseEverything();
    }
    EXPECT_EQ(Wallet::Gems().Value(), gems + 50);
    EXPECT_EQ(Coupons().size(), 1u);
}

TEST_F(CouponPlayTest, EachRefusalShowsItsOwnAlertAndGrantsNothing) {
    ASSERT_TRUE(Start());
    const int gems = Wallet::Gems().Value();
    struct Case {
        const char* code;
        const char* alert;
    };
    const Case cases[] = {
        {"winter2020", "ui.popup.coupon.expireddate"},   {"friends", "ui.popup.coupon.wronguid"},
        {"nosuchcode", "ui.popup.coupon.wrongcode"},     {"no such code!", "ui.popup.coupon.wrongcode"},
        {"badreward", "ui.popup.coupon.wrongrewardkey"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Redeem(c.code), nullptr) << c.code << ": the window closes";
        EXPECT_EQ(Alert(), Locale::Get(c.alert)) << c.code;
        EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen()) << c.code;
        CloseEverything();
    }
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_TRUE(Coupons().empty());
}

// The database cannot be read: not a wrong code but a missing connection; the window stays for
// another try and nothing is kept.
TEST_F(CouponPlayTest, AFailedLookupAsksForTheNetworkAndKeepsTheWindowOpen) {
    ASSERT_TRUE(Start());
    Publish("{ this is not json");
    const int gems = Wallet::Gems().Value();
    CouponPopup* window = Redeem("spring2026");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsWaiting());
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
    EXPECT_EQ(Alert(), Locale::Get("ui.popup.error.required_connection"));
    EXPECT_TRUE(Coupons().empty());
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    // The database answers again: the same window redeems it.
    Publish(*engine::Resources::LoadText("server/realtime_db_notices.json"));
    window->confirmButton->onClick.Invoke();
    Step(10);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 50);
}

// The expiry is the server clock's to judge: a coupon with an expiry waits while it is not synced,
// and the device clock set back changes nothing.
TEST_F(CouponPlayTest, ACouponWithAnExpiryWaitsForTheServerClock) {
    ASSERT_TRUE(Start());
    engine::DeviceClock::SetUtcNow(
        DateTime::FromParts(2021, 1, 1, 0, 0, 0).WithKind(engine::DateTimeKind::Utc));
    SettingsServicesPort::Get().OpenCouponPopup();
    Step(30);
    CouponPopup* window = engine::FindObjectsOfType<CouponPopup>().front();
    window->codeInput->set_text("winter2020");
    // The clock lost its synchronisation (a pause) just as the player confirms.
    NetworkTimeSynchronizer::set_Synced(false);
    window->confirmButton->onClick.Invoke();
    for (int i = 0; i < 10 && window->IsWaiting(); ++i) Step();
    ASSERT_FALSE(window->IsClosing()) << "refused for now, the window stays";
    EXPECT_EQ(Alert(), Locale::Get("ui.popup.error.required_connection"));
    EXPECT_TRUE(Coupons().empty());
    CloseEverything();
    NetworkManager::Instance()->SetOnlineTime(kNow);
    NetworkTimeSynchronizer::set_Synced(true);
    EXPECT_EQ(Redeem("winter2020"), nullptr);
    EXPECT_EQ(Alert(), Locale::Get("ui.popup.coupon.expireddate"))
        << "the server's 2026, not the device's 2021";
    CloseEverything();
    EXPECT_EQ(Redeem("catbox"), nullptr);
    EXPECT_EQ(Coupons(), std::vector<std::string>{"catbox"});
}

}  // namespace
