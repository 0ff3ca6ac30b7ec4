/*
 * Moves control between nested coroutines: awaiting a child starts it through symmetric transfer,
 * and its end resumes the parent the same way. Parent and child share one task, so an exception in
 * a child marks the whole chain failed and leaves the parent suspended. A Routine owns its
 * coroutine frame and destroys it.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    return handle_;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineTask* task = p.task;
    if (p.continuation) {
        if (task && (task->failed || task->stopped)) return std::noop_coroutine();
        return p.continuation;
    }
    // Only a routine that no other awaits gets here, so a child's end does not finish the task.
    if (task) task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
    if (task) {
        task->failed = true;
        task->stopped = true;
    }
}

}  // namespace engine
