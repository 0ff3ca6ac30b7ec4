/*
 * Connects the marina to the cat roster, the rewarded ads and the tutorial guides through two
 * adapter objects, each handed to its own port. The adapters hold no data: a call looks up the
 * manager of the moment, or goes to a free function, and passes the arguments and result straight
 * through. With no manager pointer stored, one adapter can serve before a scene is loaded and
 * across scene changes.
 */
#include "game/marina_installation.h"

#include <memory>
#include <string>
#include <utility>

#include "cats/cat_manager.h"
#include "facilities/marina_ports.h"
#include "game/ads_installation.h"
#include "tutorial/guide_manager.h"

namespace {

// The roster of the loaded scene; a scene without one (a window on its own) falls back on the
// harbour's own roster.
struct GameMarinaRoster final : HarbourMarinaRoster {
    static CatManager* Roster() { return CatManager::HasInstance() ? CatManager::Instance() : nullptr; }
    Grade ConfirmVisitCatGrade() override {
        // The grade draw is a static function of CatManager, so the pointer serves here only to
        // test that a roster exists.
        return Roster() ? CatManager::ConfirmVisitCatGrade() : HarbourMarinaRoster::ConfirmVisitCatGrade();
    }
    std::string GetRandomCatKey(Grade grade) override {
        CatManager* roster = Roster();
        return roster ? roster->GetRandomCatKey(grade) : HarbourMarinaRoster::GetRandomCatKey(grade);
    }
    int GuestCatCount() override {
        CatManager* roster = Roster();
        return roster ? static_cast<int>(roster->GuestCatDatas.size()) : HarbourMarinaRoster::GuestCatCount();
    }
    bool SpawnBoatCat(std::shared_ptr<CatData> cat, const std::string& rewardItemKey) override {
        CatManager* roster = Roster();
        // Only the chosen branch runs, so cat is moved from once and the fallback still receives
        // it whole.
        return roster ? roster->SpawnBoatCat(std::move(cat), rewardItemKey)
                      : HarbourMarinaRoster::SpawnBoatCat(std::move(cat), rewardItemKey);
    }
};

// The server clock, the rewarded ads with the ticket-or-ad window, and the tutorial's guides.
struct GameMarinaServices final : ClockMarinaServices {
    void ShowRewardedAd(std::function<void()> onSuccess,
                        std::function<void(const std::string& code)> onError) override {
        ShowGameRewardedAd(std::move(onSuccess), std::move(onError));
    }
    bool OpenAdConfirmPopup(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                            std::function<void()> onWatchAd) override {
        return OpenGameAdConfirmPopup(title, message, std::move(onConfirm), std::move(onWatchAd));
    }
    void GuideCompleteCatVisit() override {
        // With no guide manager the notice is dropped, not kept for later.
        if (GuideManager::HasInstance()) GuideManager::Instance()->GuideCompleteCatVisit();
    }
    void GuideCompleteWatchAd() override {
        if (GuideManager::HasInstance()) GuideManager::Instance()->GuideCompleteWatchAd();
    }
};

}  // namespace

void InstallMarinaLinks() {
    // Each port is tested by itself: if only the roster is already installed, the services are
    // still filled in.
    if (!MarinaRosterPort::IsInstalled()) MarinaRosterPort::Install(std::make_shared<GameMarinaRoster>());
    if (!MarinaServicesPort::IsInstalled())
        MarinaServicesPort::Install(std::make_shared<GameMarinaServices>());
}
