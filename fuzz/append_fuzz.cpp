// Fuzz target for the appenders and the saving of their answer: the bytes are a program of A_
// calls (setters and entities, with and without an entity's own attributes), run on one store,
// while a twin store runs the matching S_ commands. Nothing may crash or read outside a buffer;
// each appender adds one entity exactly when its command writes (an arc of vanishing flatness,
// which the appender keeps with flatness 1, aside); the drawing-order list names every entity
// once, in table order. The appended drawing is then re-emitted (S_EntAll, S_EntAllp) on one
// thread and on three in small pieces, with the same lines, and saved with SaveTempFile, whose
// file must hold what the buffer writes.
//
// The program is a list of calls, each an operation byte (bits 0-4 the call, bit 7 the overload
// with the entity's own attributes) and its arguments: a number as one byte (a small value in
// quarter steps, or one of a few extremes and specials, or 0xFF and the next eight bytes as a
// double, most significant byte first), an integer as one byte (-1 for 0xFF, 0x7F and 0x80 for the
// ends of the 32-bit range, else the byte as a signed value), a text as a length byte and that many
// bytes (ASCII, or a unit of a small list of awkward ones for bytes from 0x80 on). Input that runs
// out reads as zeros. Byte 0 chooses the ANSI code page (bits 0-1), UTF-8 answers (bit 2) and Zusun
// (bit 3).
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "util/Parallel.h"

namespace {

using fuzz::Check;
using fuzz::CheckOrder;
using fuzz::TempPath;

class Program {
 public:
  Program(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool More() const { return p_ < end_; }
  std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }

  std::int32_t Int() {
    const std::uint8_t b = Byte();
    if (b == 0x7F) return std::numeric_limits<std::int32_t>::max();
    if (b == 0x80) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int8_t>(b);
  }

  double Real() {
    const std::uint8_t b = Byte();
    static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      1e-11,
                                      -1e-11,
                                      1e300,
                                      -1e300,
                                      -0.0,
                                      5e-324,
                                      0.1,
                                      1e15,
                                      123456789.123456789,
                                      std::numeric_limits<double>::max(),
                                      360.0,
                                      -360.0};
    if (b < 0xF0) return (static_cast<int>(b) - 120) / 4.0;
    if (b < 0xFF) return kSpecial[b - 0xF0];
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    return std::bit_cast<double>(bits);
  }

  std::u16string Text() {
    static const char16_t kUnits[] = {0x3000, 0xD800, 0xDC00, u'"',   0,      u'\t',
                                      0x7F,   0xFFFD, 0x3042, 0xFF61, 0x00E9, 0x20AC,
                                      0xFEFF, 0x0085, 0xFFFF, u' '};
    std::u16string t(Byte() % 24, u'\0');
    for (char16_t& c : t) {
      const std::uint8_t b = Byte();
      c = b < 0x80 ? b : kUnits[b % 16];
    }
    return t;
  }

  TJwwEntAttr Attr() {
    TJwwEntAttr a;
    a.LGrp = Int();
    a.Lay = Int();
    a.Col = Int();
    a.Ltp = Int();
    a.Wid = Int();
    a.Attr = Int();
    return a;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// One call of the program on the appending store `a` and its command on the twin `s`. An
// entity's arguments are read once and given to both.
void Step(Program& in, TJGdata& a, TJGdata& s) {
  const std::uint8_t op = in.Byte();
  const bool own = (op & 0x80) != 0;
  const TJwwEntAttr at = own ? in.Attr() : TJwwEntAttr{};
  const std::int32_t entities = a.EntN, lines = s.t_MemN;
  bool arc = false;
  switch (op % 26) {
    case 0: {
      const std::int32_t v = in.Int();
      a.A_LGrp(v);
      s.S_LGrp(v);
      return;
    }
    case 1: {
      const std::int32_t v = in.Int();
      a.A_Lay(v);
      s.S_Lay(v);
      return;
    }
    case 2: {
      const std::int32_t v = in.Int(), mode = in.Int();
      a.A_Col(v, mode);
      s.S_Col(v, mode);
      return;
    }
    case 3: {
      const std::int32_t v = in.Int(), mode = in.Int();
      a.A_Ltp(v, mode);
      s.S_Ltp(v, mode);
      return;
    }
    case 4: {
      const std::int32_t v = in.Int();
      a.A_Wid(v);
      s.S_Wid(v);
      return;
    }
    case 5: {
      const std::int32_t m = in.Int();
      const double w = in.Real(), h = in.Real(), d = in.Real();
      const std::int32_t col = in.Int(), mode = in.Int();
      a.A_Mjs(m, w, h, d, col, mode);
      s.S_Mjs(m, w, h, d, col, mode);
      return;
    }
    case 6: {
      const std::int32_t v = in.Int();
      a.A_Mbs(v);
      s.S_Mbs(v);
      return;
    }
    case 7: {
      const std::u16string f = in.Text();
      a.A_Font(f);
      s.S_Font(f);
      return;
    }
    case 8: {
      const std::int32_t v = in.Int(), mode = in.Int();
      a.A_PCol(v, mode);
      s.S_PCol(v, mode);
      return;
    }
    case 9: {
      const std::int32_t v = in.Int();
      a.A_SCol(v);
      s.S_SCol(v);
      return;
    }
    case 10: {
      const std::int32_t r = in.Int(), g = in.Int(), b = in.Int();
      a.A_SColRGB(r, g, b);
      s.S_SColRGB(r, g, b);
      return;
    }
    case 11: {
      const std::int32_t v = in.Int();
      a.A_Attr(v);
      s.S_Attr(v);
      return;
    }
    case 12: {
      const double x1 = in.Real(), y1 = in.Real(), x2 = in.Real(), y2 = in.Real();
      own ? a.A_Line(at, x1, y1, x2, y2) : a.A_Line(x1, y1, x2, y2);
      s.S_Line(x1, y1, x2, y2);
      break;
    }
    case 13: {
      const double x = in.Real(), y = in.Real();
      own ? a.A_Ten(at, x, y) : a.A_Ten(x, y);
      s.S_Ten(x, y);
      break;
    }
    case 14: {
      const double x = in.Real(), y = in.Real(), bai = in.Real(), ang = in.Real();
      const std::int32_t cod = in.Int();
      own ? a.A_Mark(at, x, y, bai, ang, cod) : a.A_Mark(x, y, bai, ang, cod);
      s.S_Mark(x, y, bai, ang, cod);
      break;
    }
    case 15: {
      const double x = in.Real(), y = in.Real(), r = in.Real();
      own ? a.A_Circle(at, x, y, r) : a.A_Circle(x, y, r);
      s.S_Circle(x, y, r);
      break;
    }
    case 16: {
      const double x = in.Real(), y = in.Real(), r = in.Real(), sa = in.Real(), ea = in.Real(),
                   h = in.Real(), ka = in.Real();
      own ? a.A_Arc(at, x, y, r, sa, ea, h, ka) : a.A_Arc(x, y, r, sa, ea, h, ka);
      s.S_Arc(x, y, r, sa, ea, h, ka);
      arc = true;
      break;
    }
    case 17: {
      const std::int32_t no = in.Int();
      const double x1 = in.Real(), y1 = in.Real(), x2 = in.Real(), y2 = in.Real();
      const std::u16string m = in.Text();
      own ? a.A_Text(at, no, x1, y1, x2, y2, m) : a.A_Text(no, x1, y1, x2, y2, m);
      s.S_Text(no, x1, y1, x2, y2, m);
      break;
    }
    case 18: {
      double v[8];
      for (double& x : v) x = in.Real();
      const std::u16string m = in.Text();
      own ? a.A_Dim(at, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], m)
          : a.A_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], m);
      s.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], m);
      break;
    }
    case 19: {
      double v[4];
      for (double& x : v) x = in.Real();
      own ? a.A_Solid2(at, v[0], v[1], v[2], v[3]) : a.A_Solid2(v[0], v[1], v[2], v[3]);
      s.S_Solid2(v[0], v[1], v[2], v[3]);
      break;
    }
    case 20: {
      double v[6];
      for (double& x : v) x = in.Real();
      own ? a.A_Solid3(at, v[0], v[1], v[2], v[3], v[4], v[5])
          : a.A_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]);
      s.S_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case 21: {
      double v[8];
      for (double& x : v) x = in.Real();
      own ? a.A_Solid4(at, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])
          : a.A_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      s.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    }
    default: {  // the round solids
      double v[7];
      for (double& x : v) x = in.Real();
      const std::int32_t cod = in.Int();
      const double ri = in.Real();
      switch (op % 26) {
        case 22:
          own ? a.A_SolidC(at, v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod)
              : a.A_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod);
          s.S_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod);
          break;
        case 23:
          own ? a.A_SolidD(at, v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod)
              : a.A_SolidD(v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod);
          s.S_SolidD(v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod);
          break;
        case 24:
          own ? a.A_SolidO(at, v[0], v[1], v[2], v[3], v[4], v[5], v[6], ri)
              : a.A_SolidO(v[0], v[1], v[2], v[3], v[4], v[5], v[6], ri);
          s.S_SolidO(v[0], v[1], v[2], v[3], v[4], v[5], v[6], ri);
          break;
        default:
          own ? a.A_SolidG(at, v[0], v[1], v[2], v[3], v[4], v[5], v[6], ri)
              : a.A_SolidG(v[0], v[1], v[2], v[3], v[4], v[5], v[6], ri);
          s.S_SolidG(v[0], v[1], v[2], v[3], v[4], v[5], v[6], ri);
          break;
      }
      break;
    }
  }
  const std::int32_t added = a.EntN - entities;
  const bool wrote = s.t_MemN > lines;
  Check(added == (wrote ? 1 : 0) || (arc && !wrote && added == 1));
}

// How many inputs were walked and formatted on worker threads, printed as the process ends: a fuzz
// run shows so that its inputs reach the threads.
struct ThreadedPaths {
  std::size_t inputs = 0, walked = 0, formatted = 0;
  ~ThreadedPaths() {
    std::fprintf(stderr, "append_fuzz: %zu inputs; on worker threads: walked %zu, formatted %zu\n",
                 inputs, walked, formatted);
  }
} g_paths;

void UseThreads(bool many) {
  ParallelOptions o;
  o.threads = many ? 3 : 1;
  if (many) {
    o.fewestItems = 1;
    o.readChunkBytes = o.outputBlockBytes = 64;
  }
  SetParallelOptions(o);
}

std::string Written(const TJGdata& g) {
  std::string out;
  Check(g.t_Mem.Write(static_cast<std::size_t>(g.t_MemN), g.MojiCode, [&out](std::string_view p) {
    out.append(p);
    return true;
  }));
  return out;
}

// The re-emission of the appended drawing (all of it, then curves last) on one thread or three.
TJGdata& Emitted(TJGdata& g, bool many) {
  UseThreads(many);
  g.S_Init();
  g.SendMem(u"hd");
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  g.S_EntAllp(-1, -1, 2, -1, -1, 3, -1, 0);
  UseThreads(false);
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ++g_paths.inputs;
  static const int kCodePages[] = {932, 1252, 0, 65001};
  platform::SetAnsiCodePage(kCodePages[data[0] & 3]);
  // Two stores that append alike, one re-emitted on one thread and one on three.
  TJGdata one, many, commands;
  for (TJGdata* g : {&one, &many, &commands}) {
    g->MojiCode = (data[0] & 4) != 0;
    g->Zusun = (data[0] & 8) != 0;
    g->S_Init();
  }
  for (TJGdata* g : {&one, &many}) {
    Program in(data + 1, size - 1);
    for (int calls = 0; in.More() && calls < 4096; ++calls) Step(in, *g, commands);
    CheckOrder(*g);
  }
  Emitted(one, false);
  std::size_t since = WorkerGroupsStarted();
  Emitted(many, true);
  if (WorkerGroupsStarted() != since) ++g_paths.walked;
  Check(one.t_MemN == many.t_MemN);
  for (std::int32_t i = 0; i < one.t_MemN; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Check(one.t_Mem[at] == many.t_Mem[at]);
  }
  // Saved, on threads in small blocks, the file holds what the buffer writes on one thread.
  const std::string out = Written(one);
  static const std::u16string path = TempPath("append_fuzz");
  UseThreads(true);
  since = WorkerGroupsStarted();
  const bool saved = many.SaveTempFile(path);
  if (WorkerGroupsStarted() != since) ++g_paths.formatted;
  UseThreads(false);
  const std::string file(path.begin(), path.end());
  if (saved) {
    std::ifstream f(file, std::ios::binary);
    Check(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()) == out);
  }
  std::remove(file.c_str());
  platform::SetAnsiCodePage(0);
  return 0;
}
