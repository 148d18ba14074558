#include "platform/system/Precision.h"

namespace platform {

bool EnsureExtendedPrecision() {
#if defined(__x86_64__) || defined(__i386__)
  // Precision control is bits 8 and 9 of the x87 control word; 3 selects the 64-bit mantissa.
  unsigned short cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  if ((cw & 0x300) != 0x300) {
    cw = static_cast<unsigned short>(cw | 0x300);
    __asm__ volatile("fldcw %0" : : "m"(cw));
    __asm__ volatile("fnstcw %0" : "=m"(cw));
  }
  return (cw & 0x300) == 0x300;
#else
  return false;
#endif
}

}  // namespace platform
