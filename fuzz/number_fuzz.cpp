// Fuzz target for the number helpers: TextToFloat and TextToInt on any text, FloatToText on any
// double. Nothing may trap (a sanitizer reports overflow and out-of-range conversions), the text
// written is at most kFloatTextMax units of the format's own alphabet, and the written text of a
// finite double reads back to a double that is written the same: the text is a fixed point.
//
// The input is read twice: as UTF-16 units (and one unit per byte) for the readers, and its first
// eight bytes as a double for the writer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/MyFunc.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Written(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'E' || c == u'I' ||
         c == u'N' || c == u'F' || c == u'A';
}

void CheckWriter(double x) {
  char16_t buf[kFloatTextMax];
  const std::size_t n = FloatToChars(x, buf);
  Check(n >= 1 && n <= kFloatTextMax);
  const std::u16string t(buf, n);
  Check(t == FloatToText(x));
  for (char16_t c : t) Check(Written(c));
  if (!std::isfinite(x)) return;
  // The one place where it cannot hold: the four largest doubles (from 1.7976931348623151E308 up)
  // are written with 15 digits as 1.79769313486232E308, which lies beyond the largest double and
  // so reads as 0.
  if (t == u"1.79769313486232E308" || t == u"-1.79769313486232E308") {
    Check(TextToFloat(t) == 0.0);
    return;
  }
  const double y = TextToFloat(t);
  Check(FloatToText(y) == t);
  Check(std::signbit(y) == std::signbit(x) || y == 0.0);
}

void CheckReaders(std::u16string_view text) {
  const double d = TextToFloat(text);
  Check(!std::isnan(d) && !std::isinf(d));
  const std::int32_t i = TextToInt(text);
  // Whatever was read is written and read back unchanged.
  Check(TextToInt(IntToText(i)) == i);
  CheckWriter(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(double)) {
    double x;
    std::memcpy(&x, data, sizeof x);
    CheckWriter(x);
  }
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  CheckReaders(units);
  std::u16string bytes(data, data + size);
  CheckReaders(bytes);
  return 0;
}
