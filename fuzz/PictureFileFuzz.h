#pragma once
// Shared body of the TIFF and PNG fuzz targets: the input is a file of the
// format, loaded through the kit's registry as the programs load it.
// Whatever loads must survive pixel access, and must come back with the same
// format and pixels when its own class writes and reads it again.
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/Streams.h"
#include "platform/ui/Prompts.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PictureFileFuzz {

// Larger pictures are loaded but not worked on further.
constexpr int64_t kMaxPixels = int64_t(1) << 20;

// There is no screen for boxes: the warnings the libraries raise are
// answered OK unseen.
class TSilentPrompts : public IPromptService {
public:
    PromptAnswer Ask(const PromptRequest &) override
    {
        PromptAnswer a;
        a.Result = mrOk;
        return a;
    }
};

inline void Start()
{
    static TSilentPrompts prompts;
    Prompts::SetInstance(&prompts);
    PictureKit::Start();
}

// The bytes as a file named `name`, through the kit's registry.
inline std::unique_ptr<TDibGraphic> Load(const char *name, const uint8_t *data, size_t size, bool allImages)
{
    std::unique_ptr<TDibGraphic> p = CreateGraphic(QString::fromLatin1(name));
    p->SetLoadAllImages(allImages);
    TMemoryStream s(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    p->LoadFromStream(s);
    return p;
}

inline bool Small(const TDibGraphic &p)
{
    return !p.Empty() && int64_t(p.Width()) * p.Height() <= kMaxPixels;
}

// Pixel values row by row: palette indices, or colours for true colour.
inline std::vector<uint32_t> Raw(const TDibGraphic &p)
{
    std::vector<uint32_t> v;
    std::vector<TPicColor> row(static_cast<size_t>(p.Width()));
    for (int y = 0; y < p.Height(); ++y) {
        if (p.ImageFormat() == ifTrueColor) {
            p.ReadColors(y, row.data());
            v.insert(v.end(), row.begin(), row.end());
        } else {
            for (int x = 0; x < p.Width(); ++x) v.push_back(static_cast<uint32_t>(p.PaletteIndex(x, y)));
        }
    }
    return v;
}

// Every frame shown once, every pixel read.
inline void Exercise(TDibGraphic &p)
{
    for (int n = 1; n <= p.FrameCount(); ++n) p.SetCurrentFrame(n);
    std::vector<TPicColor> row(static_cast<size_t>(p.Width()));
    for (int y = 0; y < p.Height(); ++y) p.ReadColors(y, row.data());
}

// Written by a picture of its class and read back by another.
template <class T>
std::unique_ptr<T> WrittenAndRead(const T &p)
{
    TMemoryStream m;
    p.SaveToStream(m);
    m.SetPosition(0);
    auto back = std::make_unique<T>();
    back->LoadFromStream(m);
    return back;
}

}
