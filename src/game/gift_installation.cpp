#include "game/gift_installation.h"

#include <memory>

#include "accounts/authentication_manager.h"
#include "game/game_ports.h"
#include "game/scene_lookup.h"
#include "platform/core/game_object.h"
#include "quests/coupon_popup.h"
#include "quests/gift_manager.h"
#include "quests/gift_popup.h"
#include "quests/notice_manager.h"
#include "quests/notice_popup.h"

namespace {

AuthenticationManager* Account() {
    return AuthenticationManager::applicationIsQuitting() ? nullptr : AuthenticationManager::Instance();
}

struct GameGiftAccount final : GiftAccount {
    bool IsUserIdLinked() override {
        AuthenticationManager* account = Account();
        return account && account->IsUserIdLinked();
    }
    std::string UserId() override {
        AuthenticationManager* account = Account();
        return account ? account->UserId() : std::string();
    }
    bool CheckUserIdLinked(bool showError) override {
        AuthenticationManager* account = Account();
        return account && account->CheckUserIdLinked(showError);
    }
    bool ReadGiftBox(std::function<void(const GiftBoxRead&)> done) override {
        AuthenticationManager* account = Account();
        if (!account) return false;
        account->LoadGiftBoxVersioned([done](bool ok, const std::string& text, int64_t version) {
            if (done) done(GiftBoxRead{ok, text, version});
        });
        return true;
    }
    bool WriteGiftBox(const std::string& json, int64_t version,
                      std::function<void(GiftBoxWrite)> done) override {
        AuthenticationManager* account = Account();
        if (!account) return false;
        account->WriteGiftBoxAt(json, version, [done](int result) {
            if (done)
                done(result == 0   ? GiftBoxWrite::Written
                     : result == 1 ? GiftBoxWrite::Conflict
                                   : GiftBoxWrite::Failed);
        });
        return true;
    }
};

}  // namespace

// The opening session's gift step: the box is read and the dot set.
void GameWorldServices::GiftShowNoti() {
    if (GiftManager* gifts = SceneManagerOf<GiftManager>()) gifts->ShowNoti();
}

void ShowNoticesFromSettings() {
    if (NoticeManager* notices = SceneManagerOf<NoticeManager>()) notices->ShowFromSettings();
}

void OpenCouponWindow() {
    CouponPopup::Open();
}

void RefreshNotices() {
    if (NoticeManager* notices = SceneManagerOf<NoticeManager>()) notices->RefreshNoticeData();
}

void BuildGiftManagers() {
    engine::GameObject::Create("GiftManager")->AddComponent<GiftManager>();
    engine::GameObject::Create("NoticeManager")->AddComponent<NoticeManager>();
}

void RegisterGiftWindows() {
    GiftPopup::RegisterTemplates();
    CouponPopup::RegisterTemplates();
    NoticePopup::RegisterTemplates();
}

void InstallGiftLinks() {
    if (!GiftAccountPort::IsInstalled()) GiftAccountPort::Install(std::make_shared<GameGiftAccount>());
}
