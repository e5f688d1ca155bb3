#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/QVObject_QV.h"
#include "platform/base/FileSystem.h"
#include "platform/base/ImageFiles.h"
#include "platform/base/Paths.h"
#include "platform/system/WaveFile.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

// The sample show: a published show (frame slides and an audio node, as the
// editor publishes them) made from pictures and a tune drawn here.
namespace {

const int W = 1024, H = 768;

QImage Landscape(QColor sky, QColor ground, QColor sun, const QString &title, int seed)
{
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, sky.lighter(130));
    g.setColorAt(0.6, sky);
    g.setColorAt(1, ground);
    p.fillRect(img.rect(), g);
    QRadialGradient s(QPointF(W * 0.7, H * 0.3), 110);
    s.setColorAt(0, sun);
    s.setColorAt(1, Qt::transparent);
    p.setBrush(s);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(W * 0.7, H * 0.3), 110, 110);
    for (int i = 0; i < 4; ++i) {
        QPainterPath hill;
        const int base = H * 0.62 + i * 40;
        hill.moveTo(0, H);
        for (int x = 0; x <= W; x += 16)
            hill.lineTo(x, base - 40 * std::sin((x + seed * 97 + i * 151) / (110.0 + 30 * i)));
        hill.lineTo(W, H);
        p.setBrush(ground.darker(100 + i * 25));
        p.drawPath(hill);
    }
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 40, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, H - 120, W, 80), Qt::AlignCenter, title);
    return img;
}

QImage Plain(QSize size, QColor from, QColor to)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    return img;
}

QImage Flower()
{
    QImage img(360, 360, QImage::Format_RGB32);
    img.fill(QColor(250, 246, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(180, 180);
    for (int i = 0; i < 12; ++i) {
        p.rotate(30);
        p.setBrush(QColor(220, 60 + i * 8, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(20, -22, 140, 44));
    }
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(0, 0), 38, 38);
    return img;
}

// A short tune: a C major arpeggio, each note fading, mono 16-bit 22050 Hz.
QByteArray Tune()
{
    const int rate = 22050;
    const double notes[] = {261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 261.63, 196.0};
    const int per = rate * 3 / 4;
    QVector<int16_t> samples;
    for (double f : notes)
        for (int i = 0; i < per; ++i) {
            const double env = std::exp(-3.0 * i / per);
            samples << int16_t(9000 * env * (std::sin(2 * M_PI * f * i / rate) + 0.3 * std::sin(4 * M_PI * f * i / rate)));
        }
    return WaveFile::Mono16(samples, rate);
}

// Builds the show through the project model and saves it as the editor does.
class ShowBuilder {
public:
    explicit ShowBuilder(const QString &dir) : m_dir(dir) {}
    TPrjDataSaved &Project() { return m_project; }

    void Audio(const QString &file)
    {
        auto node = TQVNodeData::CreateOfKind(13, &m_project.Properties(), &m_project);
        node->SetMediaFilePath(m_dir + "/" + file);
        node->SetSignature(QStringLiteral("Music"));
        m_project.AddNode(std::move(node));
    }
    // A frame slide of the screen's size with its background picture and the
    // margin object (30 pixels) that the other objects sit in.
    TFrameNodeData *Frame(const QString &signature, const QString &background, int wipe, bool wasImage)
    {
        auto node = TQVNodeData::CreateOfKind(10, &m_project.Properties(), &m_project);
        auto *frame = static_cast<TFrameNodeData *>(node.get());
        frame->SetSignature(signature);
        frame->SetFrameWidth(W);
        frame->SetFrameHeight(H);
        frame->SetWasImageSlide(wasImage);
        auto *bkg = static_cast<TQVImageObject *>(frame->GetObject(0));
        bkg->SetBounds(0, 0, W, H);
        bkg->SetNormPictFileName(m_dir + "/" + background);
        bkg->SetWipeGroupIdx(1);
        bkg->SetWipeIdx(wipe);
        if (!wasImage) static_cast<TQVBorderObject *>(frame->GetObject(1))->SetBorderSizes(30, 30, 30, 30);
        m_project.AddNode(std::move(node));
        return frame;
    }
    TQVImageObject *Picture(TFrameNodeData *frame, QRect r, const QString &file, int wipe)
    {
        auto *obj = static_cast<TQVImageObject *>(frame->AddObject(3, frame->GetObject(1)));
        obj->SetBounds(r.x(), r.y(), r.width(), r.height());
        obj->SetNormPictFileName(m_dir + "/" + file);
        obj->SetWipeGroupIdx(1);
        obj->SetWipeIdx(wipe);
        return obj;
    }
    void Text(TFrameNodeData *frame, QRect r, const QString &text, int size, bool bold)
    {
        auto *obj = static_cast<TQVTextObject *>(frame->AddObject(4, frame->GetObject(1)));
        obj->SetBounds(r.x(), r.y(), r.width(), r.height());
        obj->SetText(text);
        TPropValueList &p = obj->Props();
        p.ValueByName(QStringLiteral("FontName"))->SetStr(QStringLiteral("Arial"));
        p.ValueByName(QStringLiteral("FontSize"))->SetInt(size);
        p.ValueByName(QStringLiteral("FontColor"))->SetColor(TColor(0xFFFFFF));
        p.ValueByName(QStringLiteral("FontTypo"))->SetInt(bold ? 1 : 0);
        obj->ApplyFontProperties();
        obj->SetTransparent(true);
        obj->SetHorzAlign(1);
    }

private:
    QString m_dir;
    TPrjDataSaved m_project;
};

}

PV_COMMAND("demo-show", "FOLDER   writes the sample show (AUTOSHOW.QVP, its pictures and its tune) into FOLDER")
{
    if (args.size() != 1) return 2;
    // Absolute, so that the project stores its media by bare name whatever
    // folder the tool was started in.
    const QString dir = Paths::Absolute(args[0]);
    FileSystem::MakePath(dir);
    auto save = [&](const QImage &img, const QString &name) {
        const bool bmp = name.endsWith(QLatin1String(".bmp"));
        const bool ok = bmp ? ImageFiles::Save(img.convertToFormat(QImage::Format_RGB888), dir + "/" + name, "BMP")
                            : ImageFiles::Save(img, dir + "/" + name, "JPG", 88);
        if (!ok) out << "cannot write " << name << "\n";
        return ok;
    };
    const QImage sunrise = Landscape(QColor(240, 150, 90), QColor(60, 90, 50), QColor(255, 240, 180), "Sunrise", 1);
    const QImage harbour = Landscape(QColor(70, 130, 200), QColor(30, 60, 110), QColor(255, 255, 230), "Harbour", 2);
    const QImage meadow = Landscape(QColor(120, 190, 230), QColor(80, 150, 60), QColor(255, 250, 200), "Meadow", 3);
    bool ok = save(sunrise, "sunrise.jpg") && save(harbour, "harbour.jpg") && save(meadow, "meadow.bmp") &&
              save(Plain({W, H}, QColor(30, 40, 80), QColor(10, 10, 30)), "menu.jpg") &&
              save(Plain({W, H}, QColor(40, 70, 60), QColor(10, 25, 20)), "panel.jpg") &&
              save(Flower(), "flower.bmp");
    // The thumbnails show the slides they link to.
    QImage complexSlide = Plain({W, H}, QColor(40, 70, 60), QColor(10, 25, 20));
    {
        QPainter cp(&complexSlide);
        cp.drawImage(600, 150, Flower());
        cp.setPen(Qt::white);
        cp.setFont(QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));
        cp.drawText(QRect(0, 30, W, 70), Qt::AlignCenter, QStringLiteral("A complex slide"));
    }
    const QImage *thumbs[] = {&harbour, &complexSlide, &meadow};
    for (int i = 0; i < 3; ++i)
        ok = ok && save(thumbs[i]->scaled(256, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                        QStringLiteral("thumb%1.jpg").arg(i + 1));
    QFile tune;
    ok = ok && FileSystem::OpenAnew(tune, dir + "/tune.wav") && tune.write(Tune()) > 0;
    tune.close();
    if (!ok) return 1;

    const QString project = dir + "/AUTOSHOW.QVP";
    // A published show is read by the replayer, which never writes the
    // global defaults: neither does this command.
    const ReadOnlyModel model;
    ShowBuilder show(dir);
    TPrjDataSaved &p = show.Project();
    p.SetVersion(3); // the current format from the start: texts take their own styles
    p.SetUseClicks(true);
    p.SetUseTimeOut(true);
    p.SetTimeOutSecs(8);
    p.Properties().ValueByName(QStringLiteral("SplashNote"))->SetStr(QStringLiteral("The Pictavio sample show"));
    // 0: the tune, starting with the first slide.
    show.Audio("tune.wav");
    // 1: an image slide.
    show.Frame("Sunrise", "sunrise.jpg", 3, true);
    // 2: a menu slide: three thumbnails linking to slides 3, 4 and 5.
    TFrameNodeData *menu = show.Frame("Menu", "menu.jpg", 5, false);
    show.Text(menu, QRect(30, 40, W - 60, 70), "Choose a picture", 36, true);
    TQVImageObject *links[3];
    for (int i = 0; i < 3; ++i)
        links[i] = show.Picture(menu, QRect(74 + i * 310, 260, 256, 192), QStringLiteral("thumb%1.jpg").arg(i + 1), 2 + i);
    // 3: an image slide.
    show.Frame("Harbour", "harbour.jpg", 7, true);
    // 4: a complex slide: a headline, a text and a picture on a panel.
    TFrameNodeData *complex = show.Frame("A complex slide", "panel.jpg", 4, false);
    show.Text(complex, QRect(30, 30, W - 60, 70), "A complex slide", 40, true);
    show.Text(complex, QRect(30, 160, 520, 300), "Text and pictures\r\nlaid out on one slide,\r\neach with its own wipe.", 26,
              false);
    show.Picture(complex, QRect(600, 150, 360, 360), "flower.bmp", 8);
    // 5: an image slide from a bitmap file.
    show.Frame("Meadow", "meadow.bmp", 9, true);
    // Links are set once their slides exist: adding a node renumbers the
    // links to the nodes they point at.
    for (int i = 0; i < 3; ++i) links[i]->SetNodeRefIdx(3 + i);
    for (int i = 0; i < p.GetNodeCount(); ++i)
        if (auto *frame = dynamic_cast<TFrameNodeData *>(p.GetNode(i))) frame->LayoutObjects();
    p.SaveToFile(project);
    out << project << "\n";
    return 0;
}
