// The user's regional settings on Windows: the decimal separator of the user's default locale.
#include <windows.h>

#include "platform/system/Locale.h"

namespace platform {

char16_t UserDecimalSeparator() {
  static const char16_t separator = [] {
    wchar_t buf[8] = {};
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8);
    // n counts the terminating NUL.
    return n == 2 ? static_cast<char16_t>(buf[0]) : u'.';
  }();
  return separator;
}

}  // namespace platform
