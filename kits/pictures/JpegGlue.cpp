#include "kits/pictures/JpegGlue.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>

#include <jerror.h>

namespace Jpeg {

namespace {

constexpr size_t kBlockSize = 4096;

// The markers the walk over a file's scans tells apart beside libjpeg's own.
constexpr int kStartOfImage = 0xD8, kStartOfScan = 0xDA, kTemporary = 0x01;

TErrorState &StateOf(j_common_ptr info) { return *reinterpret_cast<TErrorState *>(info->err); }

// libjpeg's failure: its message, then back to the guard.
void ErrorExit(j_common_ptr info)
{
    TErrorState &state = StateOf(info);
    (*info->err->format_message)(info, state.Message);
    std::longjmp(state.Jump, 1);
}

// Warnings are counted and otherwise ignored; trace messages are not shown.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0) ++info->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

void CountScans(j_common_ptr info)
{
    const auto *d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number <= kMaxScans) return;
    TErrorState &state = StateOf(info);
    std::snprintf(state.Message, sizeof state.Message, "JPEG file has more than %d scans", kMaxScans);
    std::longjmp(state.Jump, 1);
}

// The source manager: the stream in blocks, as libjpeg's file source reads a
// file, with an end marker made up where the data stops.
struct TSource {
    jpeg_source_mgr Pub;
    TStream *Stream;
    JOCTET *Buffer;
    int64_t Start; // where decoding starts
    int64_t Bytes; // what the stream holds from there; -1 unknown
    int64_t ScanBytes; // what CodedBytes counted; -1 not yet
    bool StartOfFile;
    bool MadeUpEnd;
};

void InitSource(j_decompress_ptr info) { reinterpret_cast<TSource *>(info->src)->StartOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr info)
{
    TSource &src = *reinterpret_cast<TSource *>(info->src);
    const int64_t got = KitLibraries::Read(src.Stream, src.Buffer, kBlockSize);
    if (got <= 0) {
        if (src.StartOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        src.Buffer[0] = 0xFF;
        src.Buffer[1] = JPEG_EOI;
        src.Pub.next_input_byte = src.Buffer;
        src.Pub.bytes_in_buffer = 2;
        src.MadeUpEnd = true;
    } else {
        src.Pub.next_input_byte = src.Buffer;
        src.Pub.bytes_in_buffer = static_cast<size_t>(got);
        src.MadeUpEnd = false;
    }
    src.StartOfFile = false;
    return TRUE;
}

// What the decoder skips (a segment of metadata, padding) is passed over in
// the stream, not read: a file of gigabytes of segments before its picture
// costs no reading of them.
void SkipInputData(j_decompress_ptr info, long count)
{
    TSource &src = *reinterpret_cast<TSource *>(info->src);
    jpeg_source_mgr &pub = src.Pub;
    if (count <= 0) return;
    if (count > static_cast<long>(pub.bytes_in_buffer) && !src.MadeUpEnd) {
        const int64_t beyond = count - static_cast<long>(pub.bytes_in_buffer);
        if (KitLibraries::Seek(src.Stream, beyond, soCurrent) >= 0) {
            pub.bytes_in_buffer = 0;
            src.StartOfFile = false;
            return;
        }
    }
    while (count > static_cast<long>(pub.bytes_in_buffer)) {
        count -= static_cast<long>(pub.bytes_in_buffer);
        (*pub.fill_input_buffer)(info);
    }
    pub.next_input_byte += count;
    pub.bytes_in_buffer -= static_cast<size_t>(count);
}

// Gives back what was read ahead, so that the stream stands after the image.
void TermSource(j_decompress_ptr info)
{
    TSource &src = *reinterpret_cast<TSource *>(info->src);
    if (!src.MadeUpEnd && src.Pub.bytes_in_buffer > 0)
        KitLibraries::Seek(src.Stream, -static_cast<int64_t>(src.Pub.bytes_in_buffer), soCurrent);
    src.Pub.bytes_in_buffer = 0;
}

// The stream read forward in blocks, for a walk over a file's markers that
// leaves libjpeg's own reading alone.
class TByteReader {
public:
    explicit TByteReader(TStream &stream) : m_stream(stream) {}
    // The next byte, or -1 at the end of the data.
    int Next()
    {
        if (m_at == m_end) {
            const int64_t got = KitLibraries::Read(&m_stream, m_buffer, sizeof m_buffer);
            m_at = 0;
            m_end = std::max<int64_t>(got, 0);
            if (m_end == 0) return -1;
        }
        return m_buffer[m_at++];
    }
    void Skip(int64_t count)
    {
        if (count <= m_end - m_at) {
            m_at += count;
            return;
        }
        KitLibraries::Seek(&m_stream, count - (m_end - m_at), soCurrent);
        m_at = m_end = 0;
    }

private:
    TStream &m_stream;
    JOCTET m_buffer[kBlockSize];
    int64_t m_at = 0, m_end = 0;
};

// The bytes of entropy-coded data in the file from where decoding starts,
// summed over its scans: what follows each scan's header up to the next
// marker that is not a restart, up to the end of the picture. Headers,
// metadata, thumbnails and tables code none of the picture. The count stops
// at `enough`, so that a long file costs no longer walk than the check needs.
int64_t CodedBytes(TSource &src, int64_t enough)
{
    TStream &stream = *src.Stream;
    const int64_t back = KitLibraries::Seek(&stream, 0, soCurrent);
    if (back < 0 || KitLibraries::Seek(&stream, src.Start, soBeginning) < 0) return src.Bytes;
    TByteReader r(stream);
    int64_t coded = 0;
    bool inScan = false;
    for (int c = r.Next(); c >= 0 && coded < enough; c = r.Next()) {
        if (c != 0xFF) {
            if (inScan) ++coded;
            continue;
        }
        int marker = r.Next();
        while (marker == 0xFF) marker = r.Next();
        if (marker < 0 || marker == JPEG_EOI) break;
        // A stuffed zero is data; restarts and the markers without a length
        // stand alone.
        if (marker == 0) {
            if (inScan) coded += 2;
            continue;
        }
        if ((marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7) || marker == kTemporary ||
            marker == kStartOfImage)
            continue;
        const int high = r.Next(), low = r.Next();
        if (low < 0) break;
        r.Skip(std::max(0, (high << 8 | low) - 2));
        inScan = marker == kStartOfScan;
    }
    KitLibraries::Seek(&stream, back, soBeginning);
    return coded;
}

struct TDestination {
    jpeg_destination_mgr Pub;
    TStream *Stream;
    JOCTET *Buffer;
};

void InitDestination(j_compress_ptr info)
{
    TDestination &dst = *reinterpret_cast<TDestination *>(info->dest);
    dst.Pub.next_output_byte = dst.Buffer;
    dst.Pub.free_in_buffer = kBlockSize;
}

void WriteOut(j_compress_ptr info, size_t count)
{
    TDestination &dst = *reinterpret_cast<TDestination *>(info->dest);
    if (count == 0) return;
    if (KitLibraries::Write(dst.Stream, dst.Buffer, static_cast<int64_t>(count)) != static_cast<int64_t>(count)) {
        StateOf(reinterpret_cast<j_common_ptr>(info)).WriteFailed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

boolean EmptyOutputBuffer(j_compress_ptr info)
{
    WriteOut(info, kBlockSize);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    WriteOut(info, kBlockSize - info->dest->free_in_buffer);
    InitDestination(info);
}

}

TGuard::TGuard()
{
    std::memset(&m_state, 0, sizeof m_state);
    jpeg_std_error(&m_state.Manager);
    m_state.Manager.error_exit = &ErrorExit;
    m_state.Manager.emit_message = &EmitMessage;
    m_state.Manager.output_message = &OutputMessage;
}

bool TGuard::Attempt(void (*call)(void *), void *arg)
{
    if (setjmp(m_state.Jump)) return false;
    call(arg);
    return true;
}

void TGuard::Raise() const
{
    if (m_state.WriteFailed) throw EWriteError(QStringLiteral("Stream write error"));
    throw Exception(QString::fromLatin1(m_state.Message));
}

TDecompressor::TDecompressor()
{
    std::memset(&m_info, 0, sizeof m_info);
    m_info.err = m_guard.Manager();
    m_guard.Run([this] { jpeg_create_decompress(&m_info); });
    m_created = true;
    // Past this libjpeg would move its buffers to a backing store, which it
    // does not have: it stops with "Backing store not supported" before it
    // takes them.
    m_info.mem->max_memory_to_use = long(PictureLimits::DecodeBudget);
    std::memset(&m_progress, 0, sizeof m_progress);
    m_progress.progress_monitor = &CountScans;
    m_info.progress = &m_progress;
}

TDecompressor::~TDecompressor()
{
    if (m_created) jpeg_destroy_decompress(&m_info);
}

void TDecompressor::SetSource(TStream &stream)
{
    TStream *s = &stream;
    const int64_t size = stream.Size();
    const int64_t start = stream.Position();
    const int64_t bytes = size < 0 ? -1 : std::max<int64_t>(0, size - start);
    m_guard.Run([this, s, start, bytes] {
        j_common_ptr common = reinterpret_cast<j_common_ptr>(&m_info);
        auto *src = static_cast<TSource *>((*m_info.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(TSource)));
        src->Buffer = static_cast<JOCTET *>((*m_info.mem->alloc_small)(common, JPOOL_PERMANENT, kBlockSize));
        src->Stream = s;
        src->Start = start;
        src->Bytes = bytes;
        src->ScanBytes = -1;
        src->StartOfFile = true;
        src->MadeUpEnd = false;
        src->Pub.init_source = &InitSource;
        src->Pub.fill_input_buffer = &FillInputBuffer;
        src->Pub.skip_input_data = &SkipInputData;
        src->Pub.resync_to_restart = &jpeg_resync_to_restart;
        src->Pub.term_source = &TermSource;
        src->Pub.bytes_in_buffer = 0;
        src->Pub.next_input_byte = nullptr;
        m_info.src = &src->Pub;
    });
}

void TDecompressor::ReadHeader()
{
    m_guard.Run([this] { jpeg_read_header(&m_info, TRUE); });
}

int TDecompressor::OutputBits() const
{
    if (m_inks) return m_order == JCS_EXT_BGRA ? 32 : 24;
    return m_info.out_color_components * 8;
}

void TDecompressor::SetOutput(J_COLOR_SPACE order)
{
    m_order = order;
    const J_COLOR_SPACE space = m_info.jpeg_color_space;
    m_inks = space == JCS_CMYK || space == JCS_YCCK;
    m_invertedInks = m_inks && m_info.saw_Adobe_marker;
    m_info.out_color_space = m_inks ? JCS_CMYK : order;
}

void TDecompressor::ScaleToCover(int64_t width, int64_t height)
{
    // libjpeg offers M/8 of each side; the sizes it makes are rounded up.
    const auto scaled = [](int64_t side, int m) { return (side * m + 7) / 8; };
    int m = 1;
    while (m < 8 && (scaled(m_info.image_width, m) < width || scaled(m_info.image_height, m) < height)) ++m;
    m_info.scale_num = static_cast<unsigned>(m);
    m_info.scale_denom = 8;
}

PictureLimits::TClaim TDecompressor::Claim()
{
    int64_t blocks = 0;
    // Where the decoder keeps the coefficients of the whole picture, it
    // keeps every component's blocks to whole sampling units, 64 of two
    // bytes each, whatever the scale it decodes at.
    int64_t coefficients = 0;
    for (int c = 0; c < m_info.num_components; ++c) {
        const jpeg_component_info &comp = m_info.comp_info[c];
        blocks += int64_t(comp.width_in_blocks) * comp.height_in_blocks;
        const auto units = [](int64_t n, int64_t unit) { return unit > 0 ? (n + unit - 1) / unit * unit : n; };
        coefficients += units(comp.width_in_blocks, comp.h_samp_factor) *
                        units(comp.height_in_blocks, comp.v_samp_factor) * int64_t(DCTSIZE2 * sizeof(JCOEF));
    }
    // It keeps them for every file of more than one scan: a progressive one,
    // a sequential one coding its components in scans of their own, or any
    // decoded a scan at a time.
    bool keeps = m_info.buffered_image != 0;
    m_guard.Run([this, &keeps] {
        keeps = keeps || jpeg_has_multiple_scans(&m_info);
        jpeg_calc_output_dimensions(&m_info);
    });
    // Every 8 x 8 block of every component costs Huffman coding a bit for
    // its DC value: fewer bytes of scan data than that cannot be the picture
    // the header claims, only its header (and a header may carry any amount
    // of metadata, a thumbnail or a colour profile, which code none of it).
    // Arithmetic coding codes a flat picture in a few bytes: the budget holds
    // what its data do not cover as not coded.
    auto *src = reinterpret_cast<TSource *>(m_info.src);
    PictureLimits::TClaim claim;
    claim.Width = m_info.image_width;
    claim.Height = m_info.image_height;
    claim.Reducible = true;
    claim.KeptBytes = keeps ? coefficients : 0;
    // The picture as the caller gets it: at full size the claim's own; at a
    // scale, its smaller size among the reader's buffers; none when the rows
    // are handed on. The decoder works on a few rows of its output and of
    // each component, and a quantiser of two passes keeps the whole output
    // between them.
    const int64_t ow = m_info.output_width, oh = m_info.output_height;
    const int bits = OutputBits();
    // Three row groups of every component's samples (the group decoded and
    // those beside it, which smooth upsampling reads), a row group of the
    // output for the colour conversion, and the inks' row.
    claim.ReaderBytes = ow * m_info.out_color_components * std::max(1, m_info.max_v_samp_factor) * DCTSIZE +
                        (m_inks ? ow * 4 : 0);
    for (int c = 0; c < m_info.num_components; ++c) {
        const jpeg_component_info &comp = m_info.comp_info[c];
        claim.ReaderBytes += int64_t(comp.width_in_blocks) * DCTSIZE * comp.v_samp_factor * DCTSIZE * 3;
    }
    if (m_rowsHandedOn) {
        claim.PictureBits = 0;
    } else if (ow == claim.Width && oh == claim.Height) {
        claim.PictureBits = bits;
    } else {
        claim.PictureBits = 0;
        claim.ReaderBytes += PictureLimits::PictureBytes(ow, oh, bits);
    }
    if (m_info.quantize_colors && m_info.two_pass_quantize) claim.ReaderBytes += ow * oh * 3;
    claim.Coding = m_info.arith_code ? PictureLimits::TCoding::Arithmetic : PictureLimits::TCoding::Huffman;
    claim.Units = blocks;
    if (src && src->Bytes >= 0 && src->ScanBytes < 0) {
        const int64_t ratio = PictureLimits::BestRatio(claim.Coding);
        src->ScanBytes = CodedBytes(*src, (blocks + ratio - 1) / ratio);
    }
    claim.DataBytes = src && src->Bytes >= 0 ? src->ScanBytes : -1;
    return claim;
}

void TDecompressor::CheckClaimedSize()
{
    try {
        const PictureLimits::TClaim claim = Claim();
        PictureLimits::Admit(claim);
        // libjpeg's own buffers stay within what the claim was admitted for.
        m_info.mem->max_memory_to_use = long(std::min<int64_t>(PictureLimits::Allowance(claim), LONG_MAX));
    } catch (const EInvalidGraphic &e) {
        throw Exception(e.Message());
    }
}

void TDecompressor::StartDecompress()
{
    // libjpeg takes its buffers here, for a progressive file at full size
    // whatever the scale: the size the header claims is checked first.
    CheckClaimedSize();
    m_guard.Run([this] { jpeg_start_decompress(&m_info); });
    if (m_inks) m_inkRow.resize(size_t(m_info.output_width) * 4);
}

namespace {

// A level of a colour from its ink and the black ink: stored inverted (an
// Adobe file's) or as they are.
uint8_t ColourOfInks(unsigned ink, unsigned black, bool inverted)
{
    if (!inverted) {
        ink = 255 - ink;
        black = 255 - black;
    }
    return static_cast<uint8_t>((ink * black + 127) / 255);
}

}

void TDecompressor::ReadRow(uint8_t *row)
{
    if (!m_inks) {
        m_guard.Run([this, row] {
            JSAMPROW r = row;
            jpeg_read_scanlines(&m_info, &r, 1);
        });
        return;
    }
    uint8_t *inks = m_inkRow.data();
    m_guard.Run([this, inks] {
        JSAMPROW r = inks;
        jpeg_read_scanlines(&m_info, &r, 1);
    });
    const bool alpha = m_order == JCS_EXT_BGRA;
    for (size_t x = 0; x < m_info.output_width; ++x, inks += 4) {
        const unsigned black = inks[3];
        row[0] = ColourOfInks(inks[2], black, m_invertedInks);
        row[1] = ColourOfInks(inks[1], black, m_invertedInks);
        row[2] = ColourOfInks(inks[0], black, m_invertedInks);
        if (alpha) row[3] = 0xFF;
        row += alpha ? 4 : 3;
    }
}

void TDecompressor::ReadRows(uint8_t *const *rows)
{
    while (m_info.output_scanline < m_info.output_height) ReadRow(rows[m_info.output_scanline]);
}

void TDecompressor::Finish()
{
    m_guard.Run([this] { jpeg_finish_decompress(&m_info); });
}

namespace {

// The JPEG object's settings for a picture in colour: accurate DCT, smooth
// upsampling.
void TakeObjectSettings(TDecompressor &d, J_COLOR_SPACE order)
{
    jpeg_decompress_struct &info = d.Info();
    d.SetOutput(order);
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
}

}

void DecodeStraight(TStream &stream, J_COLOR_SPACE order,
                    const std::function<std::vector<uint8_t *>(int width, int height)> &make)
{
    TDecompressor d;
    jpeg_decompress_struct &info = d.Info();
    d.SetSource(stream);
    d.ReadHeader();
    TakeObjectSettings(d, order);
    d.StartDecompress();
    const std::vector<uint8_t *> rows = make(int(info.output_width), int(info.output_height));
    d.ReadRows(rows.data());
    d.Finish();
}

void DecodeRows(TStream &stream, J_COLOR_SPACE order,
                const std::function<std::pair<int64_t, int64_t>(int64_t width, int64_t height)> &cover,
                const std::function<void(int width, int height)> &begin,
                const std::function<void(int y, const uint8_t *row)> &put)
{
    TDecompressor d;
    jpeg_decompress_struct &info = d.Info();
    d.SetSource(stream);
    d.ReadHeader();
    TakeObjectSettings(d, order);
    const auto [width, height] = cover(info.image_width, info.image_height);
    d.ScaleToCover(width, height);
    d.HandRowsOn();
    d.StartDecompress();
    begin(int(info.output_width), int(info.output_height));
    std::vector<uint8_t> row(size_t(info.output_width) * (order == JCS_EXT_BGRA ? 4 : 3));
    d.ReadRowsVia(row.data(), put);
    d.Finish();
}

TCompressor::TCompressor()
{
    std::memset(&m_info, 0, sizeof m_info);
    m_info.err = m_guard.Manager();
    m_guard.Run([this] { jpeg_create_compress(&m_info); });
    m_created = true;
}

TCompressor::~TCompressor()
{
    if (m_created) jpeg_destroy_compress(&m_info);
}

void TCompressor::SetDestination(TStream &stream)
{
    TStream *s = &stream;
    m_guard.Run([this, s] {
        j_common_ptr common = reinterpret_cast<j_common_ptr>(&m_info);
        auto *dst =
            static_cast<TDestination *>((*m_info.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(TDestination)));
        dst->Buffer = static_cast<JOCTET *>((*m_info.mem->alloc_small)(common, JPOOL_PERMANENT, kBlockSize));
        dst->Stream = s;
        dst->Pub.init_destination = &InitDestination;
        dst->Pub.empty_output_buffer = &EmptyOutputBuffer;
        dst->Pub.term_destination = &TermDestination;
        m_info.dest = &dst->Pub;
    });
}

void TCompressor::Start(const Setup &setup)
{
    const Setup *s = &setup;
    m_guard.Run([this, s] {
        m_info.image_width = static_cast<JDIMENSION>(s->Width);
        m_info.image_height = static_cast<JDIMENSION>(s->Height);
        m_info.input_components = s->Components;
        m_info.in_color_space = s->InputColorSpace;
        jpeg_set_defaults(&m_info);
        if (s->Grayscale) jpeg_set_colorspace(&m_info, JCS_GRAYSCALE);
        m_info.density_unit = s->DensityUnit;
        m_info.X_density = s->XDensity;
        m_info.Y_density = s->YDensity;
        jpeg_set_quality(&m_info, s->Quality, TRUE);
        if (s->Progressive) jpeg_simple_progression(&m_info);
        m_info.optimize_coding = s->Optimize ? TRUE : FALSE;
        jpeg_start_compress(&m_info, TRUE);
    });
}

void TCompressor::WriteRows(const uint8_t *const *rows, int count)
{
    m_guard.Run([this, rows, count] {
        for (int i = 0; i < count; ++i) {
            // libjpeg only reads the rows it is given.
            JSAMPROW row = const_cast<JSAMPROW>(rows[i]);
            jpeg_write_scanlines(&m_info, &row, 1);
        }
    });
}

void TCompressor::Finish()
{
    m_guard.Run([this] { jpeg_finish_compress(&m_info); });
}

}
