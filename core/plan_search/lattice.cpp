#include "core/plan_search/lattice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>
#include <utility>

#include "core/plan_search/lattice_forms.h"
#include "core/plan_search/work.h"

namespace transport {
namespace {

constexpr std::size_t kMax = kMaxLatticeDimension;
// The points' coordinates, then the values of the further constraints: the
// lattice seen in this wider space, whose box holds both.
constexpr std::size_t kWide = kMaxWideLatticeDimension;
using TWideVector = TWideLatticeVector;
using TFloatVector = std::array<double, kWide>;

// Lovász's condition with the usual factor: reduced enough for bounds a
// small multiple of the best, in few swaps.
constexpr double kLovasz = 0.99;
// A reduction stops after this many swaps per dimension squared, reduced or
// not: every basis of the lattice gives the same points, a worse one only
// costs more tries (and the search's budget notices).
constexpr int kSwapsPerDimensionSquared = 64;

TInt128 Dot(const TLatticeVector& a, const TLatticeVector& b, std::size_t n) {
  TInt128 sum = 0;
  for (std::size_t j = 0; j < n; ++j) sum = CheckedAdd(sum, CheckedMultiply(a[j], b[j]));
  return sum;
}

// The box in the wider space: n basis vectors of m coordinates each.
struct TWideBox {
  std::size_t n = 0, m = 0;
  std::array<TWideVector, kMax> basis{};
  TWideVector origin{}, low{}, high{};
};

TWideVector Widen(const TLatticeBox& box, const TLatticeVector& vector) {
  const auto n = static_cast<std::size_t>(box.dimension);
  TWideVector wide{};
  std::copy(vector.begin(), vector.begin() + box.dimension, wide.begin());
  for (std::size_t c = 0; c < static_cast<std::size_t>(box.constraintCount); ++c) {
    wide[n + c] = Dot(box.constraints[c].row, vector, n);
  }
  return wide;
}

TWideBox Widen(const TLatticeBox& box) {
  TWideBox wide;
  wide.n = static_cast<std::size_t>(box.dimension);
  wide.m = wide.n + static_cast<std::size_t>(box.constraintCount);
  for (std::size_t i = 0; i < wide.n; ++i) wide.basis[i] = Widen(box, box.basis[i]);
  wide.origin = Widen(box, box.origin);
  std::copy(box.low.begin(), box.low.begin() + box.dimension, wide.low.begin());
  std::copy(box.high.begin(), box.high.begin() + box.dimension, wide.high.begin());
  for (std::size_t c = 0; c < static_cast<std::size_t>(box.constraintCount); ++c) {
    wide.low[wide.n + c] = box.constraints[c].low;
    wide.high[wide.n + c] = box.constraints[c].high;
  }
  return wide;
}

// The box's sides, as the scale of the lengths: 1 / (high - low + 1).
TFloatVector Scales(const TWideBox& box) {
  TFloatVector scale{};
  for (std::size_t j = 0; j < box.m; ++j) {
    scale[j] = 1 / (ToDouble(box.high[j]) - ToDouble(box.low[j]) + 1);
  }
  return scale;
}

// Gram-Schmidt orthogonalisation of the scaled basis, kept row by row.
class TGramSchmidt {
 public:
  TGramSchmidt(const TWideBox& box, const TFloatVector& scale) : box_(box), scale_(scale) {}

  // Recomputes row k from the exact vector k and the rows before it.
  void Update(std::size_t k) {
    TFloatVector& star = star_[k];
    for (std::size_t j = 0; j < box_.m; ++j) star[j] = ToDouble(box_.basis[k][j]) * scale_[j];
    const TFloatVector vector = star;
    for (std::size_t i = 0; i < k; ++i) {
      double dot = 0;
      for (std::size_t j = 0; j < box_.m; ++j) dot += vector[j] * star_[i][j];
      mu_[k][i] = dot / norm_[i];
      for (std::size_t j = 0; j < box_.m; ++j) star[j] -= mu_[k][i] * star_[i][j];
    }
    double norm = 0;
    for (std::size_t j = 0; j < box_.m; ++j) norm += star[j] * star[j];
    norm_[k] = norm;
  }

  double Mu(std::size_t k, std::size_t i) const { return mu_[k][i]; }
  double Norm(std::size_t k) const { return norm_[k]; }
  const TFloatVector& Star(std::size_t k) const { return star_[k]; }

 private:
  const TWideBox& box_;
  const TFloatVector& scale_;
  std::array<TFloatVector, kMax> star_{};
  std::array<std::array<double, kMax>, kMax> mu_{};
  std::array<double, kMax> norm_{};
};

// basis[k] -= q * basis[i], exactly.
void SubtractMultiple(TWideBox& box, std::size_t k, std::size_t i, TInt128 q) {
  for (std::size_t j = 0; j < box.m; ++j) {
    box.basis[k][j] = CheckedSubtract(box.basis[k][j], CheckedMultiply(q, box.basis[i][j]));
  }
}

// Makes |mu(k, i)| at most about 1/2 for every i < k; the row is recomputed
// after each pass, as floating point may leave a large coefficient behind.
void SizeReduce(TWideBox& box, TGramSchmidt& gs, std::size_t k) {
  // One pass leaves at most a coefficient or two that floating point got
  // wrong; four are plenty, and a basis left a little long still lists the
  // same points.
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) {
    bool changed = false;
    for (std::size_t i = k; i-- > 0;) {
      const double q = std::nearbyint(gs.Mu(k, i));
      if (q == 0) continue;
      SubtractMultiple(box, k, i, ToInteger(q));
      changed = true;
      gs.Update(k);
    }
    if (!changed) return;
  }
}

// LLL on the wider box's basis.
void ReduceWide(TWideBox& box) {
  const TFloatVector scale = Scales(box);
  TGramSchmidt gs(box, scale);
  gs.Update(0);
  const auto mostSwaps = static_cast<int>(kSwapsPerDimensionSquared * box.n * box.n);
  int swaps = 0;
  std::size_t k = 1;
  while (k < box.n) {
    gs.Update(k);  // rows above a swap are stale
    SizeReduce(box, gs, k);
    const double mu = gs.Mu(k, k - 1);
    if (gs.Norm(k) >= (kLovasz - mu * mu) * gs.Norm(k - 1)) {
      ++k;
      continue;
    }
    if (++swaps > mostSwaps) return;
    std::swap(box.basis[k], box.basis[k - 1]);
    gs.Update(k - 1);
    gs.Update(k);
    k = std::max<std::size_t>(k - 1, 1);
  }
}

// The bounds of the search for the coefficients, from the last to the first
// (doc/plan-search.md, "Listing the points"). For each k an integer linear
// form F_k close to the scaled Gram-Schmidt vector k over its squared norm,
// so that on the lattice point origin + sum a_i b_i
//
//   F_k(point - origin) = sum_i gamma[k][i] a_i,
//
// gamma[k][k] > 0, gamma[k][i] small for i < k; over the box F_k(point -
// origin) lies in [formLow[k], formHigh[k]]. With |a_i| <= most[i] for
// every lattice point in the box, a_k lies where gamma[k][k] a_k is in
// [formLow - above - slack, formHigh - above + slack], above = the sum over
// i > k (known when a_k is chosen) and slack = the sum over i < k of
// |gamma[k][i]| most[i]. Every number is an exact integer, whatever the
// floating point that chose F_k.
struct TVertexBound {
  TInt128 low = 0, high = 0, slack = 0;  // the form's range over the box, its slack
};

// At most C(10, 2) forms at the top level (supports of 8 of 10
// coordinates), C(10, 3) and C(10, 4) at the two below, C(10, 2) at level 1.
constexpr std::size_t kMostTopForms = 45, kMostLowerForms = 210;

struct TBounds {
  const std::array<TLatticeVector, kMax>& gamma;
  TLatticeVector formLow{}, formHigh{}, slack{}, most{};
  // The top level's vertex forms and their bounds over the box.
  const std::vector<TVertexForm>& topForms;
  std::array<TVertexBound, kMostTopForms> top{};
};

// The largest magnitude a coordinate reaches in the box or in a basis vector.
TFloatVector Reach(const TWideBox& box) {
  TFloatVector reach{};
  for (std::size_t j = 0; j < box.m; ++j) {
    const TInt128 low = CheckedSubtract(box.low[j], box.origin[j]);
    const TInt128 high = CheckedSubtract(box.high[j], box.origin[j]);
    reach[j] = std::max(std::fabs(ToDouble(low)), std::fabs(ToDouble(high)));
    for (std::size_t i = 0; i < box.n; ++i) {
      reach[j] = std::max(reach[j], std::fabs(ToDouble(box.basis[i][j])));
    }
  }
  return reach;
}

// F_k, scaled so that each of its terms on the box and the basis stays
// below 2^100 / m: its sums fit in 128 bits with room for the search's
// sums of them times the coefficients.
TWideVector Form(const TGramSchmidt& gs, const TFloatVector& scale, const TFloatVector& reach,
                 std::size_t k, std::size_t m) {
  TFloatVector form{};
  double largestTerm = 0;
  for (std::size_t j = 0; j < m; ++j) {
    form[j] = gs.Star(k)[j] * scale[j] / gs.Norm(k);
    largestTerm = std::max(largestTerm, std::fabs(form[j]) * (reach[j] + 1));
  }
  if (!(largestTerm > 0) || !std::isfinite(largestTerm)) throw TLatticeOverflow{};
  constexpr int kTermBits = 100;
  const int exponent = kTermBits - std::ilogb(largestTerm) - static_cast<int>(std::bit_width(m));
  TWideVector integer{};
  for (std::size_t j = 0; j < m; ++j) integer[j] = ToInteger(std::ldexp(form[j], exponent));
  return integer;
}

TInt128 WideDot(const TWideVector& a, const TWideVector& b, std::size_t m) {
  TInt128 sum = 0;
  for (std::size_t j = 0; j < m; ++j) sum = CheckedAdd(sum, CheckedMultiply(a[j], b[j]));
  return sum;
}

// The form plus lambda times g, for the lambda that makes its range over
// the box least: g = e_(n + c) - row_c vanishes on every point of the
// wider space that the lattice reaches (constraint c's value is the dot
// product of its row and the coordinates), so the form keeps its value on
// the points and the bound gets tighter; with the best lambda (a weighted
// median) the range is the form's exact range over the box cut by that
// equation (the duality of linear programs). Floating point only picks
// lambda.
TWideVector Tightened(const TLatticeBox& lattice, const TWideBox& box, TWideVector form) {
  for (std::size_t c = 0; c < static_cast<std::size_t>(lattice.constraintCount); ++c) {
    TWideVector g{};
    for (std::size_t j = 0; j < box.n; ++j) g[j] = -lattice.constraints[c].row[j];
    g[box.n + c] = 1;
    // phi(lambda) = sum of width_j |form_j + lambda g_j|: convex, least at
    // the weighted median of the breakpoints -form_j / g_j.
    std::array<std::pair<double, double>, kWide> points{};
    std::size_t count = 0;
    double total = 0;
    for (std::size_t j = 0; j < box.m; ++j) {
      if (g[j] == 0) continue;
      const double weight =
          (ToDouble(box.high[j]) - ToDouble(box.low[j]) + 1) * std::fabs(ToDouble(g[j]));
      points[count++] = {-ToDouble(form[j]) / ToDouble(g[j]), weight};
      total += weight;
    }
    // By insertion: a handful of points (std::sort here draws a false
    // -Warray-bounds from g++ 12 where it inlines its heap sort).
    for (std::size_t i = 1; i < count; ++i) {
      for (std::size_t k = i; k > 0 && points[k] < points[k - 1]; --k) {
        std::swap(points[k], points[k - 1]);
      }
    }
    double below = 0, lambda = 0;
    for (std::size_t i = 0; i < count; ++i) {
      below += points[i].second;
      if (2 * below >= total) {
        lambda = points[i].first;
        break;
      }
    }
    const TInt128 step = ToInteger(std::nearbyint(lambda));
    for (std::size_t j = 0; j < box.m; ++j)
      form[j] = CheckedAdd(form[j], CheckedMultiply(step, g[j]));
  }
  return form;
}

// The least and largest value of the form over the box, relative to origin.
// (A vertex form of a low level is 0 on most coordinates.)
std::pair<TInt128, TInt128> RangeOver(const TWideBox& box, const TWideVector& form) {
  TInt128 low = 0, high = 0;
  for (std::size_t j = 0; j < box.m; ++j) {
    if (form[j] == 0) continue;
    const TInt128 atLow = CheckedMultiply(form[j], CheckedSubtract(box.low[j], box.origin[j]));
    const TInt128 atHigh = CheckedMultiply(form[j], CheckedSubtract(box.high[j], box.origin[j]));
    low = CheckedAdd(low, std::min(atLow, atHigh));
    high = CheckedAdd(high, std::max(atLow, atHigh));
  }
  return {low, high};
}

// Bounds most[k] >= |a_k| for every lattice point in the box. From the
// forms, |a_k| gamma[k][k] <= reach_k + sum_{i>k} |gamma[k][i]| |a_i| +
// small_k X, X = max_i |a_i|, small_k = sum_{i<k} |gamma[k][i]|. Going down
// from k = n - 1 this bounds each |a_k| by an affine function A_k(X) of
// slope beta_k, so X <= max_k A_k(X). Where every slope is below 1/2 (a sum
// of positive terms, which floating point gets within a tiny relative
// error) and A_k(Y) <= Y for all k at some Y, that Y bounds X; A_k(Y) then
// bounds |a_k|.
void BoundCoefficients(TBounds& bounds, std::size_t n) {
  std::array<double, kMax> alpha{}, beta{};
  double largestSlope = 0, fixedPoint = 0;
  for (std::size_t k = n; k-- > 0;) {
    const double diagonal = ToDouble(bounds.gamma[k][k]);
    double a =
        std::max(std::fabs(ToDouble(bounds.formLow[k])), std::fabs(ToDouble(bounds.formHigh[k])));
    double b = 0;
    for (std::size_t i = k + 1; i < n; ++i) {
      a += std::fabs(ToDouble(bounds.gamma[k][i])) * alpha[i];
      b += std::fabs(ToDouble(bounds.gamma[k][i])) * beta[i];
    }
    for (std::size_t i = 0; i < k; ++i) b += std::fabs(ToDouble(bounds.gamma[k][i]));
    // Rounded up as the integers below will be, with one to spare.
    alpha[k] = std::ceil(a / diagonal) + 1;
    beta[k] = b / diagonal;
    largestSlope = std::max(largestSlope, beta[k]);
    fixedPoint = std::max(fixedPoint, alpha[k]);
  }
  if (!(largestSlope < 0.5)) throw TLatticeOverflow{};
  // Twice the fixed point of the estimate, plus one: A_k(Y) <= Y holds with
  // room to spare, checked below in integers.
  const TInt128 y = ToInteger(std::ceil(2 * fixedPoint / (1 - largestSlope))) + 1;
  for (std::size_t k = n; k-- > 0;) {
    TInt128 numerator = std::max(Magnitude(bounds.formLow[k]), Magnitude(bounds.formHigh[k]));
    for (std::size_t i = 0; i < n; ++i) {
      if (i == k) continue;
      const TInt128 factor = i > k ? bounds.most[i] : y;
      numerator = CheckedAdd(numerator, CheckedMultiply(Magnitude(bounds.gamma[k][i]), factor));
    }
    bounds.most[k] = CeilDivide(numerator, bounds.gamma[k][k]);
    if (bounds.most[k] > y) throw TLatticeOverflow{};
  }
}

// The bounds of one listing: the directions' ranges over its box and the
// bounds of the coefficients that follow.
// The bounds of vertex forms over the box, and their slack from the
// bounds of the coefficients below their level.
template <std::size_t kCount>
void BoundVertexForms(const TWideBox& box, const std::vector<TVertexForm>& forms,
                      const TLatticeVector& most, std::array<TVertexBound, kCount>& bounds) {
  for (std::size_t f = 0; f < forms.size() && f < kCount; ++f) {
    const TVertexForm& vertex = forms[f];
    TVertexBound& bound = bounds[f];
    std::tie(bound.low, bound.high) = RangeOver(box, vertex.form);
    bound.slack = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(vertex.level); ++i) {
      bound.slack = CheckedAdd(bound.slack, CheckedMultiply(Magnitude(vertex.gamma[i]), most[i]));
    }
  }
}

TBounds Bounds(const TLatticeBox& lattice, const TWideBox& box,
               const std::array<TWideVector, kMax>& forms,
               const std::array<TLatticeVector, kMax>& gamma,
               const std::vector<TVertexForm>& topForms) {
  TBounds bounds{gamma, {}, {}, {}, {}, topForms};
  for (std::size_t k = 0; k < box.n; ++k) {
    std::tie(bounds.formLow[k], bounds.formHigh[k]) =
        RangeOver(box, Tightened(lattice, box, forms[k]));
  }
  BoundCoefficients(bounds, box.n);
  for (std::size_t k = 0; k < box.n; ++k) {
    for (std::size_t i = 0; i < k; ++i) {
      bounds.slack[k] = CheckedAdd(bounds.slack[k],
                                   CheckedMultiply(Magnitude(bounds.gamma[k][i]), bounds.most[i]));
    }
  }
  BoundVertexForms(box, topForms, bounds.most, bounds.top);
  return bounds;
}

// The limits of the search's values, for the choice of its arithmetic: the
// largest magnitude a coordinate of a point so far, or a bound of the box
// widened by its reach, can take, and the same for the forms' sums.
struct TReachOfTheSearch {
  std::array<TWideVector, kMax> reach{};  // reach[k][j]: sum over i < k of |b_ij| most_i
  TInt128 largestCoordinate = 0, largestSum = 0;
};

TReachOfTheSearch ReachOfTheSearch(const TWideBox& box, const TBounds& bounds) {
  TReachOfTheSearch limits;
  TWideVector largestPoint{};
  TLatticeVector largestSum{};
  for (std::size_t j = 0; j < box.m; ++j) largestPoint[j] = Magnitude(box.origin[j]);
  for (std::size_t i = 0; i < box.n; ++i) {
    const TInt128 most = CheckedAdd(bounds.most[i], 1);
    for (std::size_t j = 0; j < box.m; ++j) {
      const TInt128 step = Magnitude(box.basis[i][j]);
      if (i + 1 < box.n) {
        limits.reach[i + 1][j] =
            CheckedAdd(limits.reach[i][j], CheckedMultiply(step, bounds.most[i]));
      }
      largestPoint[j] = CheckedAdd(largestPoint[j], CheckedMultiply(step, most));
    }
    for (std::size_t k = 0; k < box.n; ++k) {
      largestSum[k] =
          CheckedAdd(largestSum[k], CheckedMultiply(Magnitude(bounds.gamma[k][i]), most));
    }
  }
  for (std::size_t j = 0; j < box.m; ++j) {
    const TInt128 edge = std::max(Magnitude(box.low[j]), Magnitude(box.high[j]));
    limits.largestCoordinate =
        std::max(limits.largestCoordinate,
                 CheckedAdd(largestPoint[j], CheckedAdd(edge, limits.reach[box.n - 1][j])));
  }
  for (std::size_t k = 0; k < box.n; ++k) {
    const TInt128 edge = std::max(Magnitude(bounds.formLow[k]), Magnitude(bounds.formHigh[k]));
    limits.largestSum =
        std::max(limits.largestSum, CheckedAdd(largestSum[k], CheckedAdd(edge, bounds.slack[k])));
  }
  return limits;
}

// The depth-first search over the coefficients, a_{n-1} first. Besides the
// forms, each coordinate bounds a_k: with a_{k+1}, ... fixed, the point so
// far plus a_k basis[k] must lie within reach[k][j] = the sum over i < k of
// |basis[i][j]| most[i] of the box, in every coordinate j of the wider
// space. The point so far and the forms' sums over the levels above are
// kept as a runs through its range, by additions. Every value the search
// can meet is bounded before it starts: the coordinates are held in TCoord
// (64 bits where they fit below 2^62, else 128), the forms' sums in 128
// bits, below 2^124, so that none of them overflows.
template <typename TCoord>
class TPointSearch {
  // The vertex forms of a level below the top and their bounds, once
  // reached.
  struct TLowerLevel {
    const std::vector<TVertexForm>* forms = nullptr;
    std::array<TVertexBound, kMostLowerForms> bounds{};
  };

 public:
  using TCoords = std::array<TCoord, kWide>;

  TPointSearch(const TPreparedLattice& lattice, const TWideBox& box, const TBounds& bounds,
               const TReachOfTheSearch& limits, std::int64_t mostNodes, std::int64_t mostWork,
               std::size_t mostPoints, std::vector<TLatticeVector>& points)
      : lattice_(lattice),
        box_(box),
        bounds_(bounds),
        mostNodes_(mostNodes),
        mostWork_(mostWork),
        mostPoints_(points.size() + mostPoints),
        points_(points) {
    for (std::size_t j = 0; j < box.m; ++j) {
      low_[j] = static_cast<TCoord>(box.low[j]);
      high_[j] = static_cast<TCoord>(box.high[j]);
      partial_[box.n][j] = static_cast<TCoord>(box.origin[j]);
      for (std::size_t i = 0; i < box.n; ++i) {
        basis_[i][j] = static_cast<TCoord>(box.basis[i][j]);
        reach_[i][j] = static_cast<TCoord>(limits.reach[i][j]);
      }
    }
  }

  TListing Run() {
    const bool complete = Level(box_.n - 1);
    return {complete, nodes_, work_};
  }

 private:
  static TInt128 Floor(TInt128 a, TInt128 b) { return FastFloorDivide(a, b); }
  static TInt128 Ceil(TInt128 a, TInt128 b) { return FastCeilDivide(a, b); }
  static std::int64_t Floor(std::int64_t a, std::int64_t b) { return FloorDivide64(a, b); }
  static std::int64_t Ceil(std::int64_t a, std::int64_t b) { return CeilDivide64(a, b); }

  // The range of a_k that the form F_k allows, given above_[k + 1][k].
  std::pair<TInt128, TInt128> FormRange(std::size_t k) const {
    const TInt128 above = above_[k + 1][k];
    const TInt128 diagonal = bounds_.gamma[k][k];
    const TInt128 least = FastCeilDivide(bounds_.formLow[k] - above - bounds_.slack[k], diagonal);
    const TInt128 largest =
        FastFloorDivide(bounds_.formHigh[k] - above + bounds_.slack[k], diagonal);
    return {std::max(least, -bounds_.most[k]), std::min(largest, bounds_.most[k])};
  }

  // Narrows [least, largest] to the range the vertex forms of level k
  // allow, given the coefficients above it (doc: "Exact ranges at the top
  // levels"): each form's value on a point is gamma[k] a_k plus the terms
  // of the levels above, plus those of the levels below, which its slack
  // bounds.
  template <std::size_t kCount>
  void NarrowByVertexForms(std::size_t k, const std::vector<TVertexForm>& forms,
                           const std::array<TVertexBound, kCount>& bounds, TInt128& least,
                           TInt128& largest) const {
    for (std::size_t f = 0; f < forms.size() && f < kCount && least <= largest; ++f) {
      const TVertexForm& vertex = forms[f];
      const TVertexBound& bound = bounds[f];
      TInt128 above = 0;
      for (std::size_t i = k + 1; i < box_.n; ++i) {
        above =
            CheckedAdd(above, CheckedMultiply(vertex.gamma[i], static_cast<TInt128>(chosen_[i])));
      }
      const TInt128 low = CheckedSubtract(CheckedSubtract(bound.low, above), bound.slack);
      const TInt128 high = CheckedAdd(CheckedSubtract(bound.high, above), bound.slack);
      least = std::max(least, ExactCeil(low, vertex.gamma[k]));
      largest = std::min(largest, ExactFloor(high, vertex.gamma[k]));
    }
  }

  // Narrows [least, largest] by the vertex forms of level k where it has
  // them, the top level's or those of a level below (made, and bounded over
  // the box, the first time a listing reaches the level); false once over
  // the work allowed, which the forms' work is counted in.
  bool NarrowAtVertexLevel(std::size_t k, TInt128& least, TInt128& largest) {
    if (k == 0 || k + kVertexLevels < box_.n) return true;
    const std::size_t below = box_.n - 1 - k;
    if (below == 0) {
      if (!Spend(WorkOfBounds(bounds_.topForms.size()))) return false;
      NarrowByVertexForms(k, bounds_.topForms, bounds_.top, least, largest);
      return true;
    }
    TLowerLevel& lower = lower_[below - 1];
    if (!Reached(lower, below)) return false;
    if (!Spend(WorkOfBounds(lower.forms->size()))) return false;
    NarrowByVertexForms(k, *lower.forms, lower.bounds, least, largest);
    return true;
  }

  // Narrows [least, largest] at level 1, below the top levels, by its
  // vertex forms (made the first time), where the range holds more values
  // than their bounds cost in tries: each value tried there that no real
  // point of the box lies under ends in an empty range at level 0 (doc:
  // "The bottom level"). False once over the work allowed.
  bool NarrowAtTheBottom(std::size_t k, TCoord& least, TCoord& largest) {
    if (k != kBottomVertexLevel || k + kVertexLevels >= box_.n) return true;
    TLowerLevel& bottom = lower_[kVertexLevels - 1];
    if (!Reached(bottom, box_.n - 1 - k)) return false;
    // Where the range holds fewer values than the bounds cost, trying them costs less.
    const std::int64_t cost = WorkOfBounds(bottom.forms->size());
    if ((static_cast<TInt128>(largest) - static_cast<TInt128>(least)) * work::kTry < cost) {
      return true;
    }
    if (!Spend(cost)) return false;
    TInt128 low = least, high = largest;
    NarrowByVertexForms(k, *bottom.forms, bottom.bounds, low, high);
    // The forms only narrow, so both ends stay within the range.
    if (low > high) {
      largest = least - 1;
    } else {
      least = static_cast<TCoord>(low);
      largest = static_cast<TCoord>(high);
    }
    return true;
  }

  // The forms of the level `below` levels under the top, the first time a
  // listing needs them: made where the lattice has none yet, and bounded
  // over the box; false once over the work allowed.
  bool Reached(TLowerLevel& level, std::size_t below) {
    if (level.forms != nullptr) return true;
    std::int64_t made = 0;
    level.forms = &lattice_.LowerLevelForms(below, made);
    if (!Spend(WorkOfMaking(made, level.forms->size()))) return false;
    BoundVertexForms(box_, *level.forms, bounds_.most, level.bounds);
    return true;
  }

  // Counts work (work.h); false once over the work allowed.
  bool Spend(std::int64_t units) {
    work_ += units;
    return work_ <= mostWork_;
  }

  // The bounds of a level by its vertex forms.
  static std::int64_t WorkOfBounds(std::size_t forms) {
    return static_cast<std::int64_t>(forms) * work::kVertexBound;
  }
  // A level's forms made (made systems solved), and their ranges over the box.
  static std::int64_t WorkOfMaking(std::int64_t made, std::size_t forms) {
    return made * work::kVertexFormMade + static_cast<std::int64_t>(forms) * work::kVertexRange;
  }

  // floor and ceil of a / b for b > 0, whatever their size.
  static TInt128 ExactFloor(TInt128 a, TInt128 b) {
    constexpr TInt128 kFast = TInt128{1} << 124;
    return a > -kFast && a < kFast && b < kFast ? FastFloorDivide(a, b) : FloorDivide(a, b);
  }
  static TInt128 ExactCeil(TInt128 a, TInt128 b) { return -ExactFloor(CheckedSubtract(0, a), b); }

  // Narrows [least, largest] to where every coordinate of the wider space
  // can still reach the box: low - reach <= partial + a step <= high +
  // reach. The value is affine in a, so where both ends of the range keep
  // it inside, the whole range does, and no division is needed.
  void NarrowByCoordinates(std::size_t k, TCoord& least, TCoord& largest) const {
    for (std::size_t j = 0; j < box_.m && least <= largest; ++j) {
      const TCoord step = basis_[k][j];
      // a does not move this coordinate; the leaf checks where the levels
      // above have put it.
      if (step == 0) continue;
      const TCoord value = partial_[k + 1][j], reach = reach_[k][j];
      const TCoord from = low_[j] - reach - value, to = high_[j] + reach - value;
      const TCoord atLeast = least * step, atLargest = largest * step;
      if (from <= std::min(atLeast, atLargest) && std::max(atLeast, atLargest) <= to) continue;
      if (step > 0) {
        least = std::max(least, Ceil(from, step));
        largest = std::min(largest, Floor(to, step));
      } else {
        least = std::max(least, Ceil(-to, -step));
        largest = std::min(largest, Floor(-from, -step));
      }
    }
  }

  // Sets level k to a_k = a: the point so far and the sums for the levels below.
  void Set(std::size_t k, TCoord a) {
    chosen_[k] = a;
    for (std::size_t j = 0; j < box_.m; ++j) partial_[k][j] = partial_[k + 1][j] + a * basis_[k][j];
    for (std::size_t i = 0; i < k; ++i) {
      above_[k][i] = above_[k + 1][i] + static_cast<TInt128>(a) * bounds_.gamma[i][k];
    }
  }

  // a_k one more.
  void Step(std::size_t k) {
    ++chosen_[k];
    for (std::size_t j = 0; j < box_.m; ++j) partial_[k][j] += basis_[k][j];
    for (std::size_t i = 0; i < k; ++i) above_[k][i] += bounds_.gamma[i][k];
  }

  // Tries every a_k the bounds allow, given a_{k+1}, ...; false once over
  // the budget of nodes.
  bool Level(std::size_t k) {
    // At the last level the coordinates alone bound a_0 exactly.
    auto [formLeast, formLargest] =
        k == 0 ? std::pair{-bounds_.most[0], bounds_.most[0]} : FormRange(k);
    if (!NarrowAtVertexLevel(k, formLeast, formLargest)) return false;
    if (formLeast > formLargest) return true;
    auto least = static_cast<TCoord>(formLeast), largest = static_cast<TCoord>(formLargest);
    NarrowByCoordinates(k, least, largest);
    if (least > largest) return true;
    if (!NarrowAtTheBottom(k, least, largest)) return false;
    if (least > largest) return true;
    Set(k, least);
    for (TCoord a = least;; ++a) {
      if (++nodes_ > mostNodes_ || !Spend(work::kTry)) return false;
      if (k == 0) {
        if (!Leaf()) return false;
      } else if (!Level(k - 1)) {
        return false;
      }
      if (a == largest) return true;
      Step(k);
    }
  }

  // Keeps the point where it lies in the box; false once the points are
  // more than allowed.
  bool Leaf() {
    const TCoords& point = partial_[0];
    for (std::size_t j = 0; j < box_.m; ++j) {
      if (point[j] < low_[j] || point[j] > high_[j]) return true;
    }
    TLatticeVector coordinates{};
    for (std::size_t j = 0; j < box_.n; ++j) coordinates[j] = point[j];
    points_.push_back(coordinates);
    return points_.size() <= mostPoints_;
  }

  const TPreparedLattice& lattice_;
  const TWideBox& box_;
  const TBounds& bounds_;
  // The two levels below the top, then the bottom level (level 1).
  std::array<TLowerLevel, kVertexLevels> lower_{};
  std::int64_t mostNodes_, mostWork_;
  std::size_t mostPoints_;  // the size points_ may reach
  std::vector<TLatticeVector>& points_;
  TCoords low_{}, high_{};
  std::array<TCoords, kMax> basis_{}, reach_{};
  std::array<TCoords, kMax + 1> partial_{};  // origin + sum of a_i basis[i], i >= k
  // above_[k][i], i < k: the sum over levels from k up of gamma[i][level] a_level.
  std::array<TLatticeVector, kMax + 1> above_{};
  std::array<TCoord, kMax> chosen_{};  // a_k, for the levels set
  std::int64_t nodes_ = 0, work_ = 0;
};

}  // namespace

TPreparedLattice::TPreparedLattice(const TLatticeBox& box, TBasis basis) : box_(box) {
  TWideBox wide = Widen(box);
  if (basis == TBasis::Reduced) {
    ReduceWide(wide);
    for (std::size_t i = 0; i < wide.n; ++i) {
      std::copy(wide.basis[i].begin(), wide.basis[i].begin() + box.dimension,
                box_.basis[i].begin());
    }
  }
  const TFloatVector scale = Scales(wide);
  TGramSchmidt gs(wide, scale);
  for (std::size_t k = 0; k < wide.n; ++k) gs.Update(k);
  const TFloatVector reach = Reach(wide);
  for (std::size_t k = 0; k < wide.n; ++k) {
    forms_[k] = Form(gs, scale, reach, k, wide.m);
    for (std::size_t i = 0; i < wide.n; ++i) {
      gamma_[k][i] = WideDot(forms_[k], wide.basis[i], wide.m);
    }
    if (gamma_[k][k] <= 0) throw TLatticeOverflow{};
  }
  topForms_ = VertexFormsOf(wide.basis, wide.n, wide.m, scale, reach, wide.n - 1);
}

const std::vector<TVertexForm>& TPreparedLattice::LowerLevelForms(std::size_t below,
                                                                  std::int64_t& made) const {
  made = 0;
  std::optional<std::vector<TVertexForm>>& forms =
      lowerForms_[below < kVertexLevels ? below - 1 : kVertexLevels - 1];
  if (!forms) {
    const TWideBox wide = Widen(box_);
    // Level n - 1 - below; none where that is level 0 or below.
    const std::size_t level = wide.n > below + 1 ? wide.n - 1 - below : 0;
    forms = VertexFormsOf(wide.basis, wide.n, wide.m, Scales(wide), Reach(wide), level);
    made = level > 0 ? static_cast<std::int64_t>(SupportsOf(level, wide.m)) : 0;
  }
  return *forms;
}

TListing TPreparedLattice::ListPoints(const TLatticeBox& box, std::int64_t mostNodes,
                                      std::vector<TLatticeVector>& points, std::size_t mostPoints,
                                      std::int64_t mostWork) const {
  TLatticeBox listed = box;
  listed.basis = box_.basis;
  const TWideBox wide = Widen(listed);
  const TBounds bounds = Bounds(listed, wide, forms_, gamma_, topForms_);
  const TReachOfTheSearch limits = ReachOfTheSearch(wide, bounds);
  constexpr TInt128 kLargestSum = TInt128{1} << 124, kLargest64 = TInt128{1} << 62;
  if (limits.largestSum >= kLargestSum || limits.largestCoordinate >= kLargestSum) {
    throw TLatticeOverflow{};
  }
  if (limits.largestCoordinate < kLargest64 && bounds.most[0] < kLargest64) {
    return TPointSearch<std::int64_t>(*this, wide, bounds, limits, mostNodes, mostWork, mostPoints,
                                      points)
        .Run();
  }
  return TPointSearch<TInt128>(*this, wide, bounds, limits, mostNodes, mostWork, mostPoints, points)
      .Run();
}

}  // namespace transport
