#pragma once
// The test main's counting of the heap (HeapCount.cpp), which HeapPeak.h
// reads. The test main calls Linked so that every test binary carries it.
#include "tests/support/HeapPeak.h"

namespace HeapCount {

bool Linked();

}
