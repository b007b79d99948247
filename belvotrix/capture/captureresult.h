#pragma once

// A capture test, the block record between the processor, the engine and the stages,
// and the stored result of one test, laid out as the capture data file keeps it.

#include "common/clones/clonecontainer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qevTQ
{
struct CloningBlock
{
    float* in0 = nullptr;    // instrument input
    float* in1 = nullptr;    // amplifier return (or the hosted plug-in's output)
    float* out0 = nullptr;   // monitor output
    float* out1 = nullptr;   // to the amplifier (or into the hosted plug-in)
    uint32_t numSamples = 64;
    int32_t command = 18;
    int32_t status = 68;
    int32_t value = 0;
    int32_t value2 = 0;
    std::string path;
    std::string listText;
    cloneTrailer cloneDirectory;
};

// Status codes of CloningBlock::status.
enum CaptureStatus : int32_t
{
    statusRecording = 30,
    statusTestFinished = 31,
    statusAllRecorded = 32,
    statusLostSignal = 33,
    statusNoiseGate = 34,
    statusResponseIncomplete = 35,
    statusFitting = 43,
    statusCloneLoaded = 45,
    statusCloneSaved = 46,
    statusContainerUnreadable = 47,
    statusCloneNotSaved = 48,
    statusFittingFinished = 49,
    statusFittingStopped = 54,
    statusFittingStopping = 55,
    statusModelPlaying = 56,
    statusThroughAmp = 57,
    statusCaptureLoaded = 58,
    statusCaptureSaved = 59,
    statusCaptureNotLoaded = 60,
    statusState17 = 61,
    statusMorphBuilt = 62,
    statusMorphOrdered = 63,
    statusMorphList = 66,
    statusIdle = 68
};

struct TQStimCap_Test
{
    int32_t enabled = 1;
    int32_t kind = 0;
    int32_t id = 0;
    int32_t flags = 0;
    std::wstring name;   // WAV stimulus of kind 14
    float a = 0.1f, b = -10.0f, c = 0.1f, freq = 200.0f, e = 1000.0f, duration = 1000.0f, levelDb = -1.0f, h = 8000.0f,
          i = 0.0f, j = -3.0f, k = 0.707f, l = -0.707f;
};

// Entry formats of the capture data file.
struct PairEntry
{
    std::array<float, 6> v {};   // the sixth is not stored
};
struct SmallEntry
{
    float a = 0, b = 0;
};
struct PointRecord
{
    int32_t version = 1;
    std::array<int32_t, 5> second {};
    int32_t single = 0;
    std::array<int32_t, 4> first {};
    std::array<float, 11> values {};
    int32_t tail = 0;
};
struct CompactEntry
{
    int32_t version = 1;
    std::array<float, 5> values {};   // level dB, linear level, frequency, snapped frequency, spare
    std::array<int32_t, 3> ints {};   // mode, per-point value, id
    bool flagA = false, flagB = false;
    int32_t tail = 0;   // analysis bin
};
struct SpectrumEntry
{
    int32_t a = 0, b = 0;
    std::array<float, 3> values {};
    std::vector<float> spectrum;   // stored as raw float32
    int32_t tail = 0;
};
// One analysed capture: lists[0] row, [1] magnitudes, [2] levels in dB, [3] the triple;
// values[0] the response magnitude at the point's bin, [1..7] the harmonic measures.
struct LevelRecord
{
    int32_t version = 3;
    std::array<std::vector<float>, 8> lists;
    std::array<float, 17> values {};
    std::array<int32_t, 4> ints {};
    bool flagA = false, flagB = false;
    std::vector<float> ninth;
    std::array<float, 3> extra {};
};
struct FiveValueRecord
{
    int32_t version = 1;
    std::array<float, 5> v {};
};
struct WaveSetupRecord
{
    int32_t version = 1;
    std::array<float, 4> a {};
    float b = 0;
    std::array<int32_t, 3> ints {};
    std::string text;
    std::array<float, 6> c {};
    int64_t integer = 0;   // stored as a double
    std::array<int32_t, 3> ints2 {};
};
struct LongEntry
{
    std::array<int32_t, 2> i {};
    std::array<float, 3> f {};
    std::array<int32_t, 2> j {};
    std::array<float, 6> g {};
    int64_t integer = 0;   // stored as a double
    std::array<int32_t, 3> k {};
};

struct ResponseBlock
{
    int32_t version = 1;
    std::vector<PointRecord> points;
    std::vector<PairEntry> pairsA, pairsB;
    std::vector<LevelRecord> levels;
    std::array<std::vector<PairEntry>, 4> groupA, groupB;
    std::vector<SpectrumEntry> spectra;
    int32_t value = 0;
};
struct StageDataBlock
{
    int32_t version = 1;
    std::vector<CompactEntry> compact;
    std::vector<LevelRecord> levels;
    std::vector<SmallEntry> small;
    std::vector<SpectrumEntry> spectra;
    int32_t value = 0;
};
struct LevelBlock
{
    int32_t version = 1;
    FiveValueRecord five;               // the level stage's last statistics; v[0] the clean level of kind 17
    std::array<float, 4> measured {};   // result gain, result gain dB, threshold, frequency
    int32_t value = 0;
};
struct WaveBlock
{
    int32_t version = 2;
    std::vector<float> stimulus;
    WaveSetupRecord setup;
    FiveValueRecord stats;
    int32_t value = 0;
    std::vector<float> response;
};
struct LatencyBlock
{
    int32_t spare = 0;
    int32_t third = 0;    // elapsed silence in ms
    float first = 0;      // latency in ms
    int32_t second = 0;   // latency in samples
};
struct LongBlock
{
    int32_t version = 1;
    std::vector<LongEntry> entries;
    std::vector<LevelRecord> levels;
    int32_t value = 0;
};

struct StimCapTestResult
{
    int32_t version = 2;
    bool valid = false;
    TQStimCap_Test test;
    ResponseBlock response;
    StageDataBlock stage;
    LevelBlock level;
    WaveBlock wave;
    LatencyBlock latency;
    LongBlock longs;
};
}   // namespace qevTQ
