/*
 * Feeds the hours chosen on a slider through SecondsOf to FacilityManager and writes the gold it
 * answers into the popup's message. OnCreated wires the slider and fills the labels, and the first
 * OnShow makes the opening estimate. From then on dragging only rewrites the hour label, while
 * releasing the handle or pressing cancel leads back to CalulateTime, the one place where the gold
 * is queried.
 */
#include "devtools/elapse_time_popup.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cmath>
#include <cstdio>

#include "facilities/facility_manager.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

// Callers must accept null: there may be no PopupManager yet, or the creation itself may fail.
ElapseTimePopup* ElapseTimePopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<ElapseTimePopup>(TemplatePath);
    if (popup) popup->Show();
    return popup;
}

// NaN, both infinities and anything not above zero give 0, so an infinite input does not reach the
// upper cap. The float literal 2147483647.0f rounds up to 2147483648, so every value too large for
// an int is caught before the cast, which would otherwise be undefined. Half an hour gives 1800.
int ElapseTimePopup::SecondsOf(float value) {
    const float seconds = value * 3600.0f;
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
    if (seconds >= 2147483647.0f) return 2147483647;
    return static_cast<int>(seconds);
}

// 2.26 becomes 22.6, then 23, and is written "2.3"; 4.04 becomes 40 tenths and is written "4".
std::string ElapseTimePopup::HoursText(float value) {
    // One decimal at most, and none when it would be 0.
    const double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
    char buffer[32];
    if (std::fabs(rounded - std::round(rounded)) < 1e-9)
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

void ElapseTimePopup::OnCreated() {
    ConfirmPopup::OnCreated();
    hours = DefaultHours;
    // Both slider callbacks test this reference first, so one that fires after the popup is gone
    // does nothing.
    Ref<ElapseTimePopup> self(this);
    if (ExSlider* slider = timeSlider.get()) {
        slider->set_value(DefaultHours);
        slider->onValueChanged.AddListener([self](float value) {
            if (self) self->OnSliderValueChange(value);
        });
        slider->onRelease = [self] {
            if (self) self->OnSliderReleased();
        };
        if (minText) minText->set_text(HoursText(slider->minValue()));
        if (maxText) {
            // Unlike the minimum, the maximum keeps up to six significant digits: 1.25 stays
            // "1.25" here, where HoursText would write "1.3".
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(slider->maxValue()));
            maxText->set_text(buffer);
        }
        // The listener was added after set_value, so that call could not fill the label. Reading
        // the value back shows what the slider really holds.
        OnSliderValueChange(slider->value());
    }
}

// One automatic estimate per popup object; showing it again keeps the message it already has.
void ElapseTimePopup::OnShow() {
    if (estimated_) return;
    estimated_ = true;
    CalulateTime();
}

// Reads the slider directly and uses hours only when there is none. Without a FacilityManager the
// message shows an income of 0.
void ElapseTimePopup::CalulateTime() {
    const float value = timeSlider ? timeSlider->value() : hours;
    const int seconds = SecondsOf(value);
    const double gold =
        FacilityManager::HasInstance() ? FacilityManager::Instance()->GetElapseTimeGoldEarning(seconds) : 0.0;
    SetMessage(IncomePrefix + Numbers::NumberFormat(gold, false));
}

void ElapseTimePopup::OnSliderValueChange(float value) {
    if (currentText) currentText->set_text(HoursText(value) + HoursSuffix);
}

void ElapseTimePopup::OnSliderReleased() {
    Log::Info("OnSliderReleased! ");
    if (!timeSlider || hours == timeSlider->value()) return;
    hours = timeSlider->value();
    CalulateTime();
}

// Cancel acts as a reset: it puts the slider back to DefaultHours and estimates again, without
// calling Close.
void ElapseTimePopup::OnClickCancelButton() {
    if (timeSlider) timeSlider->set_value(DefaultHours);
    CalulateTime();
    TouchBlock::PreventTouchUntil(10);
}

void ElapseTimePopup::OnClickConfirmButton() {
    // Only an estimate: no gold is added and no time passes.
    Close();
    TouchBlock::PreventTouchUntil(10);
}
#endif
