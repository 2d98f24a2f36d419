#include "core/plan_search/lattice_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>

namespace transport {
namespace {

double Magnitude(TInt128 value) { return std::fabs(static_cast<double>(value)); }

TEST(VertexFormsOf, VanishBelowTheirLevelOnEverySupportOfRandomBases) {
  // Random bases of 3 to 8 vectors in spaces of 1 or 2 coordinates more:
  // every level's forms,
  // low levels' from the systems on their supports and high levels' from
  // the complement of the vectors below, must be one for each support of
  // k + 1 coordinates, vanish on vectors 0 to k - 1 (up to rounding) and be
  // positive on vector k.
  std::mt19937_64 random(20270102);
  auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int round = 0; round < 60; ++round) {
    const auto n = static_cast<std::size_t>(uniform(3, kMaxLatticeDimension));
    const auto m = n + static_cast<std::size_t>(uniform(1, kMaxLatticeConstraints));
    std::array<TWideLatticeVector, kMaxLatticeDimension> basis{};
    std::array<double, kMaxWideLatticeDimension> scale{}, reach{};
    // Coordinates of widths 2^20 to 2^50, each scaled to about 1: the
    // scaled vectors are of about one length, as reduced ones are.
    for (std::size_t j = 0; j < m; ++j) {
      const int width = static_cast<int>(uniform(0, 30));
      scale[j] = std::ldexp(1.0, -width);
      for (std::size_t i = 0; i < n; ++i) {
        basis[i][j] = TInt128{uniform(-(1 << 20), 1 << 20)} << width;
        reach[j] = std::max(reach[j], Magnitude(basis[i][j]));
      }
    }
    for (std::size_t k = 1; k < n; ++k) {
      const std::vector<TVertexForm> forms = VertexFormsOf(basis, n, m, scale, reach, k);
      EXPECT_EQ(forms.size(), SupportsOf(k, m)) << "round " << round << ", level " << k;
      std::set<unsigned> supports;
      for (const TVertexForm& vertex : forms) {
        unsigned support = 0;
        for (std::size_t j = 0; j < m; ++j) support |= vertex.form[j] != 0 ? 1u << j : 0u;
        EXPECT_LE(std::popcount(support), static_cast<int>(k + 1));
        supports.insert(support);
        EXPECT_EQ(vertex.level, static_cast<int>(k));
        for (std::size_t i = 0; i < n; ++i) {
          TInt128 value = 0;
          double terms = 0;
          for (std::size_t j = 0; j < m; ++j) {
            value += vertex.form[j] * basis[i][j];
            terms += Magnitude(vertex.form[j]) * Magnitude(basis[i][j]);
          }
          ASSERT_EQ(vertex.gamma[i], value) << "round " << round << ", level " << k;
          if (i < k) {
            EXPECT_LE(Magnitude(value), terms * 0x1p-30)
                << "round " << round << ", level " << k << ", vector " << i;
          } else if (i == k) {
            EXPECT_GT(value, 0) << "round " << round << ", level " << k;
          }
        }
      }
      EXPECT_EQ(supports.size(), forms.size()) << "round " << round << ", level " << k;
    }
  }
}

TEST(VertexFormsOf, NoneAtLevelZeroOrAboveTheTop) {
  std::array<TWideLatticeVector, kMaxLatticeDimension> basis{};
  std::array<double, kMaxWideLatticeDimension> scale{}, reach{};
  for (std::size_t i = 0; i < 3; ++i) basis[i][i] = 1;
  basis[0][3] = 1;
  scale.fill(1);
  reach.fill(1);
  EXPECT_TRUE(VertexFormsOf(basis, 3, 4, scale, reach, 0).empty());
  EXPECT_TRUE(VertexFormsOf(basis, 3, 4, scale, reach, 3).empty());
  EXPECT_FALSE(VertexFormsOf(basis, 3, 4, scale, reach, 1).empty());
  EXPECT_FALSE(VertexFormsOf(basis, 3, 4, scale, reach, 2).empty());
}

}  // namespace
}  // namespace transport
