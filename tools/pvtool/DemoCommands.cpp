#include "tools/pvtool/Commands.h"

#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/system/WaveFile.h"

#include <QDir>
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

class ShowWriter {
public:
    explicit ShowWriter(const QString &file) : m_ini(file) {}
    TFastMemIniFile &Ini() { return m_ini; }

    void Str(const QString &s, const QString &k, const QString &v) { m_ini.WriteString(s, k, PropStringEncoding::Encode(v)); }
    void Int(const QString &s, const QString &k, int v) { m_ini.WriteInteger(s, k, v); }

    // A frame slide of the screen's size; returns its section.
    QString Frame(const QString &signature, int objects, bool wasImage)
    {
        const QString s = QStringLiteral("Nodes%1").arg(m_nodes++);
        Int(s, "Kind", 10);
        Str(s, "Signature", signature);
        Int(s, "InheritFrameSize", 0);
        Int(s, "FrameWidth", W);
        Int(s, "FrameHeight", H);
        if (wasImage) Int(s, "WasImageSlide", 1);
        Int(s, "ObjectCount", objects);
        return s;
    }
    QString Audio(const QString &file)
    {
        const QString s = QStringLiteral("Nodes%1").arg(m_nodes++);
        Int(s, "Kind", 13);
        Str(s, "FilePath", file);
        Str(s, "Signature", QStringLiteral("Music"));
        return s;
    }
    QString Object(const QString &node, int j, int type, QRect r, int parent)
    {
        const QString s = node + QStringLiteral(" Object%1").arg(j);
        Int(s, "Type", type);
        Int(s, "Left", r.left());
        Int(s, "Top", r.top());
        Int(s, "Width", r.width());
        Int(s, "Height", r.height());
        Int(s, "ParentIdx", parent);
        return s;
    }
    QString Picture(const QString &node, int j, QRect r, int parent, const QString &file, int group, int wipe)
    {
        const QString s = Object(node, j, 3, r, parent);
        Str(s, "NormPictPathName", file);
        Int(s, "WipeGroupIdx", group);
        Int(s, "WipeIdx", wipe);
        if (j == 0) {
            Int(s, "IsBackground", 1);
            Int(s, "Solid", 1);
        }
        return s;
    }
    QString Text(const QString &node, int j, QRect r, int parent, const QString &text, int size, bool bold)
    {
        const QString s = Object(node, j, 4, r, parent);
        Str(s, "Text", text);
        Str(s, "Font.Name", QStringLiteral("Arial"));
        Int(s, "Font.Size", size);
        Int(s, "Font.Color", 0xFFFFFF);
        if (bold) Int(s, "Font.Style.Bold", 1);
        Int(s, "Transparent", 1);
        Int(s, "HorzAlign", 1);
        return s;
    }
    // The margin object of a complex slide, pinned to the background.
    void Border(const QString &node, int j)
    {
        const QString s = Object(node, j, 1, QRect(0, 0, W, H), 0);
        for (const char *side : {"AnchorLeftObjectIdx", "AnchorRigthObjectIdx", "AnchorTopObjectIdx", "AnchorBottomObjectIdx"})
            Int(s, side, 0);
        for (const char *size : {"LeftSize", "RightSize", "TopSize", "BottomSize"}) Int(s, size, 30);
    }
    int Nodes() const { return m_nodes; }

private:
    TFastMemIniFile m_ini;
    int m_nodes = 0;
};

}

PV_COMMAND("demo-show", "FOLDER   writes the sample show (AUTOSHOW.QVP, its pictures and its tune) into FOLDER")
{
    if (args.size() != 1) return 2;
    const QString dir = args[0];
    QDir().mkpath(dir);
    auto save = [&](const QImage &img, const QString &name) {
        const bool bmp = name.endsWith(QLatin1String(".bmp"));
        const bool ok = bmp ? img.convertToFormat(QImage::Format_RGB888).save(dir + "/" + name, "BMP")
                            : img.save(dir + "/" + name, "JPG", 88);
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
    const QImage *thumbs[] = {&harbour, &sunrise, &meadow};
    for (int i = 0; i < 3; ++i)
        ok = ok && save(thumbs[i]->scaled(256, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                        QStringLiteral("thumb%1.jpg").arg(i + 1));
    QFile tune(dir + "/tune.wav");
    ok = ok && tune.open(QIODevice::WriteOnly) && tune.write(Tune()) > 0;
    tune.close();
    if (!ok) return 1;

    const QString project = dir + "/AUTOSHOW.QVP";
    QFile::remove(project);
    ShowWriter w(project);
    // 0: the tune, starting with the first slide.
    w.Audio("tune.wav");
    // 1: an image slide.
    QString n = w.Frame("Sunrise", 1, true);
    w.Picture(n, 0, QRect(0, 0, W, H), -1, "sunrise.jpg", 1, 3);
    // 2: a menu slide: three thumbnails linking to slides 3, 4 and 5.
    n = w.Frame("Menu", 6, false);
    w.Picture(n, 0, QRect(0, 0, W, H), -1, "menu.jpg", 1, 5);
    w.Border(n, 1);
    w.Text(n, 2, QRect(30, 40, W - 60, 70), 1, "Choose a picture", 36, true);
    for (int i = 0; i < 3; ++i) {
        const QString s = w.Picture(n, 3 + i, QRect(60 + i * 310, 250, 256, 192), 1, QStringLiteral("thumb%1.jpg").arg(i + 1), 1, 2 + i);
        w.Int(s, "NodeRef", 3 + i);
    }
    // 3: an image slide.
    n = w.Frame("Harbour", 1, true);
    w.Picture(n, 0, QRect(0, 0, W, H), -1, "harbour.jpg", 1, 7);
    // 4: a complex slide: a headline, a text and a picture on a panel.
    n = w.Frame("A complex slide", 5, false);
    w.Picture(n, 0, QRect(0, 0, W, H), -1, "panel.jpg", 1, 4);
    w.Border(n, 1);
    w.Text(n, 2, QRect(30, 30, W - 60, 70), 1, "A complex slide", 40, true);
    w.Text(n, 3, QRect(30, 160, 520, 300), 1, "Text and pictures\r\nlaid out on one slide,\r\neach with its own wipe.", 26, false);
    w.Picture(n, 4, QRect(600, 150, 360, 360), 1, "flower.bmp", 1, 8);
    // 5: an image slide from a bitmap file.
    n = w.Frame("Meadow", 1, true);
    w.Picture(n, 0, QRect(0, 0, W, H), -1, "meadow.bmp", 1, 9);

    w.Int("Nodes", "Count", w.Nodes());
    w.Int("Settings", "Version", 3);
    w.Int("Settings", "UseClicks", 1);
    w.Int("Settings", "UseTimeOut", 1);
    w.Int("Settings", "TimeOutSecs", 8);
    w.Str("Settings", "SplashNote", "The Pictavio sample show");
    w.Ini().UpdateFile();
    out << project << "\n";
    return 0;
}
