/*
 * Reads and writes PCX through the codec module, with this class handling the header's resolution
 * fields. Loading reads the two 16-bit values at offset 12 before the codec runs and applies them
 * afterwards. Saving lets the codec write the file and then overwrites those fields with the
 * picture's dpi.
 */
#include "kits/pictures/PcxGraphic.h"

#include "kits/pictures/EnGbm.h"
#include "kits/pictures/GbmIo.h"
#include "kits/pictures/GraphicRegistry.h"
#include "platform/base/Streams.h"

namespace {
// Where the header keeps the horizontal and then the vertical resolution.
constexpr int64_t kResolutionOffset = 12;
constexpr char kPcxCodecName[] = "File.pcx";
}

const TGraphicClass &TPcxGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TPcxGraphic>("TPcxGraphic", &TDibGraphic::StaticClass());
    return c;
}

void TPcxGraphic::Register()
{
    RegisterGraphicFormat<TPcxGraphic>(QStringLiteral("PCX"), QStringLiteral("ZSoft PC Paintbrush"));
    RegisterGraphicFormat<TPcxGraphic>(QStringLiteral("PCC"), QStringLiteral("ZSoft PC Paintbrush"));
}

void TPcxGraphic::LoadImage(TStream &s, int)
{
    TGbmInput input(s);
    TStream &in = input.Stream();
    uint8_t dpi[4];
    in.SetPosition(kResolutionOffset);
    in.ReadBuffer(dpi, sizeof dpi);
    // The stream is rewound so the codec reads the file from its first byte.
    in.SetPosition(0);
    const auto takeResolution = [&] {
        SetXDpi(gbm_get16(dpi));
        SetYDpi(gbm_get16(dpi + 2));
    };
    try {
        // The empty string is passed to GbmLoad unchanged.
        GbmLoad(in, *this, kPcxCodecName, "");
    } catch (...) {
        // A load of the header alone ends where the picture is made: the
        // header holds the resolution too.
        if (HeaderOnly()) takeResolution();
        throw;
    }
    takeResolution();
}

void TPcxGraphic::SaveToStream(TStream &s) const
{
    const int64_t start = s.Position();
    GbmSave(s, *this, kPcxCodecName);
    uint8_t dpi[4];
    gbm_put16(dpi, XDpi());
    gbm_put16(dpi + 2, YDpi());
    // The offset is taken from where this file began, so a file written mid-stream gets its own
    // header patched.
    s.SetPosition(start + kResolutionOffset);
    s.WriteBuffer(dpi, sizeof dpi);
}
