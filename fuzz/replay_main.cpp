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

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *);

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};

void Taken(const volatile void *, size_t size)
{
    const int64_t held = g_held.fetch_add(int64_t(size)) + int64_t(size);
    int64_t peak = g_peak.load();
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
}

void Given(const volatile void *block)
{
    if (block) g_held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)));
}

// What the heap held at most while `run` ran, beyond what it held before.
template <class F>
int64_t PeakGrowth(F &&run)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&Taken, &Given) != 0;
    if (!installed) {
        run();
        return 0;
    }
    const int64_t before = g_held.load();
    g_peak.store(before);
    run();
    return g_peak.load() - before;
}
#else
template <class F>
int64_t PeakGrowth(F &&run)
{
    run();
    return 0;
}
#endif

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
        const int64_t growth = PeakGrowth([&] {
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
