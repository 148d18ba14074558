// Fault injection into the POSIX file services, for the tests only: the tool never installs a
// fault. Each system call of AtomicFile and OverwriteFile asks the installed function first; a
// result other than 0 makes that step fail with this errno value, as if the system had refused it.
// A failed Close still closes the descriptor, as close(2) does. Not defined on Windows.
#pragma once

#include <functional>

namespace platform {

enum class FileStep {
  Create,     // the temporary file (AtomicFile::Open)
  Write,      // each write(2) of the temporary file
  Sync,       // fsync(2) of the temporary file
  Close,      // close(2) of the temporary file
  Replace,    // rename(2) onto the target
  Overwrite,  // opening the file of OverwriteFile
};

// Installs `fault` (an empty function removes it).
void SetFileFault(std::function<int(FileStep)> fault);

}  // namespace platform
