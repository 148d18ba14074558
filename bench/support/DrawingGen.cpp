// The generator: a fixed pseudo-random sequence (splitmix64) drives which record comes next, so
// the output depends only on the arguments. Numbers are formatted with integer arithmetic only.
#include "support/DrawingGen.h"

#include <algorithm>

namespace {

// Builds the text by appending to one string, which Gen holds by reference beside its random
// state. GenerateExchangeFile writes the fixed header, then alternates Attributes and Entity,
// adding up the entity counts that Entity returns. Every choice and coordinate draws from the same
// state, so adding, dropping or reordering a draw changes all the output after it. The string must
// outlive the Gen.
class Gen {
 public:
  Gen(std::string& out, std::uint32_t seed) : out_(out), state_(0x9E3779B97F4A7C15ull ^ seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Takes one draw whatever the range and gives 0 to n - 1; n must not be 0.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }

  void Raw(const char* s) { out_ += s; }
  void Char(char c) { out_ += c; }
  void End() { out_ += "\r\n"; }
  void Line(const char* s) {
    out_ += s;
    End();
  }
  void Uint(std::uint64_t v) {
    char buf[24];
    int n = 0;
    // Digits come out lowest first and are then popped in reverse. The loop body runs once even
    // for 0, which gives "0"; 24 places hold the 20 digits of the largest value.
    do {
      buf[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    while (n) out_ += buf[--n];
  }
  void Int(std::int64_t v) {
    if (v < 0) out_ += '-';
    Uint(static_cast<std::uint64_t>(v < 0 ? -v : v));
  }
  // A blank, then a coordinate: up to five integer digits and ten decimals, trailing zeros cut.
  void Coord() {
    out_ += ' ';
    AppendCoord();
  }
  // The coordinate text alone; the caller takes it from the end of the output.
  void AppendCoord() {
    // One draw supplies the whole number: the lowest bit the sign, the bits above it the integer
    // part, and the bits from 20 up the decimals.
    const std::uint64_t r = Next();
    if (r & 1) out_ += '-';
    Uint((r >> 1) % 100000);
    std::uint64_t frac = (r >> 20) % 10000000000ull;
    // A whole number gets no decimal point. The return also guards the trimming loop below, which
    // would run off the front of the array if all ten digits were zero.
    if (frac == 0) return;
    char digits[10];
    for (int k = 9; k >= 0; --k) {
      // Filling all ten places keeps leading zeros: 50000000 becomes "0050000000" and, once
      // trimmed, ".005".
      digits[k] = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    int len = 10;
    while (digits[len - 1] == '0') --len;
    out_ += '.';
    out_.append(digits, static_cast<std::size_t>(len));
  }
  void Small(std::uint32_t n) {  // a blank and a small non-negative integer
    out_ += ' ';
    Uint(Below(n));
  }
  void Word() {
    static constexpr const char* kWords[] = {"door", "wall", "A-12", "W=900", "\"q\"", "1:100"};
    out_ += kWords[Below(6)];
  }

  std::size_t Size() const { return out_.size(); }
  // Returns a copy, so the text stays valid while the output grows.
  std::string Tail(std::size_t from) const { return out_.substr(from); }

 private:
  std::string& out_;
  std::uint64_t state_;
};

void Header(Gen& g) {
  g.Line("file=C:\\drawings\\bench plan.jww");
  g.Line("hk 0");
  g.Raw("hs");
  for (int k = 0; k < 16; ++k) g.Raw(k % 3 ? " 100" : " 50");
  g.End();
  g.Line("hzs 841 594");
  g.Line("hcw 1 1.5 2 2.5 3 4 5 6 7 8");
  g.Line("hch 1 1.5 2 2.5 3 4 5 6 7 8");
  g.Line("hcd 0 0 0.5 0.5 0.5 1 1 1 1 1");
  g.Line("hcc 1 2 3 4 5 6 7 8 1 2");
  g.Line("hn -1000 -1000 1000 1000");
  g.Raw("hrgb");
  for (int k = 0; k < 16; ++k) {
    g.Raw(" ");
    // The values rise to 15 * 1048577 = 15728655, which still fits in 24 bits.
    g.Uint(static_cast<std::uint64_t>(k) * 1048577u);
  }
  g.End();
  for (int grp = 0; grp < 16; ++grp) {
    g.Raw("lg");
    g.Char("0123456789ABCDEF"[grp]);
    g.Raw(" 2");
    g.End();
    g.Raw("lgn\"group ");
    g.Uint(static_cast<std::uint64_t>(grp));
    g.End();
  }
  g.Line("lg0");
  g.Line("ly0");
  g.Line("lynwalls");
}

// One record that changes the reading state, sometimes.
void Attributes(Gen& g) {
  // Eight of the 24 values write a record, so about one entity in three has one before it. None of
  // these counts as an entity.
  switch (g.Below(24)) {
    case 0:
      g.Raw("lg");
      // Lower-case digits here and upper-case ones in the header, so the reader meets both
      // spellings of a group.
      g.Char("0123456789abcdef"[g.Below(16)]);
      g.End();
      break;
    case 1:
      g.Raw("ly");
      g.Char("0123456789ABCDEF"[g.Below(16)]);
      g.End();
      break;
    case 2:
      g.Raw("lc");
      g.Uint(1 + g.Below(9));
      g.End();
      break;
    case 3:
      g.Raw("lt");
      g.Uint(1 + g.Below(9));
      g.End();
      break;
    case 4:
      g.Raw("lw");
      g.Uint(g.Below(5));
      g.End();
      break;
    case 5:
      g.Raw("z");
      g.Uint(1 + g.Below(5));
      g.End();
      break;
    case 6:
      g.Raw("hhp");
      g.Uint(1 + g.Below(99));
      g.Raw(g.Below(2) ? "ln" : "");
      g.End();
      break;
    case 7:
      g.Raw("hp");
      g.Uint(1 + g.Below(99));
      g.Coord();
      g.Coord();
      g.End();
      break;
    default:
      break;
  }
}

// Four numbers, the first at the start of the line.
void LineRecord(Gen& g) {
  g.AppendCoord();
  g.Coord();
  g.Coord();
  g.Coord();
  g.End();
}

// Writes one entity; returns how many it stores (polylines store several).
std::size_t Entity(Gen& g, std::size_t room) {
  switch (g.Below(20)) {
    case 0:
    case 1: {  // a polyline
      // The only entity that can store more than one, so it alone is cut to the room left: with 3
      // left and 6 drawn, it writes 3 lines. The total then lands exactly on the requested count.
      const std::size_t n = std::min<std::size_t>(room, 2 + g.Below(6));
      g.Line("pl");
      for (std::size_t k = 0; k < n; ++k) LineRecord(g);
      g.Line("#");
      return n;
    }
    case 2:
      g.Raw("ci");
      for (int k = 0; k < 3; ++k) g.Coord();
      g.End();
      return 1;
    case 3:
      g.Raw("ci");
      for (int k = 0; k < 3; ++k) g.Coord();
      g.Small(360);
      g.Small(360);
      g.Raw(" 1");
      g.Small(90);
      g.End();
      return 1;
    case 4:
    case 5: {
      if (g.Below(4) == 0) {
        g.Raw("cn");
        g.Uint(g.Below(11));
        g.Raw(" 2.5 2.5 0.5 3");
        g.End();
      }
      if (g.Below(8) == 0) {
        g.Raw("cc");
        g.Uint(g.Below(9));
        g.End();
      }
      if (g.Below(16) == 0) g.Line(g.Below(2) ? "cn\"$MS Gothic" : "cn$Mincho");
      static constexpr const char* kKinds[] = {"ch", "cv", "cs", "cr", "co",
                                               "cp", "ct", "ck", "cz", "c2"};
      g.Raw(kKinds[g.Below(10)]);
      for (int k = 0; k < 4; ++k) g.Coord();
      // The quote is left open on purpose: a field that starts with one runs to the end of the
      // line, so both words and the blank between them form one text, which must come last.
      g.Raw(" \"");
      g.Word();
      g.Raw(" ");
      g.Word();
      g.End();
      return 1;
    }
    case 6:
      // These three lines together count as one entity.
      g.Line("msg");
      LineRecord(g);
      g.Raw("cs");
      for (int k = 0; k < 4; ++k) g.Coord();
      g.Raw(" \"");
      g.Uint(g.Below(100000));
      g.End();
      return 1;
    case 7:
      if (g.Below(4) == 0) {
        g.Raw("pn");
        g.Uint(1 + g.Below(9));
        g.End();
      }
      g.Raw("pt");
      g.Coord();
      g.Coord();
      g.End();
      return 1;
    case 8:
      g.Raw("pt");
      g.Coord();
      g.Coord();
      g.Raw(" 1.5");
      g.Small(360);
      g.Small(20);
      g.End();
      return 1;
    case 9:
      g.Raw("BL");
      g.Coord();
      g.Coord();
      g.Raw(" block");
      g.Uint(g.Below(50));
      g.End();
      return 1;
    case 10:
    case 11:
    case 12: {
      if (g.Below(4) == 0) {
        g.Raw("lc10 ");
        g.Uint(g.Below(0x1000000));
        g.End();
      }
      const std::uint32_t corners = 2 + g.Below(3);
      g.Raw("sl");
      // Taken before the first blank, so p1 holds " x y" with its leading blank and can be pasted
      // in as a complete corner.
      const std::size_t first = g.Size();
      g.Coord();
      g.Coord();
      const std::string p1 = g.Tail(first);
      for (std::uint32_t k = 1; k < corners; ++k) {
        // Only the last corner of a three- or four-point solid can repeat the first, as in A B A.
        // The chance is drawn last, so the other corners use up no draw for it.
        if (k + 1 == corners && corners > 2 && g.Below(4) == 0) {
          g.Raw(p1.c_str());  // a repeated corner: the reader reduces the solid
        } else {
          g.Coord();
          g.Coord();
        }
      }
      g.End();
      return 1;
    }
    case 13: {
      // The order matters: the first two kinds end in 0, the last two in 0.5.
      static constexpr const char* kKinds[] = {"sc", "se", "so", "sg"};
      const std::uint32_t kind = g.Below(4);
      g.Raw(kKinds[kind]);
      for (int k = 0; k < 3; ++k) g.Coord();
      g.Raw(" 1");
      g.Small(90);
      g.Small(360);
      g.Small(360);
      g.Raw(kind < 2 ? " 0" : " 0.5");
      g.End();
      return 1;
    }
    default:  // a loose line
      LineRecord(g);
      return 1;
  }
}

}  // namespace

std::string GenerateExchangeFile(std::size_t entityCount, std::uint32_t seed) {
  std::string out;
  // An estimate that spares regrowth; longer output still fits, as the string grows.
  out.reserve(entityCount * 64 + 4096);
  Gen g(out, seed);
  Header(g);
  // A count of 0 gives the header alone. The loop condition keeps the room passed to Entity at 1
  // or more, so the subtraction cannot wrap.
  for (std::size_t stored = 0; stored < entityCount;) {
    Attributes(g);
    stored += Entity(g, entityCount - stored);
  }
  return out;
}
