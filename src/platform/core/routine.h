#pragma once
// Routines: C++20 coroutines started on a component and resumed once per frame.
//
//   Routine Blink(Ref<Image> image) {          // parameters by value, never a capturing lambda
//       while (image) {
//           co_await WaitForSeconds{0.5f};
//           ...
//       }
//   }
//   StartRoutine(Blink(image));
//
// A started routine runs at once to its first wait. Awaiting another Routine runs that one at once
// to its first wait too, and the caller resumes in the same frame when it ends.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Component;
struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Awaiting a routine from inside another: runs the child now.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, ScaledTime, UnscaledTime, EndOfFrame, Condition };

struct RoutineTask {
    uint64_t id = 0;
    Routine root;
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;          // time the wait ends, for timed waits
    uint64_t waitFrame = 0;    // frame in which the wait began
    std::function<bool()> condition;
    bool done = false;
    bool stopped = false;
    bool failed = false;
};

// A handle to a started routine, for stopping it or waiting on it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t id_ = 0;
};

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition = {});
double ScaledNow();
double UnscaledNow();
}  // namespace detail

// Waits for seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, WaitKind::ScaledTime, detail::ScaledNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Waits for seconds of unscaled (real frame) time.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, WaitKind::UnscaledTime, detail::UnscaledNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after rendering.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

namespace detail {
// g++ 12 destroys a temporary twice when it has a destructor and is made inside a co_await
// expression. Our awaiters are therefore classes with constructors, and a condition must be a
// named callable or one whose captures need no destructor (captures by reference, plain values).
template <class F>
constexpr bool kSafeConditionArgument =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>;
}  // namespace detail

// Resumes in the first later frame in which the condition holds.
//   auto loaded = [op] { return op->progress() >= 0.9f; };   // captures a shared_ptr: name it
//   co_await WaitUntil(loaded);
//   co_await WaitUntil([this] { return ready_; });           // plain captures may stay inline
class WaitUntil {
public:
    template <class F>
    explicit WaitUntil(F&& condition) : condition_(std::forward<F>(condition)) {
        static_assert(detail::kSafeConditionArgument<F>,
                      "name a condition that captures objects with destructors before co_await");
    }
    ~WaitUntil() {}
    WaitUntil(const WaitUntil&) = delete;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Condition, 0, condition_); }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

class WaitWhile {
public:
    template <class F>
    explicit WaitWhile(F&& condition) : condition_(std::forward<F>(condition)) {
        static_assert(detail::kSafeConditionArgument<F>,
                      "name a condition that captures objects with destructors before co_await");
    }
    ~WaitWhile() {}
    WaitWhile(const WaitWhile&) = delete;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto c = condition_;
        detail::SetWait(h, WaitKind::Condition, 0, [c] { return !c(); });
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

// Waits until a routine started elsewhere has ended.
struct WaitForRoutine {
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(Routine::Handle h) const {
        auto r = routine;
        detail::SetWait(h, WaitKind::Condition, 0, [r] { return !r.IsRunning(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
