// t418-stats: prints how many entities of each kind the drawing has, their total and the extent
// they cover (jww::ExtentOf), and answers "hq": the host keeps its drawing.
#include <cstdio>

#include "frame/Tool.h"
#include "unicode/Unicode.h"

namespace {

void Stats(TJGdata& g, const frame::Args& args) {
  frame::ExpectArguments(args, 0, 0, "usage: t418-stats (no arguments)");
  std::size_t total = 0;
  jww::ForEachKind([&](auto kind) {
    const std::size_t n = jww::ValidCount<kind.value>(g);
    std::string name;
    Utf16ToUtf8(jww::KindName(kind.value), name);
    if (n > 0) std::printf("%s: %zu\n", name.c_str(), n);
    total += n;
  });
  std::printf("entities: %zu\n", total);
  if (const jww::Extent e = jww::ExtentOf(g); !e.empty) {
    std::string box;
    for (double v : {e.x1, e.y1, e.x2, e.y2}) Utf16ToUtf8(u" " + FloatToText(v), box);
    std::printf("extent:%s\n", box.c_str());
  }
  jww::AnswerNoChange(g);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-stats - 図面情報", Stats);
}
