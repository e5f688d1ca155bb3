#include "platform/graphics/RasterOps.h"

namespace RasterOps {

uint8_t PenModeCode(TPenMode mode)
{
    // With P the pen and D the destination, a binary operation is the ternary
    // one that ignores the source: P = 0xF0, D = 0xAA as bit masks.
    constexpr uint8_t P = 0xF0, D = 0xAA;
    switch (mode) {
    case pmBlack: return 0x00;
    case pmWhite: return 0xFF;
    case pmNop: return D;
    case pmNot: return static_cast<uint8_t>(~D);
    case pmCopy: return P;
    case pmNotCopy: return static_cast<uint8_t>(~P);
    case pmMergePenNot: return static_cast<uint8_t>(P | ~D);
    case pmMaskPenNot: return static_cast<uint8_t>(P & ~D);
    case pmMergeNotPen: return static_cast<uint8_t>(~P | D);
    case pmMaskNotPen: return static_cast<uint8_t>(~P & D);
    case pmMerge: return static_cast<uint8_t>(P | D);
    case pmNotMerge: return static_cast<uint8_t>(~(P | D));
    case pmMask: return static_cast<uint8_t>(P & D);
    case pmNotMask: return static_cast<uint8_t>(~(P & D));
    case pmXor: return static_cast<uint8_t>(P ^ D);
    case pmNotXor: return static_cast<uint8_t>(~(P ^ D));
    }
    return P;
}

}
