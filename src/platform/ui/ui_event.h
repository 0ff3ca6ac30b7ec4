#pragma once
// Listener lists of widgets. Listeners set by a template are persistent; listeners added at run
// time can be removed (one by one by their id, or all at once) without touching the persistent ones.
// Invoke calls the persistent listeners first, then the run-time ones, each in the order added.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // A run-time listener; the id removes it again.
    int AddListener(Listener listener) {
        runtime_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes every run-time listener; persistent ones stay.
    void RemoveAllListeners() { runtime_.clear(); }

    // A template's listener.
    void AddPersistentListener(Listener listener) { persistent_.push_back({++nextId_, std::move(listener)}); }
    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    int GetRuntimeListenerCount() const { return static_cast<int>(runtime_.size()); }

    // Listeners added or removed during the call take effect from the next call. A listener that
    // throws is logged and the others still run.
    void Invoke(Args... args) const {
        auto calls = persistent_;
        calls.insert(calls.end(), runtime_.begin(), runtime_.end());
        for (const auto& c : calls) {
            if (!c.fn) continue;
            try {
                c.fn(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("UI event listener failed: ") + e.what());
            } catch (...) {
                Log::Error("UI event listener failed");
            }
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> persistent_;
    std::vector<Entry> runtime_;
    int nextId_ = 0;
};

}  // namespace engine
