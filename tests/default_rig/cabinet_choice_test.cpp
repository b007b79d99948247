#include "tests/default_rig/rig_fixture.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "tests/support/engine_settle.h"
#include <gtest/gtest.h>
#include <thread>

// Every amplifier the build ships brings a cabinet and a microphone the build ships, a
// bass amp a bass cabinet; a cabinet asked for one that is not installed still plays a
// cabinet and says so once.
using namespace rigtest;

namespace
{
juce::StringArray installed(const char* kind)
{
    juce::StringArray names;
    for (const auto& f : sharedFolder()
                             .getChildFile("composite ir")
                             .getChildFile(kind)
                             .findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        names.add(f.getFileName());
    return names;
}

TEST(AmpCabinets, EveryAmpNamesAShippedCabinetThatSuitsIt)
{
    const auto cabinets = installed("cabs"), microphones = installed("mikes");
    ASSERT_GE(cabinets.size(), 6) << "no cabinets in the shared data folder";
    ASSERT_GE(microphones.size(), 3) << "no microphones in the shared data folder";
    int amps = 0;
    juce::String faults;
    for (const auto& f : sharedFolder().getChildFile("modules").findChildFiles(juce::File::findFiles, true, "*.sa"))
    {
        jSimpleArchive archive(f.getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        if (meta == nullptr)
            continue;
        const auto type = meta->getStringAttribute("type"), name = meta->getStringAttribute("name");
        // the profiler and the clone player play the cabinet of what they imitate
        if ((type != "Amps" && type != "Amplifiers") || name == "KYP Profiler Amp" || name == "Belvotrix Player")
            continue;
        ++amps;
        const auto cab = meta->getStringAttribute("rir2cab"), mike = meta->getStringAttribute("rir2mike");
        const bool bass = meta->getStringAttribute("style") == "bass";
        if (! cabinets.contains(cab))
            faults << name << ": cabinet \"" << cab << "\" is not shipped\n";
        if (! microphones.contains(mike))
            faults << name << ": microphone \"" << mike << "\" is not shipped\n";
        if (bass != cab.contains("Bass"))
            faults << name << ": " << (bass ? "a bass amp" : "a guitar amp") << " on " << cab << "\n";
        if (name.contains("Bass Amp") && ! bass)
            faults << name << ": not marked as a bass amp\n";
    }
    EXPECT_GE(amps, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The editor adds an amp's cabinet when the picker lists the amp among the amps alone: every
// module that names a cabinet, and every amplifier, is of group Amps and listed so.
TEST(AmpCabinets, EveryAmpIsListedWhereTheEditorAddsItsCabinet)
{
    int amps = 0;
    juce::String faults;
    for (const auto& f : sharedFolder().getChildFile("modules").findChildFiles(juce::File::findFiles, true, "*.sa"))
    {
        jSimpleArchive archive(f.getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        if (meta == nullptr)
            continue;
        const auto type = meta->getStringAttribute("type"), name = meta->getStringAttribute("name");
        if (meta->getStringAttribute("rir2cab").isEmpty() && type != "Amps" && type != "Amplifiers")
            continue;
        ++amps;
        const auto categories = moduleCatalogue::splitCategories(meta->getStringAttribute("categories"));
        if (type != "Amps" || categories != juce::StringArray { "Amps" })
            faults << name << ": group " << type << ", listed under " << categories.joinIntoString(", ") << "\n";
    }
    EXPECT_GE(amps, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

class UnknownCabinet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedFileProblems();
        setAttentionTestHook(
            [this](const jAttentionRequest& r, std::function<void(bool)>) { messages.add(r.message); });
    }
    void TearDown() override
    {
        setAttentionTestHook({});
        resetSharedFileProblems();
    }
    juce::StringArray messages;
};

void waitForCabinetBuild(rigEngine& e)
{
    waitUntilSettled(*e);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST_F(UnknownCabinet, FallsBackToAShippedOneAndSaysSoOnce)
{
    rigEngine e(128);
    auto* cab = e->insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(cab, nullptr);
    cab->setCircuitParameter("cab_name", "Quarnet 4x12 (BL)");
    cab->setCircuitParameter("mike_name", "Dynamic 57");
    waitForCabinetBuild(e);
    // asked again, and rebuilt for another microphone: still one message
    cab->setCircuitParameter("cab_name", "Quarnet 4x12 (BL)");
    cab->setCircuitParameter("mike_name", "Ribbon 121");
    waitForCabinetBuild(e);
    const auto input = guitarSignal(1.0);
    const auto t = e.play(input, 0.5);
    ASSERT_EQ(t.samples.size(), input.size() / 128 * 128);
    // a cabinet shapes the signal: the output is not the input at any gain
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t n = t.samples.size() / 2; n < t.samples.size(); ++n)
    {
        xy += (double) input[n] * t.samples[n];
        xx += (double) input[n] * input[n];
        yy += (double) t.samples[n] * t.samples[n];
    }
    ASSERT_GT(yy, 0.0) << "the cabinet is silent";
    EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.95) << "the cabinet passes its input unchanged";
    ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n");
    EXPECT_TRUE(messages[0].contains("Quarnet 4x12 (BL)") && messages[0].contains("not installed")) << messages[0];
}
}   // namespace
