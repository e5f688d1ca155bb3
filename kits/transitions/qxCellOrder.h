#pragma once
// The order in which the random mosaic reveals its cells. Cell k (counted
// column by column) is inserted into a growing list at a position drawn below
// k from the process-wide generator; the list, read from the front, is the
// order.
//
// Built without the inserts: the last cell inserted keeps its drawn position,
// and each earlier one takes the free slot its draw names among those the
// later cells left, with the draws replayed backwards from the generator's
// final state. The order comes in parts (the mosaic's frames): one pass over
// the cells files each by the part it ends in (a cell lands in a part when
// its draw falls among the free slots there), and a part's own order is made
// from its cells alone the first time it is asked for. So the first frame
// waits only for the filing and its own part; the same order and the same
// final generator state as the inserts, in O(N log N).
#include <cstdint>
#include <memory>
#include <vector>

namespace CellOrder {

class TRandomInsertOrder {
public:
    // Takes count draws from the process-wide generator, leaving it as they
    // would, and files the cells by part: part p is the order's indices
    // [partStarts[p], partStarts[p + 1]), the last part running to count;
    // partStarts rises from 0.
    TRandomInsertOrder(uint32_t count, const std::vector<uint32_t> &partStarts);
    ~TRandomInsertOrder();
    TRandomInsertOrder(const TRandomInsertOrder &) = delete;
    TRandomInsertOrder &operator=(const TRandomInsertOrder &) = delete;

    uint32_t Count() const { return m_count; }
    // The cell numbers at indices [from, to) of the order, their parts
    // ordered first where that is still to do.
    const uint32_t *Cells(uint32_t from, uint32_t to);

private:
    void Place(size_t part);

    uint32_t m_count;
    std::vector<uint32_t> m_starts; // of each part, and Count() at the end
    // Left unset until written (they are large): by part, (cell << 32) | its
    // rank among the part's free slots; the order.
    std::unique_ptr<uint64_t[]> m_filed;
    std::unique_ptr<uint32_t[]> m_order;
    std::vector<bool> m_placed;
};

// The whole order of count cells.
std::vector<uint32_t> RandomInsertOrder(uint32_t count);

}
