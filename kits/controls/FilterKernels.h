#pragma once
// The classic kernels for resampling pictures, in single precision, and the
// table that names each with its support radius. The kernels take the
// distance x and work on |x|, except the box, which is 1 on (-0.5, 0.5] so
// that two neighbouring samples never both take a point half-way between.
#include <array>

namespace FilterKernels {
float Box(float x);
float Triangle(float x);
float Hermite(float x);
float Bell(float x);
float BSpline(float x);
float Lanczos3(float x);
float Mitchell(float x);
}

struct TFilterEntry {
    const char *Name;
    float (*Filter)(float x);
    float Support;
};

// "Box", "Triangle", "Hermite", "Bell", "B-Spline", "Lanczos3", "Mitchell".
extern const std::array<TFilterEntry, 7> ResampleFilters;
