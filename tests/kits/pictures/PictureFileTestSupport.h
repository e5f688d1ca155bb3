#pragma once
// Helpers of the TIFF and PNG tests: pictures as plain RGB for comparison,
// loading through the kit's registry, other programs' verdicts on a file,
// and a prompt service that takes every warning.
#include "tests/kits/pictures/GbmTestSupport.h"

#include "kits/pictures/DibGraphic.h"
#include "platform/ui/Prompts.h"
#include "tests/support/TestEnv.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// The largest difference of one byte between two pictures of one size; -1
// when their sizes differ.
int MaxDifference(const RgbPicture &a, const RgbPicture &b);

// The kit's class for the file's extension, loaded from the file.
std::unique_ptr<TDibGraphic> LoadThroughRegistry(const QString &path);

// Big-endian 32 bits, as PNG stores its numbers.
QByteArray Be32(uint32_t v);
using TChunks = std::vector<std::pair<QByteArray, QByteArray>>;
// A non-interlaced PNG file: the header, the chunks before the image data,
// and the packed rows (each gets filter type 0).
QByteArray MakePng(int w, int h, int depth, int colourType, const std::vector<QByteArray> &rows,
                   const TChunks &chunks = {});


// While it lives, every prompt is answered OK and its text kept: the
// warnings that outside files draw are not the test's business.
class TWarningSink : public IPromptService {
public:
    TWarningSink();
    ~TWarningSink() override;
    TWarningSink(const TWarningSink &) = delete;
    TWarningSink &operator=(const TWarningSink &) = delete;
    PromptAnswer Ask(const PromptRequest &request) override;
    QStringList Texts;
    QStringList Captions;
};
