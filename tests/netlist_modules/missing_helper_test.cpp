#include "tests/netlist_modules/netlist_module_harness.h"
#include "tests/support/buildpath.h"
#include "tests/support/attention_capture.h"

// A simulator helper that is missing or cannot be executed (a copied bundle, a packaging
// mistake) leaves the netlist modules silent: the user hears why, once.
using namespace netlistmodules;

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// What the user was told about the helper; boxes raised on other threads arrive as messages.
juce::StringArray toldAboutHelper()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    juce::StringArray told;
    for (const auto& m : testAttention::messages())
        if (m.contains("tw_spice_helper"))
            told.add(m);
    return told;
}
}   // namespace

TEST(MissingSimulatorHelper, TheUserIsToldOnceNamingTheProgramAndItsPath)
{
    // the fixture's modules are not in the catalogue: their name comes from here
    jcModule::nameLookup = [](const juce::String&) { return juce::String("Netlist chain"); };
    struct forgetName
    {
        ~forgetName() { jcModule::nameLookup = nullptr; }
    } restore;
    struct row
    {
        bool present;   // a copy without its execute bit, else no file at all
        const char* why;
    };
    for (const row r : { row { false, "it is missing" }, row { true, "it is not executable" } })
    {
        SCOPED_TRACE(r.why);
        const juce::TemporaryFile folder;
        ASSERT_TRUE(folder.getFile().createDirectory());
        const auto helper = folder.getFile().getChildFile("tw_spice_helper");
        if (r.present)
        {
            ASSERT_TRUE(juce::File(TW_SPICE_HELPER_PATH).copyFileTo(helper));
            ASSERT_TRUE(helper.setExecutePermission(false));
        }
        {
            harness h;
            setSimulatorHelperPath(helper.getFullPathName());
            ASSERT_NE(h.insertChain({ { "ts_clipping" } }), nullptr);
            h.play(sine(1000.0, 0.1), blockSize);
            auto told = toldAboutHelper();
            ASSERT_EQ(told.size(), 1) << testAttention::messages().joinIntoString("\n");
            EXPECT_TRUE(told[0].contains("Netlist chain does not play")) << told[0];
            EXPECT_TRUE(told[0].contains(helper.getFullPathName())) << told[0];
            EXPECT_TRUE(told[0].contains(r.why)) << told[0];

            // a second module on the same helper is not told again
            testAttention::clear();
            ASSERT_NE(h.insertChain({ { "ts_input" }, { "ts_clipping" } }), nullptr);
            h.play(sine(1000.0, 0.1), blockSize);
            EXPECT_TRUE(toldAboutHelper().isEmpty()) << testAttention::messages().joinIntoString("\n");
        }
        testAttention::clear();
    }
    // the working helper again: nothing more is told
    harness h;
    useSimulatorHelper();
    ASSERT_NE(h.insertChain({ { "ts_clipping" } }), nullptr);
    EXPECT_TRUE(toldAboutHelper().isEmpty()) << testAttention::messages().joinIntoString("\n");
}
