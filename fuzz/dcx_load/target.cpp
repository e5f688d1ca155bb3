// A DCX file as the kit reads and extends it: its page count, each page, all
// pages as frames, and a page appended. Whatever the table says ends in pages
// or in an exception of the system's hierarchy. An appended page is the file's
// new last page, and a file that refuses one is left as it was.
#include "kits/pictures/DcxGraphic.h"
#include "kits/pictures/EnGbm.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

#include <algorithm>
#include <cstdint>

namespace {

// Larger pictures are refused before their pixels are allocated.
constexpr int64_t kMaxDataBytes = int64_t(4) << 20;
constexpr int kMaxPages = 32;

// Raw palette indices row by row.
bool SamePixels(const TDibGraphic &a, const TDibGraphic &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.ImageFormat() != b.ImageFormat()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PaletteIndex(x, y) != b.PaletteIndex(x, y)) return false;
    return true;
}

const TDcxGraphic &NewPage()
{
    static TDcxGraphic page;
    if (page.Empty()) {
        page.NewImage(5, 3, ifColor16, nullptr, 72, 72);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) page.SetPaletteIndex(x, y, x * 3 + y);
    }
    return page;
}

int PageCount(const QByteArray &bytes)
{
    try {
        TMemoryStream s(bytes);
        return TDcxGraphic().GetImageCount(s);
    } catch (const Exception &) {
        return -1;
    }
}

void LoadPage(const QByteArray &bytes, int n)
{
    try {
        TMemoryStream s(bytes);
        TDcxGraphic p;
        p.SetImageIndex(n);
        p.LoadFromStream(s);
    } catch (const Exception &) {
    }
}

void Append(const QByteArray &bytes, int count)
{
    TMemoryStream s(bytes);
    TDcxGraphic page;
    page.Assign(NewPage());
    try {
        page.AppendImage(s);
    } catch (const Exception &) {
        if (s.Data() != bytes) __builtin_trap();
        return;
    }
    const QByteArray grown = s.Data();
    // An empty stream becomes a new file.
    const int expected = bytes.isEmpty() ? 1 : count + 1;
    if (PageCount(grown) != expected) __builtin_trap();
    TMemoryStream in(grown);
    TDcxGraphic last;
    last.SetImageIndex(expected);
    last.LoadFromStream(in);
    if (!SamePixels(last, NewPage())) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetGbmMaxDataBytes(kMaxDataBytes);
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const int count = PageCount(bytes);
    for (int n = 1; n <= std::min(count + 1, kMaxPages); ++n) LoadPage(bytes, n);
    if (count > 1 && count <= kMaxPages) {
        try {
            TMemoryStream s(bytes);
            TDcxGraphic all;
            all.SetLoadAllImages(true);
            all.LoadFromStream(s);
            if (all.FrameCount() != count) __builtin_trap();
        } catch (const Exception &) {
        }
    }
    Append(bytes, count);
    return 0;
}
