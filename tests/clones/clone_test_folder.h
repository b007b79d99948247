#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "tests/support/temp_folder.h"

// A fresh folder per test, removed afterwards.
class CloneFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = makeTestFolder("tw_clones_");
        ASSERT_TRUE(folder.isDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }
    std::string pathOf(const juce::String& name) const
    {
        return folder.getChildFile(name).getFullPathName().toStdString();
    }

    juce::File folder;
};
