#pragma once
#include "common/presets/jPresetManager.h"
#include "tests/support/attention_capture.h"
#include <gtest/gtest.h>

// A shared data folder of its own for each test: "presets", "presets_packed" with
// a copy of the build's factory bank when asked, and the build's installed modules
// in the catalogue.
namespace juce
{
inline void PrintTo(const StringArray& a, std::ostream* os)
{
    *os << "[" << a.joinIntoString("|") << "]";
}
}   // namespace juce

namespace presettest
{
juce::File buildSharedFolder();
juce::File factoryArchive();

class storeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void addFactoryBank();
    // A preset of a user bank as the engine saves it (a few bytes of data, no modules).
    juce::String addPreset(const juce::String& bank, const juce::String& name);
    juce::StringArray presetNames(const juce::String& bank);
    juce::StringArray presetIds(const juce::String& bank);
    juce::StringArray bankNames();
    juce::StringArray messages() const { return testAttention::messages(); }

    juce::File root;
    std::unique_ptr<jPresetManager> store;
};
}   // namespace presettest
