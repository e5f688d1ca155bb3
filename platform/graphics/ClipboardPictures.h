#pragma once
// Pictures on the clipboard, through Qt's clipboard: a graphic goes there as
// a bitmap (CF_BITMAP) and comes back as a new graphic of the class
// registered for that format (TPicture's registry, newest first), or into a
// plain bitmap whatever class is registered. User interface thread only.
class TBitmap;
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
// Loads the clipboard's bitmap into a plain bitmap; raises as Get does. Where
// a kit registered its own class for clipboard bitmaps, a picture would get
// that class, and its Bitmap() would be a new empty one.
void Get(TBitmap &bitmap);

}
