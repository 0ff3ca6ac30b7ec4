/*
 * Draws integers and floats from one 64-bit Mersenne Twister that a new engine replaces with a
 * freshly seeded one, so a Seed call holds only for the engine running at that time.
 */
#include "platform/core/random.h"

#include <random>

#include "platform/core/static_state.h"

namespace engine {
namespace {

struct RandomState {
    std::mt19937_64 generator{std::random_device{}()};
};
EngineStatic<RandomState> g_random;

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(g_random->generator);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Closed interval: draw on [0, 1] with the top value reachable.
    const uint64_t r = g_random->generator() >> 40;  // 24 bits
    // The divisor is 16777215, the largest 24-bit draw, which a float holds exactly, so t reaches
    // both 0 and 1.
    const float t = static_cast<float>(r) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::Seed(uint64_t seed) { g_random->generator.seed(seed); }

}  // namespace engine
