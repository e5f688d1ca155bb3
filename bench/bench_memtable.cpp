// bench-libs: kits_controls
// The in-memory table with a key index against std::map doing the same keyed
// work on 100,000 records, measured in the same run; each result reports its
// ratio to the map ("x_map").
#include "bench/BenchShort.h"
#include "kits/controls/vrnMemTable.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A thousand records in the short run, else 100,000. Every benchmark below builds its keys, map
// and table at this size.
const int N = PvBench::Short() ? 1000 : 100000;
using Clock = std::chrono::steady_clock;

std::vector<int> Keys()
{
    std::vector<int> k(N);
    // Keys are distinct, so every map emplace inserts: i = 0 gives 3, i = 1 gives 10. The fixed
    // seed 42 shuffles them into the same order on every run.
    for (int i = 0; i < N; ++i) k[size_t(i)] = i * 7 + 3;
    std::shuffle(k.begin(), k.end(), std::mt19937(42));
    return k;
}

std::unique_ptr<TvrnMemTable> MakeTable()
{
    auto t = std::make_unique<TvrnMemTable>();
    t->FieldDefs().Add(QStringLiteral("Key"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    t->IndexDefs().Add(QStringLiteral("ByKey"), QStringLiteral("Key"));
    // Opened and given its index before Fill appends, so every record is posted into a table with
    // ByKey current.
    t->Open();
    t->SetIndexName(QStringLiteral("ByKey"));
    return t;
}

void Fill(TvrnMemTable &t, const std::vector<int> &keys)
{
    TField *key = t.FieldByName(QStringLiteral("Key"));
    TField *name = t.FieldByName(QStringLiteral("Name"));
    // Paired with EnableControls after the loop; an early return in between would leave it
    // disabled.
    t.DisableControls();
    for (int k : keys) {
        t.Append();
        key->SetAsInteger(k);
        name->SetAsString(QStringLiteral("record"));
        t.Post();
    }
    t.EnableControls();
}

// Seconds std::map takes for the same work (best of three).
template <class F> double MapSeconds(F work)
{
    // Starts above any real time, so the first run always replaces it. The best of three runs is
    // kept.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void BM_Insert(benchmark::State &state)
{
    const std::vector<int> keys = Keys();
    // The map reference is measured once, before the timed loop.
    const double ref = MapSeconds([&] {
        std::map<int, std::string> m;
        for (int k : keys) m.emplace(k, "record");
        benchmark::DoNotOptimize(m);
    });
    double total = 0;
    for (auto _ : state) {
        // A fresh empty table each iteration: only Fill falls between t0 and the end time.
        auto t = MakeTable();
        const auto t0 = Clock::now();
        Fill(*t, keys);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    // The table's mean seconds over the map's best. For example, 0.2 s per iteration against a
    // map's 0.01 s gives 20.
    state.counters["x_map"] = total / double(state.iterations()) / ref;
}

void BM_Locate(benchmark::State &state)
{
    const std::vector<int> keys = Keys();
    std::map<int, std::string> m;
    for (int k : keys) m.emplace(k, "record");
    auto t = MakeTable();
    Fill(*t, keys);
    const double ref = MapSeconds([&] {
        long found = 0;
        // count gives 0 or 1, so found totals the hits. DoNotOptimize keeps the loop from being
        // dropped.
        for (int k : keys) found += m.count(k);
        benchmark::DoNotOptimize(found);
    });
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        long found = 0;
        for (int k : keys) found += t->Locate(QStringLiteral("Key"), TVariant(k), 0);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(found);
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["x_map"] = total / double(state.iterations()) / ref;
}

void BM_Delete(benchmark::State &state)
{
    const std::vector<int> keys = Keys();
    // The first tenth of the shuffled keys: 10,000 of 100,000, or 100 in the short run.
    const std::vector<int> victims(keys.begin(), keys.begin() + N / 10);
    double ref = 1e9;
    // The map is rebuilt on each of the three runs because erasing empties it. Only the erases are
    // timed.
    for (int i = 0; i < 3; ++i) {
        std::map<int, std::string> m;
        for (int k : keys) m.emplace(k, "record");
        const auto t0 = Clock::now();
        for (int k : victims) m.erase(k);
        ref = std::min(ref, std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(m);
    }
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = MakeTable();
        Fill(*t, keys);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int k : victims)
            if (t->Locate(QStringLiteral("Key"), TVariant(k), 0)) t->Delete();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["x_map"] = total / double(state.iterations()) / ref;
}

// UseManualTime makes SetIterationTime's seconds the reported time, not the wall time of the whole
// iteration.
BENCHMARK(BM_Insert)->UseManualTime()->Iterations(PvBench::Iterations(2))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Locate)->UseManualTime()->Iterations(PvBench::Iterations(2))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->UseManualTime()->Iterations(PvBench::Iterations(2))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
