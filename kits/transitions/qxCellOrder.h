#pragma once
// The order in which the random mosaic reveals its cells. Cell k (counted
// column by column) is inserted into a growing list at a position drawn below
// k from the process-wide generator; the list, read from the front, is the
// order.
//
// Built without the inserts: the last cell inserted keeps its drawn position,
// and each earlier one takes the free slot its draw names among those the
// later cells left, with the draws replayed backwards from the generator's
// final state. The order comes in parts (the mosaic's frames). A pass over
// the draws files the cells of a batch of neighbouring parts, each by the
// part it ends in: a cell lands in the batch when its draw falls among the
// batch's free slots, all the parts before it counted as one and all those
// after it as another. A part's own order is made from its filed cells alone
// the first time it is asked for. So the first frame waits for one cheap pass
// and its own part; the batches grow as the run goes on (a batch holds as
// many parts as lie before it, up to a bound that keeps one pass short), so a
// run makes few passes; and the order and the generator's final state are
// those of the inserts. The large buffers of the last order freed are kept
// for the next one: memory fresh from the system costs a page fault per page
// at its first write, more than the order's own work.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace CellOrder {

class TRandomInsertOrder {
public:
    // Takes count draws from the process-wide generator, leaving it as they
    // would; part p is the order's indices [partStarts[p], partStarts[p + 1]),
    // the last part running to count; partStarts rises from 0.
    TRandomInsertOrder(uint32_t count, const std::vector<uint32_t> &partStarts);
    ~TRandomInsertOrder();
    TRandomInsertOrder(const TRandomInsertOrder &) = delete;
    TRandomInsertOrder &operator=(const TRandomInsertOrder &) = delete;

    uint32_t Count() const { return m_count; }
    // The cell numbers at indices [from, to) of the order, their parts
    // ordered first where that is still to do.
    const uint32_t *Cells(uint32_t from, uint32_t to);

private:
    // Files the cells of the parts [first, end), none of them filed yet.
    void File(size_t first, size_t end);
    void Place(size_t part);

    uint32_t m_count;
    uint32_t m_endSeed; // the generator after the count draws
    std::vector<uint32_t> m_starts; // of each part, and Count() at the end
    // Left unset until written (they are large): by part, (cell << 32) | its
    // rank among the part's free slots; the order.
    struct TBuffers {
        std::unique_ptr<uint64_t[]> Filed;
        std::unique_ptr<uint32_t[]> Order;
        uint32_t Capacity = 0;
    };
    static TBuffers TakeBuffers(uint32_t count);
    static void GiveBack(TBuffers buffers);
    static TBuffers &Spare(); // under SpareLock()
    static std::mutex &SpareLock();

    TBuffers m_buffers;
    uint64_t *m_filed;
    uint32_t *m_order;
    std::vector<bool> m_isFiled, m_placed;
};

// The whole order of count cells.
std::vector<uint32_t> RandomInsertOrder(uint32_t count);

}
