#include "shop/gold_buff_manager.h"

#include <algorithm>

#include "foundation/analytics_manager.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/sound_manager.h"
#include "foundation/touch_block.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/save_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/gold_buff.h"
#include "shop/ad_confirm_popup.h"
#include "shop/ad_manager.h"

using engine::DateTime;
using engine::Log;

namespace {

DateTime Now() {
    return NetworkTimeSynchronizer::Synced() ? NetworkTimeSynchronizer::GetCurrentTime() : engine::DeviceClock::UtcNow();
}

void AlertError(const std::string& code) {
    if (PopupManager::HasInstance()) PopupManager::Instance()->AlertError(code, nullptr, "error.title");
}

}  // namespace

float GoldBuffManager::GoldBuffMinites() { return engine::Application::isDevelopmentBuild() ? 0.5f : 5.0f; }

engine::TimeSpan GoldBuffManager::LeftBuffTime() const { return goldBuffEndDate - Now(); }

bool GoldBuffManager::IsGoldBuff() const { return LeftBuffTime().TotalSeconds() > 0; }

float GoldBuffManager::CurrentBonus() {
    return HasInstance() ? Instance()->goldBuffBonus : DefaultGoldBuff;
}

void GoldBuffManager::Init() { SetGoldBuff(); }

void GoldBuffManager::SetGoldBuff() {
    const SaveData* data = PlayData::Data();
    if (!data) return;
    if (const auto end = engine::ParseDateTime(data->goldBuffEndDate)) {
        goldBuffEndDate = *end;
        return;
    }
    if (!data->goldBuffEndDate.empty())
        Log::Error("The gold buff's end in the save is not a date: \"" + data->goldBuffEndDate + "\"; no buff runs");
    goldBuffEndDate = DateTime::MinValue();
}

void GoldBuffManager::GoldBuffButtonClick() {
    if (!Wallet::HaveAdTicket(1)) {
        StartGoldBuffByAd();
        return;
    }
    engine::Ref<GoldBuffManager> self(this);
    // The buff's own title: the marina's "skip" title would name hours the buff does not skip.
    AdConfirmPopup::Open(
        "ui.AdConfirmPopup.goldbuff.title", "ui.AdConfirmPopup.goldbuff",
        [self] {
            if (self) self->OnGoldBuffButtonClick();
        },
        [self] {
            if (self) self->StartGoldBuffByAd([] { AnalyticsManager::LogEvent("watch_ad_have_ticket"); });
        });
}

void GoldBuffManager::OnGoldBuffButtonClick() {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
        AlertError("required_connection");
    else if (Wallet::HaveAdTicket(1))
        StartGoldBuffByTicket();
    else
        StartGoldBuffByAd();
    TouchBlock::PreventTouchUntil(10);
}

void GoldBuffManager::StartGoldBuffByTicket() {
    // The ticket is spent only when the buff can start: with the clock unsynchronised the spend and
    // the start wait together for it, and a later tap replaces the waiting one, so several taps
    // before the clock answers cost one ticket for the one buff they give.
    engine::Ref<GoldBuffManager> self(this);
    auto spendAndStart = [self] {
        if (!self) return;
        // A ticket gone before the clock answered is refused (logged): no buff.
        if (!rules::SpendGoldBuffTicket()) return;
        self->OnStartGoldBuff();
    };
    if (NetworkTimeSynchronizer::Synced()) {
        spendAndStart();
        return;
    }
    NetworkTimeSynchronizer::onSynced().Set(SyncedCallback::BuffManager, [spendAndStart] {
        NetworkTimeSynchronizer::onSynced().Clear(SyncedCallback::BuffManager);
        spendAndStart();
    });
}

void GoldBuffManager::StartGoldBuffByAd(std::function<void()> onWatchAdWithTicket) {
    engine::Ref<GoldBuffManager> self(this);
    AdManager::Instance()->ShowRewardedAd(
        [self, onWatchAdWithTicket] {
            if (self) self->StartGoldBuff();
            AnalyticsManager::LogEvent("ad_reward", {EventParam("adType", AdManager::GoldBuff)});
            AnalyticsManager::LogEvent("ad_reward_goldbuff");
            if (onWatchAdWithTicket) onWatchAdWithTicket();
        },
        [](const std::string& code) { AlertError(code); });
}

void GoldBuffManager::StartGoldBuff() {
    if (NetworkTimeSynchronizer::Synced()) {
        OnStartGoldBuff();
        return;
    }
    // A later wait replaces an earlier one: several starts before the clock answers give one buff.
    engine::Ref<GoldBuffManager> self(this);
    NetworkTimeSynchronizer::onSynced().Set(SyncedCallback::BuffManager, [self] {
        NetworkTimeSynchronizer::onSynced().Clear(SyncedCallback::BuffManager);
        if (self) self->OnStartGoldBuff();
    });
}

void GoldBuffManager::OnStartGoldBuff() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    // Measured from now: a start while a buff runs restarts it, never adds to it.
    const DateTime end = Now().AddSeconds(GoldBuffSeconds());
    data->goldBuffEndDate = engine::FormatDateTime(end);
    Log::Warning("OnStartGoldBuff PlayData.Data.goldBuffEndDate: " + data->goldBuffEndDate);
    // Written at once: the buff was paid for with an ad or a ticket.
    SaveService::Commit(SaveReason::reward);
    if (goldBuffFillImage) goldBuffFillImage->set_fillAmount(0);
    SetGoldBuff();
    if (Progress::IsTutorialCompleteAll()) goldBuffBonus = MaxGoldBuff;
    GoldBuffScreenPort::Get().UpdateGoldBuffUI();
    GoldBuffScreenPort::Get().PlayGoldBuffFX();
    SoundManager::PlaySfx(SfxClip::goldBonus);
    QuestEvents::Raise(&QuestEvents::onGoldBuff);
}

void GoldBuffManager::UpdateGoldBuffIcon() {
    if (!goldBuffFillImage) return;
    const float seconds = GoldBuffSeconds();
    const float left = static_cast<float>(LeftBuffTime().TotalSeconds());
    goldBuffFillImage->set_fillAmount((seconds - left) / seconds);
}

void GoldBuffManager::Update() {
    if (!Progress::IsTutorialCompleteAll()) return;
    timer += engine::Time::deltaTime();
    if (timer <= 1.0f) return;
    timer = 0;
    UpdateGoldBuffIcon();
    goldBuffBonus = LeftBuffTime().TotalSeconds() > 0 ? MaxGoldBuff : DefaultGoldBuff;
}
