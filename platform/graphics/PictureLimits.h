#pragma once
// The largest picture any reader of picture files takes into memory. A header
// of a few bytes can claim billions of pixels: every reader checks the size
// it reads against this limit before it takes memory for the pixels.
#include <cstdint>

namespace PictureLimits {

// 2^27 pixels (134 million): larger than any camera's photograph, and still
// 512 MB as a 32-bit picture.
constexpr int64_t MaxPixels = int64_t(1) << 27;

// Raises EInvalidGraphic "The picture is too large (W x H pixels; at most 134
// million)." when width x height exceeds MaxPixels.
void Check(int64_t width, int64_t height);

} // namespace PictureLimits
