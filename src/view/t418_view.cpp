// t418-view IN [OUT.svg]: draws an exchange file (a drawing from the host, or an answer the tool
// wrote) as an SVG picture. OUT defaults to IN with the extension ".svg". Files without a
// byte-order mark are read in code page 932, the host's. Options: --around-origin gives a square
// view centred on the origin that a turned copy of the drawing shares.
// Exit status: 0 written; 1 the input cannot be read or the output not written; 2 bad usage.
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "platform/system/Files.h"
#include "platform/system/Process.h"
#include "unicode/Unicode.h"
#include "view/DrawingSvg.h"

namespace {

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
  std::fputs("usage: t418-view [--around-origin] IN [OUT.svg]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::InitProcess(argc, argv);
  platform::SetAnsiCodePage(932);
  view::SvgOptions options;
  std::vector<std::u16string> files;
  for (const std::u16string& a : platform::CommandLineArguments()) {
    if (a == u"--around-origin") {
      options.aroundOrigin = true;
    } else if (a.starts_with(u"--")) {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.empty() || files.size() > 2) return Usage();
  const std::u16string& in = files[0];
  const std::u16string out = files.size() == 2 ? files[1] : DefaultOutput(in);

  TJGdata g;
  if (!platform::FileExists(in) || !g.OpenTempFile(in)) {
    std::fprintf(stderr, "t418-view: cannot read %s\n", Utf8(in).c_str());
    return 1;
  }
  if (!platform::WriteFileBytes(out, view::DrawingToSvg(g, options))) {
    std::fprintf(stderr, "t418-view: cannot write %s\n", Utf8(out).c_str());
    return 1;
  }
  return 0;
}
