#pragma once
// The heap of a program that makes and frees bitmaps of megabytes for every
// picture it touches. With the C library's own thresholds a block of a few
// megabytes is mapped from the system for each picture and unmapped when
// freed, and the heap gives its free top back whenever it passes twice the
// largest block freed so far: each picture's bitmaps then come as fresh
// pages, faulted in and zeroed one by one. Threads doing that at once wait
// for one another on the process's memory map (every unmap stops the other
// threads' processors to drop their translations), so that picture workers
// scale far below their number. Kept in the heap, the memory of a freed
// bitmap serves the next picture.
namespace PictureHeap {

// From now on blocks of up to 32 MB come from the heap, and up to 64 MB free
// at its top stay there: the thresholds the C library moves to by itself
// once it has freed a block of 32 MB, taken at once. A program whose
// bitmaps are larger than that maps them as before. Only the first call
// does anything; where the C library has no such settings, nothing.
void KeepBitmapBlocks();

}
