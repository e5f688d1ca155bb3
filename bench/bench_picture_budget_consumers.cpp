// bench-libs: src_common Qt6::Core Qt6::Gui Qt6::Widgets
// bench-screen: 1024x768x24
// What a picture costs every path of the programs that reads it, for two
// tables of pictures, each file made in a folder of the run's own:
//   the cameras' photos: every coding a camera or a raw converter writes
//   (tests/support/CameraPhotos.h) at the largest sensor's size (14204 x
//   10652, 151 million pixels), and a JPEG of each smaller sensor; the
//   paths that show a picture small may take 256 MB, and a progressive
//   file's coefficients beside that (a few paths 512 MB, as noted); the
//   tools that hold a photo whole two and a half times its 32-bit picture
//   and the program itself (64 MB);
//   the hostile files: the largest picture the one picture budget admits
//   for every reader and coding (tests/support/BudgetRows.h), an LZW TIFF
//   of the TIFF rows' size, the 1-bit PNG behind gigabytes of nothing (a
//   sparse file), a JPEG padded to 190 MB, one behind 61,000 segments of
//   metadata (4 GB, sparse), a 50-megapixel JPEG of a scan per component
//   and a 4:4:4 JPEG of 5700 x 5700 of one; every path 256 MB (four
//   copies in the Files view 512 MB), the whole tools as for a photo;
// through
//   files-view     the editor's Files view on a folder of four copies of it,
//                  until every tile has its thumbnail (512 MB, 120 s);
//   viewer         the editor's viewer full screen on it (whole);
//   start          the replayer showing it as the first slide of the show
//                  the editor's Run publishes, a JPEG or a bitmap kept as it
//                  is (256 MB, 60 s);
//   prj-render     `pvtool prj-render` of its slide (256 MB, 60 s);
//   publish-KIND-N `pvtool publish` of its show as a folder, for a CD-ROM,
//                  as one file, as web pages, as the Run commands' show
//                  (256 MB, 60 s) and converted at full size (whole), with N
//                  threads (1 and 8);
//   publish-eight  a show of eight slides of it (eight names of the file) to
//                  a folder, the pictures read by the publishing's threads
//                  (256 MB, 240 s).
// Each run is a process of its own: its largest resident size and its
// processor time (all its threads: apart from the machine's other work) are
// judged against the goals, one line each, met or MISSED; the exit status is
// 1 when one was missed. Runs on an X screen (xvfb-run), the programs taken
// from the build beside it (PICTAVIO_EDITOR, PICTAVIO_START, PICTAVIO_PVTOOL
// name others). PICTAVIO_BENCH_ROWS=TEXT keeps the rows whose name holds
// TEXT, PICTAVIO_BENCH_CONSUMERS=A,B the consumers named; PICTAVIO_BENCH_KEEP
// keeps the files and what the programs made. The short run of the test
// build reads pictures of a twentieth of the side. Run one at a time on a
// machine shared with others: the largest rows take gigabytes.
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/ProbeRun.h"
#include "bench/ScriptedRun.h"
#include "tests/support/BudgetRows.h"
#include "tests/support/CameraPhotos.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct TConsumer {
    const char *Name;
    // Shows the picture small (a tile, a slide, a published picture), or
    // holds it whole (the viewer, a conversion at full size).
    bool Whole;
    double GoalMb;
    double GoalSeconds;
};

constexpr TConsumer kConsumers[] = {
    {"files-view", false, 512, 120},         {"viewer", true, 0, 120},
    {"start", false, 256, 60},               {"prj-render", false, 256, 60},
    {"publish-folder-1", false, 256, 60},    {"publish-folder-8", false, 256, 60},
    {"publish-cd-1", false, 256, 60},        {"publish-cd-8", false, 256, 60},
    {"publish-single-1", false, 256, 60},    {"publish-single-8", false, 256, 60},
    {"publish-web-1", false, 256, 60},       {"publish-web-8", false, 256, 60},
    {"publish-run-1", false, 256, 60},       {"publish-run-8", false, 256, 60},
    {"publish-convert-1", true, 0, 120},     {"publish-eight", false, 256, 240},
};

// What the program itself takes beside a picture a tool holds whole.
constexpr double kProgramMb = 64;

struct TFigures {
    double Mb = -1;
    double CpuSeconds = -1;
    double Seconds = -1;
    QString Error;
};

QString g_pvtool;

// A second name of the file: a sparse file stays sparse.
bool SecondName(const QString &file, const QString &name)
{
    return QFile::exists(name) || ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
}

// The show of an image slide of each picture, saved as the editor saves it.
QString ShowOf(const QStringList &pictures, const QString &folder)
{
    const QString file = folder + "/show.qvp";
    TPrjDataSaved show;
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (const QString &picture : pictures) {
        nodes.push_back(TQVNodeData::CreateOfKind(6, &show.Properties(), &show));
        nodes.back()->SetMediaFilePath(picture);
    }
    show.InsertNodes(0, std::move(nodes));
    show.SaveToFile(file);
    return file;
}

TFigures Probe(const QStringList &args)
{
    const PvBench::TProbeRun run = PvBench::RunProbe(g_pvtool, args);
    TFigures f{run.Megabytes, run.CpuSeconds, run.Seconds, {}};
    if (run.Status != 0) f.Error = QStringLiteral("pvtool %1 ended with %2").arg(args.value(0)).arg(run.Status);
    return f;
}

TFigures Scripted(const QString &program, const QStringList &args, const QString &dir, const QStringList &script,
                  const QStringList &env = {})
{
    const PvBench::TScriptedRun run = PvBench::RunScripted(program, args, dir, script, "quiet", 1, env);
    TFigures f{run.PeakMbAt, run.CpuAt("quiet"), run.At("quiet"), run.Error};
    if (f.Error.isEmpty() && run.At("quiet") < 0) f.Error = "the program never came to rest";
    return f;
}

TFigures FilesView(const QString &picture, const QString &suffix, const QString &dir)
{
    const QString folder = dir + "/four copies";
    QDir().mkpath(folder);
    for (int copy = 0; copy < 4; ++copy) {
        const QString to = folder + QStringLiteral("/copy %1.%2").arg(copy).arg(suffix);
        if (!SecondName(picture, to)) return {-1, -1, -1, "cannot link " + to};
    }
    return Scripted(PvBench::FindEditor(), {}, dir + "/editor", {"folder " + folder, "scanned", "quiet", "quit"},
                    {"PICTAVIO_THUMBNAIL_CACHE_MS=0"});
}

TFigures Viewer(const QString &picture, const QString &suffix, const QString &dir)
{
    const QString folder = dir + "/one";
    QDir().mkpath(folder);
    const QString named = folder + "/picture." + suffix;
    if (!SecondName(picture, named)) return {-1, -1, -1, "cannot link " + named};
    return Scripted(PvBench::FindEditor(), {}, dir + "/editor",
                    {"focus " + named, "quiet", "action ViewFullscreenAction", "quiet", "viewer", "quit"},
                    {"PICTAVIO_THUMBNAIL_CACHE_MS=0"});
}

TFigures Start(const QString &show, const QString &dir)
{
    // The show the Run command plays, as the editor publishes it; a picture
    // the replayer reads itself (a JPEG, a bitmap) goes to it as it is.
    QProcess publish;
    publish.start(g_pvtool, {"publish", show, dir + "/run", "--purpose", "4", "--keep-files"});
    if (!publish.waitForFinished(-1) || publish.exitCode() != 0) return {-1, -1, -1, "the Run show was not published"};
    QString program;
    QStringList args;
    for (const QString &line : QString::fromUtf8(publish.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("test-program=")) program = line.mid(13);
        if (line.startsWith("test-arg=")) args << line.mid(9);
    }
    if (args.isEmpty()) return {-1, -1, -1, "the Run show's publishing named no show"};
    return Scripted(PvBench::FindReplayer(), args, dir + "/start", {"quiet", "quit"},
                    {"PICTAVIO_AUDIO_SINK=fakesink sync=true", "PICTAVIO_TRACE_FILE=" + dir + "/start/trace.log"});
}

// The options of a kind of publishing run.
QStringList PublishOptions(const QString &kind)
{
    if (kind == "cd") return {"--purpose", "1", "--replayer", "--autorun"};
    if (kind == "single") return {"--single-file"};
    if (kind == "web") return {"--purpose", "2"};
    if (kind == "run") return {"--purpose", "4"};
    if (kind == "convert") return {"--purpose", "3"};
    return {"--replayer"};
}

TFigures Consume(const QString &consumer, const QString &picture, const QString &suffix, const QString &dir)
{
    QDir().mkpath(dir);
    if (consumer == "files-view") return FilesView(picture, suffix, dir);
    if (consumer == "viewer") return Viewer(picture, suffix, dir);
    if (consumer == "publish-eight") {
        QStringList pictures;
        for (int n = 0; n < 8; ++n) {
            pictures << dir + QStringLiteral("/slide %1.%2").arg(n).arg(suffix);
            if (!SecondName(picture, pictures.back())) return {-1, -1, -1, "cannot link " + pictures.back()};
        }
        return Probe({"publish", ShowOf(pictures, dir), dir + "/folder"});
    }
    const QString show = ShowOf({picture}, dir);
    if (consumer == "start") return Start(show, dir);
    if (consumer == "prj-render") return Probe({"prj-render", show, "0", dir + "/slide.png"});
    // publish-KIND-THREADS
    const QStringList parts = consumer.split('-');
    const QString to = dir + "/out";
    TFigures f = Probe(QStringList{"publish", show, to, "--workers", parts.value(2)} + PublishOptions(parts.value(1)));
    // A run that failed before reading the picture costs nothing to measure.
    if (f.Error.isEmpty() && parts.value(1) != "run" &&
        QDir(to).entryList({"*.jpg", "*.JPG", "*.exe", "*.EXE", "Slide*"}, QDir::Files).isEmpty() &&
        !QFileInfo::exists(to + "/AUTOSHOW.QVP") && QDir(to).isEmpty())
        f.Error = "the run wrote nothing";
    return f;
}

struct TBenchRow {
    QString Name, Suffix;
    int Width, Height;
    QByteArray Bytes;
    qint64 PaddedTo = 0;
    // What its decoder keeps of the whole picture whatever it makes (a
    // progressive or multi-scan JPEG's coefficients), in megabytes.
    double KeptMb = 0;
    // A real photo, or a hostile file.
    bool Photo = false;
};

// The coefficients a JPEG of a scan per component or of several keeps: 64
// of two bytes for every 8 x 8 pixels of each component.
double CoefficientMb(const QString &name, int w, int h)
{
    if (!name.contains("progressive") && !name.contains("scan per component")) return 0;
    const double blocks = double((w + 15) / 16 * 2) * double((h + 15) / 16 * 2);
    return blocks * 128 * (name.contains("4:4:4") ? 3 : 1.5) / (1 << 20);
}

std::vector<TBenchRow> BenchRows(const QString &scratch)
{
    const auto scaled = [](int side) { return PvBench::Short() ? std::max(8, side / 20) : side; };
    const QString only = qEnvironmentVariable("PICTAVIO_BENCH_ROWS");
    std::vector<TBenchRow> rows;
    const auto add = [&](const QString &name, const QString &suffix, int w, int h,
                         const std::function<QByteArray(int, int)> &make, qint64 padded = 0, bool photo = false) {
        if (!only.isEmpty() && !name.contains(only, Qt::CaseInsensitive)) return;
        const int sw = scaled(w), sh = scaled(h);
        rows.push_back({name, suffix, sw, sh, make(sw, sh), padded, CoefficientMb(name, sw, sh), photo});
    };
    // The cameras' photos.
    const CameraPhotos::TSensor &largest = std::end(CameraPhotos::kSensors)[-1];
    for (const CameraPhotos::TCoding &coding : CameraPhotos::Codings(scratch + "/photo.tif"))
        add(QStringLiteral("%1, %2").arg(QLatin1String(coding.Name), QLatin1String(largest.Name)), coding.Suffix,
            largest.Width, largest.Height, coding.Make, 0, true);
    for (const CameraPhotos::TSensor &sensor : CameraPhotos::kSensors) {
        if (&sensor == &largest) continue;
        add(QStringLiteral("JPEG baseline 4:2:0, %1").arg(QLatin1String(sensor.Name)), "jpg", sensor.Width, sensor.Height,
            [](int w, int h) { return CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::Baseline420); }, 0, true);
    }
    // The hostile files.
    const std::vector<BudgetRows::TRow> table = BudgetRows::Rows(scratch);
    const auto square = [](const std::function<QByteArray(int)> &make) { return [make](int w, int) { return make(w); }; };
    for (const BudgetRows::TRow &row : table) add(row.Name, row.Suffix, row.Side, row.Side, square(row.Make));
    add("TIFF LZW", "tif", table.back().Side, table.back().Side,
        [scratch](int s, int) { return FlatPictures::Tiff(scratch + "/made.tif", s, s, COMPRESSION_LZW); });
    add(QStringLiteral("%1 past 4 GB").arg(table[0].Name), table[0].Suffix, table[0].Side, table[0].Side, square(table[0].Make),
        qint64(4600) << 20);
    add("JPEG padded to 190 MB", "jpg", 800, 600,
        [](int w, int h) { return CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::Baseline420); }, qint64(190) << 20);
    add("JPEG behind 61,000 segments", "jpg", 800, 600,
        [](int w, int h) { return CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::Baseline420); }, -1);
    add("JPEG a scan per component, 50 MP", "jpg", 8688, 5792,
        [](int w, int h) { return CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::ScanPerComponent); });
    add("JPEG progressive 4:4:4, 5700 x 5700", "jpg", 5700, 5700,
        [](int w, int h) { return CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::Progressive444); });
    return rows;
}

// The file of a row: its bytes, padded with a hole to its length, or (-1)
// its photo behind 61,000 segments of metadata that are holes.
bool WriteRow(const TBenchRow &row, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (row.PaddedTo >= 0) return file.write(row.Bytes) == row.Bytes.size() && (row.PaddedTo == 0 || file.resize(row.PaddedTo));
    constexpr qint64 kSegment = 65535 + 2;
    file.write(row.Bytes.left(2));
    for (qint64 i = 0; i < 61000; ++i)
        if (!file.seek(2 + i * kSegment) || file.write("\xFF\xEF\xFF\xFF", 4) != 4) return false;
    return file.seek(2 + 61000 * kSegment) && file.write(row.Bytes.mid(2)) == row.Bytes.size() - 2;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    g_pvtool = PvBench::FindProgram("PICTAVIO_PVTOOL", "../tools/pvtool/pvtool");
    if (g_pvtool.isEmpty()) return 2;
    // The probe publishes with what the program is installed with (the
    // replayer, the navigator pictures of web pages).
    if (qEnvironmentVariableIsEmpty("PICTAVIO_PROGRAM_DIR") && !PvBench::FindEditor().isEmpty())
        qputenv("PICTAVIO_PROGRAM_DIR", QFile::encodeName(QFileInfo(PvBench::FindEditor()).absolutePath()));
    QTemporaryDir work;
    const bool keep = !qEnvironmentVariableIsEmpty("PICTAVIO_BENCH_KEEP");
    work.setAutoRemove(!keep);
    const QStringList only = qEnvironmentVariable("PICTAVIO_BENCH_CONSUMERS").split(',', Qt::SkipEmptyParts);
    PvBench::TGoals &goals = PvBench::TGoals::Instance();
    int n = 0;
    for (const TBenchRow &row : BenchRows(work.path())) {
        const QString dir = work.path() + QStringLiteral("/row %1").arg(++n);
        QDir().mkpath(dir);
        const QString picture = dir + "/picture." + row.Suffix;
        if (!WriteRow(row, picture)) qFatal("cannot write %s", qPrintable(picture));
        std::printf("%s: %dx%d, a file of %lld bytes%s\n", qPrintable(row.Name), row.Width, row.Height,
                    static_cast<long long>(QFile(picture).size()),
                    row.KeptMb > 0 ? qPrintable(QStringLiteral(", %1 MB of coefficients").arg(row.KeptMb, 0, 'f', 0)) : "");
        // Whole: two and a half times its 32-bit picture, and the program.
        const double wholeMb = std::max(256.0, double(row.Width) * row.Height * 4 * 2.5 / (1 << 20) + kProgramMb);
        int c = 0;
        for (const TConsumer &consumer : kConsumers) {
            if (!only.isEmpty() && !only.contains(QLatin1String(consumer.Name))) continue;
            // The short run only shows that every path still runs: each row
            // goes through every third consumer, in turn, so that every
            // consumer still reads rows of every kind.
            if (PvBench::Short() && (n + c++) % 3 != 0) continue;
            const TFigures f = Consume(consumer.Name, picture, row.Suffix, dir + "/" + consumer.Name);
            const std::string what = QStringLiteral("%1 / %2").arg(row.Name, consumer.Name).toStdString();
            if (!f.Error.isEmpty()) std::printf("%s: %s\n", what.c_str(), qPrintable(f.Error));
            if (f.Mb < 0 || !f.Error.isEmpty()) {
                goals.Unmeasured(what + " peak MB");
                continue;
            }
            std::printf("%s: peak %.0f MB, %.1f s processor, %.1f s\n", what.c_str(), f.Mb, f.CpuSeconds, f.Seconds);
            const double goalMb = consumer.Whole ? wholeMb : consumer.GoalMb + row.KeptMb;
            goals.AtMost(what + " peak MB", f.Mb, goalMb);
            goals.AtMost(what + " processor s", f.CpuSeconds, consumer.GoalSeconds);
        }
        // The row's files and what the programs made of them, unless asked
        // to keep them (a sparse file of gigabytes, a published show).
        if (keep) std::printf("kept in %s\n", qPrintable(dir));
        else QDir(dir).removeRecursively();
    }
    return goals.Verdict();
}
