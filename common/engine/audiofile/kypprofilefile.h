#pragma once
#include <juce_core/juce_core.h>
#include <functional>

// The KYP profile file (".kypprofile"): magic 0x59264485, the length and bytes of
// a "kypprofile" tree ("samplerate", "creationmethod" 1), magic 0x15583726, the
// length and bytes of the averaged magnitude spectrum as 32-bit floats.
namespace kypProfileFile
{
constexpr juce::uint32 treeMagic = 0x59264485u;
constexpr juce::uint32 spectrumMagic = 0x15583726u;

// "<shared data folder>/profiles/<optionsName>/<name>.kypprofile".
juce::File defaultLocation(const juce::String& optionsName, const juce::String& name);

// The file's bytes for a spectrum (possibly empty).
juce::MemoryBlock build(double sampleRate, const float* spectrum, int count);

// Writes through a temporary file: a failure leaves an old file as it was.
bool write(const juce::File& file, double sampleRate, const float* spectrum, int count);

// The writer with its question: an existing file is replaced only after the user
// chose "Overwrite". `done` receives the result (false for "Cancel" and failures);
// without a box to wait for, it runs before this returns.
void save(const juce::File& file, const juce::String& name, double sampleRate, std::vector<float> spectrum,
          std::function<void(bool)> done);
} // namespace kypProfileFile
