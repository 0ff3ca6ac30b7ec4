#include "quests/coupon_popup.h"

#include <algorithm>
#include <cctype>

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/reward_box_data.h"
#include "foundation/touch_block.h"
#include "foundation/widgets.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "player/db_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/save_data.h"
#include "quests/gift_manager.h"
#include "quests/quest_window_opener.h"
#include "rules/gifts_and_coupons.h"
#include "world/game_manager.h"

using namespace engine;
namespace ub = ui_build;
using ub::Sizes;

namespace {

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool Redeemed(const std::string& key) {
    const SaveData* save = PlayData::Data();
    return save && std::find(save->coupons.begin(), save->coupons.end(), key) != save->coupons.end();
}

GameObject* BuildCouponWindow() {
    GameObject* window = nullptr;
    GameObject* root = ub::DialogWindow("CouponPopup", window, 900);
    auto* popup = root->AddComponent<CouponPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(window, title, close, "ui.popup.coupon.title");
    popup->titleText = Ref<Text>(title);
    popup->closeButton = Ref<Button>(close);
    Text* hint = ub::SizedLabel(window, "hintText", Locale::Get("ui.popup.coupon.msg"), 32, 90, -1, 1,
                                TextAnchor::MiddleCenter);
    hint->gameObject()->AddComponent<LocaleText>()->key = "ui.popup.coupon.msg";
    // The field on its plate; the plate takes the tap that selects it.
    Image* back = ub::Image("codeInputArea", window, {0, 0}, {700, 100});
    UIStyle::Panel(back, true);
    ub::Size(back->gameObject(), -1, 100);
    GameObject* field = ub::Stretch("codeInput", back->gameObject(), 14);
    field->AddComponent<Image>()->set_color({1, 1, 1, 0});
    auto* input = field->AddComponent<InputField>();
    Text* typed = ub::Label(field, "Text", "", 38, TextAnchor::MiddleCenter);
    ub::RectOf(typed->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(typed->gameObject())->set_sizeDelta({0, 0});
    Text* placeholder = ub::Label(field, "Placeholder", Locale::Get("ui.popup.coupon.placeholder"), 32,
                                  TextAnchor::MiddleCenter);
    placeholder->set_color({0.5f, 0.5f, 0.5f, 1});
    placeholder->gameObject()->AddComponent<LocaleText>()->key = "ui.popup.coupon.placeholder";
    ub::RectOf(placeholder->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(placeholder->gameObject())->set_sizeDelta({0, 0});
    input->textComponent = Ref<Text>(typed);
    input->placeholder = Ref<Graphic>(placeholder);
    input->characterLimit = 64;
    popup->codeInput = Ref<InputField>(input);
    popup->messageText =
        Ref<Text>(ub::SizedLabel(window, "messageText", "", 30, 70, -1, 1, TextAnchor::MiddleCenter));
    ub::Answers(window, popup, Locale::Get("ui.btn.ok"), Locale::Get("ui.btn.cancel"));
    return root;
}

}  // namespace

void CouponPopup::RegisterTemplates() {
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* { return CouponPopup::Open(); });
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCouponWindow);
}

CouponPopup* CouponPopup::Open() { return quest_windows::OpenShown<CouponPopup>(); }

void CouponPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    SetMessage("");
    Ref<CouponPopup> self(this);
    onClose.Add([self] {
        if (self) self->waiting_ = false;
        if (PopupManager* popups = Popups()) popups->HideWaitingPopup();
        TouchBlock::PreventTouchUntil(10);
    });
}

std::optional<std::string> CouponPopup::NormalizeCode(const std::string& typed) {
    std::string lower = typed;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return DBManager::CouponKey(lower);
}

void CouponPopup::ShowError(const std::string& error) {
    SetMessage(Locale::Get("ui.popup.error." + error));
    TouchBlock::PreventTouchUntil(10);
}

void CouponPopup::OnClickConfirmButton() {
    // One lookup at a time: the waiting window covers the button, a second tap changes nothing.
    if (waiting_) return;
    const std::string typed = codeInput ? codeInput->text() : std::string();
    PopupManager* popups = Popups();
    if (!GameManager::IsNetworkAvailable()) {
        if (popups) popups->AlertError("required_connection", nullptr, "error.title");
        return;
    }
    const std::optional<std::string> key = NormalizeCode(typed);
    if (!key) {
        Log::Warning("CouponPopup: not a coupon code: " + typed);
        return ValidateCoupon(typed, std::nullopt);
    }
    if (Redeemed(*key)) return ShowError("used_coupon");
    DBManager* db = DBManager::Instance();
    if (!db) return;
    waiting_ = true;
    if (popups) popups->ShowWaitingPopup(false);
    Ref<CouponPopup> self(this);
    const std::string code = *key;
    db->GetCoupon(
        code,
        [self, code](std::optional<CouponData> data) {
            if (!self || !self->waiting_) return;
            self->waiting_ = false;
            self->ValidateCoupon(code, data);
        },
        [self] {
            if (!self || !self->waiting_) return;
            self->waiting_ = false;
            if (PopupManager* p = Popups()) {
                p->HideWaitingPopup();
                p->AlertError("required_connection", nullptr, "error.title");
            }
        });
    TouchBlock::PreventTouchUntil(10);
}

void CouponPopup::Refuse(const std::string& messageKey) {
    if (PopupManager* popups = Popups())
        popups->Alert(Locale::Get("ui.popup.error.title"), Locale::Get(messageKey));
    Close();
}

void CouponPopup::ValidateCoupon(const std::string& couponCode, const std::optional<CouponData>& couponData) {
    if (!couponData) return Refuse("ui.popup.coupon.wrongcode");
    const CouponData& coupon = *couponData;
    if (!IsBlank(coupon.uid)) {
        std::string compact;
        for (char c : coupon.uid)
            if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
        std::vector<std::string> ids;
        size_t start = 0;
        while (start <= compact.size()) {
            const size_t comma = compact.find(',', start);
            ids.push_back(
                compact.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (Application::isDevelopmentBuild()) {
            std::string joined;
            for (const std::string& id : ids) joined += (joined.empty() ? "" : ", ") + id;
            Log::Warning("target uids: " + joined);
        }
        const std::string user = GiftAccountPort::Get().UserId();
        if (user.empty() || std::find(ids.begin(), ids.end(), user) == ids.end())
            return Refuse("ui.popup.coupon.wronguid");
    }
    if (!IsBlank(coupon.t)) {
        const std::optional<DateTime> expiry = ParseDateTime(coupon.t);
        if (!expiry || expiry->ticks == DateTime::MinValue().ticks)
            return Refuse("ui.popup.coupon.wrongdate");
        // The device's clock can be set back: only the server's judges the expiry.
        if (!NetworkTimeSynchronizer::Synced()) {
            Log::Warning("CouponPopup: the server clock is not synchronised; the coupon waits for it");
            if (PopupManager* popups = Popups()) {
                popups->HideWaitingPopup();
                popups->AlertError("required_connection", nullptr, "error.title");
            }
            return;
        }
        if (PlayData::ServerUtcNow().ticks > expiry->ticks) return Refuse("ui.popup.coupon.expireddate");
    }
    RewardBoxData reward;
    if (!IsBlank(coupon.reward)) {
        std::optional<RewardBoxData> named = RewardBoxData::Find(coupon.reward);
        if (!named) return Refuse("ui.popup.coupon.wrongrewardkey");
        reward = *named;
    }
    // Two windows may have asked for one code: the save is asked again now that the record is here.
    const RuleResult check = rules::CanRedeemCoupon(couponCode);
    if (check.refusal == Refusal::alreadyClaimed) return Refuse("ui.popup.error.used_coupon");
    if (!check) return Refuse("ui.popup.coupon.wrongcode");
    reward.gem += coupon.gem;
    if (DBManager* db = DBManager::Instance()) db->LogEvent(DBLogEventType::CouponUse, {couponCode});
    rules::RedeemCoupon(couponCode, reward);
    if (Popups()) RewardPopup::Open(reward);
    Close();
}
