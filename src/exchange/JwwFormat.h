// Facts of the exchange-file format shared by the reader, the writer and the appenders.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jww {

// The name of the exchange file in the tool's directory.
inline constexpr char16_t kTempFileName[] = u"JWC_TEMP.TXT";

// A line holds at most this many fields (numbers 0 to 399).
inline constexpr std::size_t kMaxFields = 400;

// Output side and appenders: the tolerance 1e-10, held in extended precision (JwwTolerance.h).
// Reader: points of "sl" records are equal when both differences are at most it. Held in extended
// precision (long double is the library's Extended), like the differences it is compared with.
inline constexpr long double kReadEps = 1e-12L;

// Tables grow in blocks: when count % kBlock == 1 after an increment, length := count + kBlock - 1.
inline constexpr std::int32_t kBlock = 1000;

// Entity kind codes of the drawing-order list.
enum Kind : std::int32_t {
  kLine = 1,
  kCircle = 2,
  kArc = 3,
  kText = 4,
  kPoint = 5,
  kMark = 6,
  kDim = 7,
  kBlk = 8,
  kSolid2 = 9,
  kSolid3 = 10,
  kSolid4 = 11,
  kSolidC = 12,
  kSolidE = 13,
  kSolidO = 14,
  kSolidG = 15,
};

// Fixed table sizes.
inline constexpr std::size_t kLayerGroups = 16;
inline constexpr std::size_t kLayers = 256;      // group * 16 + layer
inline constexpr std::size_t kIndPoints = 100;   // entries 1 to 99 used
inline constexpr std::size_t kTextTypes = 10;    // entries 1 to 10
inline constexpr std::size_t kRgbEntries = 356;  // entries 1 to 356

// The font of the output state before any font command: "<ＭＳ ゴシック>", nine units (full-width
// M and S, an ordinary blank, then ゴシック).
inline constexpr char16_t kDefaultFont[] = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// The solid colour number that means "packed RGB value given separately".
inline constexpr std::int32_t kRgbColour = 10;

}  // namespace jww
