// The accept tests and normalisations that need more than one expression.
#include "exchange/JwwRules.h"

#include <cmath>

namespace jww {

namespace {

// Integer arithmetic of the mappings wraps like the host's 32-bit integers instead of overflowing.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

QuadReduction ReduceQuad(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4) {
  // The order of the tests decides which three corners a degenerate quadrilateral keeps.
  if (Coincide(x1, y1, x2, y2)) return {QuadReduction::kTriangle, {0, 2, 3}};
  if (Coincide(x3, y3, x1, y1)) return {QuadReduction::kNothing, {}};
  if (Coincide(x4, y4, x1, y1)) return {QuadReduction::kTriangle, {0, 1, 2}};
  if (Coincide(x3, y3, x2, y2)) return {QuadReduction::kTriangle, {0, 1, 3}};
  if (Coincide(x4, y4, x2, y2)) return {QuadReduction::kNothing, {}};
  if (Coincide(x4, y4, x3, y3)) return {QuadReduction::kTriangle, {0, 1, 2}};
  return {QuadReduction::kQuad, {}};
}

double MeasuredLength(double lx1, double ly1, double lx2, double ly2) {
  const Extended d = PointDistance(lx1, ly1, lx2, ly2);
  return static_cast<double>(std::trunc(d / kEpsX + 0.5L) * kEpsX);
}

std::int32_t MapColour(std::int32_t n, std::int32_t curCol) {
  if (n <= 0) return curCol;
  if (n <= 9) return n;
  return WrapAdd(n, 91);
}

std::int32_t MapLineType(std::int32_t n, std::int32_t curLtp) {
  if (n <= 0) return curLtp;
  if (n <= 9) return n;
  if (n <= 18) return n + 1;
  return WrapAdd(n, 12);
}

}  // namespace jww
