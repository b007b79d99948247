#pragma once
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/profiler/kyp_signals.h"

#include <array>
#include <vector>

// The test-tone clip that the user plays through the real amplifier, and the search for
// its five markers in a recording of it.
namespace kyp
{
// Marker frequencies in the order they appear in the clip (2700 Hz before 2300 Hz).
constexpr std::array<double, 5> markerFrequencies { 1100.0, 1500.0, 1900.0, 2700.0, 2300.0 };
constexpr double clipRate = 48000.0;
constexpr float silenceThreshold = 0.0156237185f;

// One marker block: 2 x rate samples, silent but for a Hann-windowed burst of the middle
// second (peak 0.03125).
void makeMarkerTone(std::vector<float>& block, double hz, double rate);

// The clip at 48 kHz: markers around the noise section, two plays of the passage and the
// closing passage (trimmed with 9600-sample margins). Both inputs are peak-normalised
// copies; the clip holds 624000 + 2n + d samples.
std::vector<float> buildTestToneClip(const std::vector<float>& passage, const std::vector<float>& closing);

// The four sections of a test-tone recording, as (first sample, length).
struct toneSections
{
    span noise, firstPlay, secondPlay, demo;
};

// Finds the five markers of a recording at rate; false unless all are found in order and
// the sections between them are in order and not empty.
bool findMarkers(const float* recording, int n, double rate, toneSections& sections);

// The older generation's marker search: the centre sample of each marker's strongest
// frame (in the order of markerFrequencies); false unless the centres increase strictly.
bool findMarkerCentres(const float* recording, int n, double rate, std::array<int, 5>& centres);

// One marker burst in a column of per-frame values (stride floats apart): the frames
// around the longest run above 0.75 mean + 0.25 max that is followed by a lower value.
// False when no run counts or the burst does not fall off before the last frame.
bool findMarkerRun(const float* column, int stride, int frames, int& start, int& end);
}   // namespace kyp
