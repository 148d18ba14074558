// The rotation of the stored drawing as it stood before it ran through the toolkit: one pass per
// table, each point turned by RotatePoint about the origin, the angle fields shifted and brought
// into range, image-insertion texts rewritten. The tests hold the toolkit's turn to it bit for bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace reference {

// The results go to separate variables first, so that both coordinates are computed from the old x
// and y.
inline void Turn(double& x, double& y, double angle) {
  double nx, ny;
  RotatePoint(nx, ny, x, y, 0.0, 0.0, angle);
  x = nx;
  y = ny;
}

// The sum is formed in Extended and rounded to double once, before the range is normalized.
// Bit-for-bit comparison depends on that order.
inline double TurnDegrees(double a, double angle) {
  return NormalizeAngle(static_cast<double>(static_cast<Extended>(a) + angle));
}

// Takes and returns radians, but `angle` is in degrees, so the sum and the normalizing are done in
// degrees: pi/6 turned by 15 becomes 30 + 15 = 45, and returns as about pi/4. The degrees are
// rounded to double before normalizing, and the result once more at the end.
inline double RotateRadians(double ka, double angle) {
  const Extended pi = ExtendedPi();
  const Extended degrees = static_cast<Extended>(ka) * 180 / pi + angle;
  const Extended turned = NormalizeAngle(static_cast<double>(degrees));
  return static_cast<double>(turned / 180 * pi);
}

inline void RotateImageText(std::u16string& st, double angle) {
  // Texts without the prefix, or with no comma after it, hold no numbers to turn and stay
  // untouched.
  if (!st.starts_with(u"^@BM") || st.find(u',') == std::u16string::npos) return;
  std::u16string name;
  double f[6];
  std::int32_t n7, n8, n9;
  ParseImageText(st, name, f[0], f[1], f[2], f[3], f[4], f[5], n7, n8, n9);
  // Only the sixth number is an angle. The other five keep their values but are written anew, so
  // their spelling may change.
  f[5] = TurnDegrees(f[5], angle);
  std::u16string out(u"^@BM");
  out += name;
  for (double v : f) {
    out += u',';
    AppendFloatText(out, v);
  }
  // The three integers are written together or not at all: 1, 2, -1 leaves just the six numbers
  // before them.
  if (n7 >= 0 && n8 >= 0 && n9 >= 0) {
    for (std::int32_t v : {n7, n8, n9}) {
      out += u',';
      AppendIntText(out, v);
    }
  }
  st = std::move(out);
}

template <class T, class F>
void ForSelected(std::vector<T>& table, std::int32_t count, bool all, std::int32_t group, F f) {
  // Tables grow in blocks, so slots past `count` are unused and must be skipped; the size check
  // also stops a count larger than the table.
  for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < table.size(); ++i) {
    T& e = table[static_cast<std::size_t>(i)];
    if (all || e.att.LGrp == group) f(e);
  }
}

inline void RotateDrawing(TJGdata& jg, double a, bool all) {
  const std::int32_t g = jg.CurLGrp;
  ForSelected(jg.EntLine, jg.EntLineN, all, g, [a](TJwwEntLine& e) {
    Turn(e.x1, e.y1, a);
    Turn(e.x2, e.y2, a);
  });
  ForSelected(jg.EntCirc, jg.EntCircN, all, g, [a](TJwwEntCircle& e) { Turn(e.cx, e.cy, a); });
  // The arc's angle is in degrees, unlike that of the circular solids below.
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
  // The dimension's own group selects it, and its line and text then turn together. The text's
  // string is not rewritten here.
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
  // Generic because four entity types share these field names; their angle is in radians.
  const auto circular = [a](auto& e) {
    Turn(e.cx, e.cy, a);
    e.ka = RotateRadians(e.ka, a);
  };
  ForSelected(jg.EntSldC, jg.EntSldCN, all, g, circular);
  ForSelected(jg.EntSldE, jg.EntSldEN, all, g, circular);
  ForSelected(jg.EntSldO, jg.EntSldON, all, g, circular);
  ForSelected(jg.EntSldG, jg.EntSldGN, all, g, circular);
}

}  // namespace reference
