/*
 * Counts marked changes per engine; MarkDirty raises the count before telling the port, even when
 * the null object answers.
 */
#include "foundation/shared_record.h"

#include "platform/core/static_state.h"

namespace {
struct ChangeCounter {
    uint64_t changes = 0;
};
engine::EngineStatic<ChangeCounter> changeCounter;
}  // namespace

void SavedRecordLinks::MarkDirty() {
    ++changeCounter->changes;
    SavedRecordPort::Get().Mark();
}

uint64_t SavedRecordLinks::ChangeCount() {
    return changeCounter->changes;
}
