#pragma once
#include "common/circuits/dsp/alignedbuffer.h"

#include <juce_core/juce_core.h>

// Sample-buffer work of the KYP profiler that needs no circuit: silence trimming, the
// segments of the A/B comparison clip, the display scale of spectra and the check of a
// stored match-filter impulse.
namespace kyp
{
// The part [first, first + length) of a buffer that a trim keeps.
struct span
{
    int first = 0;
    int length = 0;
};

// The audible part of n samples: from `before` samples ahead of the first sample above
// `threshold` to `after` samples beyond the last one. Margins are taken as absolute
// values. A buffer without an audible sample keeps its last `before` samples; an empty
// buffer keeps nothing.
span trimSilence(const float* samples, int n, float threshold, int before, int after) noexcept;

// Adds count samples of source (from sourceIndex) into destination at offset under a
// linear fade-in of fadeIn samples and a fade-out of fadeOut samples, growing the
// destination first (its content is kept). Out-of-range source parts add nothing.
void addWithFades(alignedbuffer<float>& destination, const float* source, int sourceSize, int count, int sourceIndex,
                  int offset, int fadeIn, int fadeOut);

// Scales [start, end) (end -1: to the end) to the RMS level of dB on the 8.656 ln scale
// (0 for the lowest float). An empty or silent range is left as it is.
void normaliseRms(alignedbuffer<float>& buffer, double dB, int start, int end = -1);

// A power or magnitude on the displays' scale: 8.656 ln(v), -192 below 2.3272909988047985e-10.
float spectrumDb(double value) noexcept;

// The largest match-filter impulse a stored state may hold (about 11 s at 192 kHz).
constexpr int maxStoredImpulseSamples = 1 << 21;

// Checks a stored impulse block (raw 32-bit floats, no header) with its rate. Empty text
// when it is usable; otherwise why not.
juce::String checkStoredImpulse(const juce::MemoryBlock& block, double rate);

// clip := the four segments of the A/B clip, each at RMS 1 with its fades, scaled to a
// peak of 0.9. real may be empty: then the clip announces the source amp and plays sourceDemo.
// The inputs sourceDemo and modelled are normalised in place. A clip whose segments are
// all silent stays silent (no scaling).
void buildComparisonClip(alignedbuffer<float>& clip, const alignedbuffer<float>& sayOriginal,
                         const alignedbuffer<float>& saySource, const alignedbuffer<float>& sayModelled,
                         const alignedbuffer<float>& real, alignedbuffer<float>& sourceDemo,
                         alignedbuffer<float>& modelled, double sampleRate);

// Writes mono WAV (16 or 24 bits) through a temporary file renamed over the target. Empty
// text on success, else the reason.
juce::String writeMonoWav(const juce::File& target, const alignedbuffer<float>& samples, double sampleRate,
                          int bits = 16);

// A private, unique file for the pass's A/B clip in the system's temporary folder:
// "kyp_profiler_<pass>" in a folder of this process that nobody else can write, removed with
// what lies in it when the process ends.
juce::File comparisonClipFile(int pass);
}   // namespace kyp
