#pragma once
// Numeric rules every unit relies on, and the one process-wide random
// generator. The generator is exact so that a show repeats its random choices:
// a draw below N sets seed := seed * 134775813 + 1 (mod 2^32) and returns
// (uint64(seed) * N) >> 32.
#include <cstdint>

namespace Numbers {

// Half to even: Round(0.5) = 0, Round(1.5) = 2, Round(-2.5) = -2.
int64_t Round(double v);
// Toward zero.
int64_t Trunc(double v);
// Truncating integer division and remainder (the sign of the remainder
// follows the dividend), as C++ already does; spelled out for clarity.
inline int64_t Div(int64_t a, int64_t b) { return a / b; }
inline int64_t Mod(int64_t a, int64_t b) { return a % b; }
// Largest integer not above v / smallest not below.
int64_t Floor(double v);
int64_t Ceil(double v);

}

namespace Rng {

uint32_t Seed();
void SetSeed(uint32_t seed);
// A draw in [0, n) for n > 0; for n <= 0 the seed still advances and the
// result is the formula's value, which callers must not rely on.
int32_t Random(int32_t n);
// A draw in [0, 1): seed * 2^-32 after advancing.
double RandomFloat();
// Seeds from the clock.
void Randomize();

// Saves the process-wide seed on construction and restores it on
// destruction, for code that draws without disturbing other users.
class SeedGuard {
public:
    SeedGuard() : m_saved(Seed()) {}
    ~SeedGuard() { SetSeed(m_saved); }
    SeedGuard(const SeedGuard &) = delete;
    SeedGuard &operator=(const SeedGuard &) = delete;

private:
    uint32_t m_saved;
};

}
