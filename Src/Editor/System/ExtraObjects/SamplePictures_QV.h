#pragma once
// The pictures the program draws itself: the splash screen's product
// picture, and a small landscape that the transitions preview and the
// project settings show as their sample.
#include <QImage>

namespace SamplePictures {
// 320 x 320: the name over a frame of slides, on black.
QImage Splash();
// 160 x 120: sky, sun, hills and a lake.
QImage Landscape();
}
