#include "records/marina_slot_data.h"

#include "platform/core/date_text.h"
#include "platform/core/log.h"

MarinaSlotData::MarinaSlotData()
    : startDate(engine::FormatDateTime(engine::DateTime::MinValue())),
      finishDate(engine::FormatDateTime(engine::DateTime::MaxValue())) {}

engine::DateTime MarinaSlotData::GetFinishDate() const {
    auto finish = engine::ParseDateTime(finishDate);
    if (!finish) {
        // A slot whose finish cannot be read would wait for good: its visitor is let through.
        engine::Log::Error("MarinaSlotData: unreadable finish date \"" + finishDate +
                           "\"; the visit is taken as finished");
        return engine::DateTime::MinValue();
    }
    return finish->AddHours(-static_cast<double>(reducedHours));
}
