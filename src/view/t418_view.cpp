// t418-view [OPTIONS] IN [OUT.svg]: draws an exchange file (a drawing from the host, or an answer
// the tool wrote) as an SVG picture; `t418-view --help` says what it draws and what it leaves out.
// OUT defaults to IN with the extension ".svg". Files without a byte-order mark are read in code
// page 932, the host's.
// Exit status: 0 written; 1 an input cannot be read or the output not written; 2 bad usage.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "platform/system/Files.h"
#include "platform/system/Process.h"
#include "unicode/Unicode.h"
#include "util/MyFunc.h"
#include "view/DrawingSvg.h"

namespace {

constexpr char kHelp[] =
    "usage: t418-view [OPTIONS] IN [OUT.svg]\n"
    "Draws the exchange file IN (a drawing the CAD wrote, or the tool's answer) as an SVG picture\n"
    "OUT, by default IN with the extension .svg.\n"
    "\n"
    "Drawn: lines and polylines, circles, arcs and ellipses, points, marks, texts (their paper\n"
    "size times the layer group's scale; vertical ones too), dimensions (an empty dimension text "
    "as\n"
    "the measured length), every solid kind filled, and an image-insertion text as a crossed "
    "frame\n"
    "with the picture's name. In the CAD's colours, line types and widths, light colours darkened\n"
    "to read on the white background; one group per layer group and layer, with its name.\n"
    "Left out: block insertions (the exchange file holds no block definitions), and what the CAD\n"
    "would not draw either (a line of no length, an empty text, a vanishing radius).\n"
    "\n"
    "Options:\n"
    "  --origin             mark the origin (0, 0), the point the tool turns about, in red\n"
    "  --view X1,Y1,X2,Y2   show exactly this rectangle of the drawing (lower left, upper right)\n"
    "  --same-view-as FILE  fit the view to IN and FILE together (repeatable): pictures made with\n"
    "                       the same files share one extent and one scale, such as a drawing and\n"
    "                       its answer\n"
    "  --settings-of FILE   read IN and the other files with the drawing settings of FILE, the\n"
    "                       drawing the CAD wrote: the layer groups' scales and the text\n"
    "                       types. An answer of the tool carries none, and its texts would be\n"
    "                       drawn at the wrong size\n"
    "  --around-origin      a square view about the origin that holds every turn of the drawing\n"
    "  --help               this text\n"
    "Exit status: 0 written; 1 an input cannot be read or the output not written; 2 bad usage.\n";

std::string Utf8(const std::u16string& s) {
  std::string out;
  Utf16ToUtf8(s, out);
  return out;
}

// IN with its extension (the part after the last "." of the last path element) replaced by ".svg".
std::u16string DefaultOutput(const std::u16string& in) {
  const std::size_t slash = in.find_last_of(u"/\\");
  const std::size_t dot = in.find_last_of(u'.');
  const bool hasExt =
      dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash + 1);
  return (hasExt ? in.substr(0, dot) : in) + u".svg";
}

int Usage() {
  std::fputs(
      "usage: t418-view [--origin] [--view X1,Y1,X2,Y2] [--same-view-as FILE]... "
      "[--settings-of FILE] [--around-origin] IN [OUT.svg]\n       t418-view --help\n",
      stderr);
  return 2;
}

// A decimal number as written on a command line ("-12.5", "3E2"); false for anything else.
bool ParseNumber(std::u16string_view text, double& value) {
  bool digit = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c != u'+' && c != u'-' && c != u'.' && c != u'e' && c != u'E') {
      return false;
    }
  }
  value = TextToFloat(text);
  return digit;
}

// "X1,Y1,X2,Y2" with X1 < X2 and Y1 < Y2.
bool ParseBox(std::u16string_view text, view::Box& box) {
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(u',') : text.size();
    if (comma == std::u16string_view::npos || !ParseNumber(text.substr(0, comma), v[i])) {
      return false;
    }
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  box = {v[0], v[1], v[2], v[3]};
  return box.x1 < box.x2 && box.y1 < box.y2;
}

// Reads PATH into G, a fresh store, with the drawing settings of SETTINGS when it is given.
bool Read(const std::u16string& path, TJGdata& g, const TJGdata* settings = nullptr) {
  if (settings) {
    // The settings before the records: a text takes its size from its type as it is read.
    g.LGrpScale = settings->LGrpScale;
    g.Mojisyu = settings->Mojisyu;
  }
  if (platform::FileExists(path) && g.OpenTempFile(path)) return true;
  std::fprintf(stderr, "t418-view: cannot read %s\n", Utf8(path).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  platform::InitProcess(argc, argv);
  platform::SetAnsiCodePage(932);
  view::SvgOptions options;
  std::vector<std::u16string> files, sameView;
  std::u16string settings;
  const std::vector<std::u16string> args = platform::CommandLineArguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    const bool valued = a == u"--view" || a == u"--same-view-as" || a == u"--settings-of";
    if (valued && i + 1 == args.size()) return Usage();
    if (a == u"--help") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == u"--around-origin") {
      options.aroundOrigin = true;
    } else if (a == u"--origin") {
      options.originMark = true;
    } else if (a == u"--view") {
      view::Box box;
      if (!ParseBox(args[++i], box)) return Usage();
      options.view = box;
    } else if (a == u"--same-view-as") {
      sameView.push_back(args[++i]);
    } else if (a == u"--settings-of") {
      settings = args[++i];
    } else if (a.starts_with(u"--")) {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.empty() || files.size() > 2) return Usage();
  const std::u16string& in = files[0];
  const std::u16string out = files.size() == 2 ? files[1] : DefaultOutput(in);

  TJGdata settingsStore;
  const TJGdata* settingsOf = nullptr;
  if (!settings.empty()) {
    if (!Read(settings, settingsStore)) return 1;
    settingsOf = &settingsStore;
  }
  // The other files' extents, in the order given (the union is the same in any order).
  for (const std::u16string& other : sameView) {
    TJGdata o;
    if (!Read(other, o, settingsOf)) return 1;
    if (const std::optional<view::Box> e = view::DrawingExtent(o)) {
      view::Box& u = options.alsoShow ? *options.alsoShow : options.alsoShow.emplace(*e);
      u = {std::min(u.x1, e->x1), std::min(u.y1, e->y1), std::max(u.x2, e->x2),
           std::max(u.y2, e->y2)};
    }
  }
  TJGdata g;
  if (!Read(in, g, settingsOf)) return 1;
  if (!platform::WriteFileBytes(out, view::DrawingToSvg(g, options))) {
    std::fprintf(stderr, "t418-view: cannot write %s\n", Utf8(out).c_str());
    return 1;
  }
  return 0;
}
