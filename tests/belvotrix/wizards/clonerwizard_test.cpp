// The cloning wizard's start and end actions, the welcome page, the select-clone-type page
// and the embedded typefaces, walked through the frame as a user would.
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/clonerclone.h"
#include "belvotrix/wizards/clonerconnect.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/belvotrix/wizards/fake_cloning.h"
#include "common/archive/attention.h"
#include "tests/ui_controls/controlTestSupport.h"
#include <gtest/gtest.h>

namespace
{
using wizardTest::engineView;
using wizardTest::fakeCloning;

struct ClonerWizard : ::testing::Test
{
    engineView view;
    fakeCloning cloning;
    std::unique_ptr<virOrazizuz> frame;
    int restores = 0, menuRebuilds = 0;
    juce::StringArray boxes;

    void SetUp() override
    {
        view.setBounds(0, 0, 750, 1036);
        auto& flags = getClonerWizardFlags();
        flags = {};
        flags.restoreAudioDeviceState = [this] { ++restores; };
        flags.refreshMainMenuBar = [this] { ++menuRebuilds; };
        frame.reset(buildClonerWizard(&view, &cloning, nullptr, 0, 36, 750, 1000, 1.0f));
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { boxes.add(r.message); });
    }
    void TearDown() override
    {
        setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
        frame.reset();
        getClonerWizardFlags() = {};
        getClonerWizardState() = {};
    }
    void settle()
    {
        ASSERT_TRUE(wizardTest::waitFor([this] { return ! frame->isFading(); }, 2000));
    }
    void start()
    {
        frame->setVisible(true);
        frame->postCommandMessage(wizardCommands::restart);
        wizardTest::pump();
        settle();
    }
    tqWizSelectCloneType& typePage() { return *dynamic_cast<tqWizSelectCloneType*>(frame->getPage(1)); }
    void click(juce::Button& b)
    {
        b.triggerClick();
        wizardTest::pump();
        settle();
    }
};

TEST(ClonerWizardState, HoldsTheStartValuesBeforeTheFirstStart)
{
    const ClonerWizardState s;
    EXPECT_EQ(s.deviceKind, 0);
    EXPECT_EQ(s.cloneType, -1);
    EXPECT_EQ(s.instrument, -1);
    EXPECT_FLOAT_EQ(s.matchBass, 50.0f);
    EXPECT_FLOAT_EQ(s.matchPresence, 50.0f);
    EXPECT_TRUE(s.clonePath.isEmpty());
    EXPECT_TRUE(getClonerWizardFlags().globalAudioSettingsAvailable);
}

TEST_F(ClonerWizard, StartingSilencesTheEngineAndDisablesTheAudioMenu)
{
    auto& state = getClonerWizardState();
    state.cloneType = 2;
    state.outputLevelDb = -6.0f;
    start();
    EXPECT_EQ(frame->getPageName(0), "Welcome");
    EXPECT_EQ(frame->currentPageIndex, 0);
    EXPECT_EQ(state.cloneType, -1);
    EXPECT_FLOAT_EQ(state.outputLevelDb, -6.0f);   // kept
    EXPECT_FALSE(getClonerWizardFlags().globalAudioSettingsAvailable);
    EXPECT_EQ(menuRebuilds, 1);
    EXPECT_EQ(cloning.calls.joinIntoString(","), "mode 4,mode 4");   // the start, then the welcome page
    EXPECT_FALSE(isCloneInProgress());
    auto& welcome = *dynamic_cast<tqWizWelcome*>(frame->getPage(0));
    EXPECT_EQ(welcome.getStartButton().getBounds(), juce::Rectangle<int>(287, 475, 176, 48));
    EXPECT_EQ(welcome.getStartButton().getButtonText(), "Let's get started");
    const auto shot = wizardTest::render(*frame);
    EXPECT_EQ(shot.getPixelAt(290, 499), juce::Colour(0xFF08D8B0));   // the pill
    wizardTest::saveShot(*frame, "cloner_welcome");
}

TEST_F(ClonerWizard, ThePagesComeInTheWizardsOrder)
{
    juce::StringArray names;
    for (int i = 0; i < frame->getPageCount(); ++i)
        names.add(frame->getPageName(i));
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names[0], "Welcome");
    EXPECT_EQ(names[1], "Type");
    EXPECT_EQ(names[2], "Routing");
    EXPECT_GT(names.indexOf("Clone"), names.indexOf("Routing"));
    EXPECT_NE(dynamic_cast<tqWizConnect*>(frame->getPage(2)), nullptr);
    EXPECT_NE(dynamic_cast<tqWizClone*>(frame->getPage(names.indexOf("Clone"))), nullptr);
}

TEST_F(ClonerWizard, TheTypePageEnablesNextOnlyWithTypeAndInstrument)
{
    start();
    click(dynamic_cast<tqWizWelcome*>(frame->getPage(0))->getStartButton());
    EXPECT_TRUE(isCloneInProgress());
    ASSERT_EQ(frame->currentPageIndex, 1);
    auto& page = typePage();
    EXPECT_TRUE(page.hardware.getToggleState());
    EXPECT_FALSE(page.software.getToggleState());
    EXPECT_FALSE(page.next.isEnabled());
    EXPECT_TRUE(page.hint.isVisible());
    for (auto& p : page.pictures)
        EXPECT_FALSE(p->getToggleState());

    click(*page.pictures[2]);   // pedal
    EXPECT_FALSE(page.next.isEnabled());
    click(*page.pictures[4]);   // bass
    auto& state = getClonerWizardState();
    EXPECT_EQ(state.cloneType, 2);
    EXPECT_EQ(state.instrument, 1);
    EXPECT_TRUE(page.next.isEnabled());
    EXPECT_FALSE(page.hint.isVisible());
    click(*page.pictures[0]);   // one of a group is on
    EXPECT_FALSE(page.pictures[2]->getToggleState());
    EXPECT_EQ(state.cloneType, 0);

    cloning.calls.clear();
    click(page.software);
    EXPECT_EQ(state.deviceKind, 1);
    EXPECT_FALSE(page.hardware.getToggleState());
    click(page.hardware);   // a plug-in hosted for a software clone is removed
    EXPECT_EQ(state.deviceKind, 0);
    EXPECT_EQ(cloning.calls.joinIntoString(","), "loadPlugin ''");
    // a click shows the button down until it was painted once and 100 ms passed
    wizardTest::render(page);
    wizardTest::runFor(150);
    const auto shot = wizardTest::render(page);
    EXPECT_EQ(shot.getPixelAt(166, 270), juce::Colour(0xFF767B85));   // the chosen type's fill
    const auto edge = shot.getPixelAt(164, 250);                      // and its outline
    EXPECT_GT(edge.getGreen(), 150);
    EXPECT_LT(edge.getRed(), 90);
    wizardTest::saveShot(*frame, "cloner_type");
}

TEST_F(ClonerWizard, TheTypePagesNextLeadsToTheRoutingPageWhichWaitsForAllChannels)
{
    start();
    click(dynamic_cast<tqWizWelcome*>(frame->getPage(0))->getStartButton());
    auto& page = typePage();
    click(*page.pictures[0]);
    click(*page.pictures[3]);
    cloning.calls.clear();
    click(page.next);
    ASSERT_EQ(frame->currentPageIndex, 2);
    auto& routing = *dynamic_cast<tqWizConnect*>(frame->getPage(2));
    EXPECT_TRUE(cloning.calls.contains("startSession")) << "a fresh engine for the routing";
    EXPECT_EQ(cloning.mode, 4) << "silent until the routing is complete";
    // this machine has no sound card: no channels to choose, so no Next
    EXPECT_FALSE(routing.next.isEnabled());
    EXPECT_TRUE(routing.hint.isVisible());
    wizardTest::saveShot(*frame, "cloner_routing_no_devices");
    click(routing.back);
    EXPECT_EQ(frame->currentPageIndex, 1);
}

TEST_F(ClonerWizard, GoingBackAndForthShowsTheEarlierChoicesAgain)
{
    start();
    click(dynamic_cast<tqWizWelcome*>(frame->getPage(0))->getStartButton());
    auto& page = typePage();
    click(*page.pictures[1]);
    click(*page.pictures[3]);
    click(page.back);
    EXPECT_EQ(frame->currentPageIndex, 0);
    for (auto& p : page.pictures)
        EXPECT_FALSE(p->getToggleState());   // left: cleared without notice
    click(dynamic_cast<tqWizWelcome*>(frame->getPage(0))->getStartButton());
    EXPECT_TRUE(page.pictures[1]->getToggleState());
    EXPECT_TRUE(page.pictures[3]->getToggleState());
    EXPECT_TRUE(page.next.isEnabled());
}

TEST_F(ClonerWizard, TheEndRemovesThePluginRestoresTheGlobalDevicesOnceAndPlaysAgain)
{
    for (bool globalActive : { false, true })
    {
        start();
        getClonerWizardFlags().globalAudioSetupActive = globalActive;
        click(dynamic_cast<tqWizWelcome*>(frame->getPage(0))->getStartButton());
        auto& page = typePage();
        click(*page.pictures[0]);
        click(*page.pictures[3]);
        cloning.calls.clear();
        view.commands.clear();
        restores = 0;
        boxes.clear();
        juce::Thread::sleep(5);
        // past the last page, whichever pages sit between
        frame->pendingPageIndex = frame->getPageCount();
        frame->goToPendingPage();
        wizardTest::pump();
        settle();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(view.commands, juce::Array<int>({ wizardCommands::finished }));
        EXPECT_EQ(cloning.calls.joinIntoString(","), "mode 4,endSession,loadPlugin '',mode 0");
        EXPECT_EQ(restores, globalActive ? 0 : 1) << globalActive;
        EXPECT_EQ(boxes.contains("The audio interface will now be reset to the global configuration."), ! globalActive);
        EXPECT_TRUE(getClonerWizardFlags().globalAudioSettingsAvailable);
        EXPECT_TRUE(getClonerWizardFlags().globalAudioSetupActive);
        EXPECT_FALSE(isCloneInProgress());
    }
}

TEST(EmbeddedFonts, NamesMatchInAnyCaseAndMissingOnesGiveTheDefaultFont)
{
    clearEmbeddedTypefaces();
    testArchive files;
    {
        juce::CustomTypeface face;
        face.setCharacteristics("Roboto Bold", 0.8f, true, false, ' ');
        face.addGlyphsFromOtherTypeface(*juce::Font(20.0f).getTypefacePtr(), 'A', 26);
        juce::MemoryOutputStream out;
        ASSERT_TRUE(face.writeToStream(out));
        files.add("fonts/Roboto Bold.ctf", out.getMemoryBlock());
    }
    files.addText("fonts/readme.txt", "not a font");
    auto& archive = files.open(1.0);
    loadEmbeddedTypefaces(&archive);
    EXPECT_EQ(getEmbeddedTypefaceCount(), 1);
    const auto a = getEmbeddedFont("ROBOTO BOLD", 14.0f);
    const auto b = getEmbeddedFont("Roboto bold", 14.0f);
    EXPECT_EQ(a.getTypefacePtr(), b.getTypefacePtr());
    EXPECT_EQ(a.getTypefaceName(), "Roboto Bold");
    const float factor = a.getTypefacePtr()->getHeightToPointsFactor();
    EXPECT_NEAR(a.getHeight(), 14.0f / factor, 1e-4);
    const auto missing = getEmbeddedFont("Roboto Regular", 12.0f);
    EXPECT_NE(missing.getTypefacePtr(), a.getTypefacePtr());
    clearEmbeddedTypefaces();
}
}   // namespace
