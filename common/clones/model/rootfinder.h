#pragma once

// Complex roots of real polynomials up to degree 100: quadratic (or linear) factors
// are taken out one at a time by a shifted K-polynomial (Bairstow-Newton) iteration
// from a fixed schedule of starts, and the last factor of degree four or less is
// solved in closed form. Each call keeps its own state, so calls may run side by side.

#include <complex>

namespace qevTQ
{
constexpr int maxRootDegree = 100;

// coefficients: degree + 1 values, highest power first (ascending order gives the
// reciprocals of the roots). Returns the true degree after leading zero
// coefficients are dropped (roots written, zeros first), or 0 when the degree is
// above 100 or the search fails for a factor above degree four.
int findPolynomialRoots(int degree, const double* coefficients, std::complex<double>* roots);
}   // namespace qevTQ
