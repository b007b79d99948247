#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <string>

// A fresh folder per test, removed afterwards.
class CloneFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created atomically under a name of its own: test programs run side by side.
        std::string name = juce::File::getSpecialLocation(juce::File::tempDirectory)
                               .getChildFile("tw_clones_XXXXXX")
                               .getFullPathName()
                               .toStdString();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        folder = juce::File(name);
    }
    void TearDown() override { folder.deleteRecursively(); }
    std::string pathOf(const juce::String& name) const
    {
        return folder.getChildFile(name).getFullPathName().toStdString();
    }

    juce::File folder;
};
