// bench-libs: kits_metadata Qt6::Core Qt6::Gui
// What editing a photo's XMP costs when the packet is made to be costly: it
// declares the TIFF namespace under a prefix of its own for every few dozen
// bytes, each prefix with a width and an orientation, and a tag is left open
// at its end (what a picture tool's Rotate + OK edits):
//   xmp-packet/60, /245, /493   one packet of that many KB: its time, and the
//                               time per KB of the larger against the 60 KB
//                               packet's (goal: at most 2, the edit's time
//                               following the packet's size), the 493 KB
//                               packet within 1 s;
//   jpeg-segments/16, /256      a JPEG holding that many APP1 segments of
//                               such a 60 KB packet, written as an edit
//                               writes it (EditedJpeg): the time per segment
//                               of the larger against the smaller's (goal: at
//                               most 2).
// Each goal is judged in the run (BenchGoals.h).
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "kits/metadata/EditedJpeg.h"
#include "kits/metadata/EditedMetadata.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <map>

namespace {

// A packet of about kilobytes KB, as described above.
QByteArray HostilePacket(int kilobytes)
{
    QByteArray body;
    for (int i = 0; body.size() < kilobytes * 1024; ++i) {
        const QByteArray p = "t" + QByteArray::number(i);
        body += " xmlns:" + p + "=\"http://ns.adobe.com/tiff/1.0/\" " + p + ":ImageWidth=\"100\" " + p + ":Orientation=\"6\"";
    }
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\"" +
           body + "><tiff:ImageLength </rdf:Description></rdf:RDF></x:xmpmeta>";
}

// The first case of a kind: its size and its seconds per unit of it.
std::map<std::string, std::pair<double, double>> g_first;

void Judge(benchmark::State &state, const std::string &kind, double seconds, double units)
{
    const double perUnit = seconds / units;
    state.counters["seconds"] = seconds;
    const auto it = g_first.try_emplace(kind, units, perUnit).first;
    if (it->second.first == units) return;
    const double ratio = perUnit / it->second.second;
    state.counters["per_unit_vs_smallest"] = ratio;
    PvBench::TGoals::Instance().AtMost(kind + " " + std::to_string(int(units)) + " per unit against the smallest", ratio, 2);
}

void BM_Packet(benchmark::State &state)
{
    const int kilobytes = PvBench::Size(int(state.range(0)), int(state.range(0)) / 16);
    const QByteArray packet = HostilePacket(kilobytes);
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray edited = Metadata::EditedXmpPacket(packet, 640, 480, true);
        seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        if (edited == packet) state.SkipWithError("the packet was not edited");
    }
    Judge(state, "xmp-packet", seconds, kilobytes);
    if (state.range(0) == 493) PvBench::TGoals::Instance().AtMost("xmp-packet 493 KB seconds", seconds, 1);
}

QByteArray SmallJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return buffer.data();
}

void BM_Segments(benchmark::State &state)
{
    const int count = PvBench::Size(int(state.range(0)), 2);
    const QByteArray payload = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + HostilePacket(PvBench::Size(60, 4)).left(60 * 1024);
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + char((payload.size() + 2) >> 8) + char((payload.size() + 2) & 0xFF) + payload;
    const QByteArray picture = SmallJpeg(64, 48);
    const QByteArray original = picture.left(2) + segment.repeated(count) + picture.mid(2);
    const QByteArray fresh = SmallJpeg(48, 64);
    QTemporaryDir dir;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Metadata::WriteEditedJpeg(original, fresh, dir.path() + "/edited.jpg", true);
        seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
    }
    Judge(state, "jpeg-segments", seconds, count);
}

void Register(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Iterations(1)->Repetitions(PvBench::Iterations(3))->Unit(benchmark::kMillisecond);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The smallest first: the others' ratios are to its time.
    Register(benchmark::RegisterBenchmark("xmp-packet", BM_Packet)->Arg(60)->Arg(245)->Arg(493));
    Register(benchmark::RegisterBenchmark("jpeg-segments", BM_Segments)->Arg(16)->Arg(256));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return PvBench::TGoals::Instance().Verdict();
}
