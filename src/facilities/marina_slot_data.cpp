/*
 * Keeps both dates as text and takes reducedHours off at each call, leaving finishDate as saved.
 */
#include "facilities/marina_slot_data.h"

#include "platform/core/date_text.h"

MarinaSlotData::MarinaSlotData()
    : startDate(engine::FormatDateTime(engine::DateTime::MinValue())),
      finishDate(engine::FormatDateTime(engine::DateTime::MaxValue())) {}

engine::DateTime MarinaSlotData::GetFinishDate() const {
    auto finish = engine::ParseDateTime(finishDate);
    if (!finish) return engine::DateTime::MaxValue();
    // A 14:00 finish with 1.5 reduced hours gives 12:30.
    return finish->AddHours(-static_cast<double>(reducedHours));
}
