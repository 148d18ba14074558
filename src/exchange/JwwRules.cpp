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

ReadCorners ReadSolidCorners(const std::array<double, 8>& xy, int corners) {
  // The differences are formed in extended precision, where the difference of two corners close
  // enough to matter is exact: rounded to double, a difference just above 1e-12 can become 1e-12.
  const auto same = [&xy](int a, int b) {
    const auto at = [&xy](int k) { return xy[static_cast<std::size_t>(k)]; };
    return std::fabs(static_cast<Extended>(at(2 * a)) - at(2 * b)) <= kReadEps &&
           std::fabs(static_cast<Extended>(at(2 * a + 1)) - at(2 * b + 1)) <= kReadEps;
  };
  if (corners == 3) {
    if (same(0, 1)) return {2, {0, 2}};
    if (same(1, 2)) return {2, {0, 1}};
    return {3, {0, 1, 2}};
  }
  if (corners == 4) {
    if (same(0, 1) && same(0, 2)) return {2, {0, 3}};
    if (same(1, 2) && same(1, 3)) return {2, {0, 1}};
    if (same(0, 1) && same(2, 3)) return {2, {0, 2}};
    if (same(3, 0) || same(3, 1) || same(3, 2)) return {3, {0, 1, 2}};
    if (same(2, 0) || same(2, 1)) return {3, {0, 1, 3}};
    if (same(1, 0)) return {3, {0, 2, 3}};
    return {4, {0, 1, 2, 3}};
  }
  return {2, {0, 1}};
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
