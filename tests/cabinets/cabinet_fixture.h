#pragma once
#include <gtest/gtest.h>
#include "common/circuits/II_circuit.h"
#include "tests/support/attention_capture.h"
#include "tests/support/juce_printers.h"
#include <map>
#include <memory>
#include <vector>

// Content made by the tests: WAV files (32-bit float) written to disk or to
// memory, packs written with the archive writer, and a temporary content folder
// that the convolution circuits read instead of the shared data folder.
namespace cabfix
{
juce::MemoryBlock wavData(const std::vector<float>& samples, double rate);
bool writeWav(const juce::File& file, const std::vector<float>& samples, double rate);
// entries: name -> bytes.
bool writePack(const juce::File& file, const std::map<juce::String, juce::MemoryBlock>& entries);
juce::MemoryBlock textData(const juce::String& text);

std::vector<float> impulse(int length, int at, float value = 1.0f);
std::vector<float> decaying(int length, float rate, unsigned seed);

// A temporary content folder, made the circuits' content folder for its lifetime.
struct contentFolder
{
    juce::TemporaryFile temp;
    juce::File root;

    contentFolder();
    ~contentFolder();
    juce::File file(const juce::String& relative) const { return root.getChildFile(relative); }
};

// Creates a registered circuit (no module) and prepares it as the module does.
std::unique_ptr<II_circuit> make(const juce::String& type, bool doublePrecision);
void prepare(II_circuit& c, double rate);

// Feeds `input` (left, right) frame by frame through the process function.
std::vector<std::pair<float, float>> run(II_circuit& c, bool mono, const std::vector<float>& left,
                                         const std::vector<float>& right);
} // namespace cabfix
