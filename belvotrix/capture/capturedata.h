#pragma once

// The capture data file: the live sequencer's results and a few of its values, as raw
// little-endian values (cereal's binary layout), each record behind its version word.
// Files come from outside: every count is checked against the bytes that remain, and a
// file that does not read leaves the caller's data untouched.

#include "belvotrix/capture/captureresult.h"

#include <map>
#include <string>
#include <vector>

namespace qevTQ
{
struct CaptureData
{
    int32_t version = 2;
    int32_t referenceTestId = 21;
    std::map<int32_t, StimCapTestResult> results;
    float measuredLevel = -80.0f;
    std::array<int32_t, 6> summary {};   // the writer stores 0 in the first word
};

std::vector<uint8_t> encodeCaptureData(const CaptureData& data);
// into receives the file only when it read whole; error says what was wrong otherwise.
bool decodeCaptureData(const uint8_t* bytes, size_t size, CaptureData& into, std::string* error = nullptr);

// Through a temporary file and a rename; false (the old file kept) when it could not be written.
bool writeCaptureData(const std::string& path, const CaptureData& data, std::string* error = nullptr);
bool readCaptureData(const std::string& path, CaptureData& into, std::string* error = nullptr);
}   // namespace qevTQ
