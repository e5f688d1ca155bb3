#include "tests/kits/pictures/PictureFileTestSupport.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PictureKit.h"
#include "tests/support/TestEnv.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

RgbPicture RgbOf(const TDibGraphic &picture)
{
    RgbPicture p;
    p.w = picture.Width();
    p.h = picture.Height();
    std::vector<TPicColor> row(static_cast<size_t>(p.w));
    for (int y = 0; y < p.h; ++y) {
        picture.ReadColors(y, row.data());
        for (TPicColor c : row) {
            p.rgb.push_back(static_cast<uint8_t>(PicRed(c)));
            p.rgb.push_back(static_cast<uint8_t>(PicGreen(c)));
            p.rgb.push_back(static_cast<uint8_t>(PicBlue(c)));
        }
    }
    return p;
}

int MaxDifference(const RgbPicture &a, const RgbPicture &b)
{
    if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size()) return -1;
    int most = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

QString PictureFixture(const QString &relative) { return TestEnv::DataDir() + QStringLiteral("/fixtures/") + relative; }

std::unique_ptr<TDibGraphic> LoadThroughRegistry(const QString &path)
{
    PictureKit::Start();
    std::unique_ptr<TDibGraphic> p = CreateGraphic(path);
    p->LoadFromFile(path);
    return p;
}

QString RunProgram(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return QString();
    }
    p.waitForFinished(120000);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAll());
}

TWarningSink::TWarningSink() { Prompts::SetInstance(this); }

TWarningSink::~TWarningSink() { Prompts::SetInstance(&TestEnv::Prompts()); }

PromptAnswer TWarningSink::Ask(const PromptRequest &request)
{
    Texts << request.Text;
    Captions << request.Caption;
    PromptAnswer a;
    a.Result = mrOk;
    return a;
}
