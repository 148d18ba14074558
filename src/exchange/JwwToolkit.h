// JwwToolkit: walking, transforming and erasing the stored drawing, every kind from its entry in
// the kind table (JwwKinds.h).
//
// Walking. InDrawingOrder(g) is the drawing-order list as a range of Entry values, its invalid
// entries skipped as the re-emission skips them (a kind code outside 1..15, an index outside the
// kind's count or table). An Entry gives its kind, its index in its table, its attributes
// (writable; a dimension's are its outer ones) and its record, typed: As<K>() or Visit with one
// callable per record type. ForEachOf<K>(g, f) is the loop over one kind's valid records.
//
//   for (jww::Entry e : jww::InDrawingOrder(g))
//     e.Visit(jww::Overloaded{[](TJwwEntLine& l) { l.x2 += 1; }, [](auto&) {}});
//   jww::ForEachOf<jww::kArc>(g, [](TJwwEntArc& a) { a.cr *= 2; });
//
// Transforming. Transform(g, map, select) applies a plane map (util/Geometry.h) to every record
// that `select` picks, the fields of each kind by their roles in the kind table:
//   points           mapped;
//   directions       mapped by the linear part (a text's run);
//   lengths, sizes   multiplied by the scale (radii, text sizes and spacing, mark scales);
//   ratios           kept (flatness);
//   directions in degrees or radians (tilts, mark angles): turned, or reflected in the map's axis,
//                    then brought into range as the rotation does (0 <= a < 360, 0 <= a < 2 pi);
//   angles measured on the record's own frame (an arc's start and end, a circular solid's start
//                    and sweep) are kept by a turn; a reflection keeps the drawn side of the arc:
//                    an arc's start and end become 360 - end and 360 - start, a circular solid's
//                    start becomes -(start + sweep) with the sweep kept.
// Texts (and dimension texts) stay readable: under a reflection the text is not mirrored, it is
// placed on the box the mirrored text would cover (util/Geometry.h, BoxOfText), reading along the
// mirrored run when that makes at most a right angle with the old run, else along its reverse.
// Under a scale other than 1 their sizes scale and a text of a numbered type (1..10, whose sizes
// the host takes from the type) becomes a free-size text (type 0) with the scaled sizes. A picture
// ("^@BM" text with a comma after its name): its angle (field 6) turns as the text does, its width
// and height (fields 1 and 2) scale, and under a reflection it too is placed on the mirrored box
// unmirrored. A dimension keeps its meaning: its line and text move with the drawing; a text that
// is the measured length of the line as the commands write it (FloatToText of MeasuredLength) is
// the new length after a scale; any other text, and a blank one (measured when written), stays.
// Block insertions are never written by the re-emission; they stay as read unless the options ask
// for their insertion points to be mapped. A map made of translations alone moves points only
// (angles, texts and pictures stay as read); any other map, a turn by 0 included, brings every
// angle field it reaches into range and writes every picture text in its full form.
// A map that is not a similarity (a shear, unequal scales) is followed by the kinds made of points
// alone (lines, points, the point solids, block insertion points); when `select` picks a record of
// any other kind nothing is changed and the result names it.
//
// Exactness: every stored double is rounded once from extended intermediates. A turn made by
// PlaneMap::Rotation gives exactly what t418's rotation gives (it is that rotation's arithmetic).
// Large drawings are transformed on worker threads, each record alone, so the result does not
// depend on the number of threads.
//
// Erasing. Erase(g, select) removes the records `select` picks and their drawing-order entries:
// the tables are compacted in order, the counts and the drawing order follow, and the re-emission
// then writes exactly what it wrote before without the erased entities. Curve numbers are kept (a
// curve whose lines are all gone writes nothing); the pending dimension line is not a record and
// is left alone.
//
// Selections are callables taking a record (const auto&): All, InLayerGroup, OnLayer or a lambda.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "exchange/JwwKinds.h"
#include "exchange/JwwRules.h"
#include "util/Geometry.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"

namespace jww {

template <Kind K>
using RecordOf = typename KindTraits<K>::Record;

// The name of a kind in messages and the documentation ("line", "circular solid C", ...).
std::u16string_view KindName(std::int32_t kind);

// Many callables as one overloaded callable, for Entry::Visit.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The valid records of kind K: entries 0 .. count - 1 that its table holds.
template <Kind K>
std::size_t ValidCount(const TJGdata& g) {
  using T = KindTraits<K>;
  const std::int32_t n = g.*T::count;
  return std::min(static_cast<std::size_t>(n < 0 ? 0 : n), (g.*T::table).size());
}

// f(record) for every valid record of kind K, in table order; f may take (record, index) too.
template <Kind K, class F>
void ForEachOf(TJGdata& g, F&& f) {
  auto& table = g.*KindTraits<K>::table;
  const std::size_t n = ValidCount<K>(g);
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::is_invocable_v<F&, RecordOf<K>&, std::int32_t>)
      f(table[i], static_cast<std::int32_t>(i));
    else
      f(table[i]);
  }
}

namespace detail {
template <Kind K, class F>
decltype(auto) CallWith(F& f, RecordOf<K>& e) {
  if constexpr (std::is_invocable_v<F&, RecordOf<K>&>)
    return f(e);
  else
    return f(e, K);
}
}  // namespace detail

// One valid entry of the drawing order.
class Entry {
 public:
  Entry(TJGdata& g, Kind kind, std::int32_t index, std::int32_t order)
      : g_(&g), kind_(kind), index_(index), order_(order) {}

  Kind kind() const { return kind_; }
  std::int32_t index() const { return index_; }  // in the table of its kind
  std::int32_t order() const { return order_; }  // in the drawing order
  // The record of kind K, or nullptr when the entry is of another kind.
  template <Kind K>
  RecordOf<K>* As() const {
    if (kind_ != K) return nullptr;
    return &(g_->*KindTraits<K>::table)[static_cast<std::size_t>(index_)];
  }
  // f(record) with the record as its own type (TJwwEntSldC for kinds 12 and 13, TJwwEntSldD for 14
  // and 15), or f(record, kind) when f takes no record alone. Gives f's result when it returns one.
  template <class F>
  decltype(auto) Visit(F&& f) const {
    return VisitAs<kFirstKind, ResultOf<F>>(f);
  }
  // The attributes (a dimension's outer ones), readable and writable.
  TJwwEntAttr& att() const;

 private:
  // What f gives (for a line; every record type must give the same).
  template <class F>
  using ResultOf =
      decltype(detail::CallWith<kFirstKind>(std::declval<F&>(), std::declval<TJwwEntLine&>()));
  template <Kind K, class R, class F>
  R VisitAs(F& f) const {
    if constexpr (K < kLastKind) {
      if (kind_ != K) return VisitAs<static_cast<Kind>(K + 1), R>(f);
    }
    return detail::CallWith<K>(f, *As<K>());
  }

  TJGdata* g_;
  Kind kind_;
  std::int32_t index_, order_;
};

inline TJwwEntAttr& Entry::att() const {
  return Visit([](auto& e) -> TJwwEntAttr& { return e.att; });
}

// Whether drawing-order entry `e` names a valid record.
bool IsValidEntry(const TJGdata& g, TJwwEntNo e);

// The valid entries of the drawing order, in order.
class DrawingOrder {
 public:
  class Iterator {
   public:
    Iterator(TJGdata* g, std::int32_t i, std::int32_t n) : g_(g), i_(i), n_(n) { Skip(); }
    Entry operator*() const {
      const TJwwEntNo e = g_->EntNo[static_cast<std::size_t>(i_)];
      return Entry(*g_, static_cast<Kind>(e.yn), e.no, i_);
    }
    Iterator& operator++() {
      ++i_;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }

   private:
    void Skip() {
      while (i_ < n_ && !IsValidEntry(*g_, g_->EntNo[static_cast<std::size_t>(i_)])) ++i_;
    }
    TJGdata* g_;
    std::int32_t i_, n_;
  };
  explicit DrawingOrder(TJGdata& g) : g_(&g) {
    const std::size_t n =
        std::min(static_cast<std::size_t>(g.EntN < 0 ? 0 : g.EntN), g.EntNo.size());
    n_ = static_cast<std::int32_t>(n);
  }
  Iterator begin() const { return Iterator(g_, 0, n_); }
  Iterator end() const { return Iterator(g_, n_, n_); }

 private:
  TJGdata* g_;
  std::int32_t n_ = 0;
};
inline DrawingOrder InDrawingOrder(TJGdata& g) {
  return DrawingOrder(g);
}

// --- selections ----------------------------------------------------------------------------------

struct All {
  template <class R>
  bool operator()(const R&) const {
    return true;
  }
};
struct InLayerGroup {
  std::int32_t group;
  template <class R>
  bool operator()(const R& e) const {
    return e.att.LGrp == group;
  }
};
struct OnLayer {
  std::int32_t group, layer;
  template <class R>
  bool operator()(const R& e) const {
    return e.att.LGrp == group && e.att.Lay == layer;
  }
};

// --- transforming --------------------------------------------------------------------------------

struct TransformOptions {
  bool blocks = false;  // map the insertion points of block insertions too
};

// What Transform did: `refused` empty when every picked record was transformed; otherwise nothing
// was changed and it says why (UTF-8, one line).
struct TransformResult {
  std::string refused;
  explicit operator bool() const { return refused.empty(); }
};

namespace detail {

// The map and what it changes, worked out once per transformation.
struct MapPlan {
  PlaneMap map;
  bool angles;   // the angle fields turn (any map but a translation)
  bool lengths;  // lengths and sizes scale
  bool reflects;
  bool blocks;
};

// Whether every number of kind K's records is a point: such records follow any affine map.
template <Kind K>
constexpr bool PointsOnly() {
  for (const auto& f : KindTraits<K>::reals)
    if (f.role != Role::kPointX && f.role != Role::kPointY) return false;
  return true;
}

// The readable placement of a text or picture before a reflection: the start moved in the old
// frame to the corner that becomes the new start, and whether the run is reversed. (ux, uy) is the
// run (any length), `along` and `up` the box's extent along the run and up from it; for a column
// (a vertical text) `down` is its length below the start.
struct Readable {
  bool reversed;
};
Readable PlaceForReflection(const MapPlan& p, double& x, double& y, double ux, double uy,
                            double along, double up, bool column);

// The text-specific steps of a text record, before and after the fields are mapped.
struct TextState {
  bool reversed = false;
  bool picture = false;
  bool measured = false;  // a dimension text that is its line's measured length
};
TextState BeforeText(const MapPlan& p, TJwwEntText& t, bool pictures);
void AfterText(const MapPlan& p, TJwwEntText& t, const TextState& s);
// A dimension: the text as a text (never a picture), its measured length noted.
TextState BeforeDim(const MapPlan& p, TJwwEntDim& d);
void AfterDim(const MapPlan& p, TJwwEntDim& d, const TextState& s);

// The own-frame angles of a reflected record: (start, end) in degrees, (start, sweep) in radians.
void ReflectArcDegrees(double& start, double& end);
void ReflectArcRadians(double& start, double& sweep);

template <Kind K, std::size_t I>
void MapField(const MapPlan& p, RecordOf<K>& e, double*& arcFirst) {
  constexpr auto f = KindTraits<K>::reals[I];
  if constexpr (f.role == Role::kPointX) {
    if (K == kBlk && !p.blocks) return;
    constexpr auto fy = KindTraits<K>::reals[I + 1];
    p.map.Point(f.at(e), fy.at(e));
  } else if constexpr (f.role == Role::kDirectionX) {
    if (!p.angles) return;
    constexpr auto fy = KindTraits<K>::reals[I + 1];
    p.map.Direction(f.at(e), fy.at(e));
  } else if constexpr (f.role == Role::kLength || f.role == Role::kSize) {
    if (p.lengths) f.at(e) = p.map.Length(f.at(e));
  } else if constexpr (f.role == Role::kAngleDegrees) {
    if (p.angles) f.at(e) = p.map.DirectionDegrees(f.at(e));
  } else if constexpr (f.role == Role::kAngleRadians) {
    if (p.angles) f.at(e) = p.map.DirectionRadians(f.at(e));
  } else if constexpr (f.role == Role::kArcDegrees || f.role == Role::kArcRadians) {
    // The first of the pair waits for the second.
    if (!p.reflects) return;
    if (arcFirst == nullptr) {
      arcFirst = &f.at(e);
    } else if constexpr (f.role == Role::kArcDegrees) {
      ReflectArcDegrees(*arcFirst, f.at(e));
    } else {
      ReflectArcRadians(*arcFirst, f.at(e));
    }
  }
  // kPointY, kDirectionY: with their x. kRatio: kept by a similarity.
}

template <Kind K>
void MapRecord(const MapPlan& p, RecordOf<K>& e) {
  TextState s;
  if constexpr (std::is_same_v<RecordOf<K>, TJwwEntText>) s = BeforeText(p, e, true);
  if constexpr (std::is_same_v<RecordOf<K>, TJwwEntDim>) s = BeforeDim(p, e);
  double* arcFirst = nullptr;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (MapField<K, I>(p, e, arcFirst), ...);
  }
  (std::make_index_sequence<KindTraits<K>::reals.size()>{});
  if constexpr (std::is_same_v<RecordOf<K>, TJwwEntText>) AfterText(p, e, s);
  if constexpr (std::is_same_v<RecordOf<K>, TJwwEntDim>) AfterDim(p, e, s);
}

// The records of one table cut into slices; Run maps them, on worker threads for many.
class Slices {
 public:
  static constexpr std::size_t kSlice = std::size_t{1} << 14;
  static constexpr std::size_t kThreadRecords = std::size_t{1} << 16;
  void Add(std::size_t n, std::function<void(std::size_t, std::size_t)> work) {
    for (std::size_t begin = 0; begin < n; begin += kSlice) {
      const std::size_t end = std::min(n, begin + kSlice);
      records_ += end - begin;
      slices_.push_back([work, begin, end] { work(begin, end); });
    }
  }
  void Run() {
    // Threads for a large drawing only: below, starting them costs about what they save.
    const unsigned threads = slices_.size() < 2 ? 1 : WorkerCountFor(records_, kThreadRecords);
    ParallelFor(slices_.size(), threads, [this](std::size_t k) { slices_[k](); });
  }

 private:
  std::vector<std::function<void()>> slices_;
  std::size_t records_ = 0;
};

std::string RefusalOf(Kind kind, std::size_t index);

}  // namespace detail

template <class Select = All>
TransformResult Transform(TJGdata& g, const PlaneMap& map, Select select = {},
                          TransformOptions options = {}) {
  const detail::MapPlan p{map, !map.MovesOnly(), !map.KeepsLengths(), map.reflects, options.blocks};
  TransformResult result;
  if (!map.similar) {
    ForEachKind([&](auto kind) {
      constexpr Kind K = kind.value;
      if constexpr (!detail::PointsOnly<K>()) {
        if (!result) return;
        auto& table = g.*KindTraits<K>::table;
        for (std::size_t i = 0; i < ValidCount<K>(g); ++i)
          if (select(std::as_const(table[i]))) {
            result.refused = detail::RefusalOf(K, i);
            return;
          }
      }
    });
    if (!result) return result;
  }
  detail::Slices slices;
  ForEachKind([&](auto kind) {
    constexpr Kind K = kind.value;
    if (K == kBlk && !options.blocks) return;
    auto& table = g.*KindTraits<K>::table;
    slices.Add(ValidCount<K>(g), [&table, &p, select](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
        if (select(std::as_const(table[i]))) detail::MapRecord<K>(p, table[i]);
    });
  });
  slices.Run();
  return result;
}

// --- extent ------------------------------------------------------------------------------------

// The box of the drawing as its entities cover it (AreaX1 .. AreaY2 are only what the host said in
// "hn"): line ends, points and mark positions, solid corners, circles, the drawn part of each arc
// (its ends and the extremes of its ellipse between them), circular solids as their whole ellipse,
// texts and dimension texts by their box (BoxOfText; a picture by its frame, field 1 wide and
// field 2 high at its angle), dimension lines. Block insertions are not written and not counted,
// nor are texts the re-emission would drop (blank ones). Cosines and sines are the extended ones
// of TurnOf, so the extent is the same on every system.
struct Extent {
  bool empty = true;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  void Add(double x, double y);
};
void AddToExtent(Extent& e, const TJwwEntLine& r);
void AddToExtent(Extent& e, const TJwwEntCircle& r);
void AddToExtent(Extent& e, const TJwwEntArc& r);
void AddToExtent(Extent& e, const TJwwEntText& r);
void AddToExtent(Extent& e, const TJwwEntPnt& r);
void AddToExtent(Extent& e, const TJwwEntMark& r);
void AddToExtent(Extent& e, const TJwwEntDim& r);
void AddToExtent(Extent& e, const TJwwEntBlk& r);
void AddToExtent(Extent& e, const TJwwEntSld2& r);
void AddToExtent(Extent& e, const TJwwEntSld3& r);
void AddToExtent(Extent& e, const TJwwEntSld4& r);
void AddToExtent(Extent& e, const TJwwEntSldC& r);
void AddToExtent(Extent& e, const TJwwEntSldD& r);

template <class Select = All>
Extent ExtentOf(TJGdata& g, Select select = {}) {
  Extent e;
  ForEachKind([&](auto kind) {
    ForEachOf<kind.value>(g, [&](const auto& r) {
      if (select(r)) AddToExtent(e, r);
    });
  });
  return e;
}

// --- erasing -------------------------------------------------------------------------------------

namespace detail {
// The drawing order without the entries of erased records; `kept[k][i]` the new index of record i
// of kind k, -1 when erased.
void EraseOrder(TJGdata& g, const std::vector<std::int32_t> (&kept)[kKindCount + 1]);
// The table length the store keeps for `count` records (0, 1000, 2000, ...).
std::size_t BlockLength(std::int32_t count);
}  // namespace detail

// Erases the records `select` picks; gives how many.
template <class Select>
std::int32_t Erase(TJGdata& g, Select select) {
  std::vector<std::int32_t> kept[kKindCount + 1];
  std::int32_t erased = 0;
  ForEachKind([&](auto kind) {
    constexpr Kind K = kind.value;
    auto& table = g.*KindTraits<K>::table;
    auto& count = g.*KindTraits<K>::count;
    const std::size_t n = ValidCount<K>(g);
    std::vector<std::int32_t>& map = kept[K];
    map.assign(n, -1);
    std::size_t to = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (select(std::as_const(table[i]))) continue;
      if (to != i) table[to] = std::move(table[i]);
      map[i] = static_cast<std::int32_t>(to++);
    }
    erased += static_cast<std::int32_t>(n - to);
    if (to == n) return;
    count = static_cast<std::int32_t>(to);
    table.resize(detail::BlockLength(count));
    for (std::size_t i = to; i < table.size(); ++i) table[i] = RecordOf<K>{};
  });
  if (erased > 0) detail::EraseOrder(g, kept);
  return erased;
}

}  // namespace jww
