#pragma once
// The step of the process-wide random generator as plain arithmetic, for code
// that replays a run of draws without going through the shared seed: forward,
// backward, or a long way ahead at once.
#include <cstdint>

namespace RandomSteps {

constexpr uint32_t kMultiplier = 134775813u;

// The multiplier's inverse modulo 2^32 (the multiplier is odd), by Newton's
// iteration: each round doubles the number of correct low bits.
constexpr uint32_t InverseOf(uint32_t a)
{
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}
constexpr uint32_t kInverse = InverseOf(kMultiplier);
static_assert(kMultiplier * kInverse == 1u);

constexpr uint32_t Next(uint32_t seed) { return seed * kMultiplier + 1u; }
constexpr uint32_t Previous(uint32_t seed) { return (seed - 1u) * kInverse; }

// The draw below n that the advanced seed gives.
constexpr uint32_t Draw(uint32_t advancedSeed, uint32_t n)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(advancedSeed) * n) >> 32);
}

// The seed after steps steps, in a number of operations that grows with the
// logarithm of steps: the affine step s -> a*s + c composed with itself.
constexpr uint32_t Skip(uint32_t seed, uint64_t steps)
{
    uint32_t a = kMultiplier, c = 1u;
    while (steps != 0) {
        if (steps & 1u) seed = seed * a + c;
        c = c * a + c;
        a = a * a;
        steps >>= 1;
    }
    return seed;
}

}
