#include "core/plan_search/lattice_forms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace transport {
namespace {

constexpr std::size_t kWide = kMaxWideLatticeDimension;
using TFloatVector = std::array<double, kWide>;

// A vector this short, after what it shares with the vectors before it is
// taken out, is taken for 0: it adds no direction.
constexpr double kSingular = 1e-9;

// An orthonormal basis of the scaled forms that vanish on the first k
// scaled vectors: the unit vectors of the m coordinates, each less its
// parts along the vectors and those kept before it (Gram-Schmidt), kept
// while they add a direction. m - k of them for independent vectors.
std::size_t ComplementOf(const std::array<TFloatVector, kMaxLatticeDimension>& scaled,
                         std::size_t k, std::size_t m, std::array<TFloatVector, kWide>& basis) {
  std::array<TFloatVector, kMaxLatticeDimension + kWide> kept{};
  std::size_t count = 0, found = 0;
  const auto addOrthogonalised = [&](TFloatVector vector) {
    for (std::size_t i = 0; i < count; ++i) {
      double dot = 0;
      for (std::size_t j = 0; j < m; ++j) dot += vector[j] * kept[i][j];
      for (std::size_t j = 0; j < m; ++j) vector[j] -= dot * kept[i][j];
    }
    double norm = 0;
    for (std::size_t j = 0; j < m; ++j) norm += vector[j] * vector[j];
    norm = std::sqrt(norm);
    if (!(norm > kSingular)) return false;
    for (std::size_t j = 0; j < m; ++j) vector[j] /= norm;
    kept[count++] = vector;
    return true;
  };
  for (std::size_t i = 0; i < k; ++i) {
    TFloatVector vector = scaled[i];
    double norm = 0;
    for (std::size_t j = 0; j < m; ++j) norm += vector[j] * vector[j];
    for (std::size_t j = 0; j < m; ++j) vector[j] /= std::sqrt(norm);
    if (!addOrthogonalised(vector)) return 0;  // dependent vectors: no forms
  }
  for (std::size_t unit = 0; unit < m && found + k < m; ++unit) {
    TFloatVector vector{};
    vector[unit] = 1;
    if (addOrthogonalised(vector)) basis[found++] = kept[count - 1];
  }
  return found;
}

using TSystem = std::array<std::array<double, kWide + 1>, kWide>;

// Gaussian elimination with partial pivoting of a system of rows equations
// in unknowns unknowns (system[r][l]; columns from unknowns on, up to
// columns, are right-hand sides), to reduced row echelon form; returns the
// rank, the pivots' columns in rising order. A column whose largest
// candidate is at most kSingular times the coefficients' largest has no
// pivot.
std::size_t Eliminate(TSystem& system, std::size_t rows, std::size_t unknowns, std::size_t columns,
                      std::array<std::size_t, kWide>& pivotColumn) {
  double largest = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t l = 0; l < unknowns; ++l) largest = std::max(largest, std::fabs(system[r][l]));
  }
  std::size_t rank = 0;
  for (std::size_t column = 0; column < unknowns && rank < rows; ++column) {
    std::size_t pivot = rank;
    for (std::size_t r = rank + 1; r < rows; ++r) {
      if (std::fabs(system[r][column]) > std::fabs(system[pivot][column])) pivot = r;
    }
    if (!(std::fabs(system[pivot][column]) > kSingular * largest)) continue;
    // Only the system's own columns: the rest of the rows is never set.
    for (std::size_t l = 0; l < columns; ++l) std::swap(system[rank][l], system[pivot][l]);
    for (std::size_t r = 0; r < rows; ++r) {
      if (r == rank) continue;
      const double factor = system[r][column] / system[rank][column];
      for (std::size_t l = column; l < columns; ++l) system[r][l] -= factor * system[rank][l];
    }
    pivotColumn[rank++] = column;
  }
  return rank;
}

// The form of the complement that is 0 on the coordinates of zeros (one
// fewer than the complement's dimension): rows = dimension - 1 homogeneous
// equations in the complement's coordinates, their one solution up to
// scale (the unknown without a pivot set to 1); none where the equations
// leave more than one free.
std::optional<TFloatVector> ComplementVertexOf(const std::array<TFloatVector, kWide>& complement,
                                               std::size_t dimension,
                                               const std::array<std::size_t, kWide>& zeros,
                                               std::size_t m) {
  const std::size_t rows = dimension - 1;
  TSystem system;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t l = 0; l < dimension; ++l) system[r][l] = complement[l][zeros[r]];
  }
  std::array<std::size_t, kWide> pivotColumn{};
  if (Eliminate(system, rows, dimension, dimension, pivotColumn) < rows) return std::nullopt;
  // The pivots' columns rise; the first one they skip is free (or the last).
  std::size_t free = rows;
  for (std::size_t r = 0; r < rows && free == rows; ++r) {
    if (pivotColumn[r] != r) free = r;
  }
  std::array<double, kWide> coefficient{};
  coefficient[free] = 1;
  for (std::size_t r = 0; r < rows; ++r) {
    coefficient[pivotColumn[r]] = -system[r][free] / system[r][pivotColumn[r]];
  }
  TFloatVector form{};
  for (std::size_t l = 0; l < dimension; ++l) {
    for (std::size_t j = 0; j < m; ++j) form[j] += coefficient[l] * complement[l][j];
  }
  for (std::size_t r = 0; r < rows; ++r) form[zeros[r]] = 0;
  return form;
}

// The form on the k + 1 coordinates of support with w b_i = [i = k] for the
// scaled vectors 0 to k: k + 1 equations in as many unknowns; none where
// they are singular.
std::optional<TFloatVector> SupportVertexOf(
    const std::array<TFloatVector, kMaxLatticeDimension>& scaled, std::size_t k,
    const std::array<std::size_t, kWide>& support) {
  const std::size_t size = k + 1;
  TSystem system;
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t l = 0; l < size; ++l) system[i][l] = scaled[i][support[l]];
    system[i][size] = i == k ? 1 : 0;
  }
  std::array<std::size_t, kWide> pivotColumn{};
  if (Eliminate(system, size, size, size + 1, pivotColumn) < size) return std::nullopt;
  TFloatVector form{};
  for (std::size_t r = 0; r < size; ++r) {
    form[support[pivotColumn[r]]] = system[r][size] / system[r][pivotColumn[r]];
  }
  return form;
}

// The form scaled so that it is 1 on vector k; none where it (nearly)
// vanishes there.
std::optional<TFloatVector> OneOnVectorK(TFloatVector form, const TFloatVector& vectorK,
                                         std::size_t m) {
  double onK = 0, formNorm = 0, vectorNorm = 0;
  for (std::size_t j = 0; j < m; ++j) {
    onK += form[j] * vectorK[j];
    formNorm += form[j] * form[j];
    vectorNorm += vectorK[j] * vectorK[j];
  }
  if (!(std::fabs(onK) > kSingular * std::sqrt(formNorm * vectorNorm))) return std::nullopt;
  for (std::size_t j = 0; j < m; ++j) form[j] /= onK;
  return form;
}

// The form on the scaled coordinates as an integer form on the coordinates,
// its terms below 2^100 / m (as the search's F_k are), with its values on
// the basis; none where it would not be positive on vector k. Only the
// coordinates of support (k + 1 of them) are non-zero, and so take part in
// the products: each term below 2^100 / m, as the form's terms times the
// coordinates' reach are, so no sum can overflow.
std::optional<TVertexForm> IntegerForm(
    const TFloatVector& scaledForm, std::size_t k, const std::array<std::size_t, kWide>& support,
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n, std::size_t m,
    const TFloatVector& scale, const TFloatVector& reach) {
  TFloatVector form{};
  double largestTerm = 0;
  for (std::size_t l = 0; l <= k; ++l) {
    const std::size_t j = support[l];
    form[j] = scaledForm[j] * scale[j];
    largestTerm = std::max(largestTerm, std::fabs(form[j]) * (reach[j] + 1));
  }
  if (!(largestTerm > 0) || !std::isfinite(largestTerm)) return std::nullopt;
  constexpr int kTermBits = 100;
  const int exponent = kTermBits - std::ilogb(largestTerm) - static_cast<int>(std::bit_width(m));
  // A power of two whose products are exact, where it is a normal double
  // (as ldexp's would be; a library call per term costs more).
  const bool normalFactor = exponent >= std::numeric_limits<double>::min_exponent - 1 &&
                            exponent < std::numeric_limits<double>::max_exponent;
  const double factor = normalFactor ? std::ldexp(1.0, exponent) : 0;
  TVertexForm vertex;
  vertex.level = static_cast<int>(k);
  for (std::size_t l = 0; l <= k; ++l) {
    const std::size_t j = support[l];
    vertex.form[j] = ToInteger(normalFactor ? form[j] * factor : std::ldexp(form[j], exponent));
  }
  for (std::size_t i = 0; i < n; ++i) {
    TInt128 sum = 0;
    for (std::size_t l = 0; l <= k; ++l) sum += vertex.form[support[l]] * basis[i][support[l]];
    vertex.gamma[i] = sum;
  }
  if (vertex.gamma[k] <= 0) return std::nullopt;
  return vertex;
}

// The m - size coordinates not in support (which lists size of them, in
// rising order), in rising order.
std::array<std::size_t, kWide> Outside(const std::array<std::size_t, kWide>& support,
                                       std::size_t size, std::size_t m) {
  std::array<std::size_t, kWide> outside{};
  std::size_t count = 0;
  for (std::size_t j = 0, l = 0; j < m; ++j) {
    if (l < size && support[l] == j) {
      ++l;
    } else {
      outside[count++] = j;
    }
  }
  return outside;
}

// The next set of k + 1 of the m coordinates after support, in
// lexicographic order; false after the last.
bool NextSupport(std::array<std::size_t, kWide>& support, std::size_t size, std::size_t m) {
  std::size_t l = size;
  while (l > 0 && support[l - 1] == m - size + l - 1) --l;
  if (l == 0) return false;
  ++support[l - 1];
  for (std::size_t i = l; i < size; ++i) support[i] = support[i - 1] + 1;
  return true;
}

}  // namespace

std::vector<TVertexForm> VertexFormsOf(
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n, std::size_t m,
    const TFloatVector& scale, const TFloatVector& reach, std::size_t k) {
  std::vector<TVertexForm> forms;
  if (k < 1 || k >= n) return forms;
  std::array<TFloatVector, kMaxLatticeDimension> scaled{};
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) scaled[i][j] = ToDouble(basis[i][j]) * scale[j];
  }
  // A vertex form solves k + 1 equations on its support, or, as the form
  // of the complement of vectors 0 to k - 1 (of dimension m - k) that
  // vanishes on the other m - k - 1 coordinates, m - k - 1 equations: each
  // level takes the smaller system (the same form, up to rounding).
  const bool onTheSupport = k + 1 <= m - k - 1;
  std::array<TFloatVector, kWide> complement{};
  if (!onTheSupport && ComplementOf(scaled, k, m, complement) != m - k) return forms;
  forms.reserve(SupportsOf(k, m));
  std::array<std::size_t, kWide> support{};
  for (std::size_t l = 0; l <= k; ++l) support[l] = l;
  do {
    std::optional<TFloatVector> form =
        onTheSupport ? SupportVertexOf(scaled, k, support)
                     : ComplementVertexOf(complement, m - k, Outside(support, k + 1, m), m);
    if (form) form = OneOnVectorK(*form, scaled[k], m);
    if (!form) continue;
    if (const auto vertex = IntegerForm(*form, k, support, basis, n, m, scale, reach)) {
      forms.push_back(*vertex);
    }
  } while (NextSupport(support, k + 1, m));
  return forms;
}

std::size_t SupportsOf(std::size_t k, std::size_t m) {
  // C(m, k + 1), the supports of k + 1 of m coordinates.
  std::size_t count = 1;
  for (std::size_t i = 0; i < k + 1; ++i) count = count * (m - i) / (i + 1);
  return count;
}

}  // namespace transport
