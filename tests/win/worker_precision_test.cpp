// Worker threads on Windows: a new thread starts with the system's x87 control word (a 53-bit
// mantissa), not with the 64 bits the main thread set, so every worker of the reader and the
// writer sets it itself. Shown by extended arithmetic and by the number conversions on workers,
// and by a whole read and write of a large drawing on one thread and on four.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/Precision.h"
#include "support/Threads.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"

namespace {

// 1 + 2^-60 needs 61 mantissa bits: with 53 it rounds to 1.
bool HasFullMantissa() {
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  volatile long double sum = one + tiny;
  return sum - one == tiny;
}

// Texts whose last digits need the extended intermediates: rotated coordinates and conversions.
std::vector<std::u16string> ExactTexts(std::uint64_t seed, double angle = 30) {
  std::mt19937_64 rng(seed);
  std::vector<std::u16string> out;
  for (int i = 0; i < 20000; ++i) {
    const double x =
        static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) / 997;
    const double y =
        static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) / 1009;
    double rx, ry;
    RotatePoint(rx, ry, x, y, 0, 0, angle);
    out.push_back(FloatToText(rx) + u" " + FloatToText(ry) + u" " +
                  FloatToText(TextToFloat(u"0.1234567890123456789E-5")));
  }
  return out;
}

// The precision control of the x87 control word set to a 53-bit mantissa, as Windows starts a
// thread.
void SetSystemDefaultPrecision() {
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>((cw & ~0x300) | 0x200);
  __asm__ volatile("fldcw %0" : : "m"(cw));
}

TEST(WinWorkers, TheSetUpGivesAThreadAtTheSystemDefaultTheFullMantissa) {
  ASSERT_TRUE(platform::EnsureExtendedPrecision());
  ASSERT_TRUE(HasFullMantissa());
  // The rotation keeps cos and sin of its last angle per thread: the phase at the system default
  // uses another angle, so that the prepared phase computes its own.
  const std::vector<std::u16string> expected = ExactTexts(5), expected31 = ExactTexts(5, 31);
  bool raw = true, rawFull = true, rawSame = true, prepared = false, preparedFull = false,
       preparedSame = false;
  std::thread([&] {
    // How this thread started (wine may already give it the 64 bits; Windows does not).
    raw = HasFullMantissa();
    // The system default: the texts come out different, which the check below must notice.
    SetSystemDefaultPrecision();
    rawFull = HasFullMantissa();
    rawSame = ExactTexts(5, 31) == expected31;
    prepared = PrepareWorkerThread();
    preparedFull = HasFullMantissa();
    preparedSame = ExactTexts(5) == expected;
  }).join();
  std::printf("a new thread %s the 64-bit mantissa when it starts\n", raw ? "has" : "lacks");
  EXPECT_FALSE(rawFull);
  EXPECT_FALSE(rawSame);
  EXPECT_TRUE(prepared);
  EXPECT_TRUE(preparedFull);
  EXPECT_TRUE(preparedSame);
}

TEST(WinWorkers, EveryWorkerComputesWithTheFullMantissa) {
  ASSERT_TRUE(platform::EnsureExtendedPrecision());
  const std::vector<std::u16string> expected = ExactTexts(5);
  std::atomic<int> full{0}, same{0};
  ParallelFor(8, 4, [&](std::size_t) {
    full += HasFullMantissa();
    same += ExactTexts(5) == expected;
  });
  EXPECT_EQ(full.load(), 8);
  EXPECT_EQ(same.load(), 8);
  int pipelineFull = 0;
  OrderedPipeline<int>(
      16, 4, 6, [](std::size_t, int& slot) { slot = HasFullMantissa() && ExactTexts(7).size(); },
      [&pipelineFull](std::size_t, int& slot) { pipelineFull += slot; });
  EXPECT_EQ(pipelineFull, 16);
}

struct Answer {
  std::vector<std::u16string> lines;
  std::string file;
};

Answer ReadAndAnswer(const std::string& path, unsigned threads) {
  const std::u16string wpath(path.begin(), path.end());
  const ScopedThreads scope(threads);
  TJGdata g;
  EXPECT_TRUE(g.OpenTempFile(wpath));
  g.S_Init();
  for (std::int32_t i = 0; i < g.EntArcN; ++i) {  // some extended arithmetic on the main thread
    double x, y;
    RotatePoint(x, y, g.EntArc[static_cast<std::size_t>(i)].cx,
                g.EntArc[static_cast<std::size_t>(i)].cy, 0, 0, 30);
    g.EntArc[static_cast<std::size_t>(i)].cx = x;
    g.EntArc[static_cast<std::size_t>(i)].cy = y;
  }
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  Answer a;
  for (std::int32_t i = 0; i < g.t_MemN; ++i)
    a.lines.push_back(g.t_Mem[static_cast<std::size_t>(i)]);
  // The written file as well, formatted on the workers.
  const std::string out = path + ".answer";
  EXPECT_TRUE(g.SaveTempFile(std::u16string(out.begin(), out.end())));
  std::ifstream in(out, std::ios::binary);
  a.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return a;
}

TEST(WinWorkers, LargeDrawingReadsAndWritesAlikeOnOneAndFourThreads) {
  ASSERT_TRUE(platform::EnsureExtendedPrecision());
  // A drawing of many chunks and enough entities for the walk to run on threads: lines, circles
  // and arcs with full-precision numbers.
  std::mt19937_64 rng(11);
  std::string image;
  for (int i = 0; i < 70000; ++i) {
    const double a = static_cast<double>(rng() % 100000000) / 7.0,
                 b = static_cast<double>(rng() % 100000000) / 3.0;
    std::u16string t = FloatToText(a) + u" " + FloatToText(b) + u" " + FloatToText(b / 11) + u" " +
                       FloatToText(a / 13);
    if (i % 3 == 1) t = u"ci " + FloatToText(a) + u" " + FloatToText(b) + u" 5";
    if (i % 3 == 2)
      t = u"ci " + FloatToText(a) + u" " + FloatToText(b) + u" 5 10 350 1 " + FloatToText(a / 17);
    image += std::string(t.begin(), t.end()) + "\r\n";
  }
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + "t418_workers.txt";
  std::ofstream(path, std::ios::binary) << image;
  const Answer one = ReadAndAnswer(path, 1);
  const Answer four = ReadAndAnswer(path, 4);
  ASSERT_EQ(one.lines.size(), four.lines.size());
  EXPECT_GT(one.lines.size(), 70000u);
  for (std::size_t i = 0; i < one.lines.size(); ++i) ASSERT_EQ(one.lines[i], four.lines[i]) << i;
  EXPECT_GT(one.file.size(), image.size() / 2);
  EXPECT_TRUE(one.file == four.file);
  DeleteFileA(path.c_str());
  DeleteFileA((path + ".answer").c_str());
}

}  // namespace
