/*
 * Implements the TIFF and PNG tests' helpers: byte-wise picture comparison, loading by extension
 * through the registry, and a PNG builder that writes the signature, IHDR, the given chunks, one
 * zlib-compressed IDAT and IEND. It also implements a prompt service that installs itself when
 * constructed and puts back the test environment's service when destroyed.
 */
#include "tests/kits/pictures/PictureFileTestSupport.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PictureKit.h"
#include "kits/pictures/PngChunks.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"


#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

int MaxDifference(const RgbPicture &a, const RgbPicture &b)
{
    // -1 marks a size mismatch, a value that no byte difference can take.
    if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size()) return -1;
    int most = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

std::unique_ptr<TDibGraphic> LoadThroughRegistry(const QString &path)
{
    // The kit is started first so that the registry knows the classes, and CreateGraphic picks one
    // by the path's extension.
    PictureKit::Start();
    std::unique_ptr<TDibGraphic> p = CreateGraphic(path);
    p->LoadFromFile(path);
    return p;
}

QByteArray Be32(uint32_t v)
{
    // The most significant byte comes first: 13 gives 00 00 00 0D.
    return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
}

QByteArray MakePng(int w, int h, int depth, int colourType, const std::vector<QByteArray> &rows,
                   const TChunks &chunks)
{
    QByteArray header = Be32(uint32_t(w)) + Be32(uint32_t(h));
    header += char(depth);
    header += char(colourType);
    // The compression, filter and interlace methods are all 0, so the file is not interlaced.
    header += QByteArray(3, '\0');
    QByteArray raw;
    // Each row is prefixed with filter byte 0, meaning no filtering.
    for (const QByteArray &r : rows) raw += '\0' + r;
    // compressBound gives the worst-case size; compress lowers size to the real length, and the
    // buffer is then cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
             uLong(raw.size()));
    packed.resize(qsizetype(size));
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += PngChunkBytes("IHDR", header);
    for (const auto &[type, data] : chunks) file += PngChunkBytes(type, data);
    return file + PngChunkBytes("IDAT", packed) + PngChunkBytes("IEND", {});
}

TWarningSink::TWarningSink() { Prompts::SetInstance(this); }

TWarningSink::~TWarningSink() { Prompts::SetInstance(&TestEnv::Prompts()); }

PromptAnswer TWarningSink::Ask(const PromptRequest &request)
{
    Texts << request.Text;
    Captions << request.Caption;
    PromptAnswer a;
    // Answering OK lets the code that warned carry on.
    a.Result = mrOk;
    return a;
}
