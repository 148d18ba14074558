// The text-file codec on a large drawing: decoding the file image (ASCII through the fast path,
// Japanese texts through the code page or UTF-8 converter) and encoding the answer's lines.
// Throughput is in bytes of the file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "support/BenchMain.h"
#include "support/DrawingGen.h"
#include "util/TextFile.h"

namespace {

constexpr std::size_t kEntities = 200000;

// The generated drawing, and the same with a Japanese text record after every tenth line (in
// CP932 or in UTF-8 with byte-order mark).
struct Images {
  std::string ascii, cp932, utf8;
};

const Images& TheImages() {
  static const Images images = [] {
    Images im;
    im.ascii = GenerateExchangeFile(kEntities, 1);
    im.utf8 = "\xEF\xBB\xBF";
    std::size_t line = 0, start = 0;
    while (start < im.ascii.size()) {
      std::size_t end = im.ascii.find('\n', start);
      end = end == std::string::npos ? im.ascii.size() : end + 1;
      const std::string_view l(im.ascii.data() + start, end - start);
      im.cp932 += l;
      im.utf8 += l;
      if (++line % 10 == 0) {
        im.cp932 += "ch 10 20 3 0 \"\x90\x7D\x96\xCA\x89\xF1\x93\x5D \x95\x5C\x83\x5C\r\n";
        im.utf8 += "ch 10 20 3 0 \"図面回転 表ソ\r\n";
      }
      start = end;
    }
    return im;
  }();
  return images;
}

void Decode(benchmark::State& state, const std::string& bytes) {
  platform::SetAnsiCodePage(932);
  std::u16string text;
  TextEncoding encoding;
  for (auto _ : state) {
    DecodeText(bytes, text, encoding);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_DecodeAscii(benchmark::State& state) {
  Decode(state, TheImages().ascii);
}
void BM_DecodeCp932(benchmark::State& state) {
  Decode(state, TheImages().cp932);
}
void BM_DecodeUtf8(benchmark::State& state) {
  Decode(state, TheImages().utf8);
}

void Encode(benchmark::State& state, const std::string& bytes, bool utf8) {
  platform::SetAnsiCodePage(932);
  std::u16string text;
  TextEncoding encoding;
  DecodeText(bytes, text, encoding);
  std::vector<std::u16string> lines;
  ForEachLine(text, [&](std::u16string_view l) { lines.emplace_back(l); });
  std::string out;
  for (auto _ : state) {
    EncodeLines(lines.data(), lines.size(), utf8, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

void BM_EncodeAscii(benchmark::State& state) {
  Encode(state, TheImages().ascii, false);
}
void BM_EncodeCp932(benchmark::State& state) {
  Encode(state, TheImages().cp932, false);
}
void BM_EncodeUtf8(benchmark::State& state) {
  Encode(state, TheImages().utf8, true);
}

}  // namespace

BENCHMARK(BM_DecodeAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeUtf8)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
