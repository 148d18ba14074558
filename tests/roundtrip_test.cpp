// Write, read, write: a drawing re-emitted, read back from its own lines into a fresh store and
// re-emitted again gives the same lines. Over a generated drawing of every appendable kind with
// varied attributes, text types, fonts, texts and number magnitudes this ties the senders, the
// attribute commands, the number format and the reader together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"
#include "support/Threads.h"
#include "util/MyFunc.h"

namespace {

using Lines = std::vector<std::u16string>;

// Deterministic choices from the standard engine, whose sequence is fixed on every platform (the
// standard distributions are not).
class Choices {
 public:
  explicit Choices(std::uint32_t seed) : engine_(seed) {}
  std::int32_t Int(std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(engine_() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  bool OneIn(std::int32_t n) { return Int(0, n - 1) == 0; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(v.size()) - 1))];
  }
  // A value of the given magnitude with all the digits a double holds, either sign.
  double Real(double scale) {
    const double u = static_cast<double>(engine_()) / 4294967296.0 +
                     static_cast<double>(engine_()) / 18446744073709551616.0;
    return (u - 0.5) * 2.0 * scale;
  }
  // A coordinate: sometimes a short decimal, mostly a full-precision value of some magnitude.
  double Coord(double scale) {
    if (OneIn(4)) return Int(-400, 400) / 8.0;
    return Real(scale);
  }
  // A length well above the tolerance and the last written digit at this magnitude.
  double Length(double scale) {
    return scale * (0.01 + (Int(1, 1000) / 1000.0)) + Real(scale) * 1e-3;
  }

 private:
  std::mt19937 engine_;
};

const std::vector<double> kScales = {1e-2, 1.0, 123.0, 1e4, 1e7};
const std::vector<std::int32_t> kLineColours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 108, 116};
const std::vector<std::u16string> kFonts = {u"\uFF2D\uFF33 \u660E\u671D", u"Arial Narrow", u"f"};
const std::vector<std::u16string> kTexts = {
    u"a",      u" lead",           u"trail ",       u"\u5168\u89D2\u3000\u7A7A\u767D",
    u"=\"q\"", u"^@BMimg.bmp,1,2", u"\U0001F600 x", u"a  b   c",
};

// The attributes every appended entity takes, chosen afresh with the setters.
void ChangeAttributes(TJGdata& g, Choices& c, bool uniformLayer) {
  if (!uniformLayer) {
    g.A_LGrp(c.Int(0, 15));
    g.A_Lay(c.Int(0, 15));
    g.A_Col(c.Pick(kLineColours), 0);
    g.A_Ltp(c.Int(1, 9), 0);
    g.A_Wid(c.OneIn(3) ? c.Int(0, 30000) : 0);
  }
  g.A_Attr(c.OneIn(3) ? c.Int(0, 31) : 0);
  g.A_PCol(c.Pick(kLineColours), 0);
  if (c.OneIn(2)) {
    g.A_SCol(c.Int(0, 0xFFFFFF));
  } else {
    g.A_SColRGB(c.Int(0, 255), c.Int(0, 255), c.Int(0, 255));
  }
  const std::int32_t mjs = c.Int(0, 11);  // 11 falls back to the current type
  g.A_Mjs(mjs, c.Length(3.0), c.Length(3.0), c.Real(1.0), c.Pick(kLineColours), 0);
  g.A_Mbs(c.Int(0, 8));
  g.A_Font(c.Pick(kFonts));
}

void AppendOne(TJGdata& g, Choices& c) {
  const double s = c.Pick(kScales);
  const double x = c.Coord(s), y = c.Coord(s);
  const double l = c.Length(s);
  // Solids use colour 10 (their packed RGB value) half of the time.
  TJwwEntAttr solid{0, c.Int(0, 15),    c.Int(0, 15), c.OneIn(2) ? 10 : c.Pick(kLineColours),
                    1, c.Int(0, 30000), c.Int(0, 31)};
  switch (c.Int(0, 13)) {
    case 0:
      return g.A_Line(x, y, x + l, y - c.Length(s));
    case 1:
      return g.A_Circle(x, y, l);
    case 2:
      return g.A_Arc(x, y, l, c.Real(360), c.Real(360), c.OneIn(3) ? 1.0 : c.Length(1.0),
                     c.Real(180));
    case 3:
      return g.A_Text(c.Int(0, 9), x, y, c.Length(1.0), c.Real(1.0), c.Pick(kTexts));
    case 4:
      return g.A_Ten(x, y);
    case 5:
      return g.A_Mark(x, y, c.OneIn(3) ? 0.0 : c.Length(2.0), c.Real(180), c.Int(-9, 13));
    case 6:
      return g.A_Dim(x, y, x + l, y, x, y + 1, c.Length(1.0), 0,
                     c.OneIn(2) ? std::u16string() : c.Pick(kTexts));
    case 7:
      return g.A_Solid2(solid, x, y, x + l, y);
    case 8:
      return g.A_Solid3(solid, x, y, x + l, y, x, y + l);
    case 9:
      return g.A_Solid4(solid, x, y, x + l, y, x + l, y + l, x, y + c.Length(s));
    case 10:
      return g.A_SolidC(solid, x, y, l, c.Length(1.0), c.Real(3), c.Real(3), c.Real(3), 5);
    case 11:
      return g.A_SolidD(solid, x, y, l, -c.Length(1.0), c.Real(3), c.Real(3), c.Real(3), 100);
    case 12:
      return g.A_SolidO(solid, x, y, l, 1.0, 0, c.Real(3), c.Real(3), l / 2);
    default:
      return g.A_SolidG(solid, x, y, l, 1.0, 0, c.Real(3), c.Real(3), l / 3);
  }
}

// A varied drawing of `n` entities. With `curves`, some lines belong to curves numbered 1 to 6
// (with gaps), each curve's members sharing their layer and pen and scattered through the
// drawing order.
void Generate(TJGdata& g, std::uint32_t seed, int n, bool curves) {
  Choices c(seed);
  g.WidF = c.OneIn(4) ? false : true;
  g.Zusun = c.OneIn(2);
  g.CurLGrp = c.Int(0, 15);
  g.CurLay = c.Int(0, 15);
  g.CurFont = u"cur";
  struct Pen {
    std::int32_t lgrp, lay, col, ltp, wid;
  };
  std::vector<Pen> pens;
  for (int k = 0; k < 7; ++k) {
    pens.push_back({c.Int(0, 15), c.Int(0, 15), c.Pick(kLineColours), c.Int(1, 9), c.Int(0, 9)});
  }
  for (int i = 0; i < n; ++i) {
    const bool member = curves && c.OneIn(3);
    ChangeAttributes(g, c, member);
    if (!member) {
      AppendOne(g, c);
      continue;
    }
    const std::int32_t curve = c.Pick(std::vector<std::int32_t>{1, 2, 4, 6});
    const Pen& p = pens[static_cast<std::size_t>(curve)];
    g.A_LGrp(p.lgrp);
    g.A_Lay(p.lay);
    g.A_Col(p.col, 0);
    g.A_Ltp(p.ltp, 0);
    g.A_Wid(p.wid);
    const double x = c.Coord(100.0), y = c.Coord(100.0);
    g.A_Line(x, y, x + c.Length(10.0), y + c.Length(10.0));
    g.EntLine[static_cast<std::size_t>(g.EntLineN - 1)].CrvNo = curve;
  }
}

Lines Emit(TJGdata& g, bool curves) {
  g.S_Init();
  if (curves) {
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  } else {
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  }
  return OutputLines(g);
}

// The host's current layer group and layer are not part of the drawing written out; the file read
// back starts with them, as the host's own file does.
void ReadBack(TJGdata& fresh, const TJGdata& from, const Lines& lines) {
  fresh.ParseLine(u"lg" + std::u16string(1, u"0123456789ABCDEF"[from.CurLGrp]));
  fresh.ParseLine(u"ly" + std::u16string(1, u"0123456789ABCDEF"[from.CurLay]));
  for (const std::u16string& line : lines) fresh.ParseLine(line);
}

TEST(RoundTrip, WrittenDrawingReadBackIsWrittenTheSame) {
  for (bool curves : {false, true}) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (curves ? " with curves" : ""));
      TJGdata original;
      Generate(original, seed, 150, curves);
      const Lines first = Emit(original, curves);

      TJGdata reread;
      ReadBack(reread, original, first);
      ASSERT_EQ(reread.EntN, original.EntN);
      const Lines second = Emit(reread, curves);

      const std::size_t common = std::min(first.size(), second.size());
      const auto diff = std::mismatch(
          first.begin(), first.begin() + static_cast<std::ptrdiff_t>(common), second.begin());
      ASSERT_EQ(diff.first - first.begin(), static_cast<std::ptrdiff_t>(common))
          << "first difference: " << testing::PrintToString(*diff.first) << " became "
          << testing::PrintToString(*diff.second);
      ASSERT_EQ(second.size(), first.size());
      if (curves) {
        EXPECT_GT(std::count(first.begin(), first.end(), u"pl"), 0);
      }
    }
  }
}

// The walk of S_EntAll on worker threads writes, in ranges, the lines of one walk from the first
// entry to the last, and leaves the output state that walk leaves. Small ranges (the threshold
// lowered) make many range starts; overrides, a walk that continues from an earlier one, Escape
// and a point far behind a range start (beyond what a range looks back for, so that the range is
// written again from the true state) are each a row.
struct Walked {
  Lines lines;
  Lines after;  // what commands written after the walk make of the state it left
};

Walked WalkOnce(TJGdata& g, unsigned threads, const std::function<void(TJGdata&)>& walk) {
  {
    // Small ranges: the threshold lowered.
    const ScopedThreads scope(threads, 1);
    walk(g);
  }
  Walked w{OutputLines(g), {}};
  const std::int32_t before = g.t_MemN;
  g.S_LGrp(3);
  g.S_Lay(4);
  g.S_Col(5, 0);
  g.S_Ltp(2, 0);
  g.S_Wid(7);
  g.S_PCol(6, 0);
  g.S_SCol(0x123456);
  g.S_Mjs(0, 2.5, 2.5, 0.0, 1, 0);
  g.S_Mbs(1);
  g.S_Font(u"Arial Narrow");
  const Lines all = OutputLines(g);
  w.after.assign(all.begin() + before, all.end());
  return w;
}

TEST(RoundTrip, WalkOnThreadsWritesTheLinesOfOneWalk) {
  struct Case {
    const char* what;
    std::function<void(TJGdata&)> fill, walk;
  };
  const auto all = [](std::int32_t a3, std::int32_t a6, std::int32_t a8) {
    return [=](TJGdata& g) {
      g.S_Init();
      g.S_EntAll(-1, -1, a3, -1, -1, a6, -1, a8);
    };
  };
  const auto varied = [](std::uint32_t seed) {
    return [=](TJGdata& g) { Generate(g, seed, 150, false); };
  };
  // A point, more entries than a range looks back for, then a point of the same colour, which
  // repeats no point-colour command.
  const auto farPoint = [](TJGdata& g) {
    g.A_PCol(6, 0);
    g.A_Ten(0, 0);
    for (int i = 0; i < 70000; ++i) g.A_Line(i, 0, i, 1);
    g.A_Ten(1, 1);
  };
  // A text, more entries than a range looks back for, then a text of the same style: the ranges
  // after the look-back start from the state before the walk, which differs from the true one only
  // in the font (or only in the free text depth), so only that field tells them apart.
  const auto farText = [](double md, const char16_t* font) {
    return [=](TJGdata& g) {
      g.A_Font(font);
      g.A_Mjs(md == 0.0 ? 1 : 0, 2.0, 2.0, md, 1, 0);
      g.A_Text(1, 0, 0, 1, 0, u"a");
      for (int i = 0; i < 70000; ++i) g.A_Line(i, 0, i, 1);
      g.A_Text(1, 1, 1, 1, 0, u"b");
    };
  };
  const auto fromStyle = [](double md, const char16_t* font) {
    return [=](TJGdata& g) {
      g.S_Init();
      g.S_Mjs(md == 0.0 ? 1 : 0, 2.0, 2.0, 0.5, 1, 0);
      g.S_Mbs(0);
      g.S_Font(font);
      g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    };
  };
  std::vector<Case> cases;
  cases.push_back({"a font far behind", farText(0.0, u"F1"), fromStyle(0.0, u"F0")});
  cases.push_back({"a text depth far behind", farText(1.0, u"F1"), fromStyle(1.0, u"F1")});
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    cases.push_back({"plain", varied(seed), all(-1, -1, 0)});
    cases.push_back({"text colour and RGB solid overrides", varied(seed), all(10, 4, 0x00AB12)});
  }
  cases.push_back({"continuing an earlier walk", varied(99), [](TJGdata& g) {
                     g.S_Init();
                     g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
                     g.S_EntAll(-1, -1, 2, -1, -1, -1, -1, 0);
                   }});
  cases.push_back({"a point far behind", farPoint, all(-1, -1, 0)});
  // A count the caller set below 0: the first lines of the walk all become entry 0.
  cases.push_back({"a count below 0", varied(5), [](TJGdata& g) {
                     g.S_Init();
                     g.t_MemN = -3;
                     g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
                   }});
  for (int poll : {1, 2, 3}) {
    cases.push_back({"Escape", varied(7), [poll](TJGdata& g) {
                       int calls = 0;
                       SetEscapeProbe([&calls, poll] { return ++calls == poll; });
                       g.S_Init();
                       g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
                       SetEscapeProbe(nullptr);
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata one, many;
    c.fill(one);
    c.fill(many);
    const Walked expected = WalkOnce(one, 1, c.walk);
    const Walked got = WalkOnce(many, 4, c.walk);
    ASSERT_EQ(got.lines.size(), expected.lines.size());
    for (std::size_t i = 0; i < got.lines.size(); ++i)
      ASSERT_EQ(got.lines[i], expected.lines[i]) << i;
    EXPECT_EQ(got.after, expected.after);
  }
}

}  // namespace
