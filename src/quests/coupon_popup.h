#pragma once
// The coupon window, opened from the settings window: the player types a code the operators
// published, and its reward is granted once per save.
//
// The typed code is made into its key once (blanks trimmed, small letters, letters, digits, '_' and
// '-' only), and that key is what is looked up, checked against the codes this save redeemed and
// saved, so "Spring " and "spring" are one coupon. The expiry is judged on the server clock (never
// the device's) and a coupon with an expiry waits for that clock. A failed lookup says the network is
// needed, keeps the window open and stores nothing.
#include <optional>
#include <string>

#include "foundation/popup.h"
#include "records/server_records.h"

namespace engine {
class InputField;
}

class CouponPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/CouponPopup";

    engine::Ref<engine::InputField> codeInput;

    static CouponPopup* Open();
    static void RegisterTemplates();
    // The key of a typed code; none when it cannot be a coupon.
    static std::optional<std::string> NormalizeCode(const std::string& typed);

    void OnClickConfirmButton() override;
    // Checks the record of `couponCode` (a key) in order and grants it, or shows the first refusal.
    void ValidateCoupon(const std::string& couponCode, const std::optional<CouponData>& couponData);
    void ShowError(const std::string& error);
    bool IsWaiting() const { return waiting_; }

protected:
    void OnCreated() override;

private:
    void Refuse(const std::string& messageKey);
    bool waiting_ = false;
};
