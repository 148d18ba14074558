// The running process: its arguments, the path of its executable and the processors it may use.
//
// Process_posix.cpp and Process_win32.cpp implement it; CMake picks the file. Paths and texts are
// UTF-16; no function throws.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Records the process arguments (POSIX main passes argc/argv; on Windows they are taken from the
// system and these may be null), reads the regional settings in force at start and, on Windows,
// turns off the system's error dialogs (critical errors, files that cannot be opened, error
// reports), which would hold the host waiting: an exception that nothing handles (an access
// violation, a page of a mapped file cut short, a stack overflow), abort and std::terminate end
// the process at once, with the exception's code (3 for abort) as its status and without a dialog
// or a debugger. Call once at start, before the functions below and UserDecimalSeparator.
void InitProcess(int argc, char** argv);
// Full path of the running executable; empty when the system does not give it, and on Linux when
// its bytes are not UTF-8, so that no UTF-16 path names exactly that file.
std::u16string ExecutablePath();
// The command-line arguments after the program name (Windows: split from the system's command
// line; Linux: the argv bytes as UTF-8, like paths, with U+FFFD for bytes that are not).
std::vector<std::u16string> CommandLineArguments();
// The number of processors the process may run on: those of its affinity (Linux: the calling
// thread's, which taskset and a container's CPU set restrict and new threads inherit; Windows: the
// process's mask), not every processor of the machine. 0 when the system does not say.
unsigned UsableProcessorCount();

}  // namespace platform
