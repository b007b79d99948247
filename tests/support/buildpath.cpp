#include "tests/support/buildpath.h"
#include <juce_core/juce_core.h>
#include <map>
#include <mutex>
#include <string>

namespace
{
juce::File buildFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    while (! folder.getChildFile("CMakeCache.txt").existsAsFile() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    return folder;
}
}   // namespace

const char* testBuildPath(const char* relative)
{
    // Called from parameter lists built before main too; a map's entries stay where they are.
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    const std::lock_guard<std::mutex> hold(lock);
    auto& path = paths[relative];
    if (path.empty())
    {
        static const juce::File folder = buildFolder();
        path = folder.getChildFile(relative).getFullPathName().toStdString();
    }
    return path.c_str();
}
