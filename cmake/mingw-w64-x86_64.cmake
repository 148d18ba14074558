# Cross build for 64-bit Windows with the mingw-w64 GCC toolchain (Debian's x86_64-w64-mingw32-*).
# Sources are UTF-8; the compiler is told so, and narrow literals stay UTF-8 in the binary.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(T418_MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX thread model: GoogleTest needs std::mutex, which the win32 model's library lacks. The
# programs link the thread library statically, so they still need no DLL beside them.
set(CMAKE_C_COMPILER ${T418_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${T418_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${T418_MINGW_PREFIX}-windres)
set(CMAKE_AR ${T418_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${T418_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_CXX_FLAGS_INIT "-finput-charset=UTF-8 -fexec-charset=UTF-8")
set(CMAKE_C_FLAGS_INIT "-finput-charset=UTF-8 -fexec-charset=UTF-8")

# Headers and libraries come from the target's sysroot only; programs from the build machine.
# The prefixes a project names with -DCMAKE_PREFIX_PATH (a cross-built t418 installed there) are
# roots too, so that find_package finds their packages without reaching into the build machine's
# own.
set(CMAKE_FIND_ROOT_PATH /usr/${T418_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
