#pragma once
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/pluginhost/pluginScanRunner.h"
#include "tests/support/scratch_folder.h"
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <unistd.h>

// Installed by scripts/install-deps.sh (Debian's zam-plugins): a real mono compressor.
inline const juce::File zamComp("/usr/lib/vst3/ZamComp.vst3");

inline juce::File fixtureBundle(const juce::String& name)
{
    return juce::File(TW_FIXTURE_BUNDLES).getChildFile(name + ".vst3");
}

// An empty folder of its own under the build tree.
inline juce::File scratchFolder(const juce::String& name)
{
    auto f = emptyScratchFolder(juce::File(TW_SCRATCH_DIR), name);
    EXPECT_TRUE(f.isDirectory()) << f.getFullPathName();
    return f;
}

// A program placed into a folder of a test; a hard link keeps its own path in that folder.
inline juce::File placeProgram(const juce::File& folder, const char* source, const juce::String& name)
{
    const auto target = folder.getChildFile(name);
    if (::link(source, target.getFullPathName().toRawUTF8()) != 0)
    {
        EXPECT_TRUE(juce::File(source).copyFileTo(target));
    }
    target.setExecutePermission(true);
    return target;
}

// A shared data folder for one scan: the scanner beside its own "sharedfolder.txt"
// naming that folder, a search folder with links to the given bundles, and the
// folders file the launcher would write.
struct scanFolder
{
    juce::File root, search, scanner;

    scanFolder(const juce::String& name, const juce::Array<juce::File>& bundles)
    {
        root = scratchFolder(name);
        search = root.getChildFile("search");
        search.createDirectory();
        for (const auto& b : bundles)
        {
            EXPECT_TRUE(b.isDirectory()) << b.getFullPathName();
            b.createSymbolicLink(search.getChildFile(b.getFileName()), true);
        }
        scanner = placeProgram(root, TW_SCANNER_PATH, scannerProgramName);
        root.getChildFile("sharedfolder.txt").replaceWithText(".");
        juce::PropertiesFile folders(root.getChildFile("VST_folders_64bit.xml"), juce::PropertiesFile::Options());
        folders.setValue("lastPluginScanPath_VST3", search.getFullPathName());
        folders.saveIfNeeded();
    }

    scanRunSettings settings() const
    {
        scanRunSettings s;
        s.scannerProgram = scanner;
        s.sharedFolder = root;
        return s;
    }

    std::unique_ptr<juce::XmlElement> known() const
    {
        return parseBoundedXml(root.getChildFile("VST_plugins_64bit.xml"));
    }
};

struct recordingObserver : scanRunObserver
{
    juce::StringArray lines;
    std::function<bool(const recordingObserver&)> cancelWhen;
    void progressLine(const juce::String& line) override { lines.add(line); }
    bool shouldCancel() override { return cancelWhen && cancelWhen(*this); }
};

inline juce::StringArray childAttributes(const juce::XmlElement& root, const char* tag, const char* attribute)
{
    juce::StringArray out;
    for (auto* c : root.getChildWithTagNameIterator(tag))
        out.add(c->getStringAttribute(attribute));
    return out;
}
