#pragma once
// Work posted from any thread, run on the main thread once per frame (step 3 of the frame).
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Posts to the queue of the running engine. Safe from any thread; dropped when no engine runs.
    static void Post(std::function<void()> work);
    // The running engine's queue, for workers that must outlive a call (they keep the handle and
    // post through it; a closed queue drops the work).
    static std::shared_ptr<MainThreadQueue> Current();

    void Enqueue(std::function<void()> work);
    // Runs everything posted so far; work posted while draining runs next frame.
    void Drain();
    // After closing, posts are dropped (the engine is shutting down).
    void Close();
    bool IsClosed() const;
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    bool closed_ = false;
};

}  // namespace engine
