// The example of docs/library.md, compiled and run: the part between the two markers is the text
// the page shows, and the last test keeps the two alike.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Probe.h"

// --- example begins ---
#include "exchange/JwwGaibu.h"

// Moves the lines and circles of the host's current layer group by (dx, dy), draws a frame
// around the drawing's area in the current group and layer, and answers with the whole drawing.
// Runs on a store that OpenTempFile filled and S_Init prepared.
void MoveAndFrame(TJGdata& g, double dx, double dy) {
  for (std::int32_t i = 0; i < g.EntLineN; ++i) {
    TJwwEntLine& l = g.EntLine[static_cast<std::size_t>(i)];
    if (l.att.LGrp != g.CurLGrp) continue;
    l.x1 += dx, l.y1 += dy, l.x2 += dx, l.y2 += dy;
  }
  for (std::int32_t i = 0; i < g.EntCircN; ++i) {
    TJwwEntCircle& c = g.EntCirc[static_cast<std::size_t>(i)];
    if (c.att.LGrp != g.CurLGrp) continue;
    c.cx += dx, c.cy += dy;
  }
  // The setters give the frame its attributes: host numbers (mode 0), width -1 the host's own.
  g.A_LGrp(g.CurLGrp);
  g.A_Lay(g.CurLay);
  g.A_Col(2, 0);
  g.A_Ltp(1, 0);
  g.A_Wid(-1);
  g.A_Line(g.AreaX1, g.AreaY1, g.AreaX2, g.AreaY1);  // an empty area appends nothing
  g.A_Line(g.AreaX2, g.AreaY1, g.AreaX2, g.AreaY2);
  g.A_Line(g.AreaX2, g.AreaY2, g.AreaX1, g.AreaY2);
  g.A_Line(g.AreaX1, g.AreaY2, g.AreaX1, g.AreaY1);
  g.SendMem(u"hd");                           // the host clears its drawing ...
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);  // ... and draws every entity written here
}
// --- example ends ---

namespace {

using Lines = std::vector<std::u16string>;

TEST(LibraryExample, MovesTheCurrentGroupAndFramesTheArea) {
  TJGdata g;
  for (const char16_t* line : {u"lg2", u"ly1", u"lc3", u"lt1", u"hn 0 0 10 5", u"0 0 1 1",
                               u"ci 1 1 2", u"lg3", u"ly0", u"5 5 6 6", u"lg2", u"ly1"}) {
    g.ParseLine(line);
  }
  g.S_Init();
  MoveAndFrame(g, 100, 0.5);
  EXPECT_EQ(OutputLines(g), (Lines{
                                u"hd",
                                u"lg2",
                                u"ly1",
                                u"lc3",
                                u"lt1",
                                u"100 0.5 101 1.5",
                                u"ci 101 1.5 2",
                                u"lg3",
                                u"ly0",
                                u"5 5 6 6",
                                u"lg2",
                                u"ly1",
                                u"lc2",
                                u"0 0 10 0",
                                u"10 0 10 5",
                                u"10 5 0 5",
                                u"0 5 0 0",
                            }));
}

// The page shows the example as it stands here.
TEST(LibraryExample, TheDocumentShowsThisCode) {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string root = std::string(T418_TEST_DATA) + "/../..";
  const std::string source = read(root + "/tests/library_example_test.cpp");
  const std::string page = read(root + "/docs/library.md");
  const std::string begin = "// --- example begins ---\n", end = "// --- example ends ---\n";
  const std::size_t from = source.find(begin) + begin.size();
  const std::string example = source.substr(from, source.find(end) - from);
  ASSERT_FALSE(example.empty());
  EXPECT_NE(page.find("```cpp\n" + example + "```\n"), std::string::npos)
      << "docs/library.md should show, between ```cpp and ```:\n"
      << example;
}

}  // namespace
