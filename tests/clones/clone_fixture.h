#pragma once

// Writes clone files from the format, independently of the reader: a payload of
// any version, entries and a trailer.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace clonefixture
{
using Bytes = std::vector<uint8_t>;

struct Writer
{
    Bytes bytes;
    void i32(int32_t v) { raw(&v, 4); }
    void u32(uint32_t v) { raw(&v, 4); }
    void u64(uint64_t v) { raw(&v, 8); }
    void byte(bool v) { bytes.push_back(v ? 1 : 0); }
    void f64(double v) { raw(&v, 8); }
    void f32(float v) { raw(&v, 4); }
    void raw(const void* p, size_t n)
    {
        auto b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void samples(const std::vector<double>& v)
    {
        u64(v.size());
        for (double x : v)
            f64(x);
    }
    void text(const std::string& s)
    {
        u64(s.size());
        raw(s.data(), s.size());
    }
};

struct Snapshot
{
    int32_t version = 3;
    std::vector<double> taps;   // used for all four tap kinds
    double drive = 2.5;
    float gainDb = -3.0f;
    int32_t curveVersion = 4;
    std::vector<double> curve;   // the fitted curve
    std::vector<double> pointLevels { 0.5, 0.1, 0.5, 0.9 };
    double outputLevel = 1.0;   // scales the three levels after the distortion
};

struct Payload
{
    uint32_t version = 16;
    int32_t toneVersion = 2;
    std::vector<double> targetLevels { 1.0, 2.0 };   // one response point per value
    // When given, the three targets hold these points instead: (frequency in Hz, level in dB).
    std::vector<std::pair<double, double>> targetPoints;
    uint32_t firLength = 4;
    Snapshot state;
    int morphPoints = 0;
    std::vector<size_t> morphTapCounts;   // taps per morph point; empty: the snapshot's
    bool lowVoicing = false;
    int32_t storedModelType = 0;   // version 10 and above
    std::vector<double> variantValues = std::vector<double>(9, 1.0);
    float sag = 0.25f;
    bool toneStackOn = false;
    double gainDb = -7.0;   // the model's gain control; loading a clone copies it into its snapshot
};

Bytes payload(const Payload& p);
// The payload with its first count replaced (the pre-distortion target's).
Bytes payloadClaiming(const Payload& p, uint64_t count);

struct Entry
{
    std::string name;
    Bytes data;
};

struct Trailer
{
    int32_t reservedHead = 0;
    int32_t status = 0;
    int32_t reservedFirst = 0;
    bool scrambledIdentifier = true;
    int64_t sizeFieldDelta = 0;   // added to the true file size
};

// body, then the entries' scrambled data, then a trailer listing them.
Bytes container(const Bytes& body, const std::vector<Entry>& entries, const Trailer& t = {});

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
}   // namespace clonefixture
