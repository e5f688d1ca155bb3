#pragma once
// TJpegImage: the framework's JPEG picture, which the framework's picture
// class uses for ".jpg" and ".jpeg" files, and which the image service, the
// replayer and the 8-bit conversions decode with. It keeps the compressed
// data and a decoded bitmap, making each from the other when asked:
//
// - loading keeps the file's bytes and reads only their header; the bitmap is
//   decoded on first use (Draw, Width of a decoded picture, Bitmap, AssignTo)
//   with the decoding options then set: Scale (1/1, 1/2, 1/4, 1/8, libjpeg's
//   scaled decoding), PixelFormat (24 bits, or 8 bits with a palette made by
//   libjpeg's colour quantiser, or the palette given with SetPalette),
//   Grayscale and Performance (best quality: accurate DCT, smooth
//   upsampling, two-pass quantising with error diffusion; best speed: fast
//   DCT and ordered dithering). Changing one of them drops the decoded bitmap.
// - assigning a bitmap or any other picture keeps it as a 24-bit bitmap and
//   drops the data; saving, or Compress, encodes it with CompressionQuality,
//   ProgressiveEncoding and Grayscale.
//
// A progressive file decoded with ProgressiveDisplay calls OnProgress after
// each scan with the picture so far (24-bit output; 8-bit output shows the
// finished picture only, since its palette is made from the whole image).
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Palette.h"
#include "platform/graphics/PictureLimits.h"

#include <QByteArray>

#include <functional>
#include <memory>

enum TJpegScale : uint8_t { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJpegPixelFormat : uint8_t { jf24Bit, jf8Bit };
enum TJpegPerformance : uint8_t { jpBestQuality, jpBestSpeed };

// How TJpegImage decodes its data: its decoding options.
struct TJpegDecoding {
    TJpegScale Scale = jsFullSize;
    TJpegPixelFormat PixelFormat = jf24Bit;
    bool Grayscale = false;
    TJpegPerformance Performance = jpBestQuality;
    // The palette 8-bit decoding maps to; none: the quantiser's own.
    const TPalette *Palette = nullptr;
    // With one: a progressive file is shown scan by scan, this called after
    // each scan but the last with the picture so far (24-bit output only).
    std::function<void()> OnScan;
};

// The JPEG at the stream's position decoded into `into` as TJpegImage
// decodes its data, read from the stream as the decoder asks for it: a
// file is not read whole first. A CMYK or YCCK file is decoded in colour
// at 24 bits (the quantiser does not take inks). Raises libjpeg's message;
// `into` is then left as it came to be.
void DecodeJpeg(TStream &s, const TJpegDecoding &how, TBitmap &into);
// What DecodeJpeg of the JPEG at the stream's position claims, read from
// its header (for who reserves memory for it beforehand).
PictureLimits::TClaim JpegDecodingClaim(TStream &s, const TJpegDecoding &how);

class TJpegImage : public TGraphic {
    PV_GRAPHIC_CLASS
public:
    TJpegImage();
    ~TJpegImage() override;

    // Neither data nor a bitmap.
    bool Empty() const override;
    // The size the bitmap has or will have at the current Scale.
    int Width() const override;
    int Height() const override;
    // Both raise EInvalidGraphic "Cannot change the size of a JPEG image".
    void SetWidth(int w) override;
    void SetHeight(int h) override;

    // Decodes when needed and draws the bitmap (stretched to rect).
    void Draw(TCanvas &canvas, const TRect &rect) const override;

    // Takes the rest of the stream as the JPEG data and reads its header;
    // what is not a JPEG raises libjpeg's message and leaves the image as it
    // was.
    void LoadFromStream(TStream &s) override;
    // Compresses when there is only a bitmap, then writes the data.
    void SaveToStream(TStream &s) const override;

    // From a TJpegImage: its data, bitmap and options. From a bitmap or any
    // other picture: a 24-bit copy of it, the data dropped.
    void Assign(const TGraphic &src) override;
    // Into a framework bitmap: the decoded bitmap. Others: the base's error.
    void AssignTo(TGraphic &dst) const override;

    // The palette of a decoded 8-bit bitmap; before decoding, the palette
    // given with SetPalette.
    TPalette Palette() const override;
    // The palette 8-bit decoding maps the colours to (up to 256 entries); an
    // empty one lets the quantiser choose. Drops a decoded bitmap.
    void SetPalette(const TPalette &palette) override;

    TJpegScale Scale() const { return m_scale; }
    void SetScale(TJpegScale s);
    TJpegPixelFormat PixelFormat() const { return m_pixelFormat; }
    void SetPixelFormat(TJpegPixelFormat f);
    bool Grayscale() const { return m_grayscale; }
    void SetGrayscale(bool g);
    TJpegPerformance Performance() const { return m_performance; }
    void SetPerformance(TJpegPerformance p);
    bool ProgressiveDisplay() const { return m_progressiveDisplay; }
    void SetProgressiveDisplay(bool on) { m_progressiveDisplay = on; }
    // Encoding: quality 1..100 (clamped; default 90) and progressive order.
    int CompressionQuality() const { return m_quality; }
    void SetCompressionQuality(int q);
    bool ProgressiveEncoding() const { return m_progressiveEncoding; }
    void SetProgressiveEncoding(bool on) { m_progressiveEncoding = on; }

    // Encodes the bitmap into new data. Raises EInvalidGraphic "No bitmap to
    // compress" when there is none.
    void Compress();
    // Decodes the data when there is no bitmap yet.
    void DIBNeeded() const;
    // Compresses when there is a bitmap but no data.
    void JPEGNeeded();
    // The decoded bitmap (decoding when needed).
    const TBitmap &Bitmap() const;
    const QByteArray &Data() const { return m_data; }
    bool HasData() const { return !m_data.isEmpty(); }

    // What the data's header says (0 / false without data).
    int FullWidth() const { return m_fullWidth; }
    int FullHeight() const { return m_fullHeight; }
    bool GrayscaleData() const { return m_grayData; }
    bool ProgressiveData() const { return m_progressiveData; }

    // After each scan of a progressive decode with ProgressiveDisplay.
    std::function<void(const TJpegImage &)> OnProgress;

private:
    void DropBitmap();
    void DropData();
    void ReadHeader();
    void Decode() const;

    QByteArray m_data;
    mutable std::unique_ptr<TBitmap> m_bitmap;
    TPalette m_givenPalette;
    int m_fullWidth = 0;
    int m_fullHeight = 0;
    bool m_grayData = false;
    bool m_progressiveData = false;
    TJpegScale m_scale = jsFullSize;
    TJpegPixelFormat m_pixelFormat = jf24Bit;
    bool m_grayscale = false;
    TJpegPerformance m_performance = jpBestQuality;
    bool m_progressiveDisplay = false;
    int m_quality = 90;
    bool m_progressiveEncoding = false;
};
