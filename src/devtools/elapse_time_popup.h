#pragma once
// The time-skip estimate of development builds: how much gold the island would earn in a chosen
// number of hours. The estimate follows the slider when it is released; confirming applies nothing
// (no gold, no time passes). Its texts are the developer texts the tool has always shown.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <string>

#include "foundation/popup.h"

class ExSlider;

class ElapseTimePopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/ElapseTimePopup";
    inline static const std::string IncomePrefix = "예상 수입: ";
    inline static const std::string HoursSuffix = "시간";

    engine::Ref<ExSlider> timeSlider;
    engine::Ref<engine::Text> currentText;
    engine::Ref<engine::Text> minText;
    engine::Ref<engine::Text> maxText;
    engine::Ref<engine::Text> descText;
    float DefaultHours = 4;
    float hours = 0;

    static void RegisterTemplates();
    static ElapseTimePopup* Open();

    // The seconds of a number of hours: value x 3600 in single precision, truncated.
    static int SecondsOf(float hours);
    // A number of hours as the window writes it ("{0:0.#}": at most one decimal).
    static std::string HoursText(float hours);
    void CalulateTime();
    void OnSliderValueChange(float value);
    void OnSliderReleased();
    void OnClickConfirmButton() override;
    void OnClickCancelButton() override;

protected:
    void OnCreated() override;
    void OnShow() override;

private:
    bool estimated_ = false;
};
#endif
