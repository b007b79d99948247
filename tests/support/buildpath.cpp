#include "tests/support/buildpath.h"
#include <juce_core/juce_core.h>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace
{
juce::File buildFolder()
{
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    for (auto folder = program.getParentDirectory(); folder.getParentDirectory() != folder;
         folder = folder.getParentDirectory())
        if (folder.getChildFile("CMakeCache.txt").existsAsFile())
            return folder;
    // the paths then name nothing, and the tests that need them say what they miss
    std::fprintf(stderr, "%s is not in a build folder (no CMakeCache.txt above it)\n",
                 program.getFullPathName().toRawUTF8());
    return program.getParentDirectory();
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
