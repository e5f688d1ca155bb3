#pragma once
// TDibGraphic: the picture kit's base picture. Every picture the kit reads or
// writes is kept as a device-independent bitmap in one of the six image
// formats (ImageFormats.h); the format classes derive from it and add only
// reading and writing.
//
// Memory layout: rows are stored bottom-up (the last row in memory is the top
// of the picture), each padded to a multiple of 4 bytes:
//   ScanLine(y) = Bits() + (Height - 1 - y) * BytesPerRow, y = 0 the top row.
// The header (BitmapInfo) describes the bits: bit count of the format, no
// compression, image size Height * BytesPerRow, the palette's entry count as
// used colours (0 for true colour) and the palette as colour table (blue,
// green, red, 0). The resolution is kept in the header as pixels per metre;
// XDpi and YDpi convert with 39.37007874015748 pixels per metre per dot per
// inch, rounded half to even (96 dpi <-> 3780, 72 dpi <-> 2835).
//
// A picture may hold several images (frames) when loaded with LoadAllImages;
// the picture itself then shows the frame CurrentFrame, and Animate cycles the
// frames on a timer every FrameDelay milliseconds.
#include "kits/pictures/ImageFormats.h"
#include "kits/pictures/RgbToPaletteConverter.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/Surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TBitmap;
class TDibGraphic;

// Where a reader's rows go as it makes them, when a path shows the picture
// small: each row is handed on and none kept, so that the picture is never
// held whole (TDibGraphic::SetRowSink).
class TPictureRows {
public:
    virtual ~TPictureRows() = default;
    // The picture about to come, before its first row: its size, format,
    // palette and the orientation its rows still need (RowsOrientation).
    virtual void Begin(const TDibGraphic &header) = 0;
    // Row y as the picture holds it (in its format), in order from the top
    // row as stored.
    virtual void Row(int y, const uint8_t *row) = 0;
};

struct TBitmapInfoHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t Planes = 1;
    uint16_t BitCount = 0;
    uint32_t Compression = 0; // always none
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
};

struct TRgbQuad {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
};

struct TBitmapInfo {
    TBitmapInfoHeader Header;
    std::array<TRgbQuad, 256> Colors{};
};

class TDibGraphic : public TGraphic {
    PV_GRAPHIC_CLASS
public:
    // An empty picture: no pixels, a zeroed palette, no frames, FrameDelay
    // 200, CurrentFrame -1, ImageIndex 1.
    TDibGraphic();
    ~TDibGraphic() override;

    bool Empty() const override { return !m_bits; }
    int Width() const override { return m_info.Header.Width; }
    int Height() const override { return m_info.Header.Height; }
    // Both raise EZizarereError "Dimensions must be change with the NewImage method".
    void SetWidth(int w) override;
    void SetHeight(int h) override;

    // Copies the picture into rect: pixel for pixel when rect has the
    // picture's size, else stretched (colour-on-colour for true colour,
    // halftone for the palette formats; the canvas keeps that stretch mode).
    // Fires OnDraw afterwards.
    void Draw(TCanvas &canvas, const TRect &rect) const override;

    // From a TDibGraphic: a copy of the pixels, format, palette, resolution
    // and FrameDelay (not the frames); an empty one empties this picture.
    // From a framework bitmap: AssignFromBitmapHandle. From any other graphic:
    // a true-colour picture of its size on which it drew itself over black.
    void Assign(const TGraphic &src) override;
    // Into a TDibGraphic: its Assign. Into a framework bitmap: 24 bits per
    // pixel, the picture drawn onto it. Into an icon: through the icon writer.
    // Anything else raises EZizarereError "Cannot assign a TDibGraphic to a <class>".
    void AssignTo(TGraphic &dst) const override;

    // Loads image ImageIndex of the stream, or with LoadAllImages every image
    // as a frame (see the source for the details). Animate is off meanwhile.
    void LoadFromStream(TStream &s) override;
    // The base writes nothing; each format class writes its file format.
    void SaveToStream(TStream &s) const override;

    // CF_BITMAP only (else EInvalidGraphic "Unknown clipboard format, <n>").
    void LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *palette) override;
    // A bitmap of the picture's size: one bit per pixel for black and white,
    // else the screen's format. No palette is handed out.
    void SaveToClipboardFormat(uint16_t &format, QImage &data) const override;
    // The bitmap on the clipboard; EInvalidGraphic "Unknown clipboard format,
    // 2" when it holds none.
    void AssignFromClipboard();

    // The images of a stream: 1 in the base.
    virtual int GetImageCount(TStream &s);
    // Reads image index (1-based) from the stream's current position; the
    // base reads nothing.
    virtual void LoadImage(TStream &s, int index);
    // Adds the picture to a multi-image file; the base raises EZizarereError
    // "The <class> format does not support multiple images".
    virtual void AppendImage(TStream &s);
    // Replaces the picture by one of the given size and format, pixels zero.
    // palette none: the format's default palette (none for true colour; a
    // palette given with true colour is not kept). A dpi of 0 takes the
    // screen's. Raises EZizarereError "Internal error: Invalid image format"
    // for a format above 5 and "CreateDibSection failed" for a size no
    // memory holds (or below 1); the picture is then empty.
    virtual void NewImage(int width, int height, TImageFormat format, const TLogPalette *palette, uint16_t xDpi,
                          uint16_t yDpi);
    // Releases the pixels, the canvas and the converter; the format and the
    // logical palette stay as they were.
    void FreeImage();

    // A copy of a framework bitmap: 1, 4 and 8 bits keep their depth and
    // palette (black and white, 16 colours, 256 colours), every other depth
    // becomes true colour. An empty bitmap raises EInvalidGraphic "Invalid bitmap".
    void AssignFromBitmapHandle(const TBitmap &bitmap);

    TImageFormat ImageFormat() const { return m_format; }
    int BitsPerPixel() const { return m_info.Header.BitCount; }
    int BytesPerRow() const { return m_bytesPerRow; }
    uint8_t *Bits() { return m_bits.get(); }
    const uint8_t *Bits() const { return m_bits.get(); }
    const TBitmapInfo &BitmapInfo() const { return m_info; }
    // Row y (0 = top); raises EInvalidGraphic "Scan line index out of range"
    // outside the picture.
    uint8_t *ScanLine(int y);
    const uint8_t *ScanLine(int y) const;
    // The pixels as a drawing surface (empty for an empty picture).
    TSurface Surface() const;
    // The canvas on the pixels; none while the picture is empty.
    TCanvas *Canvas() { return m_canvas.get(); }
    const TLogPalette &LogPalette() const { return m_logPalette; }
    // The palette of the palette formats; none for true colour and when empty.
    const TPalette *PaletteHandle() const;

    // Pixel access. A position outside the picture raises EZizarereError
    // "Pixel position out of range".
    // Pixel colour (0x00RRGGBB): true colour by its bytes, the palette
    // formats through the palette (stored as the nearest entry).
    TPicColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TPicColor colour);
    // Palette index of a pixel: 1-bit pictures store 1 for any value above 0,
    // 4-bit pictures the low 4 bits. Raise EZizarereError "The image does not
    // have a palette" for true colour.
    int PaletteIndex(int x, int y) const;
    void SetPaletteIndex(int x, int y, int index);
    // The palette entry nearest to a colour (palette formats only).
    uint16_t NearestIndex(TPicColor colour);
    // Colours of a whole row (Width values), read or stored as by Pixels.
    void ReadColors(int y, TPicColor *out) const;
    void WriteColors(int y, const TPicColor *in);

    uint16_t XDpi() const;
    uint16_t YDpi() const;
    void SetXDpi(uint16_t dpi);
    void SetYDpi(uint16_t dpi);

    // Frames of a multi-image picture, numbered from 1.
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    // Raises EZizarereError "Frame <n> does not exist" outside 1..FrameCount.
    TDibGraphic &Frames(int n) const;
    int CurrentFrame() const { return m_currentFrame; }
    // Shows frame n: nothing when it is the current one; EZizarereError
    // "Frame <n> does not exist" outside 1..FrameCount. Pending events are
    // processed so that the picture repaints.
    void SetCurrentFrame(int n);
    bool LoadAllImages() const { return m_loadAllImages; }
    void SetLoadAllImages(bool on) { m_loadAllImages = on; }
    // Loading stops where the reader makes the picture (NewImage): the size,
    // format, palette and resolution are the file's, and no pixel is read or
    // held (the picture stays Empty, with one image and no frames). For
    // probes that report a file's header.
    bool HeaderOnly() const { return m_headerOnly; }
    void SetHeaderOnly(bool on) { m_headerOnly = on; }
    // A reader's claim held against the picture budget before it makes the
    // picture. A load of the header alone makes none and reads no data, so
    // only the size's own limit holds then: a file cut short still tells
    // its size; the claim is kept (HeaderClaim) for whoever reserves memory
    // for reading the file whole.
    void AdmitClaim(PictureLimits::TClaim claim) const
    {
        claim.Reducible = claim.Reducible || HandsRowsOn();
        if (m_headerOnly) {
            m_headerClaim = claim;
            PictureLimits::Check(claim.Width, claim.Height);
        } else {
            PictureLimits::Admit(RowSink() ? RowsClaim(claim) : claim);
        }
    }
    // The claim the reader made in the last load of the header alone; an
    // empty claim when it made none.
    const PictureLimits::TClaim &HeaderClaim() const { return m_headerClaim; }
    // Whether the format's reader can hand its rows on as it makes them
    // (SetRowSink).
    virtual bool HandsRowsOn() const { return false; }
    // While set, a reader that hands its rows on makes no picture: it holds
    // one row, hands each on when made and the picture stays one row high
    // (its header is the whole picture's). Readers that cannot make the
    // picture whole as before.
    void SetRowSink(TPictureRows *rows) { m_rowSink = rows; }
    TPictureRows *RowSink() const { return HandsRowsOn() ? m_rowSink : nullptr; }
    // The claim of a reader that hands its rows on, from its claim to make
    // the picture: one row of it, not all.
    static PictureLimits::TClaim RowsClaim(PictureLimits::TClaim claim);
    // The orientation the rows handed on still need: 1 as they are, else
    // the TIFF orientation tag's turns and mirrors (2 to 8).
    int RowsOrientation() const { return m_rowsOrientation; }
    // For readers handing their rows on: row y, made in the one row the
    // picture holds, goes to the sink (nothing without one); the
    // orientation the rows need, set before the picture is made.
    void HandOn(int y)
    {
        if (RowSink()) RowSink()->Row(y, m_bits.get());
    }
    void SetRowsOrientation(int orientation) { m_rowsOrientation = orientation; }
    // Takes a header read elsewhere (a framework reader's) as a load of the
    // header alone would: the size, format and palette (none: the format's
    // default), the screen's resolution, no pixels. For probes that report
    // a file's header.
    void TakeHeader(int width, int height, TImageFormat format, const TLogPalette *palette);
    // Rows lent for writing: the picture becomes a true-colour one of width
    // x height (the screen's resolution) whose rows are another picture's
    // 32-bit rows (blue, green, red and a byte unused, the top row first),
    // held by their owner until the picture is written. A format whose
    // writer takes them (WritesLentRows) writes from them, so that a photo
    // is not copied into the kit's form to be saved; the picture itself
    // holds no pixels (Empty). Freeing or making the picture ends the loan.
    void LendRows(int width, int height, std::vector<const uint8_t *> rows);
    const std::vector<const uint8_t *> &LentRows() const { return m_lentRows; }
    virtual bool WritesLentRows() const { return false; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    int FrameDelay() const { return m_frameDelay; }
    void SetFrameDelay(int ms) { m_frameDelay = ms; }
    bool Animate() const { return m_animate; }
    // On: with frames, the timer runs every FrameDelay ms and shows the next
    // frame (frame 1 after the last); off (or without frames) it stops.
    void SetAnimate(bool on);

    // Fired after every Draw.
    std::function<void(const TDibGraphic &)> OnDraw;

protected:
    // Raised by NewImage in a header-only load, caught by LoadFromStream
    // (and by a class that reads its file in a LoadFromStream of its own).
    struct THeaderRead {};


    // Raises EZizarereError "The image does not have a palette" for true colour.
    void RequirePalette() const;
    // LoadFromStream with LoadAllImages: the base counts the images, then
    // reads each from the start of the stream; a file of one image is read
    // as image ImageIndex with LoadAllImages switched off. A format that
    // walks its images in one pass does so here.
    virtual void LoadEveryImage(TStream &s);
    // A new, empty picture of this picture's class.
    std::unique_ptr<TDibGraphic> NewOfClass() const;
    // Keeps the images read as frames and shows the first.
    void AdoptFrames(std::vector<std::unique_ptr<TDibGraphic>> frames);

private:
    using TRawReader = uint32_t (*)(const uint8_t *row, int x);
    using TRawWriter = void (*)(uint8_t *row, int x, uint32_t value);

    void CheckPosition(int x, int y) const;
    const uint8_t *Row(int y) const
    {
        return m_oneRow ? m_bits.get() : m_bits.get() + static_cast<ptrdiff_t>(Height() - 1 - y) * m_bytesPerRow;
    }
    uint8_t *Row(int y)
    {
        return m_oneRow ? m_bits.get() : m_bits.get() + static_cast<ptrdiff_t>(Height() - 1 - y) * m_bytesPerRow;
    }
    void AssignDib(const TDibGraphic &src);
    void AssignByDrawing(const TGraphic &src);
    void TimerTick();
    void StartTimer();
    void StopTimer();

    struct FreeDeleter {
        void operator()(uint8_t *p) const;
    };
    std::unique_ptr<uint8_t[], FreeDeleter> m_bits;
    TImageFormat m_format = ifBlackWhite;
    TBitmapInfo m_info;
    TLogPalette m_logPalette;
    TPalette m_palette; // the logical palette as the canvas and blits use it
    int m_bytesPerRow = 0;
    std::unique_ptr<TCanvas> m_canvas;
    std::unique_ptr<TRgbToPaletteConverter> m_converter;
    TRawReader m_reader = nullptr;
    TRawWriter m_writer = nullptr;

    int m_imageIndex = 1;
    bool m_loadAllImages = false;
    bool m_headerOnly = false;
    mutable PictureLimits::TClaim m_headerClaim;
    TPictureRows *m_rowSink = nullptr;
    // The picture holds one row, handed on as each is made.
    bool m_oneRow = false;
    int m_rowsOrientation = 1;
    std::vector<const uint8_t *> m_lentRows;
    std::vector<std::unique_ptr<TDibGraphic>> m_frames;
    int m_frameDelay = 200;
    bool m_animate = false;
    std::unique_ptr<QTimer> m_timer; // made when an animation first starts
    int m_currentFrame = -1;
};
