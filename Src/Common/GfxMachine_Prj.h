#pragma once
// TGfxMachine: the editor's image service. One process-wide object holds a
// working bitmap: it loads picture files of every supported format into it
// (never raising for a file it cannot read: the working bitmap then shows
// why), scales and pads it, stamps the publishing logo on copies and saves
// them as BMP or JPEG. Beside it, stateless conversions and picture
// operations (adjustments through the picture kit's transforms, blended and
// masked drawing, the outline halo, tiling, fills) that leave the working
// bitmap alone.
//
// Every operation that returns a bitmap returns a new one the caller owns;
// bitmaps passed in are neither kept nor freed unless an operation says so.
// One object per thread: GetGfxMachine is the user-interface thread's, whose
// ThumbnailMode, logo fields and working bitmap are shared by its callers (so
// they must not interleave two load-scale-save sequences); a worker thread
// makes its own with TileSize set, so that loading never asks the
// preferences. Loading, resampling and the conversions touch no other state.
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/Colors.h"
#include "platform/base/NameOwner.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Palette.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TBitmap32;
class TDibGraphic;
enum TJpegScale : uint8_t;
class TGraphic;
class TPicture;

// What SaveWorkBitmap writes.
enum TGfxSaveFormat { gfBmp = 0, gfGif = 1, gfJpeg = 2 };

class TGfxMachine {
public:
    TGfxMachine();
    ~TGfxMachine();
    TGfxMachine(const TGfxMachine &) = delete;
    TGfxMachine &operator=(const TGfxMachine &) = delete;

    // --- state (callers set the thumbnail and logo fields directly) ---

    // The working bitmap; nullptr until the first load or assignment.
    TInBitmap *WorkBitmap() const { return m_work.get(); }
    // The file the working bitmap was loaded from; empty after any other
    // replacement of the working bitmap.
    QString SourceFileName;
    // A JPEG compression quality (1..100) is known for the working bitmap;
    // JpegQuality is -1 when none is.
    bool HasJpegQuality = false;
    int JpegQuality = -1;
    // Set by a caller around LoadImage when only a thumbnail is wanted: JPEG
    // files then decode scaled down inside the decoder and to 8 bits.
    bool ThumbnailMode = false;
    // The size a picture of a given size is shown at, set by a caller whose
    // output is small (a tile, a slide, a published picture) around
    // LoadImage; none: the picture is wanted whole. A picture larger than
    // the size it is shown at is then read only as far as that size needs
    // (a JPEG at the smallest scale its decoder offers that still covers
    // it, a PNG's or a TIFF's rows stretched as they come, a turned TIFF
    // page turned once small), and the working bitmap is the picture at
    // that size, stretched as ResizeWorkBitmap stretches; a reader that
    // cannot read its picture small makes it whole first.
    std::function<QSize(QSize picture)> ShownSize;
    // The decoder's scale of a JPEG of width x height for a thumbnail tile:
    // the largest reduction that still leaves the picture larger than the
    // tile on both axes.
    static TJpegScale ThumbnailScale(QSize tile, unsigned width, unsigned height);
    // The size the picture of the last LoadImage has in its file (upright);
    // the working bitmap is smaller when it was read for a smaller shown
    // size. Empty when the file could not be read.
    QSize PictureSize;
    // The size a JPEG's header gives, read on every thumbnail-mode load of a
    // JPEG; 0 when the header has no frame size or the last load was
    // something else.
    uint16_t JpegWidth = 0;
    uint16_t JpegHeight = 0;
    // The thumbnail tile size that thumbnail decoding and the message
    // pictures of failed loads use; empty: the preferences' (through the
    // editor hooks, user-interface thread only).
    QSize TileSize;
    // The logo stamped on saved copies (none: no stamp) and its mask: the
    // service's own copies, kept after a publishing run as its settings are.
    std::unique_ptr<TInBitmap> LogoBitmap;
    std::unique_ptr<TInBitmap> LogoMaskBitmap;
    int16_t LogoTransp = 0;
    uint8_t LogoPlace = 0;
    uint8_t LogoAlignment = 0;
    int LogoTopMargin = 0;
    int LogoBottomMargin = 0;
    int LogoLeftMargin = 0;
    int LogoRightMargin = 0;
    // The publishing run's colour-reduction palette (empty: none). A BMP
    // saved at depth 0 is reduced to it, or to its own 256 colours without
    // one.
    TPalette ReductionPalette;

    // --- the working bitmap ---

    // Loads the file into a new working bitmap; JPEG files decode through
    // libjpeg (scaled in thumbnail mode), GIF files through the GIF reader
    // (first image), BMP files through the framework's registry and every
    // other format through the picture kit's registry (first page). Never
    // raises for a missing or unreadable file: the working bitmap becomes the
    // message picture "Load error. (...)" with the reason, SourceFileName is
    // empty and no quality is known.
    void LoadImage(const QString &fileName);
    // Why the last LoadImage could not read its file (the text inside its
    // message picture's "Load error. (...)"); empty when it read the file.
    QString LoadFailure;
    // What LoadImage cannot take of a picture file into the working bitmap
    // (one picture of 8-bit red, green and blue, opaque), as texts for the
    // user ("its transparency", "its 16 bits per sample", "its 2 other
    // pages", "its 2 other pictures" of a multi-picture JPEG); empty when it
    // takes all or the file cannot be read. A file written back from the
    // working bitmap has lost these.
    static QStringList WhatLoadingLoses(const QString &fileName);
    void ResetWorkBitmap();
    // Takes ownership; forgets the quality and the source file name.
    void SetWorkBitmap(std::unique_ptr<TInBitmap> bitmap);
    void AssignInBitmap(const TInBitmap &bitmap);
    void AssignBitmap(const TBitmap &bitmap);
    // The working bitmap becomes a copy of bitmap, which is then freed.
    void AdoptBitmap(std::unique_ptr<TBitmap> bitmap);
    // Hands the working bitmap over; the service then holds none.
    std::unique_ptr<TInBitmap> ExtractWorkBitmap();
    // The working bitmap as a 32-bit framework bitmap, its pixels moved and
    // not copied (the same pixels as GetWorkBitmapCopy's); the service then
    // holds an empty one. For a caller that keeps the picture and lets the
    // service go: a copy would hold it twice.
    std::unique_ptr<TBitmap> TakeWorkBitmap();
    // As a 32-bit bitmap; an assertion fails without a working bitmap.
    void CopyWorkBitmapTo(TBitmap &bitmap) const;
    std::unique_ptr<TBitmap> GetWorkBitmapCopy() const;
    // Resamples (linear filter: bilinear when enlarging both ways, else the
    // triangle filter). With keepAspect a picture larger than width x height
    // is fitted into it and a smaller one keeps its size.
    void ResizeWorkBitmap(int width, int height, bool keepAspect);
    // The same resampling of any picture, as a new one.
    static std::unique_ptr<TInBitmap> Resized(const TInBitmap &bitmap, int width, int height, bool keepAspect);
    // A canvas of at least width x height filled with colour, the picture
    // centred on it.
    void PadWorkBitmap(int width, int height, TColor colour);

    // Writes a stamped copy as baseName + ".BMP" or baseName + ".JPG" with
    // the quality JpegSaveQuality(qualityLimit) and returns the file name;
    // other codes write nothing and return "". A BMP of depth 0 has 8 bits
    // per pixel and at most 256 colours (ReductionPalette's when set), of
    // any other depth 32 bits per pixel; a JPEG is always true colour.
    // Files are replaced only when written whole; write errors propagate. An
    // empty picture (no pixels) raises EInvalidGraphic "The picture is empty:
    // there is nothing to save." and writes nothing.
    QString SaveWorkBitmap(int format, int depth, const QString &baseName, bool noStamp, int qualityLimit);
    // The file SaveWorkBitmap writes for a format ("" for one it does not
    // write), before it is written.
    static QString SavedFileName(int format, const QString &baseName);
    // The quality SaveWorkBitmap gives a JPEG: the limit, lowered to the
    // loaded file's quality when one is known, within 1..100 (the quality
    // the file is written with).
    int JpegSaveQuality(int qualityLimit) const;
    // Writes a stamped copy in the format of the file's extension. ".GIF"
    // writes nothing and tells the user "Pictavio cannot save files in the
    // .GIF format."; JPEG files get quality (-1: the loaded file's quality
    // when known, else 70). An empty picture raises as SaveWorkBitmap does.
    // owner: whose name fileName is (a file the user chose, or one the
    // program names, as the wallpaper's copies).
    void SaveWorkBitmapAs(const QString &fileName, bool noStamp, int quality, TNameOwner owner);
    // The bytes SaveWorkBitmapAs writes for fileName (never a ".GIF" name),
    // for a writer that adds to them before they reach the file.
    QByteArray EncodeWorkBitmapAs(const QString &fileName, bool noStamp, int quality);
    // The same of any picture, as it is (no stamp), JPEG files with quality
    // (-1: 70): from the picture's own rows, no copy of it made but the
    // writer's own picture (for a bitmap file, its 32-bit framework bitmap).
    static QByteArray Encoded(const TBitmap32 &picture, const QString &fileName, int quality);
    // Writes Encoded(picture, fileName, quality); a ".GIF" name writes
    // nothing and tells the user, as SaveWorkBitmapAs does.
    static void SavePictureAs(const TBitmap32 &picture, const QString &fileName, int quality, TNameOwner owner);
    // Copies the loaded source file unchanged (BMP or JPEG, same extension)
    // and forgets it; returns newName.
    QString CopySourceFileTo(const QString &newName);
    // Draws the logo onto target through the installed stamp routine;
    // nothing without a logo.
    void StampLogo(TInBitmap &target) const;

    // The routine that stamps a picture onto a target (the frame-based
    // stamping installs itself at start-up). Without one, StampLogo draws
    // nothing.
    using TStampRoutine = std::function<void(TInBitmap &target, const TInBitmap *picture, const TInBitmap *mask,
                                             int transparency, int place, int alignment, int topMargin,
                                             int bottomMargin, int leftMargin, int rightMargin)>;
    static void SetStampRoutine(TStampRoutine routine);

    // --- conversions ---

    // A 32-bit framework bitmap with the same pixels, alpha bytes kept.
    static std::unique_ptr<TBitmap> InBitmapToBitmap(const TInBitmap &bitmap);
    static std::unique_ptr<TInBitmap> ToInBitmap(const TBitmap32 &bitmap);
    static std::unique_ptr<TInBitmap> ToInBitmap(const TGraphic &graphic);
    static std::unique_ptr<TInBitmap> ToInBitmap(const TPicture &picture);
    template <class T> static std::unique_ptr<TInBitmap> ToInBitmapCopy(const T &src) { return ToInBitmap(src); }
    static std::unique_ptr<TBitmap> CloneBitmap(const TBitmap &bitmap);
    static void CopyInBitmap(const TInBitmap &source, TInBitmap &target);
    static void CopyBitmapToInBitmap(const TBitmap &source, TInBitmap &target);
    // The text drawn word-wrapped from the top left on white, in a picture
    // of the thumbnail tile's width - 4 by its height - 54: what a tile shows
    // in place of a picture it cannot show.
    static std::unique_ptr<TInBitmap> MakeMessageBitmap(const QString &text);
    // The same for a tile of the given size (any thread).
    static std::unique_ptr<TInBitmap> MakeMessageBitmap(const QString &text, QSize tile);
    // MakeMessageBitmap of "Load error. (text)".
    static std::unique_ptr<TInBitmap> MakeLoadErrorBitmap(const QString &text);
    static std::unique_ptr<TInBitmap> MakeLoadErrorBitmap(const QString &text, QSize tile);

    // --- adjustments: each a new picture, the argument unchanged ---

    std::unique_ptr<TInBitmap> AdjustBrightness(int amount, const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> AdjustContrast(bool increase, const TInBitmap &bitmap) const;
    // Clockwise on screen; 90, 180 and 270 turn exactly, other angles enlarge
    // the picture and fill the corners with white.
    std::unique_ptr<TInBitmap> Rotate(int angle, const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> FlipHorizontal(const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> FlipVertical(const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> AdjustGamma(const TInBitmap &bitmap, double gamma) const;
    std::unique_ptr<TInBitmap> ConvertToGray(const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> Negative(const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> Smooth(const TInBitmap &bitmap) const;
    std::unique_ptr<TInBitmap> Sharpen(const TInBitmap &bitmap) const;

    // --- compositing ---

    // src drawn onto dst at (x, y), each pixel blended by its own alpha
    // scaled by alpha; src keeps dmBlend and the master alpha afterwards.
    void DrawBlended(TInBitmap &dst, TInBitmap &src, int alpha, int x, int y) const;
    // The same on framework bitmaps; dst is replaced by a 32-bit bitmap.
    void DrawBlendedOnBitmap(std::unique_ptr<TBitmap> &dst, const TBitmap &src, int alpha, int x, int y) const;
    // image drawn over background at (x, y) through mask (stretched to the
    // image): white shows the image, black hides it. An empty background
    // raises ETransformError.
    std::unique_ptr<TBitmap> DrawMaskedImage(const TBitmap &background, int x, int y, const TBitmap &image,
                                             const TBitmap &mask) const;
    // The graphic on backColour with a band of lineColour horzLength pixels
    // wide left and right of every run of other pixels, and vertLength high
    // above and below.
    std::unique_ptr<TBitmap> OutlineGraphic(int horzLength, int vertLength, TColor lineColour, TColor backColour,
                                            const TGraphic &graphic) const;
    // Copies of tile from the top left filling width x height, or with
    // wholeTiles a whole number of tiles covering it.
    std::unique_ptr<TInBitmap> TileInBitmapToSize(int width, int height, bool wholeTiles, const TInBitmap &tile) const;
    std::unique_ptr<TBitmap> TileBitmapToSize(int width, int height, bool wholeTiles, const TBitmap &tile) const;
    // bitmap replaced by a width x height picture with its copies at
    // (offX mod stepX + i * stepX, offY mod stepY + j * stepY); unchanged
    // when drawing fails.
    void TileInBitmap(std::unique_ptr<TInBitmap> &bitmap, int offX, int offY, int stepX, int stepY, int width,
                      int height) const;
    // The rectangle (right and bottom excluded) / the whole bitmap in the
    // colour through the bitmap's canvas.
    void FillInBitmapRect(TInBitmap &bitmap, const TRect &rect, TColor colour) const;
    void FillInBitmap(TInBitmap &bitmap, TColor colour) const;

private:
    void LoadFile(const QString &fileName, const QString &extension);
    void LoadJpeg(const QString &fileName);
    void LoadOther(const QString &fileName);
    // The picture at the size it is shown at, where ShownSize asks it
    // smaller: its own size as the file has it.
    QSize Shown(QSize picture) const;
    // A JPEG's rows at a scale, or a picture's rows as its reader hands them
    // on, stretched into the working bitmap as they come.
    void LoadJpegShown(const QString &fileName);
    void LoadRowsShown(const QString &fileName, TDibGraphic &picture);
    void SetErrorBitmap(const QString &text);
    // TileSize, or the preferences' size when it is empty.
    QSize ThumbnailTileSize() const;
    void RequireSomethingToSave() const;
    void RequireWorkBitmap(int line) const;
    std::unique_ptr<TInBitmap> StampedCopy(bool noStamp) const;

    std::unique_ptr<TInBitmap> m_work;
};

// The single service, made on first use and freed when the program ends;
// callers never free it.
TGfxMachine &GetGfxMachine();
