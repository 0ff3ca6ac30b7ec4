/*
 * Carries work from any thread to the one that calls Drain. Enqueue appends under the mutex, Drain
 * takes the whole list and runs it in order, and Close discards what is waiting and makes later
 * Enqueue calls do nothing.
 */
#include "platform/core/main_thread_queue.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (auto q = Current()) q->Enqueue(std::move(work));
}

std::shared_ptr<MainThreadQueue> MainThreadQueue::Current() {
    Engine* e = Engine::Current();
    return e ? e->queue() : nullptr;
}

void MainThreadQueue::Enqueue(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    pending_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap is all that needs the lock; running the batch outside it lets a work item call
        // Enqueue without deadlocking.
        batch.swap(pending_);
    }
    for (auto& work : batch) {
        try {
            if (work) work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Main-thread work failed: ") + e.what());
        }
    }
}

void MainThreadQueue::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    pending_.clear();
}

bool MainThreadQueue::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
