// Every XML text the build ships (skins, module meta and networks, pictures, banks' files) reads
// through the bounded reader: its stricter parse leaves none of the program's own files behind.
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "tests/presets/store_fixture.h"
#include <gtest/gtest.h>

TEST(ShippedXml, EveryXmlTextOfTheSharedFolderReads)
{
    const auto shared = presettest::buildSharedFolder();
    auto isXml = [](const juce::String& name) {
        return name.endsWithIgnoreCase(".xml") || name.endsWithIgnoreCase(".svg");
    };
    int read = 0, archives = 0;
    auto check = [&](const juce::String& where, const juce::MemoryBlock& bytes) {
        juce::String error;
        EXPECT_NE(parseBoundedXml(bytes, &error), nullptr) << where << ": " << error;
        ++read;
    };
    for (const auto& f : shared.findChildFiles(juce::File::findFiles, true))
    {
        if (f.hasFileExtension("sa"))
        {
            ++archives;
            jSimpleArchive archive(f.getFullPathName());
            juce::StringArray names;
            archive.findEntries("*", names, true);
            for (const auto& n : names)
            {
                juce::MemoryBlock m;
                if (isXml(n) && archive.loadEntryData(n, m))
                    check(f.getFullPathName() + ": " + n, m);
            }
        }
        else if (isXml(f.getFileName()))
        {
            juce::MemoryBlock m;
            ASSERT_TRUE(f.loadFileAsData(m)) << f.getFullPathName();
            check(f.getFullPathName(), m);
        }
    }
    // floors below today's content (170 archives, over 900 texts), so that a folder the build
    // did not fill cannot pass
    EXPECT_GT(archives, 100);
    EXPECT_GT(read, 500);
}
