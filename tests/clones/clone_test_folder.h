#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// A fresh folder per test, removed afterwards.
class CloneFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("tw_clones", "");
        ASSERT_TRUE(folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }
    std::string pathOf(const juce::String& name) const
    {
        return folder.getChildFile(name).getFullPathName().toStdString();
    }

    juce::File folder;
};
