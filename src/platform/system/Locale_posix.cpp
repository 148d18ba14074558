// The user's regional settings on Linux: the numeric conventions of the environment's locale.
#include <clocale>
#include <string>

#include "platform/system/Locale.h"
#include "platform/system/PosixHooks.h"
#include "unicode/Unicode.h"

namespace platform {

char16_t DecimalSeparatorOfLocale(const char* localeName) {
  char16_t sep = u'.';
  if (std::setlocale(LC_NUMERIC, localeName)) {
    const char* point = std::localeconv()->decimal_point;
    std::u16string u;
    Utf8ToUtf16(point ? point : "", u);
    if (u.size() == 1 && u[0] != 0xFFFD) sep = u[0];
  }
  std::setlocale(LC_NUMERIC, "C");
  return sep;
}

char16_t UserDecimalSeparator() {
  static const char16_t separator = DecimalSeparatorOfLocale("");
  return separator;
}

}  // namespace platform
