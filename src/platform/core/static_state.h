#pragma once
// Static game state (singleton instances, the current language, the player state front...) lives in
// holders of this kind: each new Engine starts them afresh, so a fresh engine is a fresh game.
#include <cstdint>
#include <optional>

namespace engine {

// Generation of the engine that runs now; bumped by every Engine constructed.
uint64_t EngineGeneration();

template <class T>
class EngineStatic {
public:
    T& Get() {
        const uint64_t gen = EngineGeneration();
        if (!value_ || generation_ != gen) {
            value_.emplace();
            generation_ = gen;
        }
        return *value_;
    }
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }

private:
    std::optional<T> value_;
    uint64_t generation_ = 0;
};

}  // namespace engine
