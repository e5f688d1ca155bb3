// bench-libs: src_common Qt6::Core Qt6::Widgets
// What a project made to be costly costs the probes that read it as the
// programs do, each a process of its own (pvtool), three runs each:
//   prj-render/font-size-2000   a complex slide with a text object whose
//                               Font.Size says 2000 (goal: under 300 MB);
//   prj-render/nested-30000     a complex slide of 30,000 objects, each inside
//                               the one before (goal: drawn or refused within
//                               60 s and 500 MB);
//   prj-render/word-2000000     a text object of one word of 2,000,000
//                               characters (no goal: its time and memory);
//   prj-render/slide-26000x26000, /slide-1048576x600
//                               a complex slide that says it is that large;
//   prj-render/solid-23000      a solid image object of 23000 x 23000 on a
//                               slide of 800 x 600;
//   prj-render/text-100000-box, /text-500000-box
//                               a 700 x 300 text object holding that many
//                               letters of plain words;
//   prj-render/text-500000-growing
//                               the same, the object growing with its lines;
//   prj-render/wide-600000      800 letters 512 points high in a text object
//                               600,000 pixels wide (goal for these six: drawn
//                               or refused within 256 MB);
//   prj-dump/5000, /50000       shows of image slides loaded and listed: the
//                               time per 1,000 slides, and for the larger the
//                               ratio to the smaller's time (goal: at most 15;
//                               10 when the cost follows the number of slides).
// The crafted files are what a hand or another program could write: the
// editor's own save and then the values no editor writes. Each goal is
// judged in the run (BenchGoals.h).
// PICTAVIO_PVTOOL names the probe when it is not beside this program's build.
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/ModelBenchMain.h"
#include "bench/ProbeRun.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const int kNested = PvBench::Size(30000, 300);
const int kWord = PvBench::Size(2000000, 20000);
const int kSmallShow = PvBench::Size(5000, 50);
const int kLargeShow = PvBench::Size(50000, 500);
const int kSquareSlide = PvBench::Size(26000, 1000);
const int kWideSlide = PvBench::Size(1048576, 1000);
const int kSolidSide = PvBench::Size(23000, 1000);
const int kShortText = PvBench::Size(100000, 1000);
const int kLongText = PvBench::Size(500000, 2000);
const int kWideText = PvBench::Size(600000, 2000);

QString Path(const QString &name)
{
    static QTemporaryDir dir;
    return dir.path() + '/' + name;
}

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(file));
}

// A show of one complex slide holding one text object, as the editor saves
// it; the object's index among the slide's objects.
int TextSlide(TPrjDataSaved &show, const QString &text)
{
    show.SetFrameWidth(800);
    show.SetFrameHeight(600);
    show.AddNode(TQVNodeData::CreateOfKind(10, &show.Properties(), &show));
    auto *frame = static_cast<TFrameNodeData *>(show.GetNode(0));
    auto *object = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    object->SetBounds(20, 20, 760, 560);
    object->StoreBounds();
    object->SetText(text);
    return frame->GetObjectCount() - 1;
}

QString FontSizeShow()
{
    const QString file = Path("font size.qvp");
    TPrjDataSaved show;
    const int index = TextSlide(show, "Big letters");
    show.SaveToFile(file);
    // The text object's section says 2000, whether the save wrote the
    // default size or not.
    const QString text = QString::fromUtf8(ReadAll(file));
    const QString header = QStringLiteral("[Nodes0 Object%1]").arg(index);
    const qsizetype begin = text.indexOf(header);
    if (begin < 0) qFatal("no text object in %s", qPrintable(file));
    const qsizetype next = text.indexOf(QLatin1String("\n["), begin);
    const qsizetype end = next < 0 ? text.size() : next + 1;
    QString section = text.mid(begin, end - begin);
    section.remove(QRegularExpression("Font\\.Size=[^\\r\\n]*\\r?\\n"));
    section.replace(header + "\r\n", header + "\r\nFont.Size=2000\r\n");
    WriteAll(file, (text.left(begin) + section + text.mid(end)).toUtf8());
    return file;
}

QString NestedShow()
{
    const QString file = Path("nested.qvp");
    TPrjDataSaved show;
    show.SetFrameWidth(800);
    show.SetFrameHeight(600);
    show.AddNode(TQVNodeData::CreateOfKind(10, &show.Properties(), &show));
    const int saved = static_cast<TFrameNodeData *>(show.GetNode(0))->GetObjectCount();
    show.SaveToFile(file);
    QString text = QString::fromUtf8(ReadAll(file));
    const QRegularExpression count(QStringLiteral("ObjectCount=%1\\r?\\n").arg(saved));
    if (!text.contains(count)) qFatal("no object count in %s", qPrintable(file));
    text.replace(count, QStringLiteral("ObjectCount=%1\r\n").arg(saved + kNested));
    QString objects;
    for (int i = saved; i < saved + kNested; ++i)
        objects += QStringLiteral("[Nodes0 Object%1]\r\nType=0\r\nWidth=5\r\nHeight=5\r\nParentIdx=%2\r\n\r\n")
                       .arg(i)
                       .arg(i - 1);
    WriteAll(file, (text + "\r\n" + objects).toUtf8());
    return file;
}

QString WordShow()
{
    const QString file = Path("word.qvp");
    TPrjDataSaved show;
    TextSlide(show, QString(kWord, u'w'));
    show.SaveToFile(file);
    return file;
}

// A show of one complex slide of 800 x 600, changed by the caller.
QString ComplexShow(const QString &name, const std::function<void(TFrameNodeData &)> &change)
{
    const QString file = Path(name + ".qvp");
    TPrjDataSaved show;
    show.SetFrameWidth(800);
    show.SetFrameHeight(600);
    show.AddNode(TQVNodeData::CreateOfKind(10, &show.Properties(), &show));
    change(*static_cast<TFrameNodeData *>(show.GetNode(0)));
    show.SaveToFile(file);
    return file;
}

QString SlideShow(const QString &name, int width, int height)
{
    return ComplexShow(name, [&](TFrameNodeData &slide) {
        slide.SetFrameWidth(width);
        slide.SetFrameHeight(height);
    });
}

QString SolidShow(const QString &name)
{
    return ComplexShow(name, [](TFrameNodeData &slide) {
        auto *image = static_cast<TQVImageObject *>(slide.AddObject(otImage, slide.GetObject(1)));
        image->SetBounds(0, 0, kSolidSide, kSolidSide);
        image->StoreBounds();
        image->SetSolid(true);
    });
}

// Words of 1 to 9 letters, letters characters and more.
QString Words(int letters)
{
    QString text;
    for (int i = 0; text.size() < letters; ++i) text += QString(1 + i % 9, QChar(u'a' + i % 26)) + u' ';
    return text;
}

QString LongTextShow(const QString &name, int width, int letters, bool growing, int fontSize)
{
    return ComplexShow(name, [&](TFrameNodeData &slide) {
        auto *object = static_cast<TQVTextObject *>(slide.AddObject(otText, slide.GetObject(1)));
        object->SetBounds(50, 40, width, 300);
        object->StoreBounds();
        object->SetVertAutoSize(growing);
        object->SetText(Words(letters));
        object->GetFont().SetSize(fontSize);
        object->StoreFontProperties();
    });
}

QString ImageSlides(int slides)
{
    const QString file = Path(QStringLiteral("slides %1.qvp").arg(slides));
    TPrjDataSaved show;
    // Put in at once: each node added on its own renumbers the links of all
    // before it.
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(size_t(slides));
    for (int i = 0; i < slides; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(6, &show.Properties(), &show));
        nodes.back()->SetMediaFilePath(Path(QStringLiteral("picture %1.jpg").arg(i % 10)));
        nodes.back()->SetSignature(QStringLiteral("Slide %1").arg(i));
    }
    show.InsertNodes(0, std::move(nodes));
    show.SaveToFile(file);
    return file;
}

// Each file is made once, on its case's first use.
QString File(const QString &name)
{
    static std::map<QString, QString> files;
    QString &file = files[name];
    if (file.isEmpty()) {
        if (name == QLatin1String("font-size-2000")) file = FontSizeShow();
        else if (name == QLatin1String("nested")) file = NestedShow();
        else if (name == QLatin1String("word")) file = WordShow();
        else file = ImageSlides(name.toInt());
    }
    return file;
}

QString Pvtool()
{
    static const QString pvtool = PvBench::FindPvtool();
    return pvtool;
}

// The probe, once per iteration; false (the case ended with an error) when
// there is no probe or it did not end by itself.
bool Probe(benchmark::State &state, const QStringList &args, PvBench::TProbeRun &run)
{
    if (Pvtool().isEmpty()) {
        state.SkipWithError("no pvtool");
        return false;
    }
    for (auto _ : state) {
        run = PvBench::RunProbe(Pvtool(), args);
        state.SetIterationTime(run.Seconds);
    }
    if (run.Status < 0 || run.Status >= 128) {
        state.SkipWithError("the probe did not end by itself");
        return false;
    }
    state.counters["max_rss_MB"] = run.Megabytes;
    state.counters["seconds"] = run.Seconds;
    return true;
}

void BM_FontSize(benchmark::State &state)
{
    PvBench::TProbeRun run;
    if (!Probe(state, {"prj-render", File("font-size-2000"), "0", Path("font size.png")}, run)) return;
    if (run.Status != 0) return state.SkipWithError("the slide was not drawn");
    state.counters["within_goals"] = run.Megabytes < 300 ? 1 : 0;
    PvBench::TGoals::Instance().AtMost("font-size-2000 MB", run.Megabytes, 300);
}

void BM_Nested(benchmark::State &state)
{
    PvBench::TProbeRun run;
    if (!Probe(state, {"prj-render", File("nested"), "0", Path("nested.png")}, run)) return;
    // A refusal is a sound answer too: it says why and ends.
    state.counters["refused"] = run.Status != 0 ? 1 : 0;
    state.counters["within_goals"] = run.Seconds < 60 && run.Megabytes < 500 ? 1 : 0;
    PvBench::TGoals::Instance().AtMost("nested seconds", run.Seconds, 60);
    PvBench::TGoals::Instance().AtMost("nested MB", run.Megabytes, 500);
}

void BM_Word(benchmark::State &state)
{
    PvBench::TProbeRun run;
    if (Probe(state, {"prj-render", File("word"), "0", Path("word.png")}, run) && run.Status != 0)
        state.SkipWithError("the slide was not drawn");
}

// A slide or text larger than anyone sees: drawn, or refused with a reason
// (an error), within the goal.
void BM_Claimed(benchmark::State &state, const QString &name, const std::function<QString()> &make)
{
    static std::map<QString, QString> files;
    QString &file = files[name];
    if (file.isEmpty()) file = make();
    PvBench::TProbeRun run;
    if (!Probe(state, {"prj-render", file, "0", Path(name + ".png")}, run)) return;
    state.counters["refused"] = run.Status != 0 ? 1 : 0;
    state.counters["within_goals"] = run.Megabytes < 256 ? 1 : 0;
    PvBench::TGoals::Instance().AtMost(name.toStdString() + " MB", run.Megabytes, 256);
}

// The smaller show's last time, for the larger's ratio.
double g_smallShowSeconds = 0;

void BM_Dump(benchmark::State &state)
{
    const int slides = int(state.range(0));
    PvBench::TProbeRun run;
    if (!Probe(state, {"prj-dump", File(QString::number(slides))}, run)) return;
    if (run.Status != 0) return state.SkipWithError("the show did not load");
    state.counters["seconds_per_1000_slides"] = run.Seconds * 1000 / slides;
    if (slides == kSmallShow) {
        g_smallShowSeconds = run.Seconds;
    } else if (g_smallShowSeconds > 0) {
        const double ratio = run.Seconds / g_smallShowSeconds;
        state.counters["ratio_to_smaller"] = ratio;
        state.counters["within_goals"] = ratio <= 15 ? 1 : 0;
        PvBench::TGoals::Instance().AtMost("prj-dump " + std::to_string(slides) + " against " +
                                               std::to_string(kSmallShow),
                                           ratio, 15);
    }
}

void Register(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Iterations(1)->Repetitions(PvBench::Iterations(3))->Unit(benchmark::kMillisecond);
}

}

int main(int argc, char **argv)
{
    Register(benchmark::RegisterBenchmark("prj-render/font-size-2000", BM_FontSize));
    Register(benchmark::RegisterBenchmark(QStringLiteral("prj-render/nested-%1").arg(kNested).toStdString().c_str(),
                                          BM_Nested));
    Register(
        benchmark::RegisterBenchmark(QStringLiteral("prj-render/word-%1").arg(kWord).toStdString().c_str(), BM_Word));
    const std::pair<QString, std::function<QString(const QString &)>> claimed[] = {
        {QStringLiteral("slide-%1x%1").arg(kSquareSlide),
         [](const QString &name) { return SlideShow(name, kSquareSlide, kSquareSlide); }},
        {QStringLiteral("slide-%1x600").arg(kWideSlide), [](const QString &name) { return SlideShow(name, kWideSlide, 600); }},
        {QStringLiteral("solid-%1").arg(kSolidSide), SolidShow},
        {QStringLiteral("text-%1-box").arg(kShortText),
         [](const QString &name) { return LongTextShow(name, 700, kShortText, false, 27); }},
        {QStringLiteral("text-%1-box").arg(kLongText),
         [](const QString &name) { return LongTextShow(name, 700, kLongText, false, 27); }},
        {QStringLiteral("text-%1-growing").arg(kLongText),
         [](const QString &name) { return LongTextShow(name, 700, kLongText, true, 27); }},
        {QStringLiteral("wide-%1").arg(kWideText),
         [](const QString &name) { return LongTextShow(name, kWideText, 800, true, 512); }},
    };
    for (const auto &[name, make] : claimed)
        Register(benchmark::RegisterBenchmark(("prj-render/" + name).toStdString().c_str(), BM_Claimed, name,
                                              [name, make] { return make(name); }));
    // The smaller show first: the larger's ratio is to its time.
    Register(benchmark::RegisterBenchmark("prj-dump", BM_Dump)->Arg(kSmallShow)->Arg(kLargeShow));
    return RunModelBenchmarks(argc, argv);
}
