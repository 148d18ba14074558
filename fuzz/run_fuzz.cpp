// Fuzz target for the whole run in memory: the bytes as the exchange file, read as OpenTempFile
// reads it, then S_Init, the rotation, both re-emitting walks with overrides and the encoded
// answer. Whatever the store holds, nothing may crash or read outside a buffer, every answer line
// must be one line (no break and no NUL inside it, or the host would read records the drawing
// never had) and the encoded answer must decode to the same lines. The same run on three threads,
// with the thresholds at one item and reading chunks and output blocks of 8 to 64 bytes (the
// library's options; a real run takes 128 KiB pieces and thresholds of thousands), reads the input
// in several chunks on the threads, walks it in ranges on them and formats the answer in several
// blocks on them: it must give what one thread gives, and SaveTempFile the same bytes.
//
// The input begins with a header:
//   byte 0      bits 0-1 the ANSI code page; bit 2 all layer groups; bit 3 Zusun; bit 4 the angle
//               is given as text (the rest of the header is then the text up to the first NUL);
//               bits 5-7 the poll of the Escape key that reads as down (0: never)
//   bytes 1-8   the angle as a double, bit for bit (NaN, infinities and huge values included)
//   bytes 9-16  the overrides a1..a8 of both walks, one byte each: -1 for 0xFF, 0x7F and 0x80
//               for the ends of the 32-bit range, else the byte as a signed value
//   bytes 17-19 a hostile store: byte 17 chooses which public fields of the store read are then
//               misused (bit 0 a drawing-order entry naming no record, bit 1 one naming an unknown
//               kind, bit 2 a count beyond its table, bit 3 a current layer group and layer out of
//               range, bit 4 a line's curve number), bytes 18-19 the entry and the value
// and the rest is the exchange file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/Rotation.h"
#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"
#include "util/TextFile.h"

namespace {

using fuzz::Check;
using fuzz::TempPath;

constexpr std::size_t kHeader = 20;

std::int32_t Override(std::uint8_t b) {
  if (b == 0x7F) return std::numeric_limits<std::int32_t>::max();
  if (b == 0x80) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int8_t>(b);
}

// Misuses the store's public fields as a caller of the library could.
void MakeHostile(TJGdata& g, std::uint8_t what, std::uint8_t at, std::uint8_t value) {
  const std::int32_t v = Override(value);
  if (g.EntN > 0 && static_cast<std::size_t>(g.EntN) <= g.EntNo.size()) {
    TJwwEntNo& e = g.EntNo[at % static_cast<std::size_t>(g.EntN)];
    if (what & 1) e.no = v;
    if (what & 2) e.yn = value;
  }
  if (what & 4) {
    const std::int64_t beyond = static_cast<std::int64_t>(g.EntLine.size()) + v;
    g.EntLineN = v < 0 ? v : static_cast<std::int32_t>(std::min<std::int64_t>(beyond, INT32_MAX));
  }
  if (what & 8) {
    g.CurLGrp = v;
    g.CurLay = Override(at);
  }
  if ((what & 16) && g.EntLineN > 0 && static_cast<std::size_t>(g.EntLineN) <= g.EntLine.size())
    g.EntLine[at % static_cast<std::size_t>(g.EntLineN)].CrvNo = static_cast<std::int8_t>(value);
}

// The library's thread options for one thread, or for `many`: three threads from one item on, and
// reading chunks and output blocks of `piece` bytes, so that an input of a few hundred bytes is
// read in several chunks on the threads and its answer formatted in several blocks on them.
void UseThreads(bool many, std::size_t piece) {
  ParallelOptions o;
  o.threads = many ? 3 : 1;
  if (many) {
    o.fewestItems = 1;
    o.readChunkBytes = o.outputBlockBytes = piece;
  }
  SetParallelOptions(o);
}

// How many inputs took each threaded path, printed as the process ends: a fuzz run shows so that
// its inputs reach the threads.
struct ThreadedPaths {
  std::size_t inputs = 0, read = 0, walked = 0, formatted = 0;
  ~ThreadedPaths() {
    std::fprintf(stderr,
                 "run_fuzz: %zu inputs; on worker threads: read %zu, walked %zu, formatted %zu\n",
                 inputs, read, walked, formatted);
  }
} g_paths;

// Adds one to `count` when a group of worker threads started since `since`.
void CountThreaded(std::size_t since, std::size_t& count) {
  if (WorkerGroupsStarted() != since) ++count;
}

// The answer as `buffer` writes its first `count` lines.
std::string Written(const TJwwLines& buffer, std::size_t count, bool utf8) {
  std::string out;
  Check(buffer.Write(count, utf8, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  }));
  return out;
}

std::string FileBytes(const std::u16string& path) {
  std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckLine(const std::u16string& line) {
  for (char16_t c : line) Check(c != u'\r' && c != u'\n' && c != u'\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  ++g_paths.inputs;
  const std::uint8_t flags = data[0];
  static const int kCodePages[] = {932, 1252, 0, 65001};
  platform::SetAnsiCodePage(kCodePages[flags & 3]);

  double angle = 0.0;
  if (flags & 0x10) {
    std::u16string text;
    for (std::size_t i = 1; i < 9 && data[i] != 0; ++i) text.push_back(data[i]);
    angle = ReadRotationArguments({text}).angle;
  } else {
    std::memcpy(&angle, data + 1, sizeof angle);
  }
  std::int32_t o[8];
  for (int i = 0; i < 8; ++i) o[i] = Override(data[9 + i]);
  const int pressedAt = flags >> 5;
  int polls = 0;
  SetEscapeProbe([&polls, pressedAt] { return pressedAt != 0 && ++polls == pressedAt; });

  const std::string_view file(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  // Pieces of 8 to 64 bytes, a size the input chooses.
  const std::size_t piece = 8 + size % 57;
  // Reading, the rotation and S_EntAll, on one thread or, with `many`, on three in small pieces.
  const auto walk = [&](TJGdata& g, bool many) {
    UseThreads(many, piece);
    polls = 0;
    g.Zusun = (flags & 8) != 0;
    std::size_t since = WorkerGroupsStarted();
    const bool read = g.ReadTempBytes(file);
    if (many) CountThreaded(since, g_paths.read);
    if (read) {
      MakeHostile(g, data[17], data[18], data[19]);
      g.S_Init();
      RotateDrawing(g, angle, (flags & 4) != 0);
      g.SendMem(u"hd");
      since = WorkerGroupsStarted();
      g.S_EntAll(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
      if (many) CountThreaded(since, g_paths.walked);
    }
    UseThreads(false, piece);
    return read;
  };
  TJGdata g, threaded;
  const bool read = walk(g, false);
  const int gPolls = polls;
  // The threads change nothing of what is read and written.
  Check(walk(threaded, true) == read);
  const int threadedPolls = polls;
  Check(threaded.t_MemN == g.t_MemN);
  for (std::int32_t i = 0; i < g.t_MemN; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Check(threaded.t_Mem[at] == g.t_Mem[at]);
  }
  if (read) {
    // Each walk goes on polling Escape where its S_EntAll left off.
    polls = gPolls;
    g.S_EntAllp(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
    polls = threadedPolls;
    UseThreads(true, piece);
    threaded.S_EntAllp(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
    UseThreads(false, piece);
  }
  // The answer as SaveTempFile writes it ("hq" when the buffer is empty), which is what the line
  // encoder makes of the buffer's lines.
  TJwwLines hq;
  hq.push_back(u"hq");
  const bool empty = g.t_MemN <= 0;
  const TJwwLines& buffer = empty ? hq : g.t_Mem;
  const std::size_t count = empty ? 1 : static_cast<std::size_t>(g.t_MemN);
  Check(count <= buffer.size());
  std::vector<std::u16string> lines(count);
  for (std::size_t i = 0; i < count; ++i) {
    lines[i] = buffer[i];
    CheckLine(lines[i]);
  }
  const std::string out = Written(buffer, count, g.MojiCode);
  {
    // The threaded store's buffer, filled in small blocks, formatted on threads and saved so, is
    // the same answer byte for byte.
    UseThreads(true, piece);
    Check(threaded.t_MemN == g.t_MemN);
    const std::size_t since = WorkerGroupsStarted();
    if (!empty) Check(Written(threaded.t_Mem, count, g.MojiCode) == out);
    CountThreaded(since, g_paths.formatted);
    static const std::u16string path = TempPath("run_fuzz");
    if (threaded.SaveTempFile(path)) Check(FileBytes(path) == out);
    std::remove(std::string(path.begin(), path.end()).c_str());
    UseThreads(false, piece);
  }
  std::string encoded;
  EncodeLines(lines.data(), count, g.MojiCode, encoded);
  Check(out == encoded);
  std::u16string back;
  TextEncoding e;
  Check(DecodeText(out, back, e));
  Check(e == (g.MojiCode ? TextEncoding::Utf8 : TextEncoding::Ansi));
  std::size_t k = 0;
  ForEachLine(back, [&](std::u16string_view line) {
    Check(k < count);
    // UTF-8 gives every line back, a lone surrogate as U+FFFD; a code page writes what it lacks
    // as something else, so there only the lines are counted.
    if (g.MojiCode) {
      const std::u16string& want = lines[k];
      Check(line.size() == want.size());
      for (std::size_t j = 0; j < want.size(); ++j) {
        const bool surrogate = want[j] >= 0xD800 && want[j] <= 0xDFFF;
        Check(line[j] == want[j] || (surrogate && line[j] == 0xFFFD));
      }
    }
    ++k;
  });
  Check(k == count);
  SetEscapeProbe({});
  platform::SetAnsiCodePage(0);
  return 0;
}
