#pragma once
// Separable kernel-filtered resampling of a kit picture into another of any
// size: rows first, then columns, with the kernel widened by the shrink
// factor so that shrinking averages rather than drops pixels. Colours are
// read and written through the pictures' colour access; results are rounded
// and clamped to 0..255 per channel.
#include "kits/pictures/DibGraphic.h"

#include <functional>

enum class TResampleFilter { Triangle, Hermite, Bell, BSpline, Lanczos3, Mitchell };

// The filter of a filter index 0..5 (other values: the triangle).
TResampleFilter ResampleFilterOf(int filterIndex);

// Raises EZizarereError "Source graphic too small" for an empty source and
// "Destination graphic too small" for an empty destination size.
void CheckResampleSizes(const TDibGraphic &src, int width, int height);

// src resampled into the whole of dest (which has its size and format
// already). rowDone(r, n) follows each destination row r of 0..n.
void ResampleFiltered(const TDibGraphic &src, TDibGraphic &dest, TResampleFilter filter,
                      const std::function<void(int, int)> &rowDone);
