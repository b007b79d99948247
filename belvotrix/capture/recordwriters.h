#pragma once

// The sub-records of a clone model as the clone-model data stores them (cereal's binary
// layout), each behind the record version that tells the clone reader which fields follow,
// and the default mutation-scale schedule of the fitting's genetic solver.

#include "common/clones/clonemodelreader.h"

#include <cereal/archives/binary.hpp>
#include <cstdint>
#include <functional>
#include <vector>

namespace qevTQ
{
using CloneArchive = cereal::BinaryOutputArchive;

void writePairEntries(CloneArchive& ar, const std::vector<ResponsePoint<float>>& entries);
void writeCurvePoints(CloneArchive& ar, const std::vector<CurvePoint<float>>& points);
void writeDistortionSettings(CloneArchive& ar, const DistortionSettings<float>& d);
// The morph-point record (the clone reader's model state).
void writeMorphingParameters(CloneArchive& ar, const WHModelState<float>& s);
void writeVariant9Settings(CloneArchive& ar, const VariantParameters<float>& v);
void writeEqualiserSettings(CloneArchive& ar, const FilterSetParameters<float>& e);

// 1 up to generation 5, then 1 / sqrt(generation - 4), squared when the first draw is
// below 0.4 and reset to 1 when a second draw is below 0.1. An empty draw throws
// std::bad_function_call.
float defaultMutationScale(int32_t generation, const std::function<float()>& draw);
}   // namespace qevTQ
