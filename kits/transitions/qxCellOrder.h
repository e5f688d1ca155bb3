#pragma once
// The order in which the random mosaic reveals its cells. Cell k (counted
// column by column) is inserted into a growing list at a position drawn below
// k from the process-wide generator; the list, read from the front, is the
// order. Built here without the inserts: the last cell inserted keeps its
// drawn position, and each earlier one takes the free slot its draw names
// among those the later cells left (a tree of counts over a bit set finds
// it), with the draws replayed backwards from the generator's final state.
// Same order, same final generator state, in O(N log N).
#include <cstdint>
#include <vector>

namespace CellOrder {

// The cell numbers 0 to count - 1 in the order they appear; the
// process-wide generator is left as count draws leave it.
std::vector<uint32_t> RandomInsertOrder(uint32_t count);

}
