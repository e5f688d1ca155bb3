// Plain-program driver of a fuzz target: replays every file given on the
// command line (a folder stands for the files inside it, recursively). With
// libFuzzer the target is built without this file.
//
// Under AddressSanitizer every input is also held to a bound of memory: the
// most the heap holds while the target works on it, beyond what it held
// before, is at most 64 MB, or 16 times the input's size if that is more.
// The targets' own work (pictures of up to a million pixels, written and read
// again, and the copies of the input) fits in that; a length or count that
// the input claims and does not hold fails the replay as a crash does.
#include "tests/support/HeapPeak.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

int64_t Bound(qsizetype inputSize) { return std::max<int64_t>(int64_t(64) << 20, int64_t(inputSize) * 16); }

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) files << it.next();
        } else {
            files << arg;
        }
    }
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        const int64_t growth = HeapPeak::Growth([&] {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
        });
        if (growth > Bound(bytes.size())) {
            std::fprintf(stderr, "%s: %lld bytes of input took %lld bytes of memory, more than the bound of %lld\n",
                         qPrintable(f), static_cast<long long>(bytes.size()), static_cast<long long>(growth),
                         static_cast<long long>(Bound(bytes.size())));
            return 1;
        }
    }
    std::printf("replayed %lld inputs\n", static_cast<long long>(files.size()));
    return 0;
}
