// Fuzz target for the image-insertion texts: ParseImageText on any text, and RotateImageText,
// which writes the parsed fields back. Nothing may crash; the fields follow their defaults; the
// rewritten text keeps the prefix and the file name and parses to the fields it was written from.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Rotation.h"
#include "util/MyFunc.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Fields {
  std::u16string name;
  double f[6] = {};
  std::int32_t n[3] = {};
};

Fields Parse(std::u16string_view text) {
  Fields r;
  ParseImageText(text, r.name, r.f[0], r.f[1], r.f[2], r.f[3], r.f[4], r.f[5], r.n[0], r.n[1],
                 r.n[2]);
  return r;
}

void CheckText(std::u16string_view text, double angle) {
  const Fields a = Parse(text);
  for (double v : a.f) Check(std::isfinite(v));
  if (a.n[0] != -1) Check(a.n[1] != -1 && a.n[2] != -1);

  std::u16string st(text);
  RotateImageText(st, angle);
  if (!text.starts_with(u"^@BM") || text.find(u',') == std::u16string_view::npos) {
    Check(st == text);
    return;
  }
  Check(st.starts_with(u"^@BM"));
  const Fields b = Parse(st);
  Check(b.name == a.name);
  for (int i = 0; i < 5; ++i) Check(FloatToText(b.f[i]) == FloatToText(a.f[i]));
  Check(b.f[5] >= 0.0 && b.f[5] < 360.0);
  if (a.n[0] >= 0 && a.n[1] >= 0 && a.n[2] >= 0)
    for (int i = 0; i < 3; ++i) Check(b.n[i] == a.n[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the angle; the rest is the text, one unit per byte (the form the fuzzer
  // builds fields in most easily) and as UTF-16 units.
  if (size == 0) return 0;
  static const double kAngles[] = {0, 30, -45, 90, 1e300, 359.99999999999994, 1e-12, -720};
  const double angle = kAngles[data[0] & 7];
  const std::uint8_t* p = data + 1;
  const std::size_t n = size - 1;
  CheckText(std::u16string(p, p + n), angle);
  std::u16string units(n / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), p, units.size() * 2);
  CheckText(units, angle);
  return 0;
}
