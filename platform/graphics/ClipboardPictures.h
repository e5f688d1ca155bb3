#pragma once
// Pictures on the clipboard, through Qt's clipboard: a graphic goes there as
// a bitmap (CF_BITMAP) and comes back as a new graphic of the class
// registered for that format (TPicture's registry, newest first). User
// interface thread only.
class TGraphic;
class TPicture;

namespace ClipboardPictures {

// The clipboard holds a picture.
bool HasBitmap();
// Puts a copy of the graphic on the clipboard as a bitmap.
void Put(const TGraphic &graphic);
// Replaces the picture's graphic by the clipboard's bitmap; raises
// EInvalidGraphic "Unknown clipboard format, 2" when the clipboard holds none.
void Get(TPicture &picture);

}
