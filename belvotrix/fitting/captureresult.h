#pragma once

// The capture results that the fitting reads: one record per capture test kind, with
// the step records and analysis frames of a level series, the points of a frequency
// response, the sample lists of a wave test and the measured levels. The capture engine
// fills them; the fitting only reads them.

#include "belvotrix/fitting/analysis.h"
#include "common/clones/clonemodelreader.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qevTQ
{
using FirDesignPoint = ResponsePoint<float>;

// The capture engine's stored records (belvotrix/capture/captureresult.h) share these
// names; the fitting's reading of them lives apart.
namespace fit
{
// One test of the capture sequence: four words (version, two words, the kind, one
// more), a name and twelve values.
template <typename T>
struct TQStimCap_Test
{
    uint32_t version = 1;
    uint32_t enabled = 0, type = 0;
    uint32_t kind = 0;
    uint32_t extra = 0;
    std::wstring name;
    std::array<T, 12> values { T(0.1), T(-10),  T(0.1), T(200), T(1000),  T(1000),
                               T(-1),  T(8000), T(0),   T(-3),  T(0.707), T(-0.707) };
};

// A step of a level series: the input level in dB, the amplitude of the test sine,
// the requested and snapped frequency, a fifth value, the oscillator mode, two words,
// the analysis bin of the tone, a flag and one more word.
struct StimCapStep
{
    float levelDb = 0, amplitude = 0, requestedHz = 0, snappedHz = 0, fifth = 0;
    int32_t oscillatorMode = 0;
    uint32_t word1 = 0, word2 = 0;
    uint32_t bin = 0;
    bool flag = false;
    uint32_t word3 = 0;
};

struct CurveRecord
{
    uint32_t version = 1;
    std::vector<float> values;
};

template <typename T>
struct StimCapData
{
    uint32_t version = 1;
    std::vector<StimCapStep> steps;
    std::vector<fitting::FftFrame> frames;
    std::vector<std::array<T, 3>> transferPoints;
    std::vector<CurveRecord> curves;
    uint32_t word = 0;
    int32_t drivePointIndex = 0;
    T drivePointDb = 0;
};

template <typename T>
struct StimCapTestResult
{
    uint32_t version = 2;
    uint32_t state = 0;   // 0: no result
    TQStimCap_Test<T> test;
    StimCapData<T> data;                          // level series (step records and frames)
    std::vector<FirDesignPoint> response;         // frequency-response test
    std::vector<T> firstSamples, secondSamples;   // wave test
    T outputLevel = 0;                            // gain test
    std::array<T, 3> levels {};                   // the first, second and third level values of a wave test
};

template <typename T>
using StimCapResults = std::map<uint32_t, StimCapTestResult<T>>;
}   // namespace fit
}   // namespace qevTQ
