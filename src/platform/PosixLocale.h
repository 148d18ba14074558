// How the POSIX platform layer reads the user's locale: the ANSI code page a Windows program would
// have under it, and its decimal separator. Declared apart from Platform.h because only Linux has
// locale names; tests call these functions with fixed names.
#pragma once

#include <string_view>

namespace platform {

// The ANSI code page that a Windows compatibility layer gives a locale name such as "ja_JP.UTF-8",
// "zh_TW.Big5", "sr_RS@latin" or "de": chosen by language (and, for Chinese and Serbian, by
// territory or script): ja 932; zh_CN/zh_SG/zh 936; zh_TW/zh_HK/zh_MO 950; ko 949; th 874; vi
// 1258; Central European languages 1250; Cyrillic ones 1251; el 1253; tr/az/uz 1254; he/yi 1255;
// ar/fa/ur 1256; lt/lv/et 1257; any other language 1252. "C", "POSIX" and the empty name give 932,
// the code page of the host's drawings. The encoding part of the name does not matter.
int CodePageForLocale(std::string_view name);

// The locale name in force for character types: the first non-empty of LC_ALL, LC_CTYPE and LANG,
// or empty.
std::string_view CtypeLocaleName();

// The decimal separator of the numeric conventions of `localeName` ("" is the environment's):
// '.' when the locale is unknown or its separator is not a single UTF-16 code unit. Leaves
// LC_NUMERIC set to "C".
char16_t DecimalSeparatorOfLocale(const char* localeName);

}  // namespace platform
