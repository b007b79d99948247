#pragma once

// The stored form of capture results: a map from test kind to result record, each
// record with its own version word and its blocks in a fixed order. Every list is read
// with a count that must fit into the bytes that follow it.

#include "belvotrix/fitting/captureresult.h"

#include <istream>
#include <ostream>
#include <string>

namespace qevTQ
{
// Throws cereal's exception when the stream fails.
void writeCaptureResults(std::ostream& out, const fit::StimCapResults<float>& results);
// Replaces results; false with the reason in error for short or damaged data (results
// are then empty). The stream must be seekable.
bool readCaptureResults(std::istream& in, fit::StimCapResults<float>& results, std::string* error = nullptr);
}   // namespace qevTQ
