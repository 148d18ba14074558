// The rotation run of the main form and the rotation of the stored drawing.
#include <cmath>

#include "app/Rotation.h"
#include "app/Unit1.h"
#include "platform/system/Process.h"
#include "util/MyFunc.h"

namespace {

constexpr std::u16string_view kImagePrefix = u"^@BM";

void Turn(double& x, double& y, double angle) {
  double nx, ny;
  RotatePoint(nx, ny, x, y, 0.0, 0.0, angle);
  x = nx;
  y = ny;
}

// Applies `f` to entries 0 .. count - 1 of `table` whose layer group is selected.
template <class T, class F>
void ForSelected(std::vector<T>& table, std::int32_t count, bool all, std::int32_t group, F f) {
  const std::size_t n = static_cast<std::size_t>(count < 0 ? 0 : count);
  for (std::size_t i = 0; i < n && i < table.size(); ++i) {
    T& e = table[i];
    if (all || e.att.LGrp == group) f(e);
  }
}

// An angle field in degrees turned by `angle`: the sum is formed in extended precision and rounded
// to double only as the argument of NormalizeAngle, like every other intermediate of the rotation.
double TurnDegrees(double a, double angle) {
  return NormalizeAngle(static_cast<double>(static_cast<Extended>(a) + angle));
}

}  // namespace

RotationRequest ReadRotationArguments(const std::vector<std::u16string>& args) {
  RotationRequest r;
  if (!args.empty()) r.angle = TextToFloat(args[0]);
  if (args.size() >= 2 && TextToInt(args[1]) == 1) r.allGroups = true;
  return r;
}

double RotateRadians(double ka, double angle) {
  const Extended pi = ExtendedPi();
  const Extended degrees = static_cast<Extended>(ka) * 180 / pi + angle;
  const Extended turned = NormalizeAngle(static_cast<double>(degrees));
  return static_cast<double>(turned / 180 * pi);
}

void RotateImageText(std::u16string& st, double angle) {
  if (!st.starts_with(kImagePrefix)) return;
  if (st.find(u',') == std::u16string::npos) return;
  std::u16string name;
  double f[6];
  std::int32_t n7, n8, n9;
  ParseImageText(st, name, f[0], f[1], f[2], f[3], f[4], f[5], n7, n8, n9);
  f[5] = TurnDegrees(f[5], angle);
  std::u16string out(kImagePrefix);
  out += name;
  for (double v : f) {
    out += u',';
    AppendFloatText(out, v);
  }
  if (n7 >= 0 && n8 >= 0 && n9 >= 0) {
    for (std::int32_t v : {n7, n8, n9}) {
      out += u',';
      AppendIntText(out, v);
    }
  }
  st = std::move(out);
}

void RotateDrawing(TJGdata& jg, double angle, bool allGroups) {
  if (!std::isfinite(angle)) angle = 0.0;
  const bool all = allGroups;
  const std::int32_t g = jg.CurLGrp;
  const double a = angle;

  ForSelected(jg.EntLine, jg.EntLineN, all, g, [a](TJwwEntLine& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
  });
  ForSelected(jg.EntCirc, jg.EntCircN, all, g, [a](TJwwEntCircle& e) { Turn(e.cx, e.cy, a); });
  ForSelected(jg.EntArc, jg.EntArcN, all, g, [a](TJwwEntArc& e) {
    Turn(e.cx, e.cy, a);
    e.ka = TurnDegrees(e.ka, a);
  });
  ForSelected(jg.EntText, jg.EntTextN, all, g, [a](TJwwEntText& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
    RotateImageText(e.st, a);
  });
  ForSelected(jg.EntPnt, jg.EntPntN, all, g, [a](TJwwEntPnt& e) { Turn(e.px, e.py, a); });
  ForSelected(jg.EntMark, jg.EntMarkN, all, g, [a](TJwwEntMark& e) {
    Turn(e.px, e.py, a);
    e.ang = TurnDegrees(e.ang, a);
  });
  ForSelected(jg.EntDim, jg.EntDimN, all, g, [a](TJwwEntDim& e) {
    Turn(e.lin.x1, e.lin.y1, a);
    Turn(e.lin.x2, e.lin.y2, a);
    Turn(e.txt.x1, e.txt.y1, a);
    Turn(e.txt.x2, e.txt.y2, a);
  });
  ForSelected(jg.EntSld2, jg.EntSld2N, all, g, [a](TJwwEntSld2& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
  });
  ForSelected(jg.EntSld3, jg.EntSld3N, all, g, [a](TJwwEntSld3& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
    Turn(e.x3, e.y3, a);
  });
  ForSelected(jg.EntSld4, jg.EntSld4N, all, g, [a](TJwwEntSld4& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
    Turn(e.x3, e.y3, a);
    Turn(e.x4, e.y4, a);
  });
  const auto circular = [a](auto& e) {
    Turn(e.cx, e.cy, a);
    e.ka = RotateRadians(e.ka, a);
  };
  ForSelected(jg.EntSldC, jg.EntSldCN, all, g, circular);
  ForSelected(jg.EntSldE, jg.EntSldEN, all, g, circular);
  ForSelected(jg.EntSldO, jg.EntSldON, all, g, circular);
  ForSelected(jg.EntSldG, jg.EntSldGN, all, g, circular);
}

void TForm1::GaibuSyori() {
  const RotationRequest r = ReadRotationArguments(platform::CommandLineArguments());
  RotateDrawing(*JG, r.angle, r.allGroups);
  JG->SendMem(u"hd");
  JG->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}
