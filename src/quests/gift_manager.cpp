#include "quests/gift_manager.h"

#include <memory>

#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/scene.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/reward_popup.h"
#include "rules/gifts_and_coupons.h"
#include "world/game_manager.h"

using engine::Log;
using engine::Ref;

namespace {

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

void AlertError(const std::string& error) {
    if (PopupManager* popups = Popups()) popups->AlertError(error, nullptr, "error.title");
}

void AlertMessage(const std::string& message) {
    if (PopupManager* popups = Popups()) popups->Alert(Locale::Get("ui.popup.error.title"), message);
}

void Later(std::function<void(bool)> done, bool ok) {
    if (!done) return;
    engine::MainThreadQueue::Post([done = std::move(done), ok] { done(ok); });
}

}  // namespace

void GiftManager::Start() {
    if (giftNotiIcon) return;
    // The HUD's gift button carries the dot.
    for (NotificationIcon* icon : engine::FindObjectsOfType<NotificationIcon>(true))
        if (icon->id == "OpenGiftPopup") giftNotiIcon = Ref<NotificationIcon>(icon);
}

void GiftManager::OnApplicationPause(bool paused) {
    if (!paused) ShowNoti();
}

void GiftManager::ShowNoti() {
    if (!PlayData::Data() || !Progress::IsTutorialCompleteAll()) return;
    if (!GameManager::IsNetworkAvailable() || !GiftAccountPort::Get().CheckUserIdLinked(false)) return;
    Ref<GiftManager> self(this);
    RefreshGift([self](bool) {
        if (self) self->UpdateDot();
    });
}

void GiftManager::UpdateDot() {
    if (!giftNotiIcon) Start();
    if (giftNotiIcon) giftNotiIcon->ShowNotiIcon(Count() > 0);
}

void GiftClient::RefreshGift(std::function<void(bool)> onEnd) {
    std::weak_ptr<GiftClient> weak = weak_from_this();
    const bool asked = GiftAccountPort::Get().ReadGiftBox([weak, onEnd](const GiftBoxRead& read) {
        std::shared_ptr<GiftClient> self = weak.lock();
        if (!self) return;
        Log::Info("RefreshGift: " + read.text);
        if (!read.ok) {
            AlertError("refreshgift");
        } else if (self->claiming_ || read.version < self->knownVersion_) {
            // The claim under way (or one that already wrote) knows a newer box: this read may still
            // hold a claimed gift.
            Log::Warning("RefreshGift: an older read of the gift box is dropped (version " +
                         std::to_string(read.version) + ")");
        } else {
            self->knownVersion_ = read.version;
            if (read.text.empty()) {
                self->giftBox = GiftBoxData{};
            } else {
                std::string error;
                if (std::optional<GiftBoxData> box = GiftBoxData::FromJson(read.text, &error)) {
                    self->giftBox = std::move(*box);
                } else {
                    Log::Error("RefreshGift: the gift box cannot be read: " + error);
                    AlertError("parsegift");
                }
            }
        }
        Later(onEnd, read.ok);
    });
    if (!asked) {
        Log::Warning("RefreshGift: nobody is signed in; the gift box is not read");
        Later(std::move(onEnd), false);
    }
}

bool GiftManager::CheckDateValid(const GiftData& giftData) {
    return ::CheckDateValid(giftData, PlayData::ServerUtcNow());
}

void GiftClient::GetGift(const GiftData& recvGift, std::function<void(bool)> onSuccess) {
    auto claim = std::make_shared<Claim>();
    claim->single = true;
    claim->backup = giftBox;
    claim->gifts = {recvGift};  // a copy: the gift given may be one of the box's own
    claim->onSuccess = std::move(onSuccess);
    const GiftData gift = claim->gifts.front();
    giftBox.Remove(gift);
    if (PopupManager* popups = Popups()) popups->ShowWaitingPopup(false);
    Log::Warning("GetGift: " + gift.ToString());
    if (!GiftManager::CheckDateValid(gift)) {
        // Not written back: the next refresh lists it again from the cloud document.
        if (PopupManager* popups = Popups())
            popups->Alert(Locale::Get("ui.popup.error.title"), Locale::Get("ui.popup.gift.expired"));
        Later(std::move(claim->onSuccess), false);
        return;
    }
    claim->grant = claim->gifts;
    StartClaim(claim);
}

void GiftClient::GetGift(const std::vector<GiftData>& recvGifts, std::function<void(bool)> onSuccess) {
    if (recvGifts.empty()) return;
    auto claim = std::make_shared<Claim>();
    claim->backup = giftBox;
    // A copy first: the list given may be the box's own.
    claim->gifts = recvGifts;
    claim->onSuccess = std::move(onSuccess);
    for (const GiftData& gift : claim->gifts) giftBox.Remove(gift);
    if (PopupManager* popups = Popups()) popups->ShowWaitingPopup(false);
    // Expired gifts are taken out with the others, without a word, and not granted.
    for (const GiftData& gift : claim->gifts)
        if (GiftManager::CheckDateValid(gift)) claim->grant.push_back(gift);
    StartClaim(claim);
}

void GiftClient::StartClaim(std::shared_ptr<Claim> claim) {
    claiming_ = true;
    ++claim->attempt;
    std::weak_ptr<GiftClient> weak = weak_from_this();
    const bool asked = GiftAccountPort::Get().ReadGiftBox([weak, claim](const GiftBoxRead& read) {
        if (std::shared_ptr<GiftClient> self = weak.lock()) self->OnClaimRead(claim, read);
    });
    if (!asked) FinishClaim(claim, false, claim->single ? "failgetgift" : "getgift");
}

void GiftClient::OnClaimRead(std::shared_ptr<Claim> claim, const GiftBoxRead& read) {
    const std::string failure = claim->single ? "failgetgift" : "getgift";
    if (!read.ok) return FinishClaim(claim, false, failure);
    GiftBoxData fresh;
    if (!read.text.empty()) {
        std::string error;
        std::optional<GiftBoxData> box = GiftBoxData::FromJson(read.text, &error);
        if (!box) {
            // Never written over: the operators' box stays as it is until it can be read.
            Log::Error("GetGift: the gift box cannot be read: " + error);
            return FinishClaim(claim, false, "parsegift");
        }
        fresh = std::move(*box);
    }
    // Only what the document still holds is taken out and granted.
    std::vector<GiftData> held;
    for (const GiftData& gift : claim->gifts)
        if (fresh.Remove(gift)) held.push_back(gift);
    std::vector<GiftData> grant;
    for (const GiftData& gift : claim->grant) {
        auto it = std::find(held.begin(), held.end(), gift);
        if (it == held.end()) continue;
        held.erase(it);
        grant.push_back(gift);
    }
    if (held.empty() && grant.empty()) {
        // Claimed already (another device, or a claim of this one that wrote first).
        Log::Warning("GetGift: the gift box no longer holds the gift; nothing is granted");
        knownVersion_ = std::max(knownVersion_, read.version);
        giftBox = fresh;
        claiming_ = false;
        AlertMessage(Locale::Get("ui.popup.gift.alreadyreceived"));
        Later(std::move(claim->onSuccess), false);
        return;
    }
    std::weak_ptr<GiftClient> weak = weak_from_this();
    const int64_t version = read.version;
    const bool asked = GiftAccountPort::Get().WriteGiftBox(
        fresh.ToJson(), version, [weak, claim, fresh, grant, version, failure](GiftBoxWrite written) {
            std::shared_ptr<GiftClient> self = weak.lock();
            if (!self) return;
            if (written == GiftBoxWrite::Conflict && claim->attempt < MaxClaimAttempts) {
                Log::Warning("GetGift: the gift box changed meanwhile; reading it again");
                return self->StartClaim(claim);
            }
            if (written != GiftBoxWrite::Written) return self->FinishClaim(claim, false, failure);
            self->knownVersion_ = std::max(self->knownVersion_, version + 1);
            self->giftBox = fresh;
            self->claiming_ = false;
            if (claim->single) {
                if (DBManager* db = DBManager::Instance())
                    db->LogEvent(DBLogEventType::GiftReceive, {grant.front().title});
                self->GetReward(grant.front());
            } else {
                self->GetReward(grant);
            }
            Later(std::move(claim->onSuccess), true);
        });
    if (!asked) FinishClaim(claim, false, failure);
}

void GiftClient::FinishClaim(std::shared_ptr<Claim> claim, bool ok, const std::string& error) {
    claiming_ = false;
    if (!ok) {
        giftBox = claim->backup;
        AlertError(error);
    }
    Later(std::move(claim->onSuccess), ok);
}

void GiftClient::GetReward(const GiftData& giftData) {
    Log::Warning("GetReward: " + giftData.ToString());
    RewardBoxData reward = giftData.GetReward(AlertMessage);
    rules::GrantGiftRewards({reward});
    if (Popups()) RewardPopup::Open(reward);
}

void GiftClient::GetReward(const std::vector<GiftData>& giftDatas) {
    if (giftDatas.empty()) return;
    std::vector<RewardBoxData> rewards;
    for (const GiftData& gift : giftDatas) {
        Log::Warning("GetReward: " + gift.ToString());
        rewards.push_back(gift.GetReward(AlertMessage));
    }
    rules::GrantGiftRewards(rewards);
    if (Popups())
        RewardPopup::Open(std::vector<std::optional<RewardBoxData>>(rewards.begin(), rewards.end()));
}
