// bench-libs: src_editor_system_output platform_ui
// What publishing and drawing hold where the work could pile up: the
// threads that draw web pages, chains of linked slides, and a re-publish over
// large files. Each row is `pvtool` in a process of its own (the build's
// beside this bench, or PICTAVIO_PVTOOL), its largest resident size and its
// time measured; the goals are judged in the run, one line each, met or
// MISSED (BenchGoals.h), and the exit status is 1 when one was missed.
//   web-4096 T      web pages of 16 slides of a 4096 x 4096 frame with T
//                   threads (1, 8, 16): the threads hold at most one picture
//                   budget more than one thread does;
//   web-photos T    web pages of 32 photos of 24 MP (6000 x 4000, one file
//                   under 32 names) at 1920 x 1080, with 1 and 8 threads:
//                   the same goal;
//   menus N         N menus of 40 slides each, turned complex slides, every
//                   menu linking to every slide after it: prj-render of menu
//                   0 (N = 5, 10, 20): at most 256 MB, and time growing with
//                   the slides, not with the menus times the slides (20
//                   menus at most 4.5 times 5 menus);
//   menus publish   10 such menus published to a folder with 8 threads: at
//                   most 256 MB and 60 s;
//   chain 4000      a crafted chain of 25 slides of a 4000 x 3000 frame,
//                   each showing the next at its size (a file of a few
//                   kilobytes): prj-render of its first at most 256 MB;
//   chain 200       200 slides of 800 x 600 each showing the next:
//                   published to a folder, at most 256 MB and 60 s;
//   republish       a show of 12 slides published into a folder holding
//                   three files of 1.5 GB at slide names (sparse) with 1 and
//                   4 threads, and one of 40 GB: the run succeeds and holds
//                   at most 64 MB more than into an empty folder.
// PICTAVIO_BENCH_ROWS=TEXT keeps the rows whose name holds TEXT;
// PICTAVIO_BENCH_KEEP keeps the files. The short run of the test build makes
// everything a few times smaller, and judges nothing.
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/PhotoPixels.h"
#include "bench/ProbeRun.h"
#include "bench/ScriptedRun.h"

#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

QString g_pvtool;
QString g_work;

int Scaled(int full, int little) { return PvBench::Size(full, little); }

bool Wanted(const QString &row)
{
    const QString only = qEnvironmentVariable("PICTAVIO_BENCH_ROWS");
    return only.isEmpty() || row.contains(only, Qt::CaseInsensitive);
}

// pvtool ARGS measured; the row's line printed. Status other than 0 is a
// figure that could not be had.
PvBench::TProbeRun Measure(const QString &row, const QStringList &args)
{
    const PvBench::TProbeRun run = PvBench::RunProbe(g_pvtool, args);
    std::printf("%s: peak %.0f MB, %.1f s, %.1f s processor%s\n", qPrintable(row), run.Megabytes, run.Seconds,
                run.CpuSeconds, run.Status == 0 ? "" : qPrintable(QStringLiteral(", ended with %1").arg(run.Status)));
    std::fflush(stdout);
    return run;
}

void AtMost(const QString &what, const PvBench::TProbeRun &run, double value, double limit)
{
    if (run.Status != 0) PvBench::TGoals::Instance().Unmeasured(what.toStdString());
    else PvBench::TGoals::Instance().AtMost(what.toStdString(), value, limit);
}

QString Folder(const QString &name)
{
    const QString dir = g_work + "/" + name;
    QDir().mkpath(dir);
    return dir;
}

template <class T = TQVNodeData> T *Append(TPrjDataSaved &show, int kind)
{
    show.AddNode(TQVNodeData::CreateOfKind(kind, &show.Properties(), &show));
    return dynamic_cast<T *>(show.GetNode(show.GetNodeCount() - 1));
}

void SetFrame(TPrjDataSaved &show, int width, int height)
{
    show.SetShowTextInImageSlides(false);
    show.SetFrameWidth(width);
    show.SetFrameHeight(height);
}

QString Jpeg(const QString &file, int width, int height, uint32_t seed)
{
    TBitmap b(width, height, pf24bit);
    PaintPhoto(b, seed);
    TJpegImage jpeg;
    jpeg.Assign(b);
    TMemoryStream s;
    jpeg.SaveToStream(s);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(s.Data()) != s.Data().size()) qFatal("cannot write %s", qPrintable(file));
    return file;
}

QString ImageShow(const QString &dir, const QStringList &pictures, QSize frame)
{
    TPrjDataSaved show;
    SetFrame(show, frame.width(), frame.height());
    for (const QString &picture : pictures) Append(show, 6)->SetMediaFilePath(picture);
    const QString file = dir + "/show.QVP";
    show.SaveToFile(file);
    return file;
}

// Threads drawing web pages: what they hold beyond one thread.
void WebThreads(const QString &row, const QString &show, const QList<int> &threads)
{
    double one = 0;
    for (const int t : threads) {
        const QString name = QStringLiteral("%1, %2 threads").arg(row).arg(t);
        const PvBench::TProbeRun run = Measure(
            name, {"publish", show, Folder(QStringLiteral("%1 %2").arg(row).arg(t)), "--purpose", "2", "--workers",
                   QString::number(t)});
        if (t == 1) {
            one = run.Megabytes;
            continue;
        }
        AtMost(name + " MB beyond one thread", run, run.Megabytes - one, double(PictureLimits::DecodeBudget >> 20));
    }
}

// N menus of `slides` image slides, each menu turned a complex slide that
// links to every slide after it.
QString ChainedMenus(const QString &dir, int menus, int slides, const QString &picture)
{
    TPrjDataSaved show;
    SetFrame(show, 800, 600);
    for (int m = 0; m < menus; ++m) {
        Append(show, 4);
        for (int k = 0; k < slides; ++k) Append(show, 6)->SetMediaFilePath(picture);
    }
    for (int i = 0; i < show.GetNodeCount(); ++i)
        if (auto *menu = dynamic_cast<TMenuNodeData *>(show.GetNode(i))) {
            menu->SetRowCount(8);
            show.ReplaceNode(i, MakeComplexSlide(show, *menu));
        }
    const QString file = dir + "/menus.QVP";
    show.SaveToFile(file);
    return file;
}

// count complex slides of width x height, each showing the next at its size.
QString Chain(const QString &dir, int count, int width, int height)
{
    TPrjDataSaved show;
    SetFrame(show, width, height);
    for (int k = 0; k < count; ++k) {
        auto *frame = Append<TFrameNodeData>(show, 10);
        if (k + 1 == count) continue;
        auto *link = static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)));
        link->SetNodeRefIdx(k + 1);
        link->SetWidth(width);
        link->SetHeight(height);
    }
    const QString file = dir + "/chain.QVP";
    show.SaveToFile(file);
    return file;
}

bool Sparse(const QString &file, qint64 size)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_pvtool = PvBench::FindPvtool();
    if (g_pvtool.isEmpty()) return 2;
    // Web pages take their navigator pictures from the program's folder.
    if (qEnvironmentVariableIsEmpty("PICTAVIO_PROGRAM_DIR"))
        qputenv("PICTAVIO_PROGRAM_DIR", QFile::encodeName(QFileInfo(g_pvtool).absolutePath() + "/../../bin"));
    QTemporaryDir work;
    work.setAutoRemove(qEnvironmentVariableIsEmpty("PICTAVIO_BENCH_KEEP"));
    g_work = work.path();
    if (!work.autoRemove()) std::printf("kept in %s\n", qPrintable(g_work));
    PvBench::TGoals &goals = PvBench::TGoals::Instance();

    if (Wanted("web-4096")) {
        const QString dir = Folder("web-4096");
        const int side = Scaled(4096, 512);
        const QString picture = Jpeg(dir + "/p.jpg", 320, 240, 1);
        WebThreads("web-4096", ImageShow(dir, QStringList(16, picture), QSize(side, side)), {1, 8, 16});
    }
    if (Wanted("web-photos")) {
        const QString dir = Folder("web-photos");
        const QString photo = Jpeg(dir + "/photo.jpg", Scaled(6000, 600), Scaled(4000, 400), 2);
        QStringList photos;
        for (int i = 0; i < 32; ++i) {
            photos << dir + QStringLiteral("/IMG_%1.JPG").arg(i);
            if (::link(QFile::encodeName(photo).constData(), QFile::encodeName(photos.back()).constData()) != 0)
                qFatal("cannot link %s", qPrintable(photos.back()));
        }
        WebThreads("web-photos", ImageShow(dir, photos, QSize(1920, 1080)), {1, 8});
    }
    if (Wanted("menus")) {
        const QString dir = Folder("menus");
        const QString picture = Jpeg(dir + "/p.jpg", 1024, 768, 3);
        const int slides = Scaled(40, 8);
        double seconds[2] = {-1, -1};
        for (const int menus : {5, 10, 20}) {
            const QString row = QStringLiteral("menus %1, prj-render of menu 0").arg(menus);
            const QString sub = Folder(QStringLiteral("menus %1").arg(menus));
            const PvBench::TProbeRun run =
                Measure(row, {"prj-render", ChainedMenus(sub, menus, slides, picture), "0", sub + "/menu.png"});
            AtMost(row + " MB", run, run.Megabytes, 256);
            if (menus == 5) seconds[0] = run.Status == 0 ? run.Seconds : -1;
            if (menus == 20) seconds[1] = run.Status == 0 ? run.Seconds : -1;
        }
        if (seconds[0] > 0 && seconds[1] > 0)
            goals.AtMost("menus 20 against 5, time", seconds[1] / seconds[0], 4.5);
        else
            goals.Unmeasured("menus 20 against 5, time");
        const QString sub = Folder("menus publish");
        const PvBench::TProbeRun run = Measure(
            "menus 10, published to a folder", {"publish", ChainedMenus(sub, 10, slides, picture), sub + "/out", "--workers", "8"});
        AtMost("menus 10 published, MB", run, run.Megabytes, 256);
        AtMost("menus 10 published, s", run, run.Seconds, 60);
    }
    if (Wanted("chain 4000")) {
        const QString dir = Folder("chain 4000");
        const QString show = Chain(dir, 25, Scaled(4000, 400), Scaled(3000, 300));
        std::printf("chain 4000: a project file of %lld bytes\n", static_cast<long long>(QFileInfo(show).size()));
        const PvBench::TProbeRun run = Measure("chain 4000, prj-render of its first", {"prj-render", show, "0", dir + "/first.png"});
        AtMost("chain 4000, MB", run, run.Megabytes, 256);
    }
    if (Wanted("chain 200")) {
        const QString dir = Folder("chain 200");
        const PvBench::TProbeRun run =
            Measure("chain 200, published to a folder", {"publish", Chain(dir, Scaled(200, 40), 800, 600), dir + "/out"});
        AtMost("chain 200, MB", run, run.Megabytes, 256);
        AtMost("chain 200, s", run, run.Seconds, 60);
    }
    if (Wanted("republish")) {
        const QString dir = Folder("republish");
        const QString show = ImageShow(dir, QStringList(12, Jpeg(dir + "/p.jpg", 1600, 1200, 4)), QSize(1600, 1200));
        const qint64 large = Scaled(1536, 64) * (qint64(1) << 20);
        struct TCase {
            const char *Name;
            int Threads;
            QStringList Files;
            qint64 Size;
        };
        const TCase cases[] = {
            {"into an empty folder, 4 threads", 4, {}, 0},
            {"over three files of 1.5 GB, 1 thread", 1, {"Slide002.JPG", "Slide005.JPG", "Slide008.JPG"}, large},
            {"over three files of 1.5 GB, 4 threads", 4, {"Slide002.JPG", "Slide005.JPG", "Slide008.JPG"}, large},
            {"over a file of 40 GB, 4 threads", 4, {"Slide003.JPG"}, qint64(Scaled(40, 1)) << 30},
        };
        double empty = 0;
        for (const TCase &c : cases) {
            const QString out = Folder(QStringLiteral("republish/%1").arg(QLatin1String(c.Name)));
            for (const QString &name : c.Files)
                if (!Sparse(out + "/" + name, c.Size)) qFatal("cannot make %s", qPrintable(name));
            const QString row = QStringLiteral("republish %1").arg(QLatin1String(c.Name));
            const PvBench::TProbeRun run =
                Measure(row, {"publish", show, out, "--workers", QString::number(c.Threads)});
            if (c.Files.isEmpty()) {
                empty = run.Megabytes;
                continue;
            }
            const bool replaced = QFileInfo(out + "/" + c.Files[0]).size() < c.Size;
            if (!replaced) std::printf("%s: the file was not replaced\n", qPrintable(row));
            AtMost(row + ", MB beyond an empty folder", replaced ? run : PvBench::TProbeRun{}, run.Megabytes - empty, 64);
        }
    }
    return goals.Verdict();
}
