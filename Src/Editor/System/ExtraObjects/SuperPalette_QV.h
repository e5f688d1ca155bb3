#pragma once
// The super palette of a 256-colour publishing run: one palette for all of
// its pictures. A sample of small copies of the pictures (160 x 100 each) is
// written as a 24-bit BMP, re-saved as a JPEG of quality 100, both in
// memory, and the JPEG decoder's quantiser chooses the 256 colours that
// stand for the sample best.
//
// The copies stand in one row as long as it fits the widest picture a file
// can hold (409 copies); more go into rows of equal length, at most three,
// and beyond those a show gives an evenly spread sample of its pictures, so
// that any number of slides has a palette and a bounded cost.
#include "platform/graphics/Palette.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace SuperPalette {

// One entry per node of the show: the picture file of a slide that was an
// image slide, empty for every other node. step runs once per entry. The
// palette, empty when no entry names a picture.
TPalette Build(const QStringList &pictures, const std::function<void()> &step);

// Where the copies go for a number of pictures: Cells of them (the sample),
// in Rows rows of Columns cells. Cells past the sample in the last row
// repeat the first pictures.
struct TLayout {
    int Cells = 0;
    int Columns = 0;
    int Rows = 0;
};
TLayout Layout(int pictures);
// The cell of each picture (by its place among the pictures), -1 for one
// left out of the sample.
std::vector<int> CellsOfPictures(int pictures);

}
