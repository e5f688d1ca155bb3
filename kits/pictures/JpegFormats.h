#pragma once
// The JPEG registrations of the picture kit's start: the kit's TJpegGraphic
// for JPG and JPEG in the kit's list (and the framework's), then the
// framework's own TJpegImage for "jpeg" and "jpg" in the framework's list.
// Being the later registration there, TJpegImage is what the framework's
// picture class reads those files with, while the kit's look-up still gives
// TJpegGraphic.
namespace JpegFormats {
void Register();
// Removes TJpegImage from the framework's list (the kit's end removes the
// kit's classes).
void Unregister();
}
