#pragma once
// The one global uniform random source of the game. Unseeded it starts from the device's entropy;
// tests seed it.
#include <cstdint>

namespace engine {

class Random {
public:
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();
    static void Seed(uint64_t seed);
};

}  // namespace engine
