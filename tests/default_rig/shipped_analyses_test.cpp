// The analyses the build ships: a user's first load of a shipped amp, with nothing in the
// user's cache, is answered by them and starts no simulator run.
#include "tests/default_rig/rig_fixture.h"
#include "common/archive/jSimpleArchive.h"
#include "common/spice/bridge/shippedanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/engine_settle.h"
#include <gtest/gtest.h>

using namespace rigtest;

namespace
{
// The user's cache in a fresh folder of its own for one test, the previous one back after it.
struct emptyUserCache
{
    emptyUserCache() { setAnalysisCacheFolder(folder.getFullPathName()); }
    ~emptyUserCache()
    {
        setAnalysisCacheFolder(previous);
        folder.deleteRecursively();
    }
    const juce::String previous = getAnalysisCacheFolder();
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("tw_first_load_" + juce::String::toHexString(juce::Random().nextInt64()));
};
}   // namespace

TEST(ShippedAnalyses, TheFirstLoadOfEveryShippedAmpRunsNoSimulatorAnalysis)
{
    useRigSimulator();
    initSimulatorOnce();
    EXPECT_EQ(juce::File(getShippedAnalysisFolder()), sharedFolder().getChildFile("shipped_analyses"));
    const auto amps = ampModuleFiles();
    ASSERT_FALSE(amps.empty());
    int netlistAmps = 0;
    for (const auto& file : amps)
    {
        const emptyUserCache cache;
        jSimpleArchive archive(sharedFolder().getChildFile("modules/Amplifiers/" + file).getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        ASSERT_NE(meta, nullptr) << file;
        rigEngine e(128, 48000.0);
        const auto before = getSimulatorStats();
        const auto shippedBefore = getShippedAnalysisStats();
        ASSERT_NE(e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false), nullptr)
            << file;
        ASSERT_TRUE(waitUntilSettled(*e)) << file;
        const auto after = getSimulatorStats();
        const auto shippedAfter = getShippedAnalysisStats();
        const int analyses = after.runs - before.runs;
        EXPECT_EQ(after.cachedRuns - before.cachedRuns, analyses) << file << ": analysed by the simulator";
        EXPECT_EQ(shippedAfter.used - shippedBefore.used, analyses) << file << ": not from the shipped entries";
        EXPECT_EQ(shippedAfter.refused, shippedBefore.refused) << file << ": " << shippedAfter.lastRefusal;
        EXPECT_TRUE(juce::File(cache.folder).findChildFiles(juce::File::findFiles, false, "*.analysis").isEmpty())
            << file;
        netlistAmps += analyses > 0 ? 1 : 0;
    }
    // the rig's amps are netlist circuits: a set of none would pass the checks above
    EXPECT_GT(netlistAmps, (int) amps.size() / 2);
}
