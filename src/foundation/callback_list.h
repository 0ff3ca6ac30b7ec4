#pragma once
// A list of callbacks run in the order they were added. Features append their own handlers; nobody
// removes one. A callback added while the list runs waits for the next run.
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    void Add(Callback callback) {
        if (callback) callbacks_.push_back(std::move(callback));
    }
    CallbackList& operator+=(Callback callback) {
        Add(std::move(callback));
        return *this;
    }
    bool HasCallbacks() const { return !callbacks_.empty(); }
    int Count() const { return static_cast<int>(callbacks_.size()); }
    void Invoke(Args... args) const {
        const auto calls = callbacks_;
        for (const auto& c : calls) c(args...);
    }

private:
    std::vector<Callback> callbacks_;
};
