// The rotation run of the main form and the rotation of the stored drawing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/Rotation.h"
#include "app/Unit1.h"
#include "platform/system/Process.h"
#include "util/Geometry.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"

namespace {

// The angle of a run: in degrees, and as the cosine and sine its points are turned with.
struct Angle {
  double degrees;
  ExtendedTurn turn;
};

void Turn(double& x, double& y, const Angle& angle) {
  double nx, ny;
  RotatePoint(nx, ny, x, y, 0.0, 0.0, angle.turn);
  x = nx;
  y = ny;
}

// The entries of one table turned as one item of work: a slice of at most kSlice entries.
constexpr std::size_t kSlice = std::size_t{1} << 14;
// The fewest entries turned on worker threads.
constexpr std::size_t kThreadEntries = std::size_t{1} << 16;

// Collects the slices of the tables to turn; Run turns them, on worker threads for a large
// drawing. Every entry is turned alone, so the result is the same on any number of threads.
class Turner {
 public:
  Turner(bool all, std::int32_t group) : all_(all), group_(group) {}

  // Applies `f` to entries 0 .. count - 1 of `table` whose layer group is selected.
  template <class T, class F>
  void ForSelected(std::vector<T>& table, std::int32_t count, F f) {
    const std::size_t n = std::min(static_cast<std::size_t>(count < 0 ? 0 : count), table.size());
    for (std::size_t begin = 0; begin < n; begin += kSlice) {
      const std::size_t end = std::min(n, begin + kSlice);
      entries_ += end - begin;
      slices_.push_back([&table, begin, end, f, all = all_, group = group_]() {
        for (std::size_t i = begin; i < end; ++i) {
          T& e = table[i];
          if (all || e.att.LGrp == group) f(e);
        }
      });
    }
  }

  void Run() {
    // Threads for a large drawing only: below, starting them costs about what they save.
    const unsigned threads = slices_.size() < 2 ? 1 : WorkerCountFor(entries_, kThreadEntries);
    ParallelFor(slices_.size(), threads, [this](std::size_t k) { slices_[k](); });
  }

 private:
  bool all_;
  std::int32_t group_;
  std::vector<std::function<void()>> slices_;
  std::size_t entries_ = 0;
};

}  // namespace

RotationRequest ReadRotationArguments(const std::vector<std::u16string>& args) {
  RotationRequest r;
  if (!args.empty()) r.angle = TextToFloat(args[0]);
  if (args.size() >= 2 && TextToInt(args[1]) == 1) r.allGroups = true;
  return r;
}

double RotateRadians(double ka, double angle) {
  return TurnRadians(ka, angle);
}

void RotateImageText(std::u16string& st, double angle) {
  if (!IsImageText(st)) return;
  ImageText image = ReadImageText(st);
  image.angle = TurnDegrees(image.angle, angle);
  st = WriteImageText(image);
}

void RotateDrawing(TJGdata& jg, double angle, bool allGroups) {
  if (!std::isfinite(angle)) angle = 0.0;
  const Angle a{angle, TurnOf(angle)};
  Turner t(allGroups, jg.CurLGrp);

  t.ForSelected(jg.EntLine, jg.EntLineN, [a](TJwwEntLine& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
  });
  t.ForSelected(jg.EntCirc, jg.EntCircN, [a](TJwwEntCircle& e) { Turn(e.cx, e.cy, a); });
  t.ForSelected(jg.EntArc, jg.EntArcN, [a](TJwwEntArc& e) {
    Turn(e.cx, e.cy, a);
    e.ka = TurnDegrees(e.ka, a.degrees);
  });
  t.ForSelected(jg.EntText, jg.EntTextN, [a](TJwwEntText& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
    RotateImageText(e.st, a.degrees);
  });
  t.ForSelected(jg.EntPnt, jg.EntPntN, [a](TJwwEntPnt& e) { Turn(e.px, e.py, a); });
  t.ForSelected(jg.EntMark, jg.EntMarkN, [a](TJwwEntMark& e) {
    Turn(e.px, e.py, a);
    e.ang = TurnDegrees(e.ang, a.degrees);
  });
  t.ForSelected(jg.EntDim, jg.EntDimN, [a](TJwwEntDim& e) {
    Turn(e.lin.x1, e.lin.y1, a);
    Turn(e.lin.x2, e.lin.y2, a);
    Turn(e.txt.x1, e.txt.y1, a);
    Turn(e.txt.x2, e.txt.y2, a);
  });
  t.ForSelected(jg.EntSld2, jg.EntSld2N, [a](TJwwEntSld2& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
  });
  t.ForSelected(jg.EntSld3, jg.EntSld3N, [a](TJwwEntSld3& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
    Turn(e.x3, e.y3, a);
  });
  t.ForSelected(jg.EntSld4, jg.EntSld4N, [a](TJwwEntSld4& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
    Turn(e.x3, e.y3, a);
    Turn(e.x4, e.y4, a);
  });
  const auto circular = [a](auto& e) {
    Turn(e.cx, e.cy, a);
    e.ka = RotateRadians(e.ka, a.degrees);
  };
  t.ForSelected(jg.EntSldC, jg.EntSldCN, circular);
  t.ForSelected(jg.EntSldE, jg.EntSldEN, circular);
  t.ForSelected(jg.EntSldO, jg.EntSldON, circular);
  t.ForSelected(jg.EntSldG, jg.EntSldGN, circular);
  t.Run();
}

void TForm1::GaibuSyori() {
  const RotationRequest r = ReadRotationArguments(platform::CommandLineArguments());
  RotateDrawing(*JG, r.angle, r.allGroups);
  JG->SendMem(u"hd");
  JG->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}
