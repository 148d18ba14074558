// The example of docs/library.md's plain interface, compiled from the page and run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

// The page's example, compiled from docs/library.md itself (cmake/T418Testing.cmake).
void MoveAndFrame(TJGdata& g, double dx, double dy);

namespace {

using Lines = std::vector<std::u16string>;

TEST(LibraryExample, MovesTheCurrentGroupAndFramesTheArea) {
  TJGdata g;
  // The closing lg2 and ly1 make group 2 current again after the lg3 line, so the move has to pick
  // out its elements from among others. The hn line carries the area's corners, 0 0 and 10 5.
  for (const char16_t* line : {u"lg2", u"ly1", u"lc3", u"lt1", u"hn 0 0 10 5", u"0 0 1 1",
                               u"ci 1 1 2", u"lg3", u"ly0", u"5 5 6 6", u"lg2", u"ly1"}) {
    g.ParseLine(line);
  }
  g.S_Init();
  MoveAndFrame(g, 100, 0.5);
  // Group 2 shifts by (100, 0.5): 0 0 1 1 becomes 100 0.5 101 1.5, and the circle's centre moves
  // while its radius stays 2. The group 3 line keeps 5 5 6 6. The frame comes last, in lc2, its
  // four sides joining the unshifted hn corners.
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

}  // namespace
