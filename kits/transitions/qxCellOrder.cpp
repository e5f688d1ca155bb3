#include "kits/transitions/qxCellOrder.h"

#include "platform/base/Numbers.h"
#include "platform/base/RandomSteps.h"

#include <array>
#include <climits>
#include <cstring>
#include <stdexcept>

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

// The free slots of 0..count-1: a bit each, in 64-bit words, and above the
// words a tree whose nodes have 16 children. A node holds, for each child,
// the free slots of the children before it (0 for the first); children past
// the end hold a count no draw reaches. Finding the r-th free slot compares
// r with a node's 16 counts at once, level by level: a handful of steps that
// each depend on the one before, instead of a long chain of branches.
class FreeSlots {
public:
    explicit FreeSlots(uint32_t count)
        : m_words((count + 63) / 64, 0)
    {
        for (uint32_t i = 0; i < count / 64; ++i) m_words[i] = ~0ull;
        if (count % 64) m_words[count / 64] = (1ull << (count % 64)) - 1;
        std::vector<int32_t> counts(m_words.size());
        for (size_t i = 0; i < counts.size(); ++i) counts[i] = int32_t(WordCount(m_words[i]));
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

    // Takes the r-th free slot (from 0; more than r must be free) and
    // returns it.
    uint32_t Take(uint32_t free)
    {
        int32_t r = int32_t(free);
        uint32_t node = 0;
        for (std::vector<int32_t> &level : m_levels) {
            int32_t *before = &level[size_t(node) * kFanOut];
            const unsigned child = LastAtMost(before, r);
            r -= before[child];
            for (unsigned j = 0; j < kFanOut; ++j) before[j] -= int32_t(j > child);
            node = node * kFanOut + child;
        }
        uint64_t &word = m_words[node];
        const unsigned bit = SelectInWord(word, unsigned(r));
        word &= ~(1ull << bit);
        return node * 64 + bit;
    }

private:
    static constexpr unsigned kFanOut = 16;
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

    std::vector<uint64_t> m_words;
    std::vector<std::vector<int32_t>> m_levels; // the root's first
};

}

std::vector<uint32_t> RandomInsertOrder(uint32_t count)
{
    std::vector<uint32_t> order(count);
    if (count == 0) return order;
    // The tree's counts are 32-bit and its padding must stay out of reach.
    if (count > (1u << 30)) throw std::length_error("too many mosaic cells");
    const uint32_t end = RandomSteps::Skip(Rng::Seed(), count);
    FreeSlots free(count);
    // Each slot range of kSpan holds exactly kSpan cells in the end, so the
    // cells are first filed by range (a few hundred write streams, which the
    // caches hold) and then placed range by range, instead of one store per
    // cell to a random place in a large order.
    constexpr uint32_t kSpanBits = 12, kSpan = 1u << kSpanBits;
    std::vector<uint64_t> filed(count);
    std::vector<uint32_t> next((count + kSpan - 1) / kSpan);
    for (size_t r = 0; r < next.size(); ++r) next[r] = uint32_t(r) * kSpan;
    // Cell k's draw was taken below k with the seed advanced k + 1 times.
    uint32_t seed = end;
    for (uint32_t k = count; k-- > 0;) {
        const uint32_t slot = free.Take(RandomSteps::Draw(seed, k));
        filed[next[slot >> kSpanBits]++] = uint64_t(k) << 32 | slot;
        seed = RandomSteps::Previous(seed);
    }
    for (const uint64_t cell : filed) order[uint32_t(cell)] = uint32_t(cell >> 32);
    Rng::SetSeed(end);
    return order;
}

}
