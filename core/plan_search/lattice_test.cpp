/*
 * Checks that TPreparedLattice lists exactly the lattice points in a box, and that it stops or
 * throws where it should. A test states its lattice as congruences, CongruenceBox turns them into
 * a basis and an origin, and the test then sets the bounds before preparing the lattice and
 * calling ListPoints. Small boxes are compared, after sorting, with an exhaustive enumeration:
 * ByTrying walks every integer point, while ByTryingEachX steps through residue classes and also
 * applies the constraints. The remaining tests look at the reported tries and work, at the two
 * limits, and at TLatticeOverflow.
 */
#include "core/plan_search/lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/plan_search/work.h"

namespace transport {
namespace {

// The lattices the plan search asks about: points (x, y_1, ..., y_d) with
// y_j = alpha_j x + beta_j modulo m_j.
struct Congruence {
  std::int64_t alpha, beta, modulus;
};

// Basis vector 0 moves x by 1 and each y_j by alpha_j; vector j + 1 moves only y_(j+1), by its
// modulus. For {5, 3, 64} these are (1, 5) and (0, 64) from the origin (0, 3), so x = 2 gives y =
// 13 plus multiples of 64. The bounds are left for the caller to set.
TLatticeBox CongruenceBox(const std::vector<Congruence>& congruences) {
  TLatticeBox box;
  box.dimension = static_cast<int>(congruences.size()) + 1;
  box.basis[0][0] = 1;
  for (std::size_t j = 0; j < congruences.size(); ++j) {
    box.basis[0][j + 1] = congruences[j].alpha;
    box.basis[j + 1][j + 1] = congruences[j].modulus;
    box.origin[j + 1] = congruences[j].beta;
  }
  return box;
}

bool InLattice(const std::vector<Congruence>& congruences, const TLatticeVector& point) {
  for (std::size_t j = 0; j < congruences.size(); ++j) {
    const Congruence& c = congruences[j];
    // Any x is allowed, so only the y's are tested. The difference may be negative: its remainder
    // is still 0 exactly when the modulus divides it.
    const TInt128 difference = point[j + 1] - (c.alpha * point[0] + c.beta);
    if (difference % c.modulus != 0) return false;
  }
  return true;
}

// Puts both sides of a comparison in one order, as the enumerations and the listing need not agree
// on theirs. Duplicates are kept, so a point listed twice makes the comparison fail.
std::vector<TLatticeVector> Sorted(std::vector<TLatticeVector> points) {
  std::sort(points.begin(), points.end());
  return points;
}

// Every point of the box, by trying each.
std::vector<TLatticeVector> ByTrying(const std::vector<Congruence>& congruences,
                                     const TLatticeBox& box) {
  std::vector<TLatticeVector> points;
  // Needs low <= high in each coordinate: a coordinate counts up from low until it equals high,
  // and would run past a high that lies below it. The cost is the product of the widths, so this
  // suits small boxes only.
  TLatticeVector point = box.low;
  const auto n = static_cast<std::size_t>(box.dimension);
  while (true) {
    if (InLattice(congruences, point)) points.push_back(point);
    // Counts like an odometer with coordinate 0 fastest: coordinates at their high go back to low
    // and the next one steps up. When all n are at their high, j reaches n and the walk is over.
    std::size_t j = 0;
    while (j < n && point[j] == box.high[j]) point[j] = box.low[j], ++j;
    if (j == n) return Sorted(points);
    ++point[j];
  }
}

struct BoxCase {
  const char* name;
  std::vector<Congruence> congruences;
  // One entry per coordinate with x first, so one more than there are congruences.
  std::vector<std::int64_t> low, high;
  bool reduce;
};

TEST(ListPoints, ListsExactlyThePointsOfTheBox) {
  // The dependent pair has y_1 + y_2 = 5 modulo 64, and with both in 0 to 9 the sum can only be 5.
  // The unreduced row repeats the box of the far apart moduli, so both kinds of basis must give
  // the same points. The last box holds its one point, since 3 * 5 + 1 = 16 is 0 modulo 8.
  const BoxCase cases[] = {
      {"one congruence, no point", {{5, 3, 64}}, {0, 60}, {40, 63}, true},
      {"one congruence, a narrow band", {{37, 11, 1024}}, {-300, 500}, {300, 520}, true},
      {"the whole residue range", {{37, 11, 1024}}, {0, 0}, {99, 1023}, true},
      {"two congruences, dependent", {{3, 0, 64}, {-3, 5, 64}}, {0, 0, 0}, {200, 9, 9}, true},
      {"two congruences, far apart moduli",
       {{12345, 7, 1 << 20}, {9, 1, 16}},
       {0, 1000, 0},
       {4000, 1400, 3},
       true},
      {"three congruences",
       {{5, 1, 64}, {11, 2, 128}, {29, 3, 256}},
       {0, 0, 0, 0},
       {511, 7, 15, 31},
       true},
      {"a box off the origin", {{7, 3, 100}, {13, 5, 90}}, {-60, -30, 10}, {-10, 30, 40}, true},
      {"unreduced basis", {{12345, 7, 1 << 20}, {9, 1, 16}}, {0, 1000, 0}, {4000, 1400, 3}, false},
      {"a box of one point", {{3, 1, 8}}, {5, 0}, {5, 0}, true},
  };
  for (const BoxCase& c : cases) {
    TLatticeBox box = CongruenceBox(c.congruences);
    for (std::size_t j = 0; j < c.low.size(); ++j) {
      box.low[j] = c.low[j];
      box.high[j] = c.high[j];
    }
    const TPreparedLattice lattice(
        box, c.reduce ? TPreparedLattice::TBasis::Reduced : TPreparedLattice::TBasis::AsGiven);
    std::vector<TLatticeVector> points;
    const TListing listing = lattice.ListPoints(box, 1 << 30, points);
    // An incomplete listing may hold only some of the points, so this tells a limit that was
    // reached from points that were missed.
    EXPECT_TRUE(listing.complete) << c.name;
    EXPECT_EQ(Sorted(points), ByTrying(c.congruences, box)) << c.name;
  }
}

TEST(ListPoints, AgreesWithTryingOnRandomBoxes) {
  std::mt19937_64 random(20261226);
  auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    const auto congruencesCount = static_cast<std::size_t>(uniform(1, 3));
    std::vector<Congruence> congruences;
    TLatticeBox box;
    for (std::size_t j = 0; j < congruencesCount; ++j) {
      const std::int64_t modulus = std::int64_t{1} << uniform(2, 14);
      congruences.push_back({uniform(0, modulus - 1), uniform(0, modulus - 1), modulus});
    }
    box = CongruenceBox(congruences);
    box.low[0] = uniform(-1000, 1000);
    // At most 301 values of x and 13 of each y keep ByTrying to 301 * 13^3 = 661297 points a
    // round.
    box.high[0] = box.low[0] + uniform(0, 300);
    for (std::size_t j = 1; j <= congruencesCount; ++j) {
      // The windows may lie below 0 or above the modulus, so the points are not just least
      // residues. With modulus 4, a window of 13 values can hold one residue four times.
      box.low[j] = uniform(-2 * congruences[j - 1].modulus, 2 * congruences[j - 1].modulus);
      box.high[j] = box.low[j] + uniform(0, 12);
    }
    std::vector<TLatticeVector> points;
    ASSERT_TRUE(TPreparedLattice(box).ListPoints(box, 1 << 30, points).complete);
    ASSERT_EQ(Sorted(points), ByTrying(congruences, box))
        << "round " << round << ": " << congruences[0].alpha << " " << congruences[0].beta << " "
        << congruences[0].modulus << " box " << static_cast<long>(box.low[0]) << ".."
        << static_cast<long>(box.high[0]) << ", " << static_cast<long>(box.low[1]) << ".."
        << static_cast<long>(box.high[1]);
  }
}

// Every point of the box within its constraints, by trying each x and, for
// each coordinate, every value of its residue class in the box.
std::vector<TLatticeVector> ByTryingEachX(const std::vector<Congruence>& congruences,
                                          const TLatticeBox& box) {
  std::vector<TLatticeVector> points;
  const std::size_t d = congruences.size();
  for (TInt128 x = box.low[0]; x <= box.high[0]; ++x) {
    std::vector<std::vector<TInt128>> values(d);
    for (std::size_t j = 0; j < d; ++j) {
      const Congruence& c = congruences[j];
      // The remainder takes the sign of the dividend, hence the second step: for {5, 3, 64} and x
      // = -1, -2 % 64 is -2, and adding 64 makes it 62.
      const TInt128 residue = ((c.alpha * x + c.beta) % c.modulus + c.modulus) % c.modulus;
      // The least y of the residue class that is not below low. With low = -10, residue 62 and
      // modulus 64, (62 + 10) % 64 = 8 gives y = -2, which is 62 modulo 64.
      TInt128 y = box.low[j + 1] + ((residue - box.low[j + 1]) % c.modulus + c.modulus) % c.modulus;
      for (; y <= box.high[j + 1]; y += c.modulus) values[j].push_back(y);
    }
    std::vector<std::size_t> at(d, 0);
    // A coordinate with no value in the box leaves no point for this x. The loop below reads
    // values[j][0] at once, so such an x must be skipped first.
    if (std::any_of(values.begin(), values.end(), [](const auto& v) { return v.empty(); })) {
      continue;
    }
    while (true) {
      TLatticeVector point{};
      point[0] = x;
      for (std::size_t j = 0; j < d; ++j) point[j + 1] = values[j][at[j]];
      bool inside = true;
      for (std::size_t c = 0; c < static_cast<std::size_t>(box.constraintCount); ++c) {
        const TLatticeConstraint& constraint = box.constraints[c];
        TInt128 value = 0;
        // The row is applied to the point's own coordinates, and both ends of the constraint's
        // range are allowed.
        for (std::size_t j = 0; j <= d; ++j) value += constraint.row[j] * point[j];
        inside = inside && value >= constraint.low && value <= constraint.high;
      }
      if (inside) points.push_back(point);
      std::size_t j = 0;
      while (j < d && at[j] + 1 == values[j].size()) at[j++] = 0;
      if (j == d) break;
      ++at[j];
    }
  }
  // Sorting is needed although x rises, because for one x the first y changes fastest, which is
  // not the vectors' order.
  return Sorted(points);
}

// A box of 5 to 8 dimensions with a narrow row of the residues' sum, as the
// plan search's boxes have, and its congruences.
TLatticeBox SumRowBox(std::mt19937_64& random, std::vector<Congruence>& congruences) {
  auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const auto congruencesCount = static_cast<std::size_t>(uniform(4, 7));
  // Callers pass the same vector every round, so the last round's congruences must go first.
  congruences.clear();
  for (std::size_t j = 0; j < congruencesCount; ++j) {
    const std::int64_t modulus = std::int64_t{1} << uniform(3, 12);
    congruences.push_back({uniform(0, modulus - 1), uniform(0, modulus - 1), modulus});
  }
  TLatticeBox box = CongruenceBox(congruences);
  box.low[0] = uniform(-1000, 1000);
  box.high[0] = box.low[0] + uniform(0, 1000);
  TInt128 sumLow = 0, sumHigh = 0;
  for (std::size_t j = 1; j <= congruencesCount; ++j) {
    const std::int64_t modulus = congruences[j - 1].modulus;
    box.low[j] = uniform(-modulus, modulus);
    // A window holds at most 2 * modulus + 1 values, so at most three of one residue class. That
    // bounds ByTryingEachX by 3^7 = 2187 combinations for each x.
    box.high[j] = box.low[j] + uniform(0, 2 * modulus);
    sumLow += box.low[j];
    sumHigh += box.high[j];
    box.constraints[0].row[j] = 1;
  }
  box.constraintCount = 1;
  // Places the row's low end some percent of the way from the least to the greatest sum the y's
  // can have, so it never starts beyond them. For sums from -100 to 300 and 25 percent it is -100
  // + 400 * 25 / 100 = 0.
  box.constraints[0].low = sumLow + (sumHigh - sumLow) * uniform(0, 100) / 100;
  box.constraints[0].high = box.constraints[0].low + uniform(0, 8);
  return box;
}

TEST(ListPoints, AgreesWithTryingOnRandomBoxesOfManyDimensionsWithASumRow) {
  // The levels below the top ones run, the bottom level's vertex forms
  // among them (doc: "The bottom level").
  std::mt19937_64 random(20270101);
  std::vector<Congruence> congruences;
  for (int round = 0; round < 150; ++round) {
    const TLatticeBox box = SumRowBox(random, congruences);
    std::vector<TLatticeVector> points;
    ASSERT_TRUE(TPreparedLattice(box).ListPoints(box, 1 << 30, points).complete);
    ASSERT_EQ(Sorted(points), ByTryingEachX(congruences, box))
        << "round " << round << ", " << congruences.size() << " congruences";
  }
}

TEST(ListPoints, CountsTheVertexFormsWorkAndStopsWithinItsAllowance) {
  // Every try is work, and so are the vertex forms' bounds, ranges and
  // making: a listing that needs them reports more work than its tries, and
  // given half of it stops early, past the allowance by at most one level's
  // forms made.
  constexpr std::int64_t kOneLevelsForms = 210 * (work::kVertexFormMade + work::kVertexRange);
  // The seed and the calls are those of the test above, so these are the same 150 boxes whose
  // points it compares with the enumeration.
  std::mt19937_64 random(20270101);
  std::vector<Congruence> congruences;
  int withForms = 0;
  for (int round = 0; round < 150; ++round) {
    const TLatticeBox box = SumRowBox(random, congruences);
    std::vector<TLatticeVector> points;
    const TListing whole = TPreparedLattice(box).ListPoints(box, 1 << 30, points);
    ASSERT_TRUE(whole.complete);
    ASSERT_GE(whole.work, whole.nodes * work::kTry) << "round " << round;
    // A listing whose work is all tries used no vertex forms, so the round says nothing about
    // their cost.
    if (whole.work == whole.nodes * work::kTry) continue;
    ++withForms;
    points.clear();
    const std::int64_t allowed = whole.work / 2;
    // Prepares the lattice anew: forms are made when a listing first reaches them, and this
    // listing has to pay for them as the first one did.
    const TListing half = TPreparedLattice(box).ListPoints(box, 1 << 30, points, SIZE_MAX, allowed);
    EXPECT_FALSE(half.complete) << "round " << round;
    EXPECT_LE(half.work, allowed + kOneLevelsForms) << "round " << round;
  }
  // Keeps the test from passing with its main checks skipped in nearly every round.
  EXPECT_GT(withForms, 20);
}

TEST(ListPoints, FindsRarePointsOfAWideBoxWithFewTries) {
  // x up to 2^31 with three residues in windows of 2^-8 of their moduli of
  // 2^40: some 2^7 points among 2^31 values of x; a reduced basis finds them
  // with a few times as many tries.
  const std::vector<Congruence> congruences = {{0x3a5c1e2d9b7, 0x1234567, std::int64_t{1} << 40},
                                               {0x7f0e3c1b29d, 0x7654321, std::int64_t{1} << 40},
                                               {0x51d2e7a3c5f, 0x1111111, std::int64_t{1} << 40}};
  TLatticeBox box = CongruenceBox(congruences);
  box.high[0] = (std::int64_t{1} << 31) - 1;
  for (std::size_t j = 1; j <= 3; ++j) box.high[j] = (std::int64_t{1} << 32) - 1;
  std::vector<TLatticeVector> points;
  const TListing listing = TPreparedLattice(box).ListPoints(box, 1 << 20, points);
  ASSERT_TRUE(listing.complete);
  // 2^31 values of x are too many to enumerate here, so the count is only held to a range around
  // the expected 128. The loop below checks that each listed point belongs, but not that none is
  // missing.
  EXPECT_GT(points.size(), 30u);
  EXPECT_LT(points.size(), 500u);
  EXPECT_LT(listing.nodes, 100 * static_cast<std::int64_t>(points.size()) + 1000);
  for (const TLatticeVector& point : points) {
    EXPECT_TRUE(InLattice(congruences, point));
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_GE(point[j], box.low[j]);
      EXPECT_LE(point[j], box.high[j]);
    }
  }
}

TEST(ListPoints, StopsAtTheBudgetOfTries) {
  TLatticeBox box = CongruenceBox({{1, 0, 1024}});
  // Each x has about 2000001 / 1024, or some 1953, values of y, so the box holds around 195
  // million points and 500 tries cannot finish it.
  box.high[0] = 100000;
  box.low[1] = -1000000;
  box.high[1] = 1000000;
  std::vector<TLatticeVector> points;
  const TListing listing = TPreparedLattice(box).ListPoints(box, 500, points);
  EXPECT_FALSE(listing.complete);
  // Leaves room for one try counted beyond the limit.
  EXPECT_LE(listing.nodes, 501);
}

TEST(ListPoints, ReportsValuesBeyond128Bits) {
  // A lattice prepared for a small box, listed in one 2^26 times as wide:
  // the sums of its search would pass 2^124.
  {
    TLatticeBox small = CongruenceBox({{5, 3, 64}});
    small.high[0] = 100;
    small.high[1] = 63;
    const TPreparedLattice lattice(small);
    TLatticeBox huge = small;
    huge.low[0] = -(TInt128{1} << 32);
    huge.high[0] = TInt128{1} << 32;
    std::vector<TLatticeVector> points;
    EXPECT_THROW(lattice.ListPoints(huge, 1000, points), TLatticeOverflow);
  }
  // A basis beyond reach.
  TLatticeBox box = CongruenceBox({{1, 0, 1024}});
  box.basis[1][1] = TInt128{1} << 126;
  box.basis[1][0] = TInt128{1} << 126;
  box.low[0] = -(TInt128{1} << 126);
  // Each bound fits in 128 signed bits but their distance does not: 2^126 + 2^126 = 2^127 is one
  // more than the largest value.
  box.high[0] = TInt128{1} << 126;
  box.high[1] = TInt128{1} << 126;
  std::vector<TLatticeVector> points;
  // Preparing and listing are in one expression, so the exception may come from either.
  EXPECT_THROW(
      TPreparedLattice(box, TPreparedLattice::TBasis::AsGiven).ListPoints(box, 1000, points),
      TLatticeOverflow);
}

}  // namespace
}  // namespace transport
