#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

// A sampled curve filled in between measured rows (index, value) by monotone cubic
// interpolation: no overshoot between rows, flat where two neighbouring rows are equal,
// a turning point exactly at a row that is a local extreme. Indexes may be fractional;
// the first and last rows must be the first and last points.
std::vector<float> curveThroughRows(std::initializer_list<std::pair<double, double>> rows, int points);
