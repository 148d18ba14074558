// JwwKinds: the facts of every entity kind in one table.
//
// For each kind code of the drawing-order list (JwwFormat.h) KindTraits<K> names its record type,
// its table and count in the store, the keyword of its record in the exchange file, the attribute
// families its sender writes when the walks re-emit it, and the geometric role of every field of
// its record. The reader, the walks and any tool that transforms or walks the tables read these
// facts here instead of keeping their own list.
//
// Fields. `reals` lists the record's numbers that carry geometry, each with its role and a
// function giving the field of a record; a point is two entries, its x (kPointX) directly followed
// by its y (kPointY), and a direction likewise (kDirectionX, kDirectionY). `texts` lists the
// record's texts. Numbers that are codes (kinds, colours, flags) are not listed.
//
//   template <jww::Kind K> void Scale(TJGdata& g, double s) {
//     using T = jww::KindTraits<K>;
//     for (std::int32_t i = 0; i < g.*T::count; ++i)
//       for (const auto& f : T::reals)
//         if (f.role == jww::Role::kLength) f.at((g.*T::table)[i]) *= s;
//   }
//   jww::ForEachKind([&](auto kind) { Scale<kind.value>(g, 2.0); });
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "exchange/JwwFormat.h"
#include "exchange/JwwGaibu.h"

namespace jww {

// What a number of a record means geometrically, so that a transformation knows how it moves.
enum class Role : std::uint8_t {
  kPointX,  // a point, x then y: moves, turns and scales with the drawing
  kPointY,
  kDirectionX,  // a vector (a text's run and height), x then y: turns and scales, never moves
  kDirectionY,
  kLength,        // a distance (a radius): scales
  kSize,          // a text size or a mark's scale: scales with the drawing
  kRatio,         // a ratio of two lengths (an arc's flatness): kept by a uniform scale
  kAngleDegrees,  // a direction from the x axis in degrees: a turn adds to it
  kAngleRadians,  // the same in radians
  kArcDegrees,    // an angle measured from the record's own tilt, in degrees: kept by a turn
  kArcRadians,    // the same in radians
};

// A number of a record of type R: its role and the field itself.
template <class R>
struct RealField {
  Role role;
  double& (*at)(R&);
};

// A text of a record of type R (a text's string, a font name, a block name).
template <class R>
struct TextField {
  enum Meaning : std::uint8_t { kString, kFont, kName } meaning;
  std::u16string& (*at)(R&);
};

// The attribute families a sender writes, one bit each. After a sender, the state of each family
// it wrote is that entity's value with the force flag clear. kFree (the free text sizes and
// colour) is written only for a text style of type 0 and kSolidColour only for a solid of colour
// 10 (or an override to 10); the others always.
inline constexpr unsigned kLayerFamily = 1;   // layer group and layer
inline constexpr unsigned kColFamily = 2;     // line colour
inline constexpr unsigned kSColFamily = 4;    // packed solid colour
inline constexpr unsigned kLtpFamily = 8;     // line type
inline constexpr unsigned kWidFamily = 16;    // width
inline constexpr unsigned kPColFamily = 32;   // point colour
inline constexpr unsigned kTextFamily = 64;   // text type, "cc" value and font
inline constexpr unsigned kFreeFamily = 128;  // free text sizes and colour
inline constexpr unsigned kAllFamilies = 255;
inline constexpr unsigned kPenFamilies = kLayerFamily | kColFamily | kLtpFamily | kWidFamily;
inline constexpr unsigned kSolidFamilies = kLayerFamily | kColFamily | kSColFamily;
inline constexpr unsigned kTextFamilies = kLayerFamily | kTextFamily | kFreeFamily;
// The families written only under a condition of the entity (above).
inline constexpr unsigned kConditionalFamilies = kSColFamily | kFreeFamily;

template <Kind K>
struct KindTraits;

// The field descriptors of the kinds below: a role and the field `field` of a record of type R.
#define T418_REAL(role, R, field)                       \
  RealField<R> {                                        \
    Role::role, [](R& e) -> double& { return e.field; } \
  }
#define T418_TEXT(meaning, R, field)                                       \
  TextField<R> {                                                           \
    TextField<R>::meaning, [](R& e) -> std::u16string& { return e.field; } \
  }
#define T418_POINT(R, x, y) T418_REAL(kPointX, R, x), T418_REAL(kPointY, R, y)

template <>
struct KindTraits<kLine> {
  using Record = TJwwEntLine;
  static constexpr auto table = &TJGdata::EntLine;
  static constexpr auto count = &TJGdata::EntLineN;
  static constexpr std::u16string_view keyword = u"";  // four numbers, no keyword
  static constexpr unsigned families = kPenFamilies;
  static constexpr std::array reals{T418_POINT(Record, x1, y1), T418_POINT(Record, x2, y2)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kCircle> {
  using Record = TJwwEntCircle;
  static constexpr auto table = &TJGdata::EntCirc;
  static constexpr auto count = &TJGdata::EntCircN;
  static constexpr std::u16string_view keyword = u"ci";
  static constexpr unsigned families = kPenFamilies;
  static constexpr std::array reals{T418_POINT(Record, cx, cy), T418_REAL(kLength, Record, cr)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kArc> {
  using Record = TJwwEntArc;
  static constexpr auto table = &TJGdata::EntArc;
  static constexpr auto count = &TJGdata::EntArcN;
  static constexpr std::u16string_view keyword = u"ci";
  static constexpr unsigned families = kPenFamilies;
  static constexpr std::array reals{
      T418_POINT(Record, cx, cy),         T418_REAL(kLength, Record, cr),
      T418_REAL(kArcDegrees, Record, sa), T418_REAL(kArcDegrees, Record, ea),
      T418_REAL(kRatio, Record, he),      T418_REAL(kAngleDegrees, Record, ka)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kText> {
  using Record = TJwwEntText;
  static constexpr auto table = &TJGdata::EntText;
  static constexpr auto count = &TJGdata::EntTextN;
  static constexpr std::u16string_view keyword = u"ch";  // "ch", "cv" .. "c2" by the text kind
  static constexpr unsigned families = kTextFamilies;
  static constexpr std::array reals{
      T418_REAL(kSize, Record, mw),       T418_REAL(kSize, Record, mh),
      T418_REAL(kSize, Record, md),       T418_POINT(Record, x1, y1),
      T418_REAL(kDirectionX, Record, x2), T418_REAL(kDirectionY, Record, y2)};
  static constexpr std::array texts{T418_TEXT(kString, Record, st), T418_TEXT(kFont, Record, fo)};
};

template <>
struct KindTraits<kPoint> {
  using Record = TJwwEntPnt;
  static constexpr auto table = &TJGdata::EntPnt;
  static constexpr auto count = &TJGdata::EntPntN;
  static constexpr std::u16string_view keyword = u"pt";
  static constexpr unsigned families = kLayerFamily | kPColFamily | kWidFamily;
  static constexpr std::array reals{T418_POINT(Record, px, py)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kMark> {
  using Record = TJwwEntMark;
  static constexpr auto table = &TJGdata::EntMark;
  static constexpr auto count = &TJGdata::EntMarkN;
  static constexpr std::u16string_view keyword = u"pt";
  static constexpr unsigned families = kLayerFamily | kPColFamily | kWidFamily;
  static constexpr std::array reals{T418_POINT(Record, px, py), T418_REAL(kSize, Record, bai),
                                    T418_REAL(kAngleDegrees, Record, ang)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

// A dimension: its line, then its text (sizes, place and run).
template <>
struct KindTraits<kDim> {
  using Record = TJwwEntDim;
  static constexpr auto table = &TJGdata::EntDim;
  static constexpr auto count = &TJGdata::EntDimN;
  static constexpr std::u16string_view keyword = u"cs";  // after "msg" and the line
  static constexpr unsigned families = kPenFamilies | kTextFamilies;
  static constexpr std::array reals{
      T418_POINT(Record, lin.x1, lin.y1),     T418_POINT(Record, lin.x2, lin.y2),
      T418_REAL(kSize, Record, txt.mw),       T418_REAL(kSize, Record, txt.mh),
      T418_REAL(kSize, Record, txt.md),       T418_POINT(Record, txt.x1, txt.y1),
      T418_REAL(kDirectionX, Record, txt.x2), T418_REAL(kDirectionY, Record, txt.y2)};
  static constexpr std::array texts{T418_TEXT(kString, Record, txt.st),
                                    T418_TEXT(kFont, Record, txt.fo)};
};

// Block insertions are read and kept but never written.
template <>
struct KindTraits<kBlk> {
  using Record = TJwwEntBlk;
  static constexpr auto table = &TJGdata::EntBlk;
  static constexpr auto count = &TJGdata::EntBlkN;
  static constexpr std::u16string_view keyword = u"BL";
  static constexpr unsigned families = 0;
  static constexpr std::array reals{T418_POINT(Record, px, py)};
  static constexpr std::array texts{T418_TEXT(kName, Record, nam)};
};

template <>
struct KindTraits<kSolid2> {
  using Record = TJwwEntSld2;
  static constexpr auto table = &TJGdata::EntSld2;
  static constexpr auto count = &TJGdata::EntSld2N;
  static constexpr std::u16string_view keyword = u"sl";
  static constexpr unsigned families = kSolidFamilies | kWidFamily;
  static constexpr std::array reals{T418_POINT(Record, x1, y1), T418_POINT(Record, x2, y2)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kSolid3> {
  using Record = TJwwEntSld3;
  static constexpr auto table = &TJGdata::EntSld3;
  static constexpr auto count = &TJGdata::EntSld3N;
  static constexpr std::u16string_view keyword = u"sl";
  static constexpr unsigned families = kSolidFamilies;
  static constexpr std::array reals{T418_POINT(Record, x1, y1), T418_POINT(Record, x2, y2),
                                    T418_POINT(Record, x3, y3)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kSolid4> {
  using Record = TJwwEntSld4;
  static constexpr auto table = &TJGdata::EntSld4;
  static constexpr auto count = &TJGdata::EntSld4N;
  static constexpr std::u16string_view keyword = u"sl";
  static constexpr unsigned families = kSolidFamilies;
  static constexpr std::array reals{T418_POINT(Record, x1, y1), T418_POINT(Record, x2, y2),
                                    T418_POINT(Record, x3, y3), T418_POINT(Record, x4, y4)};
  static constexpr std::array<TextField<Record>, 0> texts{};
};

// The circular solids: centre, radius, flatness, tilt and the start and sweep from the tilt, all
// angles in radians.
template <class R>
inline constexpr std::array kCircularSolidReals{
    T418_POINT(R, cx, cy),           T418_REAL(kLength, R, cr),     T418_REAL(kRatio, R, he),
    T418_REAL(kAngleRadians, R, ka), T418_REAL(kArcRadians, R, sa), T418_REAL(kArcRadians, R, da)};

template <>
struct KindTraits<kSolidC> {
  using Record = TJwwEntSldC;
  static constexpr auto table = &TJGdata::EntSldC;
  static constexpr auto count = &TJGdata::EntSldCN;
  static constexpr std::u16string_view keyword = u"sc";
  static constexpr unsigned families = kSolidFamilies;
  static constexpr auto reals = kCircularSolidReals<Record>;
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kSolidE> {
  using Record = TJwwEntSldC;
  static constexpr auto table = &TJGdata::EntSldE;
  static constexpr auto count = &TJGdata::EntSldEN;
  static constexpr std::u16string_view keyword = u"se";
  static constexpr unsigned families = kSolidFamilies | kWidFamily;
  static constexpr auto reals = kCircularSolidReals<Record>;
  static constexpr std::array<TextField<Record>, 0> texts{};
};

// Rings: the circular solid and its inner radius.
template <class R>
inline constexpr std::array kRingReals{
    T418_POINT(R, cx, cy),           T418_REAL(kLength, R, cr),     T418_REAL(kRatio, R, he),
    T418_REAL(kAngleRadians, R, ka), T418_REAL(kArcRadians, R, sa), T418_REAL(kArcRadians, R, da),
    T418_REAL(kLength, R, ri)};

template <>
struct KindTraits<kSolidO> {
  using Record = TJwwEntSldD;
  static constexpr auto table = &TJGdata::EntSldO;
  static constexpr auto count = &TJGdata::EntSldON;
  static constexpr std::u16string_view keyword = u"so";
  static constexpr unsigned families = kSolidFamilies;
  static constexpr auto reals = kRingReals<Record>;
  static constexpr std::array<TextField<Record>, 0> texts{};
};

template <>
struct KindTraits<kSolidG> {
  using Record = TJwwEntSldD;
  static constexpr auto table = &TJGdata::EntSldG;
  static constexpr auto count = &TJGdata::EntSldGN;
  static constexpr std::u16string_view keyword = u"sg";
  static constexpr unsigned families = kSolidFamilies;
  static constexpr auto reals = kRingReals<Record>;
  static constexpr std::array<TextField<Record>, 0> texts{};
};

#undef T418_POINT
#undef T418_TEXT
#undef T418_REAL

// The kind codes in order, 1 to 15.
inline constexpr Kind kFirstKind = kLine;
inline constexpr Kind kLastKind = kSolidG;
inline constexpr std::size_t kKindCount = kLastKind - kFirstKind + 1;

// Calls f(std::integral_constant<Kind, K>{}) for every kind K in code order.
template <class F>
constexpr void ForEachKind(F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(std::integral_constant<Kind, static_cast<Kind>(kFirstKind + I)>{}), ...);
  }
  (std::make_index_sequence<kKindCount>{});
}

// The families of kind code k (0 for a code that names no kind).
constexpr unsigned FamiliesOf(std::int32_t k) {
  unsigned families = 0;
  ForEachKind([&](auto kind) {
    if (kind.value == k) families = KindTraits<kind.value>::families;
  });
  return families;
}

// Every point and direction of every kind is an x directly followed by its y.
template <class Fields>
constexpr bool PairsComplete(const Fields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Role r = fields[i].role;
    const bool second = i + 1 < fields.size();
    if (r == Role::kPointX && !(second && fields[i + 1].role == Role::kPointY)) return false;
    if (r == Role::kDirectionX && !(second && fields[i + 1].role == Role::kDirectionY))
      return false;
    if (r == Role::kPointY && !(i > 0 && fields[i - 1].role == Role::kPointX)) return false;
    if (r == Role::kDirectionY && !(i > 0 && fields[i - 1].role == Role::kDirectionX)) return false;
  }
  return true;
}
static_assert([] {
  bool ok = true;
  ForEachKind([&](auto kind) { ok = ok && PairsComplete(KindTraits<kind.value>::reals); });
  return ok;
}());

}  // namespace jww
