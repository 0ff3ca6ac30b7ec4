#pragma once
// The add-item window of development builds: any inventory item or costume part by typed key and
// count. The count must be a whole number; a negative count takes items away, but never more than
// the player holds. Every bad input is an alert and a log line, and the window keeps what was typed.
// A grant changes the save in memory only. Its texts are the developer texts the tool has always
// shown.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <string>

#include "foundation/popup.h"

namespace engine {
class InputField;
}

class AddItemPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/AddItemPopup";
    inline static const std::string ErrorTitle = "오류";
    inline static const std::string BadCount = "개수가 잘못되었습니다";
    inline static const std::string BadCostume = "코스튬 이름이 잘못되었습니다";
    inline static const std::string BadItem = "아이템 이름이 잘못되었습니다";
    inline static const std::string DoneTitle = "처리 완료";

    engine::Ref<engine::InputField> idInputField;
    engine::Ref<engine::InputField> countInputField;
    engine::Ref<engine::Button> okButton;
    bool isCostume = false;

    static void RegisterTemplates();
    static AddItemPopup* Open(bool isCostume);

    void SetMode(bool costume) { isCostume = costume; }
    void OnShow() override;
    // True when the grant was made.
    bool OnClickOKButton();
    // "아이템 {0} 를 {1}개 넣었습니다" with the key and the count.
    static std::string DoneMessage(const std::string& key, int count);

private:
    void Refuse(const std::string& message);
    bool listening_ = false;
};
#endif
