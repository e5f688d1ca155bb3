#include "kits/pictures/DcxGraphic.h"

#include "kits/pictures/GbmIo.h"
#include "kits/pictures/GraphicRegistry.h"
#include "platform/base/Streams.h"

#include <array>
#include <climits>
#include <cstring>

namespace {

constexpr uint32_t kSignature = 987654321;
constexpr int kTableEntries = 1024;
constexpr int64_t kFirstPage = 4 + 4 * kTableEntries;

[[noreturn]] void NotValid() { throw EDcxError(QStringLiteral("The DCX file header is not valid")); }
[[noreturn]] void Full() { throw EDcxError(QStringLiteral("The DCX file header is full")); }

// A stream too short for the signature is the stream's own read error.
void CheckSignature(TStream &s)
{
    uint8_t b[4];
    s.ReadBuffer(b, sizeof b);
    if (gbm_get32(b) != kSignature) NotValid();
}

// The page table's entries from the stream's position on, read a block at a
// time: a table is only ended by its 0 entry, so a damaged one may run on to
// the end of a large file.
class TPageTable {
public:
    explicit TPageTable(TStream &s) : m_s(s), m_offset(s.Position()) {}

    // The next entry; an entry the stream does not hold completely makes the
    // table not valid.
    uint32_t Next()
    {
        if (m_len - m_pos < 4) Fill();
        const uint32_t v = gbm_get32(m_buf.data() + m_pos);
        m_pos += 4;
        m_offset += 4;
        return v;
    }
    // Where the entry that Next() reads next lies in the stream.
    int64_t Offset() const { return m_offset; }

private:
    void Fill()
    {
        std::memmove(m_buf.data(), m_buf.data() + m_pos, m_len - m_pos);
        m_len -= m_pos;
        m_pos = 0;
        while (m_len < 4) {
            const int64_t n = m_s.Read(m_buf.data() + m_len, static_cast<int64_t>(m_buf.size() - m_len));
            if (n <= 0) NotValid();
            m_len += static_cast<size_t>(n);
        }
    }

    TStream &m_s;
    int64_t m_offset;
    std::array<uint8_t, 4096> m_buf{};
    size_t m_pos = 0;
    size_t m_len = 0;
};

// Writes a page made by TPcxGraphic::SaveToStream at the stream's position
// and leaves the stream where that would have left it.
void WritePage(TMemoryStream &page, TStream &s)
{
    const int64_t start = s.Position();
    page.SaveToStream(s);
    s.SetPosition(start + page.Position());
}

}

const TGraphicClass &TDcxGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TDcxGraphic>("TDcxGraphic", &TPcxGraphic::StaticClass());
    return c;
}

void TDcxGraphic::Register() { RegisterGraphicFormat<TDcxGraphic>(QStringLiteral("DCX"), QStringLiteral("DCX file")); }

int TDcxGraphic::GetImageCount(TStream &s)
{
    CheckSignature(s);
    TPageTable table(s);
    int count = 0;
    while (table.Next() != 0) {
        if (count == INT_MAX) NotValid();
        ++count;
    }
    return count;
}

void TDcxGraphic::LoadImage(TStream &s, int index)
{
    CheckSignature(s);
    if (index < 1) NotValid();
    TPageTable table(s);
    uint32_t start = 0;
    for (int n = 1; n <= index; ++n) {
        start = table.Next();
        if (start == 0) NotValid();
    }
    const uint32_t next = table.Next();
    const int64_t size = s.Size();
    const int64_t end = next == 0 ? size : int64_t(next);
    // A page that ends before it starts, or after the stream, is not there.
    if (end < start || end > size) NotValid();
    // Read where it lies, not copied: the last page runs to the file's end.
    TStreamWindow page(s, start, end - start);
    if (page.Size() != end - start) NotValid();
    TPcxGraphic::LoadImage(page, 1);
}

void TDcxGraphic::SaveToStream(TStream &s) const
{
    // The page first, so that a picture that cannot be written writes nothing.
    TMemoryStream page;
    TPcxGraphic::SaveToStream(page);
    std::array<uint8_t, kFirstPage> header{};
    gbm_put32(header.data(), kSignature);
    gbm_put32(header.data() + 4, uint32_t(kFirstPage));
    s.WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
    WritePage(page, s);
}

void TDcxGraphic::AppendImage(TStream &s)
{
    const int64_t size = s.Size();
    if (size == 0) {
        SaveToStream(s);
        return;
    }
    TMemoryStream page;
    TPcxGraphic::SaveToStream(page);

    s.SetPosition(0);
    CheckSignature(s);
    TPageTable table(s);
    const uint32_t first = table.Next();
    // The table lies before the first page, which must be in the file.
    if (first == 0 || first > size) NotValid();
    while (table.Next() != 0) {
    }
    const int64_t endMark = table.Offset() - 4;
    // The new entry goes over the end mark and a new end mark after it; both
    // must stay clear of the first page. Offsets past 32 bits cannot be stored.
    if (table.Offset() + 4 > first || size > int64_t(UINT32_MAX)) Full();

    uint8_t entries[8];
    gbm_put32(entries, uint32_t(size));
    gbm_put32(entries + 4, 0);
    s.SetPosition(endMark);
    s.WriteBuffer(entries, sizeof entries);
    s.Seek(0, soEnd);
    WritePage(page, s);
}
