/*
 * Keeps a JPEG either as the bytes read from a stream (m_data), as a bitmap, or both. Loading
 * reads only the header, for the size and kind of data. The bitmap is decoded from the bytes when
 * Bitmap() is first needed. Saving compresses a bitmap only when no bytes are held. Changing a
 * decoding setting drops a bitmap that was decoded from bytes, so the next Bitmap() decodes it
 * again. DecodeJpeg and JpegDecodingClaim both pass through SetUpDecoding, so the claim counts the
 * same decoder setup that the decode uses.
 */
#include "kits/pictures/JpegImage.h"

#include "kits/pictures/JpegGlue.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <vector>

namespace {

// Scans a progressive decode shows one by one; the rest come as one.
constexpr int kShownScans = 32;

// Rounds up, so Width and Height can report the decoded size before any decode; e.g. size 1001 at
// scale 3 gives denominator 8 and (1001 + 7) / 8 = 126.
int ScaledSize(int size, TJpegScale scale)
{
    const int denominator = 1 << scale;
    return (size + denominator - 1) / denominator;
}

std::vector<uint8_t *> RowsOf(TBitmap &b)
{
    std::vector<uint8_t *> rows(static_cast<size_t>(b.Height()));
    // Row y starts y row strides past Bits(), so rows[0] is the first row in memory.
    for (int y = 0; y < b.Height(); ++y) rows[static_cast<size_t>(y)] = b.Bits() + static_cast<ptrdiff_t>(y) * b.RowBytes();
    return rows;
}

// The bytes of the JPEG at the stream's position: all that is left of a
// stream the picture budget holds (what follows the first picture's end is
// kept, as a file's further pictures are); of a longer one, from its start
// marker to its end marker, read as they come, so that what follows (a file
// padded to any length) is not read. An end that does not come within the
// budget refuses the file.
QByteArray JpegBytes(TStream &s)
{
    // A remainder within the budget is read whole, including anything after the first image's end
    // marker.
    if (s.Size() - s.Position() <= PictureLimits::DecodeBudget) return s.ReadBytes();
    // Longer streams are read in blocks of 64 KiB, and only as far as the walk below needs.
    constexpr int64_t kBlock = int64_t(1) << 16;
    QByteArray out;
    // Grows out until it holds n bytes and returns false when the stream runs dry. The budget is
    // checked before each block, so out may pass it by less than one block before the refusal.
    const auto have = [&](int64_t n) {
        while (out.size() < n) {
            if (out.size() > PictureLimits::DecodeBudget)
                throw EInvalidGraphic(QStringLiteral("The file is too large to read (more than %1 MB of picture data).")
                                          .arg(PictureLimits::DecodeBudget >> 20));
            const QByteArray block = s.ReadBytes(kBlock);
            if (block.isEmpty()) return false;
            out.append(block);
        }
        return true;
    };
    const auto at = [&](int64_t p) { return uint8_t(out[qsizetype(p)]); };
    // Without the start-of-image bytes FF D8, at most one block is returned, and ReadHeader
    // refuses the data from those bytes.
    if (!have(2) || at(0) != 0xFF || at(1) != 0xD8) {
        // Not a JPEG: its header is refused from its first bytes.
        have(kBlock);
        return out;
    }
    int64_t p = 2;
    // Inside a scan, FF 00 and restart markers belong to the coded data and do not end it.
    bool scan = false; // in entropy-coded data after a start of scan
    for (;;) {
        if (!have(p + 2)) return out;
        // Coded data, or bytes where a marker belongs, which the decoder
        // skips up to the next marker as well.
        if (at(p) != 0xFF) {
            // Any byte other than FF moves the walk on by one.
            ++p;
            continue;
        }
        const uint8_t m = at(p + 1);
        if (m == 0xFF) { // fill byte
            // Only one byte is skipped, so the second FF is examined as the start of a marker.
            ++p;
            continue;
        }
        if (scan && (m == 0x00 || (m >= 0xD0 && m <= 0xD7))) { // stuffed byte, restart marker
            p += 2;
            continue;
        }
        if (m == 0xD9) { // end of image
            // Cuts off whatever the last block read past FF D9, so nothing after the image is
            // kept.
            out.truncate(qsizetype(p + 2));
            return out;
        }
        // Markers with no length field take only their two bytes.
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        if (!have(p + 4)) return out;
        // The big-endian length counts itself but not the marker; e.g. FF E0 00 10 moves p by 2 +
        // 16 = 18.
        p += 2 + ((int64_t(at(p + 2)) << 8) | at(p + 3));
        // Only a start of scan switches to coded data; any other segment with a length switches
        // back.
        scan = m == 0xDA;
    }
}

// The quantiser's colours as the bitmap's palette.
TPalette ColorMapOf(const jpeg_decompress_struct &info)
{
    // Entries are limited to 0 through 256, whatever count the decoder reports.
    std::vector<TPaletteEntry> entries(static_cast<size_t>(std::clamp(info.actual_number_of_colors, 0, 256)));
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint8_t r = info.colormap[0][i];
        const bool color = info.out_color_components == 3;
        // With one output component the single map row is a grey level and is repeated for green
        // and blue. The fourth value is always 0.
        entries[i] = TPaletteEntry{r, color ? info.colormap[1][i] : r, color ? info.colormap[2][i] : r, 0};
    }
    return TPalette(std::move(entries));
}

}

const TGraphicClass &TJpegImage::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TJpegImage>("TJpegImage", &TGraphic::StaticClass());
    return c;
}

TJpegImage::TJpegImage() = default;

TJpegImage::~TJpegImage() = default;

// Holding data, or holding a non-empty bitmap, is enough to count as not empty.
bool TJpegImage::Empty() const { return m_data.isEmpty() && (!m_bitmap || m_bitmap->Empty()); }

int TJpegImage::Width() const
{
    if (m_bitmap) return m_bitmap->Width();
    // Without a bitmap, the size comes from the header's full size at the current scale; e.g. a
    // width of 1001 at scale 1 gives 501.
    return ScaledSize(m_fullWidth, m_scale);
}

int TJpegImage::Height() const
{
    if (m_bitmap) return m_bitmap->Height();
    return ScaledSize(m_fullHeight, m_scale);
}

void TJpegImage::SetWidth(int) { throw EInvalidGraphic(QStringLiteral("Cannot change the size of a JPEG image")); }

void TJpegImage::SetHeight(int) { throw EInvalidGraphic(QStringLiteral("Cannot change the size of a JPEG image")); }

void TJpegImage::Draw(TCanvas &canvas, const TRect &rect) const
{
    if (Empty()) return;
    // Bitmap() decodes the held bytes on first use.
    Bitmap().Draw(canvas, rect);
}

void TJpegImage::LoadFromStream(TStream &s)
{
    // The old bytes are restored if the header is refused. The bitmap and header fields are left
    // as they were, because ReadHeader assigns its fields only after libjpeg has read the header.
    const QByteArray old = m_data;
    m_data = JpegBytes(s);
    try {
        ReadHeader();
    } catch (...) {
        m_data = old;
        throw;
    }
    // Dropped only on success, so the next Bitmap() decodes the new bytes.
    m_bitmap.reset();
    Changed();
}

void TJpegImage::SaveToStream(TStream &s) const
{
    // Bytes that were loaded are written back as JpegBytes kept them; only a bitmap with no bytes
    // is compressed first.
    const_cast<TJpegImage *>(this)->JPEGNeeded();
    s.WriteBytes(m_data);
}

void TJpegImage::Assign(const TGraphic &src)
{
    if (&src == this) return;
    if (const auto *jpeg = dynamic_cast<const TJpegImage *>(&src)) {
        m_data = jpeg->m_data;
        // The bitmap is copied rather than shared, so the two images change independently.
        m_bitmap = jpeg->m_bitmap ? std::make_unique<TBitmap>(*jpeg->m_bitmap) : nullptr;
        m_givenPalette = jpeg->m_givenPalette;
        m_fullWidth = jpeg->m_fullWidth;
        m_fullHeight = jpeg->m_fullHeight;
        m_grayData = jpeg->m_grayData;
        m_progressiveData = jpeg->m_progressiveData;
        m_scale = jpeg->m_scale;
        m_pixelFormat = jpeg->m_pixelFormat;
        m_grayscale = jpeg->m_grayscale;
        m_performance = jpeg->m_performance;
        m_progressiveDisplay = jpeg->m_progressiveDisplay;
        m_quality = jpeg->m_quality;
        m_progressiveEncoding = jpeg->m_progressiveEncoding;
    } else {
        auto b = std::make_unique<TBitmap>();
        if (const auto *bitmap = dynamic_cast<const TBitmap *>(&src)) {
            *b = *bitmap;
            // Other graphics are drawn onto a 24-bit bitmap. Either way the bitmap becomes the
            // picture itself once the data is dropped, and it is compressed when saved.
            b->SetPixelFormat(pf24bit);
        } else {
            b->SetPixelFormat(pf24bit);
            b->SetSize(src.Width(), src.Height());
            if (!b->Empty()) src.Draw(b->Canvas(), TRect(0, 0, b->Width(), b->Height()));
        }
        DropData();
        m_bitmap = std::move(b);
    }
    Changed();
}

void TJpegImage::AssignTo(TGraphic &dst) const
{
    if (auto *bitmap = dynamic_cast<TBitmap *>(&dst)) {
        // An empty image gives an empty bitmap; otherwise the destination gets a copy of the
        // decoded bitmap.
        if (Empty()) *bitmap = TBitmap();
        else *bitmap = Bitmap();
        return;
    }
    TGraphic::AssignTo(dst);
}

TPalette TJpegImage::Palette() const
{
    // An 8-bit bitmap reports the palette it was quantised to; otherwise the palette set by the
    // caller is reported.
    if (m_bitmap && m_bitmap->StorageFormat() == pf8bit) return m_bitmap->Palette();
    return m_givenPalette;
}

void TJpegImage::SetPalette(const TPalette &palette)
{
    m_givenPalette = palette;
    // The given palette takes effect at the next decode, and only when one-byte pixels are asked
    // for.
    if (HasData()) DropBitmap();
    PaletteModified = true;
}

void TJpegImage::SetScale(TJpegScale s)
{
    if (s == m_scale) return;
    m_scale = s;
    // The same pattern holds for each setter: an unchanged value does nothing, and a changed one
    // discards only a bitmap that can be decoded again.
    DropBitmap();
}

void TJpegImage::SetPixelFormat(TJpegPixelFormat f)
{
    if (f == m_pixelFormat) return;
    m_pixelFormat = f;
    DropBitmap();
}

void TJpegImage::SetGrayscale(bool g)
{
    if (g == m_grayscale) return;
    m_grayscale = g;
    DropBitmap();
}

void TJpegImage::SetPerformance(TJpegPerformance p)
{
    if (p == m_performance) return;
    m_performance = p;
    DropBitmap();
}

// Out-of-range values are clamped; e.g. 0 becomes 1 and 150 becomes 100.
void TJpegImage::SetCompressionQuality(int q) { m_quality = std::clamp(q, 1, 100); }

// A bitmap made from data can be made again; one given by the caller is the
// picture itself and stays.
void TJpegImage::DropBitmap()
{
    if (HasData()) m_bitmap.reset();
}

void TJpegImage::DropData()
{
    m_data.clear();
    m_fullWidth = m_fullHeight = 0;
    // The header fields are cleared together with the bytes, so Width and Height fall back to the
    // bitmap.
    m_grayData = m_progressiveData = false;
}

void TJpegImage::ReadHeader()
{
    TMemoryStream stream(m_data);
    Jpeg::TDecompressor d;
    d.SetSource(stream);
    // Reads only the markers up to the first scan; no buffers for the picture are taken.
    d.ReadHeader();
    const jpeg_decompress_struct &info = d.Info();
    m_fullWidth = static_cast<int>(info.image_width);
    m_fullHeight = static_cast<int>(info.image_height);
    m_grayData = info.jpeg_color_space == JCS_GRAYSCALE;
    m_progressiveData = info.progressive_mode;
}

void TJpegImage::Compress()
{
    if (!m_bitmap || m_bitmap->Empty()) throw EInvalidGraphic(QStringLiteral("No bitmap to compress"));
    // The encoder reads 24 and 32-bit rows as they are; other depths go
    // through a 24-bit copy.
    const TBitmap *source = m_bitmap.get();
    TBitmap copy;
    const TPixelFormat storage = source->StorageFormat();
    // A bitmap of any other storage format is copied to 24 bits, and the original bitmap is left
    // unchanged.
    if (storage != pf24bit && storage != pf32bit) {
        copy = *source;
        copy.SetPixelFormat(pf24bit);
        source = &copy;
    }
    Jpeg::TCompressor::Setup setup;
    setup.Width = source->Width();
    setup.Height = source->Height();
    setup.Components = source->StorageFormat() == pf24bit ? 3 : 4;
    // 32-bit rows are given as BGRX, so the encoder ignores their fourth byte.
    setup.InputColorSpace = source->StorageFormat() == pf24bit ? JCS_EXT_BGR : JCS_EXT_BGRX;
    setup.Quality = m_quality;
    setup.Progressive = m_progressiveEncoding;
    setup.Grayscale = m_grayscale;
    std::vector<const uint8_t *> rows(static_cast<size_t>(setup.Height));
    for (int y = 0; y < setup.Height; ++y) rows[static_cast<size_t>(y)] = source->ScanLine(y);

    TMemoryStream out;
    Jpeg::TCompressor c;
    c.SetDestination(out);
    c.Start(setup);
    c.WriteRows(rows.data(), setup.Height);
    c.Finish();
    // The new bytes and header fields describe the bitmap that is kept, so HasData is true from
    // here on and a later setting change can drop the bitmap.
    m_data = out.Data();
    m_fullWidth = setup.Width;
    m_fullHeight = setup.Height;
    m_grayData = m_grayscale;
    m_progressiveData = m_progressiveEncoding;
}

void TJpegImage::JPEGNeeded()
{
    if (!HasData() && m_bitmap && !m_bitmap->Empty()) Compress();
}

void TJpegImage::DIBNeeded() const
{
    if (!m_bitmap && HasData()) Decode();
}

const TBitmap &TJpegImage::Bitmap() const
{
    DIBNeeded();
    // With nothing to decode, an empty bitmap is made, so a reference is always returned.
    if (!m_bitmap) m_bitmap = std::make_unique<TBitmap>();
    return *m_bitmap;
}

void TJpegImage::Decode() const
{
    TMemoryStream stream(m_data);
    TJpegDecoding how;
    how.Scale = m_scale;
    how.PixelFormat = m_pixelFormat;
    how.Grayscale = m_grayscale;
    how.Performance = m_performance;
    // With an empty palette, null lets the quantiser choose its own colours.
    how.Palette = m_givenPalette.IsEmpty() ? nullptr : &m_givenPalette;
    if (m_progressiveDisplay)
        how.OnScan = [this] {
            // OnScan is set only for progressive display, and it runs between the scans shown.
            if (OnProgress) OnProgress(*this);
        };
    m_bitmap = std::make_unique<TBitmap>();
    try {
        DecodeJpeg(stream, how, *m_bitmap);
    } catch (...) {
        // A failed decode leaves no bitmap, so the next Bitmap() tries again instead of keeping a
        // partial picture.
        m_bitmap.reset();
        throw;
    }
}

namespace {

// The decoder set up for how, after its header: false for a picture of one
// byte a pixel it maps to a palette.
struct TSetUp {
    // Eight means one byte per pixel through a palette. Stepwise means the picture is output once
    // per scan in libjpeg's buffered-image mode.
    bool Eight = false;
    bool Stepwise = false;
};

TSetUp SetUpDecoding(Jpeg::TDecompressor &d, const TJpegDecoding &how)
{
    jpeg_decompress_struct &info = d.Info();
    const bool speed = how.Performance == jpBestSpeed;
    // Ink files are never quantised or forced to grey here; they always go through SetOutput's
    // colour rows.
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool grey = !inks && (how.Grayscale || info.jpeg_color_space == JCS_GRAYSCALE);
    TSetUp set;
    set.Eight = how.PixelFormat == jf8Bit && !inks;
    const bool eight = set.Eight;
    info.scale_num = 1;
    // The scale is a power-of-two divisor; e.g. Scale 2 gives 1/4 of the full size.
    info.scale_denom = 1u << how.Scale;
    info.dct_method = speed ? JDCT_IFAST : JDCT_ISLOW;
    info.do_fancy_upsampling = speed ? FALSE : TRUE;
    if (eight) {
        info.quantize_colors = TRUE;
        info.dither_mode = speed ? JDITHER_ORDERED : JDITHER_FS;
        if (how.Palette) {
            // libjpeg maps to a given palette in three components only.
            info.out_color_space = JCS_RGB;
            const TPalette &p = *how.Palette;
            d.Guard().Run([&info, &p] {
                j_common_ptr common = reinterpret_cast<j_common_ptr>(&info);
                const auto n = static_cast<JDIMENSION>(p.Count());
                // The map is allocated in the image pool inside the guard, so an allocation
                // failure raises the guard's exception instead of returning.
                info.colormap = (*info.mem->alloc_sarray)(common, JPOOL_IMAGE, n, 3);
                for (int i = 0; i < p.Count(); ++i) {
                    info.colormap[0][i] = p[i].Red;
                    info.colormap[1][i] = p[i].Green;
                    info.colormap[2][i] = p[i].Blue;
                }
                info.actual_number_of_colors = p.Count();
            });
        } else {
            info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
            info.desired_number_of_colors = 256;
            // Best quality uses two passes for a palette chosen from the picture itself; best
            // speed uses one.
            info.two_pass_quantize = speed ? FALSE : TRUE;
        }
    } else if (grey) {
        info.out_color_space = JCS_GRAYSCALE;
    } else {
        d.SetOutput(JCS_EXT_BGR);
    }
    bool stepwise = false;
    d.Guard().Run([&info, &stepwise, &how, eight] {
        // Buffered mode is used only when someone listens for scans, the output is not quantised,
        // and the file has more than one scan.
        stepwise = how.OnScan && !eight && jpeg_has_multiple_scans(&info);
        info.buffered_image = stepwise ? TRUE : FALSE;
    });
    set.Stepwise = stepwise;
    return set;
}

}

PictureLimits::TClaim JpegDecodingClaim(TStream &stream, const TJpegDecoding &how)
{
    Jpeg::TDecompressor d;
    d.SetSource(stream);
    d.ReadHeader();
    // The same setup as DecodeJpeg, so the claim counts the buffers this decode would take;
    // nothing is decoded.
    SetUpDecoding(d, how);
    return d.Claim();
}

void DecodeJpeg(TStream &stream, const TJpegDecoding &how, TBitmap &bitmap)
{
    Jpeg::TDecompressor d;
    jpeg_decompress_struct &info = d.Info();
    d.SetSource(stream);
    d.ReadHeader();
    const TSetUp set = SetUpDecoding(d, how);
    const bool eight = set.Eight;
    const bool stepwise = set.Stepwise;
    d.StartDecompress();

    bitmap.SetPixelFormat(eight ? pf8bit : pf24bit);
    // The palette is read after StartDecompress, from the colours the quantiser reports then.
    if (eight) bitmap.SetPalette(ColorMapOf(info));
    bitmap.SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    const std::vector<uint8_t *> rows = RowsOf(bitmap);
    // One-component output that is not quantised needs a row of levels to spread into the 24-bit
    // bitmap; every other output is written into the bitmap's rows directly.
    std::vector<uint8_t> buffer(info.out_color_components == 1 && !eight ? info.output_width : 0);
    const auto readPass = [&] {
        if (buffer.empty()) {
            d.ReadRows(rows.data());
            return;
        }
        // Grey samples spread over blue, green and red.
        d.ReadRowsVia(buffer.data(), [&](int y, const uint8_t *level) {
            uint8_t *out = rows[static_cast<size_t>(y)];
            for (size_t x = 0; x < buffer.size(); ++x, out += 3) out[0] = out[1] = out[2] = level[x];
        });
    };

    if (!stepwise) {
        readPass();
    } else {
        // Each pass outputs the picture as far as the scans read so far. After kShownScans passes,
        // the remaining input is consumed first, so the next pass is the last one.
        int shown = 0;
        bool complete = false;
        while (!complete) {
            d.Guard().Run([&info, shown] {
                // Past the scans shown one by one, the rest of the file
                // is read before the next picture.
                if (shown >= kShownScans)
                    while (!jpeg_input_complete(&info) && jpeg_consume_input(&info) != JPEG_REACHED_EOI) {
                    }
                jpeg_start_output(&info, info.input_scan_number);
            });
            readPass();
            d.Guard().Run([&info, &complete] {
                jpeg_finish_output(&info);
                complete = jpeg_input_complete(&info);
            });
            ++shown;
            // Listeners hear of each pass except the last; the last pass is the finished picture.
            if (!complete) how.OnScan();
        }
    }
    // Finish runs only after every pass, with the stepwise and direct paths alike.
    d.Finish();
}
