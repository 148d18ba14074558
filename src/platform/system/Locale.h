// The user's regional settings. Locale_posix.cpp and Locale_win32.cpp implement it.
#pragma once

namespace platform {

// The user's decimal separator from the regional settings in force at start (Linux: LC_NUMERIC of
// the environment); '.' when there is none or it is not a single code unit.
char16_t UserDecimalSeparator();

}  // namespace platform
