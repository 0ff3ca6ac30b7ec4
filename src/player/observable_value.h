#pragma once
// An observable value of the player state: subscribers hear every change of the value.
#include <functional>
#include <utility>
#include <vector>

template <class T>
class ObservableValue {
public:
    ObservableValue() = default;
    explicit ObservableValue(T value) : value_(std::move(value)) {}

    const T& Value() const { return value_; }
    operator const T&() const { return value_; }

    // Sets the value; subscribers are told when it differs from the old one.
    void Set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        Notify();
    }
    ObservableValue& operator=(T value) {
        Set(std::move(value));
        return *this;
    }

    // The handler runs at once with the current value and then after every change; the answer is
    // the id for Unsubscribe.
    int Subscribe(std::function<void(const T&)> handler) {
        const int id = ++nextId_;
        handlers_.emplace_back(id, std::move(handler));
        handlers_.back().second(value_);
        return id;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    int SubscriberCount() const { return static_cast<int>(handlers_.size()); }

    void Notify() {
        auto handlers = handlers_;  // a handler may unsubscribe while we walk the list
        for (auto& [id, handler] : handlers) handler(value_);
    }

private:
    T value_{};
    std::vector<std::pair<int, std::function<void(const T&)>>> handlers_;
    int nextId_ = 0;
};
