#include "player/storage_fault_notice.h"

#include <optional>

#include "foundation/cache_file.h"
#include "foundation/locale.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "player/save_commit.h"

namespace {

struct NoticeState {
    StorageFaultNotice::Alert alert;
    std::optional<engine::StorageFault> pending;
};
engine::EngineStatic<NoticeState> notice;

void Show(const engine::StorageFault& fault) {
    NoticeState& s = *notice;
    const std::string title = Locale::Get(StorageFaultNotice::TitleKey());
    const std::string message = Locale::Get(StorageFaultNotice::ReasonKey(fault)) + "\n" +
                                Locale::Get(StorageFaultNotice::ConsequenceKey(fault));
    if (s.alert && s.alert(title, message)) {
        s.pending.reset();
        return;
    }
    s.pending = fault;
}

// The save comes first: a full disk drops the caches (made again when next needed), and a save
// that failed during play is written again within a moment.
void MakeRoomForTheSave(const engine::StorageFault& fault) {
    cache_file::DropAll();
    if (!fault.atOpening) SaveCommit::Soon(SaveReason::storageFault);
}

}  // namespace

std::string StorageFaultNotice::ReasonKey(const engine::StorageFault& fault) {
    return std::string("ui.popup.storage.") + engine::sqlite_file::FaultName(fault.fault);
}

std::string StorageFaultNotice::ConsequenceKey(const engine::StorageFault& fault) {
    return fault.atOpening ? "ui.popup.storage.not_saved_this_run" : "ui.popup.storage.last_save_failed";
}

void StorageFaultNotice::Install(Alert alert) {
    notice->alert = std::move(alert);
    const uint64_t generation = engine::EngineGeneration();
    // Told with the preferences locked, perhaps on a worker thread: the window opens on the main
    // thread, in the same engine.
    engine::storage::OnFault() = [generation](const engine::StorageFault& fault) {
        engine::Log::Error(std::string("StorageFaultNotice: progress cannot be saved (") +
                           engine::sqlite_file::FaultName(fault.fault) + ": " + fault.detail + ")");
        engine::MainThreadQueue::Post([generation, fault] {
            if (engine::EngineGeneration() != generation) return;
            if (fault.fault == engine::sqlite_file::Fault::DiskFull) MakeRoomForTheSave(fault);
            Show(fault);
        });
    };
    const engine::StorageFault now = engine::storage::CurrentFault();
    if (now.fault != engine::sqlite_file::Fault::None && !notice->pending) notice->pending = now;
}

void StorageFaultNotice::ShowPending() {
    if (notice->pending) Show(*notice->pending);
}
