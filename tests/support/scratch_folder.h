#pragma once
#include <juce_core/juce_core.h>
#include <filesystem>
#include <system_error>

// An empty folder of its own under root. A test program's shards start together on a fresh build
// tree, so another shard may make the shared parent at the same moment: a parent that already
// exists is no failure (juce::File::createDirectory reports one made between its check and its
// mkdir as an error and makes no child).
inline juce::File emptyScratchFolder(const juce::File& root, const juce::String& name)
{
    auto f = root.getChildFile(name);
    f.deleteRecursively();
    std::error_code ec;
    std::filesystem::create_directories(f.getFullPathName().toStdString(), ec);
    return f;
}
