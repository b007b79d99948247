#pragma once

// A clone file with its metadata in a test's shared folder, as the library finds it.

#include "common/clones/clonefiles.h"
#include "tests/clones/clone_fixture.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace wizardTest
{
inline void putClone(const juce::File& shared, const juce::String& file, const juce::String& name, int device,
                     float gainDb)
{
    clonefixture::Payload p;
    p.state.gainDb = gainDb;
    const auto bytes = clonefixture::container(clonefixture::payload(p), {});
    const auto target = shared.getChildFile("clones").getChildFile(file);
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    ASSERT_TRUE(target.replaceWithData(bytes.data(), bytes.size()));
    CloneMetadata meta;
    meta.clonePath = file;
    meta.meta["name"] = name;
    meta.meta["device"] = juce::String(device);
    ASSERT_TRUE(meta.writeToClone(false, shared));
}
}   // namespace wizardTest
