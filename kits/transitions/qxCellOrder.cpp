#include "kits/transitions/qxCellOrder.h"

#include "platform/base/Numbers.h"
#include "platform/base/RandomSteps.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace CellOrder {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Set bits of each byte, in that byte. Plain arithmetic: the baseline
// instruction set has no population count.
inline uint64_t ByteCounts(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

inline unsigned WordCount(uint64_t x) { return static_cast<unsigned>((ByteCounts(x) * kOnes) >> 56); }

// Bit position of the r-th set bit (from 0) of each byte value.
constexpr std::array<uint8_t, 256 * 8> kSelectInByte = [] {
    std::array<uint8_t, 256 * 8> t{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (b & (1u << bit)) t[r++ * 256 + b] = static_cast<uint8_t>(bit);
    }
    return t;
}();

// Position of the r-th set bit (from 0) of x, which has more than r: the
// byte is found by comparing r with the running byte sums all at once.
inline unsigned SelectInWord(uint64_t x, unsigned r)
{
    const uint64_t sums = ByteCounts(x) * kOnes;              // byte i: bits in bytes 0..i
    const uint64_t below = ((r * kOnes) | kHighs) - sums;     // high bit of byte i: sum_i <= r
    const unsigned byte = static_cast<unsigned>((((below & kHighs) >> 7) * kOnes) >> 56);
    const unsigned shift = byte * 8;
    const unsigned before = shift == 0 ? 0 : static_cast<unsigned>((sums >> (shift - 8)) & 0xFF);
    return shift + kSelectInByte[(r - before) * 256 + ((x >> shift) & 0xFF)];
}

// Leaves holding counts, and above them a tree whose nodes have 16
// children. A node holds, for each child, the counts of the children before
// it (0 for the first); children past the end hold a count no draw reaches.
// Finding the leaf of the r-th unit compares r with a node's 16 counts at
// once, level by level: a handful of steps that each depend on the one
// before, instead of a long chain of branches.
class CountTree {
public:
    explicit CountTree(std::vector<int32_t> counts)
    {
        do {
            const size_t nodes = (counts.size() + kFanOut - 1) / kFanOut;
            std::vector<int32_t> level(nodes * kFanOut, kUnreachable), above(nodes, 0);
            for (size_t n = 0; n < nodes; ++n)
                for (size_t j = 0; j < kFanOut && n * kFanOut + j < counts.size(); ++j) {
                    level[n * kFanOut + j] = above[n];
                    above[n] += counts[n * kFanOut + j];
                }
            m_levels.insert(m_levels.begin(), std::move(level));
            counts = std::move(above);
        } while (counts.size() > 1);
    }

    // Takes one unit from the leaf that holds the r-th (from 0; the tree
    // must hold more than r) and returns the leaf; r becomes the unit's rank
    // within it.
    uint32_t Take(uint32_t &r)
    {
        int32_t rank = int32_t(r);
        uint32_t node = 0;
        for (std::vector<int32_t> &level : m_levels) {
            int32_t *before = &level[size_t(node) * kFanOut];
            const unsigned child = LastAtMost(before, rank);
            rank -= before[child];
            for (unsigned j = 0; j < kFanOut; ++j) before[j] -= int32_t(j > child);
            node = node * kFanOut + child;
        }
        r = uint32_t(rank);
        return node;
    }

private:
    static constexpr unsigned kFanOut = 16;
    // Counts are 32-bit; every leaf's units are at most 2^30 (see the
    // callers), so the padding stays out of reach however often it is taken.
    static constexpr int32_t kUnreachable = INT32_MAX;
    using V4 = int32_t __attribute__((vector_size(16)));

    // The last of 16 rising counts that is at most r (the first always is).
    static unsigned LastAtMost(const int32_t *counts, int32_t r)
    {
        V4 a, b, c, d;
        std::memcpy(&a, counts, sizeof a);
        std::memcpy(&b, counts + 4, sizeof b);
        std::memcpy(&c, counts + 8, sizeof c);
        std::memcpy(&d, counts + 12, sizeof d);
        const V4 rv = {r, r, r, r};
        V4 s = (a <= rv) + (b <= rv) + (c <= rv) + (d <= rv); // -1 for each count at most r
        // (__builtin_shufflevector: gcc 12 and clang both know it.)
        s += __builtin_shufflevector(s, s, 2, 3, 0, 1);
        s += __builtin_shufflevector(s, s, 1, 0, 3, 2);
        return unsigned(-s[0]) - 1;
    }

    std::vector<std::vector<int32_t>> m_levels; // the root's first
};

// Parts filed by one pass at most (unless one frame asks for more).
constexpr size_t kLargestBatch = 8;

// The trees' counts are 32-bit and their padding must stay out of reach.
uint32_t CheckedCount(uint32_t count)
{
    if (count > (1u << 30)) throw std::length_error("too many mosaic cells");
    return count;
}

// The free slots 0..count-1: a bit each, in 64-bit words under a count tree.
class FreeSlots {
public:
    explicit FreeSlots(uint32_t count) : m_words((count + 63) / 64, ~0ull), m_tree(WordCounts(count))
    {
        if (count % 64) m_words.back() = (1ull << (count % 64)) - 1;
    }

    // Takes the r-th free slot (from 0; more than r must be free) and
    // returns it.
    uint32_t Take(uint32_t r)
    {
        const uint32_t w = m_tree.Take(r);
        const unsigned bit = SelectInWord(m_words[w], r);
        m_words[w] &= ~(1ull << bit);
        return w * 64 + bit;
    }

private:
    static std::vector<int32_t> WordCounts(uint32_t count)
    {
        std::vector<int32_t> counts((count + 63) / 64, 64);
        if (count % 64) counts.back() = int32_t(count % 64);
        return counts;
    }

    std::vector<uint64_t> m_words;
    CountTree m_tree;
};

}

TRandomInsertOrder::TBuffers &TRandomInsertOrder::Spare()
{
    static TBuffers spare;
    return spare;
}

std::mutex &TRandomInsertOrder::SpareLock()
{
    static std::mutex lock;
    return lock;
}

TRandomInsertOrder::TBuffers TRandomInsertOrder::TakeBuffers(uint32_t count)
{
    {
        const std::lock_guard<std::mutex> lock(SpareLock());
        if (Spare().Capacity >= count && Spare().Filed) return std::exchange(Spare(), TBuffers());
    }
    TBuffers fresh;
    fresh.Filed.reset(new uint64_t[count]);
    fresh.Order.reset(new uint32_t[count]);
    fresh.Capacity = count;
    return fresh;
}

void TRandomInsertOrder::GiveBack(TBuffers buffers)
{
    // The last run's: a show repeats its transitions, and this bounds what is
    // kept by what was last needed.
    const std::lock_guard<std::mutex> lock(SpareLock());
    Spare() = std::move(buffers);
}

TRandomInsertOrder::TRandomInsertOrder(uint32_t count, const std::vector<uint32_t> &partStarts)
    : m_count(CheckedCount(count)), m_endSeed(RandomSteps::Skip(Rng::Seed(), count)), m_starts(partStarts),
      m_buffers(TakeBuffers(count)), m_filed(m_buffers.Filed.get()), m_order(m_buffers.Order.get())
{
    if (m_starts.empty() || m_starts.front() != 0) m_starts.insert(m_starts.begin(), 0);
    m_starts.push_back(count);
    m_isFiled.assign(m_starts.size() - 1, false);
    m_placed.assign(m_starts.size() - 1, false);
    Rng::SetSeed(m_endSeed);
}

TRandomInsertOrder::~TRandomInsertOrder() { GiveBack(std::move(m_buffers)); }

void TRandomInsertOrder::File(size_t first, size_t end)
{
    // Slots are counted from the order's front: a draw below the free slots
    // of the parts before the batch lands there, one below those and the
    // batch's lands in the batch, at that rank among its free slots; any
    // other lands after it. Cells come from the last inserted backwards, so
    // each finds the slots the later ones took already gone, and each part
    // ends with exactly as many cells as it has slots, filed from its start
    // on in the order they take them.
    uint32_t before = m_starts[first], batch = m_starts[end] - m_starts[first];
    std::vector<int32_t> sizes(end - first);
    for (size_t p = first; p < end; ++p) sizes[p - first] = int32_t(m_starts[p + 1] - m_starts[p]);
    CountTree parts(std::move(sizes));
    std::vector<uint32_t> next(m_starts.begin() + std::ptrdiff_t(first), m_starts.begin() + std::ptrdiff_t(end));
    // Cell k's draw was taken below k with the seed advanced k + 1 times.
    uint32_t seed = m_endSeed;
    for (uint32_t k = m_count; k-- > 0;) {
        const uint32_t draw = RandomSteps::Draw(seed, k);
        seed = RandomSteps::Previous(seed);
        // Without branches for the cells outside the batch, most of them and
        // in no foreseeable pattern.
        const uint32_t earlier = draw < before;
        uint32_t rank = draw - before;
        before -= earlier;
        if (earlier || rank >= batch) continue;
        --batch;
        const uint32_t part = parts.Take(rank);
        m_filed[next[part]++] = uint64_t(k) << 32 | rank;
    }
    for (size_t p = first; p < end; ++p) m_isFiled[p] = true;
}

void TRandomInsertOrder::Place(size_t part)
{
    // Within its part a cell takes the free slot of its rank: only the
    // part's own later cells took slots there before it.
    const uint32_t start = m_starts[part], size = m_starts[part + 1] - start;
    FreeSlots free(size);
    for (uint32_t i = start; i < start + size; ++i)
        m_order[start + free.Take(uint32_t(m_filed[i]))] = uint32_t(m_filed[i] >> 32);
    m_placed[part] = true;
}

const uint32_t *TRandomInsertOrder::Cells(uint32_t from, uint32_t to)
{
    if (from < to) {
        const size_t parts = m_placed.size();
        const size_t firstAsked = size_t(std::upper_bound(m_starts.begin(), m_starts.end() - 1, from) - m_starts.begin()) - 1;
        const size_t endAsked = size_t(std::lower_bound(m_starts.begin(), m_starts.end() - 1, to) - m_starts.begin());
        for (size_t p = firstAsked; p < endAsked; ++p) {
            if (m_placed[p]) continue;
            if (!m_isFiled[p]) {
                // Every pass reads all the draws: the batches grow so that a
                // run makes few of them, and stop growing where filing one
                // would hold up a frame.
                const size_t wanted = std::max(endAsked, std::min(parts, p + std::clamp<size_t>(p, 1, kLargestBatch)));
                size_t end = p;
                while (end < wanted && !m_isFiled[end]) ++end;
                File(p, end);
            }
            Place(p);
        }
    }
    return m_order + from;
}

std::vector<uint32_t> RandomInsertOrder(uint32_t count)
{
    TRandomInsertOrder order(count, {0});
    const uint32_t *cells = order.Cells(0, count);
    return std::vector<uint32_t>(cells, cells + count);
}

}
