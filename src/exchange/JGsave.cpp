// Saving the output buffer back into the exchange file: the answer replaces the file whole, and
// an answer that cannot be put in place leaves "hq" there, so that the host keeps its drawing.
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "platform/system/Files.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

namespace {

// The one-line answer "hq" (the host keeps its drawing) as the file holds it.
std::string NothingAnswer(bool utf8) {
  static const std::u16string kNothing = u"hq";
  std::string bytes;
  EncodeLines(&kNothing, 1, utf8, bytes);
  return bytes;
}

// The answer could not be put in place: the file becomes "hq", so the host keeps its drawing.
// Replaced whole when possible, else overwritten in place (a few bytes fit where the drawing was);
// deleted only when neither works. Returns what the file holds now.
const char* LeaveNothingAnswer(const std::u16string& fn, bool utf8) {
  const std::string bytes = NothingAnswer(utf8);
  if (platform::ReplaceFileBytes(fn, bytes)) return "it holds \"hq\"";
  if (platform::OverwriteFile(fn, bytes)) return "it holds \"hq\" (overwritten in place)";
  if (SafeFileExists(fn) && SafeDeleteFile(fn)) return "it was deleted";
  return "it is left as it was";
}

}  // namespace

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  SaveError.clear();
  if (fn.empty() || fn.find(u'\0') != std::u16string::npos) {
    SaveError = "cannot write the answer: no usable file name";
    return false;
  }
  // The answer goes into the new file piece by piece, as the buffer hands it over.
  platform::AtomicFile file;
  const auto append = [&file](std::string_view piece) { return file.Append(piece); };
  bool ok = file.Open(fn);
  if (ok && t_MemN <= 0) {
    ok = file.Append(NothingAnswer(MojiCode));
  } else if (ok) {
    ok = t_Mem.Write(static_cast<std::size_t>(t_MemN), MojiCode, append);
  }
  if (ok && file.Commit()) return true;
  SaveError = "cannot write the answer (" + file.Error() + "); ";
  file.Abort();
  SaveError += LeaveNothingAnswer(fn, MojiCode);
  return false;
}
