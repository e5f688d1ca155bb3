/*
 * Defines the picture-resampling kernels and the table that pairs each kernel's name with its
 * function and support radius, the distance from which that kernel is always 0. Every kernel
 * except Box works on t = |x| and is piecewise, ending in 0 at its support.
 */
#include "kits/controls/FilterKernels.h"

#include <cmath>
#include <numbers>

namespace FilterKernels {

namespace {
// The x == 0 case returns the limit 1 instead of dividing 0 by 0.
float Sinc(float x)
{
    if (x == 0.0f) return 1.0f;
    const float px = std::numbers::pi_v<float> * x;
    return std::sin(px) / px;
}
}

float Box(float x) { return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f; }

float Triangle(float x)
{
    const float t = std::fabs(x);
    return t < 1.0f ? 1.0f - t : 0.0f;
}

float Hermite(float x)
{
    const float t = std::fabs(x);
    // 1 at t = 0 and 0 at t = 1; for example t = 0.5 gives (1 - 3) * 0.25 + 1 = 0.5.
    return t < 1.0f ? (2.0f * t - 3.0f) * t * t + 1.0f : 0.0f;
}

float Bell(float x)
{
    const float t = std::fabs(x);
    if (t < 0.5f) return 0.75f - t * t;
    // Both pieces give 0.5 at t = 0.5, so the curve has no step there.
    if (t < 1.5f) return 0.5f * (t - 1.5f) * (t - 1.5f);
    return 0.0f;
}

float BSpline(float x)
{
    const float t = std::fabs(x);
    // 2/3 at t = 0; at t = 1 both pieces give 1/6.
    if (t < 1.0f) return 0.5f * t * t * t - t * t + 2.0f / 3.0f;
    if (t < 2.0f) return (2.0f - t) * (2.0f - t) * (2.0f - t) / 6.0f;
    return 0.0f;
}

float Lanczos3(float x)
{
    const float t = std::fabs(x);
    return t < 3.0f ? Sinc(t) * Sinc(t / 3.0f) : 0.0f;
}

float Mitchell(float x)
{
    const float t = std::fabs(x);
    // 8/9 at t = 0; at t = 1 both pieces give 1/18, and the second reaches 0 at t = 2.
    if (t < 1.0f) return (7.0f * t * t * t - 12.0f * t * t + 16.0f / 3.0f) / 6.0f;
    if (t < 2.0f) return (-7.0f / 3.0f * t * t * t + 12.0f * t * t - 20.0f * t + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

}

// Each Support must be the radius past which its Filter returns 0.
const std::array<TFilterEntry, 7> ResampleFilters = {{
    {"Box", &FilterKernels::Box, 0.5f},
    {"Triangle", &FilterKernels::Triangle, 1.0f},
    {"Hermite", &FilterKernels::Hermite, 1.0f},
    {"Bell", &FilterKernels::Bell, 1.5f},
    {"B-Spline", &FilterKernels::BSpline, 2.0f},
    {"Lanczos3", &FilterKernels::Lanczos3, 3.0f},
    {"Mitchell", &FilterKernels::Mitchell, 2.0f},
}};
