#pragma once
#include <juce_core/juce_core.h>
#include <vector>

// Writes a small Ogg Opus file (48 kHz, 20 ms frames) from interleaved float
// samples with libopus and libogg: the fixtures of the reader tests. Channel
// counts above 2 use the surround mapping. False when encoding failed.
bool writeOggOpus(const juce::File& file, const std::vector<float>& interleaved, int channels);

// The whole file decoded straight through with opusfile (op_read_float, or the
// stereo down-mix for more than two channels): the reference of the tests.
std::vector<float> decodeOggOpus(const juce::File& file, int& channelsOut);

// n frames from `start` after an op_pcm_seek, decoded with opusfile directly.
std::vector<float> decodeOggOpusFrom(const juce::File& file, long long start, int n);
