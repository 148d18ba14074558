// frame_area IN OUT: reads the exchange file IN, writes OUT with "hd", the drawing and a frame
// around its area, the way a transformation of the host does it.
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/Precision.h"
#include "platform/system/Process.h"
#include "util/Version.h"

static_assert(T418_VERSION_MAJOR >= 1, "the installed version header");

int main(int argc, char** argv) {
  platform::InitProcess(argc, argv);
  platform::EnsureExtendedPrecision();
  const std::vector<std::u16string> args = platform::CommandLineArguments();
  if (args.size() != 2) return 2;
  TJGdata g;
  if (!g.OpenTempFile(args[0])) return 1;
  g.S_Init();
  g.A_Line(g.AreaX1, g.AreaY1, g.AreaX2, g.AreaY1);
  g.A_Line(g.AreaX2, g.AreaY1, g.AreaX2, g.AreaY2);
  g.A_Line(g.AreaX2, g.AreaY2, g.AreaX1, g.AreaY2);
  g.A_Line(g.AreaX1, g.AreaY2, g.AreaX1, g.AreaY1);
  g.SendMem(u"hd");
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  if (!g.SaveTempFile(args[1])) {
    std::fprintf(stderr, "%s\n", g.SaveError.c_str());
    return 1;
  }
  std::printf("t418 %s\n", T418_VERSION_STRING);
  return 0;
}
