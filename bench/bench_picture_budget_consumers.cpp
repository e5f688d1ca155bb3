// bench-libs: src_common Qt6::Core Qt6::Gui Qt6::Widgets
// bench-screen: 1024x768x24
// What the largest picture the one picture budget admits costs every path of
// the programs that reads it, for every reader and coding: the smallest valid
// file of each (tests/support/BudgetRows.h, an LZW TIFF of the TIFF rows'
// size, and the 1-bit PNG behind gigabytes of nothing, a sparse file) made
// in a folder of the run's own, then
//   files-view     the editor's Files view on a folder of four copies of it,
//                  until every tile has its thumbnail (goal 512 MB, 120 s);
//   start          the replayer showing it as the first slide of the show
//                  the editor's Run publishes, a bitmap kept as it is (goal
//                  256 MB, 30 s);
//   prj-render     `pvtool prj-render` of its slide (256 MB, 30 s);
//   publish-folder `pvtool publish` of its show to a folder (256 MB, 30 s);
//   publish-web    the same to web pages (256 MB, 30 s);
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
// keeps the files and what the programs made. The short run of
// the test build reads pictures of a twentieth of the side.
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/ProbeRun.h"
#include "bench/ScriptedRun.h"
#include "tests/support/BudgetRows.h"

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
    double GoalMb;
    double GoalSeconds;
};

constexpr TConsumer kConsumers[] = {
    {"files-view", 512, 120}, {"start", 256, 30}, {"prj-render", 256, 30}, {"publish-folder", 256, 30}, {"publish-web", 256, 30},
    {"publish-eight", 256, 240},
};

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

TFigures Start(const QString &show, const QString &dir)
{
    // The show the Run command plays, as the editor publishes it; a picture
    // the replayer reads itself (a bitmap) goes to it as it is.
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

TFigures Consume(const QString &consumer, const QString &picture, const QString &suffix, const QString &dir)
{
    QDir().mkpath(dir);
    if (consumer == "files-view") return FilesView(picture, suffix, dir);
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
    const QString to = dir + (consumer == "publish-folder" ? "/folder" : "/web");
    TFigures f = Probe(consumer == "publish-folder" ? QStringList{"publish", show, to}
                                                   : QStringList{"publish", show, to, "--purpose", "2"});
    // A run that failed before reading the picture costs nothing to measure.
    if (f.Error.isEmpty() && QDir(to).entryList({"*.jpg"}, QDir::Files).isEmpty())
        f.Error = "the run wrote no picture";
    return f;
}

struct TBenchRow {
    QString Name, Suffix;
    int Side;
    QByteArray Bytes;
    qint64 PaddedTo = 0;
};

std::vector<TBenchRow> BenchRows(const QString &scratch)
{
    const auto scaled = [](int side) { return PvBench::Short() ? side / 20 : side; };
    const QString only = qEnvironmentVariable("PICTAVIO_BENCH_ROWS");
    std::vector<TBenchRow> rows;
    const auto add = [&](const QString &name, const QString &suffix, int side, const std::function<QByteArray(int)> &make,
                         qint64 padded = 0) {
        if (!only.isEmpty() && !name.contains(only, Qt::CaseInsensitive)) return;
        rows.push_back({name, suffix, scaled(side), make(scaled(side)), padded});
    };
    const std::vector<BudgetRows::TRow> table = BudgetRows::Rows(scratch);
    for (const BudgetRows::TRow &row : table) add(row.Name, row.Suffix, row.Side, row.Make);
    add("TIFF LZW", "tif", table.back().Side,
        [scratch](int s) { return FlatPictures::Tiff(scratch + "/made.tif", s, s, COMPRESSION_LZW); });
    add(QStringLiteral("%1 past 4 GB").arg(table[0].Name), table[0].Suffix, table[0].Side, table[0].Make, qint64(4600) << 20);
    return rows;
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
        QFile file(picture);
        if (!file.open(QIODevice::WriteOnly) || file.write(row.Bytes) != row.Bytes.size() ||
            (row.PaddedTo > 0 && !file.resize(row.PaddedTo)))
            qFatal("cannot write %s", qPrintable(picture));
        file.close();
        std::printf("%s: %dx%d, a file of %lld bytes\n", qPrintable(row.Name), row.Side, row.Side,
                    static_cast<long long>(QFile(picture).size()));
        for (const TConsumer &consumer : kConsumers) {
            if (!only.isEmpty() && !only.contains(QLatin1String(consumer.Name))) continue;
            const TFigures f = Consume(consumer.Name, picture, row.Suffix, dir + "/" + consumer.Name);
            const std::string what = QStringLiteral("%1 / %2").arg(row.Name, consumer.Name).toStdString();
            if (!f.Error.isEmpty()) std::printf("%s: %s\n", what.c_str(), qPrintable(f.Error));
            if (f.Mb < 0 || !f.Error.isEmpty()) {
                goals.Unmeasured(what + " peak MB");
                continue;
            }
            std::printf("%s: peak %.0f MB, %.1f s processor, %.1f s\n", what.c_str(), f.Mb, f.CpuSeconds, f.Seconds);
            goals.AtMost(what + " peak MB", f.Mb, consumer.GoalMb);
            goals.AtMost(what + " processor s", f.CpuSeconds, consumer.GoalSeconds);
        }
        // The row's files and what the programs made of them, unless asked
        // to keep them (a sparse file of gigabytes, a published show).
        if (keep) std::printf("kept in %s\n", qPrintable(dir));
        else QDir(dir).removeRecursively();
    }
    return goals.Verdict();
}
