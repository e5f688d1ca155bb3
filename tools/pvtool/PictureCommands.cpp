// The picture kit's probes: what the kit makes of a picture file, and one
// transform applied to it.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/PictureInfo.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/IcoCodec.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureLimits.h"

#include <memory>
#include <vector>

namespace PicInfo {

namespace {
// The table is a function-local static, so a Registrar built during static initialization in
// another file finds it already constructed. Entries run in registration order, which the language
// leaves unspecified across files.
std::vector<Fields> &FieldTable()
{
    static std::vector<Fields> table;
    return table;
}
}

Registrar::Registrar(Fields fields) { FieldTable().push_back(fields); }

// Every registered printer is called for every picture, and each one decides for itself whether
// the picture is its kind.
void PrintExtraFields(const TDibGraphic &picture, const QString &file, QTextStream &out)
{
    for (Fields f : FieldTable()) f(picture, file, out);
}

}

namespace {

struct Loaded {
    // The picture is owned here, whichever reader made it.
    std::unique_ptr<TDibGraphic> Picture;
    QString Reader; // the class that read the file
    // Stays 1 when the framework reads the file, since only the kit's classes are asked for a page
    // count.
    int Pages = 1;
};

// The header of a bitmap or an icon, as the kit's copy of it would be after
// a whole read (bitmaps of 1, 4 and 8 bits keep their depth, the others
// and icons are true colour); false for another class, or an empty file.
bool TakeFrameworkHeader(const TGraphic &g, const QString &file, TDibGraphic &picture)
{
    const bool bitmap = dynamic_cast<const TBitmap *>(&g) != nullptr;
    if (!bitmap && !dynamic_cast<const TIcon *>(&g)) return false;
    TFileStream s(file, fmOpenRead | fmShareDenyNone);
    // An empty file returns false, and the caller falls back to a full read.
    if (s.Size() == 0) return false;
    const PictureLimits::TClaim claim = bitmap ? BmpCodec::Claim(s) : IcoCodec::Claim(s, TIcon::SystemIconSize);
    // The claimed size is checked against the picture limits before any header is stored.
    PictureLimits::Check(claim.Width, claim.Height);
    // An 8-bit bitmap gives ifColor256, and a 24-bit one stays ifTrueColor, as does every icon.
    TImageFormat format = ifTrueColor;
    if (bitmap && claim.PictureBits == 1) format = ifBlackWhite;
    else if (bitmap && claim.PictureBits == 4) format = ifColor16;
    else if (bitmap && claim.PictureBits == 8) format = ifColor256;
    picture.TakeHeader(int(claim.Width), int(claim.Height), format, nullptr);
    return true;
}

// The kit's class for the extension reads the file (only its header when
// asked); without one the framework's picture class reads it and the kit
// takes a copy (of a bitmap's or an icon's header alone when asked).
Loaded Load(const QString &file, bool headerOnly = false)
{
    PictureKit::Start();
    Loaded l;
    if (GetGraphicClass(file)) {
        l.Picture = CreateGraphic(file);
        l.Reader = l.Picture->ClassName();
        {
            TFileStream s(file, fmOpenRead | fmShareDenyNone);
            // The page count is read from a stream of its own, which is closed before the file is
            // loaded.
            l.Pages = l.Picture->GetImageCount(s);
        }
        // Must be set before LoadFromFile, so that a header-only request reads just the header.
        l.Picture->SetHeaderOnly(headerOnly);
        l.Picture->LoadFromFile(file);
        return l;
    }
    const TGraphicClass *cls = TPicture::GraphicClassFor(file);
    if (!cls) CreateGraphic(file); // raises the kit's message for the extension
    std::unique_ptr<TGraphic> g = cls->Create();
    l.Reader = g->ClassName() + QStringLiteral(" (framework)");
    l.Picture = std::make_unique<TDibGraphic>();
    // With headerOnly, only a bitmap or an icon with a non-empty file stops at the header; every
    // other case reads the file whole.
    if (headerOnly && TakeFrameworkHeader(*g, file, *l.Picture)) return l;
    g->LoadFromFile(file);
    // The framework's picture is copied into a kit graphic, so every caller gets a TDibGraphic.
    l.Picture->Assign(*g);
    return l;
}

// Through the kit's class for the extension, else the framework's.
void Save(const TDibGraphic &picture, const QString &file)
{
    if (GetGraphicClass(file)) {
        std::unique_ptr<TDibGraphic> g = CreateGraphic(file);
        // The picture is copied into a fresh graphic of the output's class, so the loaded one is
        // not changed by saving.
        g->Assign(picture);
        g->SaveToFile(file);
        return;
    }
    const TGraphicClass *cls = TPicture::GraphicClassFor(file);
    if (!cls) CreateGraphic(file);
    std::unique_ptr<TGraphic> g = cls->Create();
    g->Assign(picture);
    g->SaveToFile(file);
}

bool ToInt(const QString &s, int &v)
{
    bool ok = false;
    v = s.toInt(&ok);
    return ok;
}

bool ToDouble(const QString &s, double &v)
{
    bool ok = false;
    v = s.toDouble(&ok);
    return ok;
}

bool ToFormat(const QString &s, TImageFormat &f)
{
    int v = 0;
    // Only the numbers from ifBlackWhite to ifTrueColor are accepted; these are the format numbers
    // that pic-info and Shape print.
    if (!ToInt(s, v) || v < ifBlackWhite || v > ifTrueColor) return false;
    f = static_cast<TImageFormat>(v);
    return true;
}

// The transform named by the arguments, or none when they do not make one.
std::unique_ptr<TImageTransform> MakeTransform(const QString &name, const QStringList &a)
{
    // A known name with the wrong argument count matches no case and ends at nullptr, which the
    // command turns into 2.
    const auto n = a.size();
    if (name == "brightness" && n == 1) {
        double v;
        if (!ToDouble(a[0], v)) return nullptr;
        auto t = std::make_unique<TBrightnessTransform>();
        t->SetAmount(v);
        return t;
    }
    if (name == "contrast" && n == 1 && (a[0] == "up" || a[0] == "down")) {
        auto t = std::make_unique<TContrastTransform>();
        t->Increase = a[0] == "up";
        return t;
    }
    if (name == "gamma" && n == 1) {
        double v;
        if (!ToDouble(a[0], v)) return nullptr;
        auto t = std::make_unique<TGammaTransform>();
        t->SetGamma(v);
        return t;
    }
    if (name == "grey" && n <= 1) {
        auto t = std::make_unique<TConvertToGrayTransform>();
        if (n == 1 && !ToFormat(a[0], t->DestFormat)) return nullptr;
        return t;
    }
    if (name == "negative" && n == 0) return std::make_unique<TNegativeTransform>();
    if (name == "flip-h" && n == 0) return std::make_unique<TFlipHorizontalTransform>();
    if (name == "flip-v" && n == 0) return std::make_unique<TFlipVerticalTransform>();
    if (name == "rotate" && (n == 1 || n == 2)) {
        auto t = std::make_unique<TRotateTransform>();
        // The angle is parsed before the colour, so a bad angle fails whether or not a colour
        // follows.
        if (!ToDouble(a[0], t->Angle)) return nullptr;
        if (n == 2) {
            bool ok = false;
            // The colour is hex RRGGBB, and bits above 24 are dropped: "FF8000" gives 0xFF8000,
            // and so does "1FF8000".
            t->BackgroundColor = TPicColor(a[1].toUInt(&ok, 16) & 0xFFFFFF);
            if (!ok) return nullptr;
        }
        return t;
    }
    if (name == "sharpen" && n <= 1) {
        auto t = std::make_unique<TSharpenTransform>();
        // Without AMOUNT, the transform keeps its own default.
        if (n == 1 && !ToInt(a[0], t->Amount)) return nullptr;
        return t;
    }
    if (name == "smooth" && n <= 1) {
        auto t = std::make_unique<TSmoothTransform>();
        if (n == 1 && !ToInt(a[0], t->Amount)) return nullptr;
        return t;
    }
    if (name == "antialias" && n == 0) return std::make_unique<TAntiAliasTransform>();
    if (name == "resize" && (n == 2 || n == 3)) {
        auto t = std::make_unique<TResizeTransform>();
        if (!ToInt(a[0], t->Width) || !ToInt(a[1], t->Height)) return nullptr;
        if (n == 3) {
            // A third argument also switches on the format change, to the format it names.
            t->ChangeFormat = true;
            if (!ToFormat(a[2], t->NewFormat)) return nullptr;
        }
        return t;
    }
    if (name == "resample" && n == 3) {
        auto t = std::make_unique<TResizeTransform>();
        t->Resample = true;
        if (!ToInt(a[0], t->Width) || !ToInt(a[1], t->Height) || !ToInt(a[2], t->FilterIndex)) return nullptr;
        return t;
    }
    if (name == "crop" && n == 4) {
        auto t = std::make_unique<TCropTransform>();
        // The arguments are read as top, left, bottom, right, in the order the usage gives them.
        if (!ToInt(a[0], t->Top) || !ToInt(a[1], t->Left) || !ToInt(a[2], t->Bottom) || !ToInt(a[3], t->Right))
            return nullptr;
        return t;
    }
    return nullptr;
}

QString Shape(const TDibGraphic &p)
{
    return QStringLiteral("%1x%2 format %3").arg(p.Width()).arg(p.Height()).arg(int(p.ImageFormat()));
}

}

PV_COMMAND("pic-info", "FILE   the class that reads a picture file, its size, format, bits, dpi, pages and its class's own fields")
{
    if (args.size() != 1) return 2;
    // What it reports is in the file's header: no pixel is decoded.
    const Loaded l = Load(args[0], true);
    const TDibGraphic &p = *l.Picture;
    out << "class " << l.Reader << "\n";
    out << "width " << p.Width() << "\n";
    out << "height " << p.Height() << "\n";
    out << "format " << int(p.ImageFormat()) << " " << ImageFormatName(p.ImageFormat()) << "\n";
    out << "bits " << p.BitsPerPixel() << "\n";
    out << "dpi " << p.XDpi() << " " << p.YDpi() << "\n";
    out << "pages " << l.Pages << "\n";
    PicInfo::PrintExtraFields(p, args[0], out);
    return 0;
}

PV_COMMAND("pic-transform",
           "IN OUT NAME ARGS...   applies one transform and saves through the registry: brightness AMOUNT, "
           "contrast up|down, gamma G, grey [FORMAT], negative, flip-h, flip-v, rotate DEGREES [RRGGBB], "
           "sharpen [AMOUNT], smooth [AMOUNT], antialias, resize W H [FORMAT], resample W H FILTER, "
           "crop TOP LEFT BOTTOM RIGHT")
{
    if (args.size() < 3) return 2;
    // The transform is built before IN is read, so bad arguments fail without touching any file.
    std::unique_ptr<TImageTransform> t = MakeTransform(args[2], args.mid(3));
    if (!t) return 2;
    const Loaded l = Load(args[0]);
    // The shape is captured first, because Apply changes the picture in place.
    const QString before = Shape(*l.Picture);
    t->Apply(*l.Picture);
    // Saved through the kit's class for OUT's extension if it has one, else through the
    // framework's.
    Save(*l.Picture, args[1]);
    out << t->ClassName() << " " << before << " -> " << Shape(*l.Picture) << "\n";
    return 0;
}
