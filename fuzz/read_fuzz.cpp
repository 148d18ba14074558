// Fuzz target for the reader: any bytes, read as the exchange file, must neither crash nor read
// outside a buffer, and must leave a consistent store.
//
// The first byte chooses how the rest reaches the reader: as UTF-16 code units straight into
// ParseLine (lone surrogates, NULs, any unit), as one unit per byte into ParseLine (the easiest
// form for the fuzzer to build records in), through the file decoder as OpenTempFile uses it, or
// through OpenTempFile and SaveTempFile on a real file. It also picks the ANSI code page.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "util/TextFile.h"

namespace {

using fuzz::Check;
using fuzz::CheckOrder;
using fuzz::TempPath;

void CheckText(const std::u16string& s) {
  for (char16_t c : s) Check(c >= 0x20);  // the splitter drops every control character
}

void CheckAtt(const TJwwEntAttr& a) {
  Check(a.LGrp >= 0 && a.LGrp <= 15 && a.Lay >= 0 && a.Lay <= 15);
}

template <class T>
void CheckTable(const std::vector<T>& table, std::int32_t count) {
  Check(count >= 0 && static_cast<std::size_t>(count) <= table.size());
  for (std::int32_t i = 0; i < count; ++i) CheckAtt(table[static_cast<std::size_t>(i)].att);
}

// The drawing-order list, and what every table holds.
void CheckStore(const TJGdata& g) {
  CheckOrder(g);
  CheckTable(g.EntLine, g.EntLineN);
  CheckTable(g.EntCirc, g.EntCircN);
  CheckTable(g.EntText, g.EntTextN);
  CheckTable(g.EntDim, g.EntDimN);
  CheckTable(g.EntSld4, g.EntSld4N);
  for (std::int32_t i = 0; i < g.EntTextN; ++i) {
    CheckText(g.EntText[static_cast<std::size_t>(i)].st);
    CheckText(g.EntText[static_cast<std::size_t>(i)].fo);
  }
  for (std::int32_t i = 0; i < g.EntBlkN; ++i) CheckText(g.EntBlk[static_cast<std::size_t>(i)].nam);
  for (const std::u16string& n : g.LayName) CheckText(n);
  for (const std::u16string& n : g.LGrpName) CheckText(n);
  Check(g.CurLGrp >= 0 && g.CurLGrp <= 15 && g.CurLay >= 0 && g.CurLay <= 15);
  Check(g.LGrpName.size() == 16 && g.LayStat.size() == 256 && g.IPoints.size() == 100);
  Check(g.IPointN >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t n = size - 1;
  static const int kCodePages[] = {932, 1252, 0, 65001};
  platform::SetAnsiCodePage(kCodePages[(mode >> 2) & 3]);

  TJGdata g;
  switch (mode & 3) {
    case 0: {
      std::u16string text(n / 2, u'\0');
      if (!text.empty()) std::memcpy(text.data(), bytes, text.size() * 2);
      ForEachLine(text, [&g](std::u16string_view line) { g.ParseLine(line); });
      break;
    }
    case 1: {
      std::u16string text(n, u'\0');
      for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<unsigned char>(bytes[i]);
      ForEachLine(text, [&g](std::u16string_view line) { g.ParseLine(line); });
      break;
    }
    case 2: {
      std::u16string text;
      TextEncoding e;
      DecodeText(std::string_view(bytes, n), text, e);
      ForEachLine(text, [&g](std::u16string_view line) { g.ParseLine(line); });
      break;
    }
    default: {
      static const std::u16string path = TempPath("read_fuzz");
      const std::string p(path.begin(), path.end());
      std::FILE* f = std::fopen(p.c_str(), "wb");
      if (!f) return 0;
      std::fwrite(bytes, 1, n, f);
      std::fclose(f);
      // A NUL followed by anything but NULs makes the file damaged: nothing is read from it.
      std::u16string text;
      TextEncoding e;
      const bool whole = DecodeText(std::string_view(bytes, n), text, e);
      Check(g.OpenTempFile(path) == whole);
      CheckStore(g);
      // Answer with what was read: every stored text goes back through the encoder.
      for (std::int32_t i = 0; i < g.EntTextN; ++i)
        g.SendMem(g.EntText[static_cast<std::size_t>(i)].st);
      g.SaveTempFile(path);
      std::remove(p.c_str());
      break;
    }
  }
  CheckStore(g);
  platform::SetAnsiCodePage(0);
  return 0;
}
