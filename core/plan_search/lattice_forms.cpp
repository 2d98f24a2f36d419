#include "core/plan_search/lattice_forms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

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

// The one solution, up to scale, of rows homogeneous equations in rows + 1
// unknowns (system[r][l], unknown l): by elimination with partial pivoting
// to reduced row echelon form, the unknown without a pivot set to 1; none
// where the equations leave more than one free.
std::optional<std::array<double, kWide>> OneSolution(
    std::array<std::array<double, kWide>, kWide> system, std::size_t rows) {
  const std::size_t unknowns = rows + 1;
  std::array<std::size_t, kWide> pivotColumn{};
  std::size_t rank = 0;
  for (std::size_t column = 0; column < unknowns && rank < rows; ++column) {
    std::size_t pivot = rank;
    for (std::size_t r = rank + 1; r < rows; ++r) {
      if (std::fabs(system[r][column]) > std::fabs(system[pivot][column])) pivot = r;
    }
    if (!(std::fabs(system[pivot][column]) > kSingular)) continue;
    std::swap(system[rank], system[pivot]);
    for (std::size_t r = 0; r < rows; ++r) {
      if (r == rank) continue;
      const double factor = system[r][column] / system[rank][column];
      for (std::size_t l = column; l < unknowns; ++l) system[r][l] -= factor * system[rank][l];
    }
    pivotColumn[rank++] = column;
  }
  if (rank < rows) return std::nullopt;
  // The pivots' columns rise; the first one they skip is free (or the last).
  std::size_t free = rows;
  for (std::size_t r = 0; r < rank && free == rows; ++r) {
    if (pivotColumn[r] != r) free = r;
  }
  std::array<double, kWide> solution{};
  solution[free] = 1;
  for (std::size_t r = 0; r < rank; ++r) {
    solution[pivotColumn[r]] = -system[r][free] / system[r][pivotColumn[r]];
  }
  return solution;
}

// The form of the complement that is 0 on the coordinates of zeros (one
// fewer than the complement's dimension) and 1 on vector k; none where
// there is more than one such form, or the one there is vanishes on vector
// k.
std::optional<TFloatVector> VertexOf(const std::array<TFloatVector, kWide>& complement,
                                     std::size_t dimension,
                                     const std::array<std::size_t, kWide>& zeros,
                                     const TFloatVector& vectorK, std::size_t m) {
  const std::size_t rows = dimension - 1;
  std::array<std::array<double, kWide>, kWide> system{};
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t l = 0; l < dimension; ++l) system[r][l] = complement[l][zeros[r]];
  }
  const auto coefficient = OneSolution(system, rows);
  if (!coefficient) return std::nullopt;
  TFloatVector form{};
  for (std::size_t l = 0; l < dimension; ++l) {
    for (std::size_t j = 0; j < m; ++j) form[j] += (*coefficient)[l] * complement[l][j];
  }
  for (std::size_t r = 0; r < rows; ++r) form[zeros[r]] = 0;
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

// The form's value on a basis vector: each term below 2^100 / m, as the
// form's terms times the coordinates' reach are, so the sum cannot overflow.
TInt128 Dot(const TWideLatticeVector& form, const TWideLatticeVector& vector, std::size_t m) {
  TInt128 sum = 0;
  for (std::size_t j = 0; j < m; ++j) sum += form[j] * vector[j];
  return sum;
}

// The form on the scaled coordinates as an integer form on the coordinates,
// its terms below 2^100 / m (as the search's F_k are), with its values on
// the basis; none where it would not be positive on vector k.
std::optional<TVertexForm> IntegerForm(
    const TFloatVector& scaledForm, std::size_t k,
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n, std::size_t m,
    const TFloatVector& scale, const TFloatVector& reach) {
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
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n, std::size_t m,
    const TFloatVector& scale, const TFloatVector& reach, std::size_t k) {
  std::vector<TVertexForm> forms;
  if (k < 1 || k >= n) return forms;
  std::array<TFloatVector, kMaxLatticeDimension> scaled{};
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) scaled[i][j] = ToDouble(basis[i][j]) * scale[j];
  }
  // The forms vanishing on vectors 0 to k - 1; a vertex form is the one of
  // them that is also 0 on m - k - 1 coordinates (its support, the other k
  // + 1, as a mask of zeros).
  std::array<TFloatVector, kWide> complement{};
  const std::size_t dimension = ComplementOf(scaled, k, m, complement);
  if (dimension != m - k) return forms;
  forms.reserve(SupportsOf(k, m));
  for (unsigned mask = 0; mask < (1u << m); ++mask) {
    if (static_cast<std::size_t>(std::popcount(mask)) != dimension - 1) continue;
    std::array<std::size_t, kWide> zeros{};
    std::size_t count = 0;
    for (std::size_t j = 0; j < m; ++j) {
      if ((mask >> j & 1) != 0) zeros[count++] = j;
    }
    const auto scaledForm = VertexOf(complement, dimension, zeros, scaled[k], m);
    if (!scaledForm) continue;
    if (const auto vertex = IntegerForm(*scaledForm, k, basis, n, m, scale, reach)) {
      forms.push_back(*vertex);
    }
  }
  return forms;
}

std::size_t SupportsOf(std::size_t k, std::size_t m) {
  // C(m, k + 1), the supports of k + 1 of m coordinates.
  std::size_t count = 1;
  for (std::size_t i = 0; i < k + 1; ++i) count = count * (m - i) / (i + 1);
  return count;
}

}  // namespace transport
