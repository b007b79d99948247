#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// A host that no one here wrote indexes the built plug-in: Ardour's VST3 scanner. It exits 0
// even when a bundle fails, so the test reads its "[ERROR]" lines and the cache file it writes.

#ifndef TW_VST3_BINARY_DIR
#error "TW_VST3_BINARY_DIR names the folder of the built plug-in binary"
#endif

namespace
{
const juce::File scanner("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::File bundle = juce::File(TW_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();

struct scanResult
{
    juce::String output;
    juce::String cache;   // the cache file's text, empty when none was written
};

// Runs the scanner with a private HOME so it writes its cache into a temporary folder.
scanResult scan(const juce::File& what, const juce::File& home)
{
    home.createDirectory();
    const juce::String script = "cd '" + home.getFullPathName() + "' && HOME='" + home.getFullPathName()
                              + "' XDG_CACHE_HOME='" + home.getFullPathName() + "/.cache' LD_LIBRARY_PATH=/usr/lib/ardour7 '"
                              + scanner.getFullPathName() + "' -f -v '" + what.getFullPathName() + "' 2>&1";
    juce::ChildProcess p;
    scanResult r;
    if (! p.start(juce::StringArray { "/bin/sh", "-c", script }))
        return r;
    r.output = p.readAllProcessOutput();
    p.waitForProcessToFinish(30000);
    for (const auto& f : home.findChildFiles(juce::File::findFiles, true, "*.v3i"))
        r.cache += f.loadFileAsString();
    return r;
}

juce::String attribute(const juce::String& xml, const juce::String& name)
{
    const auto doc = juce::parseXML(xml);
    if (doc == nullptr)
        return {};
    if (auto* info = doc->getChildByName("VST3Info"))
        return info->getStringAttribute(name);
    return {};
}

struct ArdourScan : ::testing::Test
{
    juce::TemporaryFile homeFolder;

    void SetUp() override
    {
        ASSERT_TRUE(scanner.existsAsFile()) << "Ardour's VST3 scanner is missing: run scripts/install-deps.sh";
        ASSERT_TRUE(bundle.isDirectory()) << bundle.getFullPathName();
    }
    void TearDown() override { homeFolder.getFile().deleteRecursively(); }
};

TEST_F(ArdourScan, IndexesTheBuiltBundle)
{
    const auto r = scan(bundle, homeFolder.getFile());
    EXPECT_FALSE(r.output.contains("[ERROR]")) << r.output;
    ASSERT_TRUE(r.cache.isNotEmpty()) << r.output;
    EXPECT_EQ(attribute(r.cache, "name"), "Tarnwick");
    EXPECT_EQ(attribute(r.cache, "vendor"), "Moldaven");
    EXPECT_EQ(attribute(r.cache, "n_inputs"), "2");
    EXPECT_EQ(attribute(r.cache, "n_outputs"), "2");
    EXPECT_EQ(attribute(r.cache, "n_midi_inputs"), "1");
}

TEST_F(ArdourScan, ReportsABrokenBundle)
{
    // a bundle whose binary is not a shared object
    const auto broken = homeFolder.getFile().getChildFile("Broken.vst3");
    const auto binary = broken.getChildFile("Contents/x86_64-linux/Broken.so");
    ASSERT_TRUE(binary.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(binary.replaceWithText("not a plug-in"));
    const auto r = scan(broken, homeFolder.getFile().getChildFile("home"));
    EXPECT_TRUE(r.output.contains("[ERROR]")) << r.output;
    EXPECT_TRUE(attribute(r.cache, "name").isEmpty()) << r.cache;
}
} // namespace
