// What the POSIX system services expose to their tests: how the user's locale is read, and fault
// injection into the file services. The tool never installs a fault. Not defined on Windows: only
// POSIX sources and tests include this header.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

// --- how the user's locale is read ---------------------------------------------------------------
// Only Linux has locale names; tests call these with fixed names.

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

// --- faults in the file services -----------------------------------------------------------------
// Each system call of AtomicFile and OverwriteFile asks the installed function first; a result
// other than 0 makes that step fail with this errno value, as if the system had refused it. A
// failed Close still closes the descriptor, as close(2) does.

enum class FileStep {
  Create,      // the temporary file (AtomicFile::Open)
  Write,       // each write(2) of the temporary file
  Sync,        // fsync(2) of the temporary file
  Close,       // close(2) of the temporary file
  Replace,     // rename(2) onto the target
  SyncFolder,  // fsync(2) of the target's folder after the rename
  Overwrite,   // opening the file of OverwriteFile
};

// Installs `fault` (an empty function removes it).
void SetFileFault(std::function<int(FileStep)> fault);

}  // namespace platform
