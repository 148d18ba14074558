// Splitting image-insertion texts: "^@BM" + file name + "," + up to nine comma-separated fields.
#include "util/MyFunc.h"

namespace {

constexpr std::u16string_view kImagePrefix = u"^@BM";

// Cuts the next field off `rest`: everything up to the first comma, or all of it when there is
// none. Returns false when `rest` held no comma, i.e. the field just cut was the last one.
bool NextField(std::u16string_view& rest, std::u16string_view& field) {
  const std::size_t comma = rest.find(u',');
  if (comma == std::u16string_view::npos) {
    field = rest;
    rest = {};
    return false;
  }
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

}  // namespace

void ParseImageText(std::u16string_view text, std::u16string& fileName, double& f1, double& f2,
                    double& f3, double& f4, double& f5, double& f6, std::int32_t& f7,
                    std::int32_t& f8, std::int32_t& f9) {
  fileName.clear();
  f1 = f2 = f3 = f4 = f6 = 0.0;
  f5 = 1.0;
  f7 = f8 = f9 = -1;
  if (!text.starts_with(kImagePrefix)) return;
  const std::size_t comma = text.find(u',');
  if (comma == std::u16string_view::npos) return;
  fileName.assign(text.substr(kImagePrefix.size(), comma - kImagePrefix.size()));
  std::u16string_view rest = text.substr(comma + 1);
  std::u16string_view field;

  // Field 2 defaults to field 1, so a text that ends after field 1 copies it.
  bool more = NextField(rest, field);
  f1 = TextToFloat(field);
  if (!more) {
    f2 = f1;
    return;
  }
  double* const reals[] = {&f2, &f3, &f4, &f5, &f6};
  for (double* r : reals) {
    more = NextField(rest, field);
    *r = TextToFloat(field);
    if (!more) return;
  }
  std::int32_t* const ints[] = {&f7, &f8, &f9};
  for (std::int32_t* n : ints) {
    more = NextField(rest, field);
    *n = TextToInt(field);
    if (!more) break;
  }
  if (f7 != -1) {
    if (f8 == -1) f8 = 0;
    if (f9 == -1) f9 = 0;
  }
}
