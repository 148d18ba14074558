// The precision of x87 arithmetic. One implementation for every system (Precision.cpp): the
// control word is set directly, since the Windows x64 runtime's _controlfp ignores the precision
// control.
#pragma once

namespace platform {

// Makes sure x87 arithmetic on the calling thread runs with the 64-bit mantissa; true when it does
// afterwards.
bool EnsureExtendedPrecision();

}  // namespace platform
