#include "kits/pictures/JpegGlue.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <QString>

#include <algorithm>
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

void SkipInputData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &pub = *info->src;
    if (count <= 0) return;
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

PictureLimits::TClaim TDecompressor::Claim()
{
    int64_t blocks = 0;
    for (int c = 0; c < m_info.num_components; ++c)
        blocks += int64_t(m_info.comp_info[c].width_in_blocks) * m_info.comp_info[c].height_in_blocks;
    // Every 8 x 8 block of every component costs Huffman coding a bit for
    // its DC value: fewer bytes of scan data than that cannot be the picture
    // the header claims, only its header (and a header may carry any amount
    // of metadata, a thumbnail or a colour profile, which code none of it).
    // Arithmetic coding codes a flat picture in a few bytes: the budget holds
    // what its data do not cover as not coded. A progressive file keeps every
    // coefficient of the picture, 64 of two bytes for each block, whatever
    // the scale it is decoded at.
    auto *src = reinterpret_cast<TSource *>(m_info.src);
    PictureLimits::TClaim claim;
    claim.Width = m_info.image_width;
    claim.Height = m_info.image_height;
    claim.ReaderBytes = m_info.progressive_mode ? blocks * 128 : 0;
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
        PictureLimits::Admit(Claim());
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
}

void TDecompressor::ReadRows(uint8_t *const *rows)
{
    m_guard.Run([this, rows] {
        while (m_info.output_scanline < m_info.output_height) {
            JSAMPROW row = rows[m_info.output_scanline];
            jpeg_read_scanlines(&m_info, &row, 1);
        }
    });
}

void TDecompressor::ReadRows(uint8_t *const *rows, JDIMENSION count)
{
    m_guard.Run([this, rows, count] {
        for (JDIMENSION i = 0; i < count; ++i) {
            JSAMPROW row = rows[i];
            jpeg_read_scanlines(&m_info, &row, 1);
        }
    });
}

void TDecompressor::Finish()
{
    m_guard.Run([this] { jpeg_finish_decompress(&m_info); });
}

bool DecodeStraight(TStream &stream, J_COLOR_SPACE order,
                    const std::function<std::vector<uint8_t *>(int width, int height)> &make)
{
    TDecompressor d;
    jpeg_decompress_struct &info = d.Info();
    d.SetSource(stream);
    d.ReadHeader();
    if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB &&
        info.jpeg_color_space != JCS_GRAYSCALE)
        return false;
    info.out_color_space = order;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    d.StartDecompress();
    const std::vector<uint8_t *> rows = make(int(info.output_width), int(info.output_height));
    d.ReadRows(rows.data());
    d.Finish();
    return true;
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
