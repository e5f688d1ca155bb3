// Text objects far longer or wider than their slide: drawn by the probe that
// renders a slide as the programs do, a process of its own under a memory
// and processor-time bound, within the bound; and what can be seen of them is
// what a short text of the same first lines shows.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "tests/support/BoundedProbe.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace {

constexpr long kTextBoundMegabytes = 256;
// Processor seconds, generous for a sanitizer build on a busy machine: only
// a drawing that works through the whole text's picture reaches it.
constexpr int kTextBoundSeconds = 60;

// Words of every length from 1 to 9 letters, count letters and more.
QString Words(int count)
{
    QString text;
    text.reserve(count + 10);
    for (int i = 0; text.size() < count; ++i) text += QString(1 + i % 9, QChar(u'a' + i % 26)) + u' ';
    return text;
}

using TChange = std::function<void(TQVTextObject &)>;

// A show of one complex slide of 800 x 600 holding one text object at
// (50, 40), of size w x h, holding text, changed by the caller.
QString TextShow(const QString &file, int w, int h, const QString &text, const TChange &change)
{
    TPrjDataSaved show;
    show.SetFrameWidth(800);
    show.SetFrameHeight(600);
    show.AddNode(TQVNodeData::CreateOfKind(10, &show.Properties(), &show));
    auto *frame = static_cast<TFrameNodeData *>(show.GetNode(0));
    auto *object = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    object->SetBounds(50, 40, w, h);
    object->StoreBounds();
    object->SetText(text);
    if (change) change(*object);
    show.SaveToFile(file);
    return file;
}

void FixedBox(TQVTextObject &o) { o.SetVertAutoSize(false); }

void Overflowing(TQVTextObject &o)
{
    o.SetVertAutoSize(false);
    o.SetShrinkToFit(false);
}

// Not a simple text: a see-through box widened by margins (the editor's way).
void Boxed(TQVTextObject &o)
{
    o.SetTVTextEffectOn(true);
    o.SetTVTextBkgTransp(50);
    o.SetTVTextExtraWidth(12);
    o.SetTVTextExtraHeight(9);
}

void Huge(TQVTextObject &o)
{
    o.GetFont().SetSize(TQVTextObject::kLargestFontSize);
    o.StoreFontProperties();
}

struct TTextCase {
    const char *Name;
    int Width;
    int Height;
    int Letters;
    TChange Change;
    bool Editor; // drawn as the editor draws it
};

}

// Each long text is drawn within the bound, and the slide it makes is what
// the same object holding only the text's first 2,000 letters makes (not
// shrunk to its box: a text far larger than the program's pictures is shown
// at its size): the lines that can be seen are the same, and so are their
// pixels.
TEST(LongTexts, AreDrawnWithinBoundsAsTheirSeenLinesShow)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    const TTextCase cases[] = {
        {"100 KB in a box of 700 x 300", 700, 300, 100000, FixedBox, false},
        {"500 KB in a box of 700 x 300", 700, 300, 500000, FixedBox, false},
        {"500 KB overflowing a box of 700 x 300", 700, 300, 500000, Overflowing, false},
        {"500 KB growing with its lines", 700, 300, 500000, nullptr, false},
        {"500 KB in a box with margins, in the editor", 700, 300, 500000,
         [](TQVTextObject &o) {
             Boxed(o);
             FixedBox(o);
         },
         true},
        {"500 KB growing, with margins, in the editor", 700, 300, 500000, Boxed, true},
        {"800 letters of 512 points on 600,000 pixels", 600000, 300, 800, Huge, false},
        {"800 letters of 512 points on 600,000 pixels, in the editor", 600000, 300, 800,
         [](TQVTextObject &o) {
             Huge(o);
             Boxed(o);
         },
         true},
    };
    for (const TTextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString text = Words(c.Letters);
        const QString longShow = TextShow(dir + "/long show.qvp", c.Width, c.Height, text, c.Change);
        // Shrunk to its box a short text would be: a long one is not.
        const QString shortShow = TextShow(dir + "/short show.qvp", c.Width, c.Height, text.left(2000),
                                           [&c](TQVTextObject &o) {
                                               if (c.Change) c.Change(o);
                                               o.SetShrinkToFit(false);
                                           });
        const QStringList editor = c.Editor ? QStringList{"--editor"} : QStringList{};
        const BoundedProbe::TRun run = BoundedProbe::Pvtool(QStringList{"prj-render", longShow, "0", dir + "/long.png"} + editor,
                                                            kTextBoundMegabytes, kTextBoundSeconds);
        EXPECT_EQ(run.Status, 0) << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains("800x600 -> ")) << run.Output.toStdString();
        EXPECT_GT(run.PeakMegabytes, 0) << run.Output.toStdString();
        EXPECT_LT(run.PeakMegabytes, kTextBoundMegabytes) << run.Output.toStdString();
        int rc = -1;
        TestEnv::RunTool("pvtool", QStringList{"prj-render", shortShow, "0", dir + "/short.png"} + editor, &rc);
        ASSERT_EQ(rc, 0);
        const QImage drawn = QImage(dir + "/long.png").convertToFormat(QImage::Format_RGB32);
        const QImage expected = QImage(dir + "/short.png").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), QSize(800, 600));
        EXPECT_TRUE(drawn == expected);
        int marked = 0;
        for (int y = 40; y < 600; ++y)
            for (int x = 50; x < 750; ++x) marked += drawn.pixel(x, y) != drawn.pixel(0, 0);
        EXPECT_GT(marked, 5000) << "letters where the text lies";
    }
}
