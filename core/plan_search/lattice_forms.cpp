#include "core/plan_search/lattice_forms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace transport {
namespace {

constexpr std::size_t kWide = kMaxWideLatticeDimension;
using TFloatVector = std::array<double, kWide>;

// A pivot this small beside its row is taken for 0: the support's vectors
// are dependent, and the support holds no vertex.
constexpr double kSingular = 1e-12;

// The form on the scaled coordinates of support (size k + 1) that is 1 on
// vector k and 0 on the vectors below it: the solution of a (k + 1)-square
// system by elimination with partial pivoting; none where it is singular.
std::optional<TFloatVector> SolveOnSupport(const std::array<TFloatVector, kMaxLatticeDimension>& scaled,
                                           const std::array<std::size_t, kWide>& support,
                                           std::size_t k) {
  const std::size_t size = k + 1;
  // Row i: vector i on the support, = (i == k).
  std::array<std::array<double, kWide + 1>, kMaxLatticeDimension> system{};
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t c = 0; c < size; ++c) system[i][c] = scaled[i][support[c]];
    system[i][size] = i == k ? 1 : 0;
  }
  for (std::size_t column = 0; column < size; ++column) {
    std::size_t pivot = column;
    for (std::size_t r = column + 1; r < size; ++r) {
      if (std::fabs(system[r][column]) > std::fabs(system[pivot][column])) pivot = r;
    }
    double largest = 0;
    for (std::size_t c = 0; c < size; ++c) largest = std::max(largest, std::fabs(system[pivot][c]));
    if (!(std::fabs(system[pivot][column]) > kSingular * largest)) return std::nullopt;
    std::swap(system[column], system[pivot]);
    for (std::size_t r = 0; r < size; ++r) {
      if (r == column) continue;
      const double factor = system[r][column] / system[column][column];
      for (std::size_t c = column; c <= size; ++c) system[r][c] -= factor * system[column][c];
    }
  }
  TFloatVector form{};
  for (std::size_t c = 0; c < size; ++c) form[support[c]] = system[c][size] / system[c][c];
  return form;
}

TInt128 Dot(const TWideLatticeVector& a, const TWideLatticeVector& b, std::size_t m) {
  TInt128 sum = 0;
  for (std::size_t j = 0; j < m; ++j) sum = CheckedAdd(sum, CheckedMultiply(a[j], b[j]));
  return sum;
}

// The form on the scaled coordinates as an integer form on the coordinates,
// its terms below 2^100 / m (as the search's F_k are), with its values on
// the basis; none where it would not be positive on vector k.
std::optional<TVertexForm> IntegerForm(const TFloatVector& scaledForm, std::size_t k,
                                       const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis,
                                       std::size_t n, std::size_t m, const TFloatVector& scale,
                                       const TFloatVector& reach) {
  TFloatVector form{};
  double largestTerm = 0;
  for (std::size_t j = 0; j < m; ++j) {
    form[j] = scaledForm[j] * scale[j];
    largestTerm = std::max(largestTerm, std::fabs(form[j]) * (reach[j] + 1));
  }
  if (!(largestTerm > 0) || !std::isfinite(largestTerm)) return std::nullopt;
  constexpr int kTermBits = 100;
  const int exponent = kTermBits - std::ilogb(largestTerm) - static_cast<int>(std::bit_width(m));
  TVertexForm vertex;
  vertex.level = static_cast<int>(k);
  for (std::size_t j = 0; j < m; ++j) vertex.form[j] = ToInteger(std::ldexp(form[j], exponent));
  for (std::size_t i = 0; i < n; ++i) vertex.gamma[i] = Dot(vertex.form, basis[i], m);
  if (vertex.gamma[k] <= 0) return std::nullopt;
  return vertex;
}

}  // namespace

std::vector<TVertexForm> VertexFormsOf(
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n,
    std::size_t m, const TFloatVector& scale, const TFloatVector& reach) {
  std::array<TFloatVector, kMaxLatticeDimension> scaled{};
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) scaled[i][j] = ToDouble(basis[i][j]) * scale[j];
  }
  std::vector<TVertexForm> forms;
  forms.reserve(kMostVertexForms);
  for (std::size_t k = n - 1; k >= 1 && n - k <= kVertexLevels; --k) {
    // Every support of k + 1 of the m coordinates, as a mask.
    for (unsigned mask = 0; mask < (1u << m); ++mask) {
      if (static_cast<std::size_t>(std::popcount(mask)) != k + 1) continue;
      std::array<std::size_t, kWide> support{};
      std::size_t count = 0;
      for (std::size_t j = 0; j < m; ++j) {
        if ((mask >> j & 1) != 0) support[count++] = j;
      }
      const auto solved = SolveOnSupport(scaled, support, k);
      if (!solved) continue;
      if (const auto vertex = IntegerForm(*solved, k, basis, n, m, scale, reach)) {
        forms.push_back(*vertex);
      }
    }
  }
  return forms;
}

}  // namespace transport
