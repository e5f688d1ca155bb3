// The flex group box and the visual group as drawn off screen by
// "pvtool group-render" and read back by ImageMagick: the bold heading with
// its etched rule, the etched frames, and nothing at all for a box without
// frame and caption.
#include "kits/controls/quorixFlexGroupBox.h"
#include "kits/controls/quorixVisualGroup.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTest>

namespace {

struct Render {
    QMap<QString, QString> values; // "rule" -> "7", "shadow" -> "128,128,128", ...
    int w = 0, h = 0;
    QByteArray rgb; // ImageMagick's reading, 3 bytes a pixel

    QString At(int x, int y) const
    {
        const int i = (y * w + x) * 3;
        return QStringLiteral("%1,%2,%3").arg(uint8_t(rgb[i])).arg(uint8_t(rgb[i + 1])).arg(uint8_t(rgb[i + 2]));
    }
    // The pixels of a row (or column) from a to b (excluded) that are not colour c.
    int Others(bool row, int at, int a, int b, const QString &c) const
    {
        int n = 0;
        for (int i = a; i < b; ++i) n += (row ? At(i, at) : At(at, i)) != c;
        return n;
    }
    int Ink(const QString &face) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y) n += Others(true, y, 0, w, face);
        return n;
    }
};

Render Draw(const QString &kind, bool border, const QString &caption, int w, int h)
{
    Render r;
    r.w = w;
    r.h = h;
    const QString png = TestEnv::MakeTempDir() + "/box.png";
    const QString out = TestEnv::RunTool("pvtool", {"group-render", kind, border ? "1" : "0", caption,
                                                    QString::number(w), QString::number(h), png});
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) r.values[line.section(' ', 0, 0)] = line.section(' ', 1);
    QProcess convert;
    convert.start("convert", {png, "-depth", "8", "rgb:-"});
    EXPECT_TRUE(convert.waitForFinished(TestEnv::kHangMs));
    EXPECT_EQ(convert.exitCode(), 0);
    r.rgb = convert.readAllStandardOutput();
    EXPECT_EQ(r.rgb.size(), w * h * 3);
    return r;
}

}

TEST(FlexGroupBox, WithoutBorderABoldHeadingAndAnEtchedRule)
{
    const Render r = Draw("flex", false, "Audio", 200, 60);
    ASSERT_EQ(r.rgb.size(), 200 * 60 * 3);
    const int rule = r.values["rule"].toInt();
    const QString shadow = r.values["shadow"], highlight = r.values["highlight"], face = r.values["face"];
    ASSERT_GT(rule, 2);
    // The rule begins 2 pixels after the caption and runs to the right edge.
    int start = 0;
    while (start < 200 && r.At(start, rule) != shadow) ++start;
    ASSERT_GT(start, 10) << "the caption comes first";
    for (int x = start; x < 200; ++x) {
        ASSERT_EQ(r.At(x, rule), shadow) << x;
        ASSERT_EQ(r.At(x, rule + 1), highlight) << x;
    }
    EXPECT_EQ(r.Others(true, rule, start - 2, start, face), 0) << "a 2-pixel gap after the caption";
    // The caption's ink lies between x = 4 and the gap; no frame anywhere.
    EXPECT_EQ(r.Others(false, 0, 0, 60, face) + r.Others(false, 3, 0, 60, face), 0);
    EXPECT_GT(r.Ink(face) - 2 * (200 - start), 0);
    EXPECT_EQ(r.Others(false, 199, rule + 2, 60, face), 0);
    EXPECT_EQ(r.Others(true, 59, 0, 200, face), 0);
    // Bold: more ink than the same caption in the visual group's plain font.
    const Render plain = Draw("visual", false, "Audio", 200, 60);
    EXPECT_GT(r.Ink(face) - 2 * (200 - start), plain.Ink(face));
}

TEST(FlexGroupBox, WithBorderAnEtchedFrame)
{
    const Render r = Draw("flex", true, "Position", 120, 60);
    const int top = r.values["rule"].toInt() - 1;
    const QString shadow = r.values["shadow"], highlight = r.values["highlight"];
    const struct {
        int x, y;
        const QString &colour;
    } pixels[] = {{0, 40, shadow},  {1, 40, highlight}, {118, 40, shadow}, {119, 40, highlight},
                  {60, 58, shadow}, {60, 59, highlight}, {0, top, shadow}, {1, top + 1, highlight}};
    for (const auto &p : pixels) EXPECT_EQ(r.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(VisualGroup, AnEtchedFrameWithTheCaptionOnIt)
{
    const Render r = Draw("visual", true, "&Caption", 120, 60);
    const QString shadow = r.values["shadow"], highlight = r.values["highlight"], face = r.values["face"];
    EXPECT_EQ(r.values.count("rule"), 0);
    const struct {
        int x, y;
        const QString &colour;
    } pixels[] = {{0, 40, shadow}, {1, 40, highlight}, {119, 40, shadow}, {60, 59, shadow}, {4, 59, shadow}};
    for (const auto &p : pixels) EXPECT_EQ(r.At(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The caption starts 8 pixels in, on the face, over the frame's top line.
    int top = 0;
    while (top < 60 && r.At(2, top) != shadow) ++top;
    EXPECT_EQ(r.Others(false, 7, 0, 60, face), 3) << "left of the caption: the frame's top two lines and its bottom";
    EXPECT_GT(r.Others(true, top, 8, 40, face), 0) << "the caption covers the frame there";
}

TEST(GroupBoxes, NoBorderAndNoCaptionDrawNothing)
{
    for (const char *kind : {"flex", "visual"}) {
        const Render r = Draw(kind, false, "", 80, 40);
        EXPECT_EQ(r.Ink(r.values["face"]), 0) << kind;
    }
    // And so the widgets themselves, shown in a window.
    QWidget window;
    auto *flex = new TqxFlexGroupBox(&window);
    flex->SetBorder(false);
    flex->setGeometry(0, 0, 80, 40);
    auto *visual = new TqxVisualGroup(&window);
    visual->SetBorder(false);
    visual->setGeometry(0, 50, 80, 40);
    window.resize(80, 90);
    window.show();
    for (QWidget *w : {static_cast<QWidget *>(flex), static_cast<QWidget *>(visual)}) {
        const QImage img = w->grab().toImage();
        const QRgb face = w->palette().color(w->backgroundRole()).rgb();
        int differ = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) differ += img.pixel(x, y) != face;
        EXPECT_EQ(differ, 0);
    }
}

namespace {
// A parent that paints a colour of its own, as a tab page is lighter than the
// dialog's window colour.
class PaintedPage : public QWidget {
public:
    static constexpr QRgb kColour = 0xFFFAF0C8;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgb(kColour)); }
};
}

TEST(FlexGroupBox, OnTheScreenItLiesOnItsParentsBackground)
{
    PaintedPage page;
    page.resize(220, 150);
    auto *heading = new TqxFlexGroupBox("Project Layout", &page);
    heading->SetBorder(false);
    heading->setGeometry(10, 10, 200, 60);
    auto *framed = new TqxFlexGroupBox("Audio", &page);
    framed->setGeometry(10, 80, 200, 60);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, TestEnv::kHangMs));
    const QImage shot = page.grab().toImage();
    const QRgb shadow = Colors::ToColor32(clBtnShadow) & 0xFFFFFF;
    const auto rgb = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
    const auto at = [&](const TqxFlexGroupBox *box, int x, int y) { return rgb(box->x() + x, box->y() + y); };
    const QRgb page24 = PaintedPage::kColour & 0xFFFFFF;
    for (const TqxFlexGroupBox *box : {heading, framed}) {
        // The middle of the box and the caption's surroundings are the page's.
        EXPECT_EQ(at(box, 100, 40), page24);
        EXPECT_EQ(at(box, 2, box->RuleY() - 3), page24);
        // The etched line is there in the button shadow's colour (the rule
        // right of the caption, the frame's top line).
        EXPECT_EQ(at(box, 195, box->RuleY() - (box->Border() ? 1 : 0)), shadow);
        // The caption's letters.
        int ink = 0;
        for (int y = 0; y < box->CaptionHeight(); ++y)
            for (int x = 4; x < 40; ++x) ink += at(box, x, y) != page24;
        EXPECT_GT(ink, 20);
    }
    // The frame's top line runs up to the caption.
    EXPECT_EQ(at(framed, 2, framed->RuleY() - 1), shadow);
}
