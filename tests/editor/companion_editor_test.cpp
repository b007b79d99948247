// The editor as the companion program builds it: strips without the add-device button, its
// hint and scroll bars, a lone pedal centred; the title bar's top band left to the page
// buttons and the preset field below them; the companion's hook for the title bar's commands.
#include "common/archive/attention.h"
#include "tests/support/buildpath.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/guiscale.h"
#include "common/archive/sharedfolder.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/options.h"
#include "common/editor/optionsdialogs.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleCatalogue.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/attention_capture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

void provideWindowManagerAtoms();
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}
[[maybe_unused]] static const bool companionAtomsProvided = (provideWindowManagerAtoms(), true);

namespace
{
constexpr const char* cleanBoost = "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01";
constexpr const char* levelTrim = "9e3b7a15c2d84f60a1e5b9c73d4f2a18";
const juce::Colour rackFill(0xFF13131Bu);

// The same editor as Tarnwick's or as the companion's; the module list stays the full one
// whichever program the process plays, so the test rigs can be built.
struct ProgramEditor : ::testing::TestWithParam<bool>
{
    juce::String productBefore, prefixBefore;
    std::unique_ptr<jAudioProcessor> processor;
    jcEngine* engine = nullptr;
    bool companion() const { return GetParam(); }

    void SetUp() override
    {
        // the processor reads the module list as Tarnwick; the editor is made as the program
        productBefore = getProductName();
        prefixBefore = getSettingsPrefix();
        processor = std::make_unique<jAudioProcessor>();
        engine = processor->getEngine();
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        moduleCatalogue::scan();
        if (companion())
            setProductIdentity("Belvotrix", "TQ");
    }
    void TearDown() override
    {
        processor.reset();
        setProductIdentity(productBefore, prefixBefore);
    }
    jcModule* insert(const char* uuid, int sub)
    {
        return engine->insertModule(nullptr, uuid, 0, sub, {}, {}, -1, false, false);
    }
    std::unique_ptr<jEngineGUI> open()
    {
        auto editor = std::make_unique<jEngineGUI>(*engine, *processor, 1.0);
        editor->rebuildChainViews();
        return editor;
    }
    static juce::Image shotOf(jEngineGUI& editor)
    {
        return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    }
    static void save(const juce::Image& shot, const juce::String& name)
    {
        const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
        out.createDirectory();
        EXPECT_TRUE(saveImageToFile(shot, out.getChildFile(name + ".png").getFullPathName()));
    }
};

// Pixels of an area of a component that differ from a colour.
int pixelsOtherThan(const juce::Image& shot, juce::Component& editor, juce::Component& c, juce::Rectangle<int> area,
                    juce::Colour colour)
{
    int other = 0;
    const auto inEditor = editor.getLocalArea(&c, area).getIntersection(shot.getBounds());
    for (int y = inEditor.getY(); y < inEditor.getBottom(); ++y)
        for (int x = inEditor.getX(); x < inEditor.getRight(); ++x)
            if (shot.getPixelAt(x, y) != colour)
                ++other;
    return other;
}
}   // namespace

TEST_P(ProgramEditor, AnEmptyRackShowsTheAddButtonAndItsHintOnlyInTarnwick)
{
    auto editor = open();
    auto* strip = dynamic_cast<jChainStrip*>(editor->getStrip(1));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(engine->getModuleCount(0, 1), 0);
    auto& button = strip->getAddButton();
    EXPECT_EQ(button.isVisible(), ! companion());
    const auto shot = shotOf(*editor);
    // the button's place and the hint's line below it: only the rack's fill in the companion
    const auto buttonArea = button.getBounds();
    const juce::Rectangle<int> hintArea(0, buttonArea.getY() + 60, strip->getWidth(), buttonArea.getHeight());
    const int buttonPixels = pixelsOtherThan(shot, *editor, *strip, buttonArea, rackFill);
    const int hintPixels = pixelsOtherThan(shot, *editor, *strip, hintArea, rackFill);
    if (companion())
    {
        EXPECT_EQ(buttonPixels, 0);
        EXPECT_EQ(hintPixels, 0);
    }
    else
    {
        EXPECT_GT(buttonPixels, 0);
        EXPECT_GT(hintPixels, 0);
    }
    save(shot, companion() ? "companion_empty_amps" : "tarnwick_empty_amps");

    // the other strips follow the same rule, whichever is shown
    for (const auto* which : { "stomps_a", "effects_a" })
    {
        editor->getTitleBar()->say("jControl", which, 1, {});
        auto* shown = dynamic_cast<jChainStrip*>(editor->getStrip(editor->getShownSubChain()));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getAddButton().isVisible(), ! companion()) << which;
    }
}

TEST_P(ProgramEditor, TheRacksShowScrollBarsOnlyInTarnwick)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(insert(levelTrim, 1), nullptr);
    auto editor = open();
    auto* amps = editor->getViewport(1);
    ASSERT_GT(editor->getStrip(1)->getHeight(), amps->getHeight()) << "more rack than the view holds";
    EXPECT_EQ(amps->isVerticalScrollBarShown(), ! companion());
    EXPECT_EQ(editor->getViewport(2)->isVerticalScrollBarShown(), ! companion());
    // the racks still scroll without a bar
    amps->setViewPosition(0, 40);
    EXPECT_EQ(amps->getViewPositionY(), 40);
}

TEST_P(ProgramEditor, ALonePedalIsCentredOnlyInTheCompanion)
{
    ASSERT_NE(insert(cleanBoost, 0), nullptr);
    auto editor = open();
    editor->getTitleBar()->say("jControl", "stomps_a", 1, {});
    auto* pedals = dynamic_cast<jComponentWithPedalBackground*>(editor->getStrip(0));
    ASSERT_NE(pedals, nullptr);
    auto* pedal = engine->getModuleView(0, 0, 0);
    ASSERT_NE(pedal, nullptr);
    const int centred = editor->getWidth() / 2 - pedal->getWidth() / 2;
    EXPECT_EQ(pedal->getPosition(), juce::Point<int>(companion() ? centred : 70, pedals->getPedalRow()));
    const auto shot = shotOf(*editor);
    // the pedal's own skin sits in the middle of the editor in the companion
    const auto middle = editor->getLocalPoint(pedals, juce::Point<int>(editor->getWidth() / 2, pedal->getBottom() - 3));
    const auto pedalMiddle =
        editor->getLocalPoint(pedal, juce::Point<int>(pedal->getWidth() / 2, pedal->getHeight() - 3));
    EXPECT_EQ(middle == pedalMiddle, companion());
    save(shot, companion() ? "companion_one_pedal" : "tarnwick_one_pedal");

    // two pedals line up from the left as in Tarnwick
    ASSERT_NE(insert(cleanBoost, 0), nullptr);
    editor->rebuildChainViews();
    auto* first = engine->getModuleView(0, 0, 0);
    auto* second = engine->getModuleView(0, 0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getX(), 70);
    EXPECT_EQ(second->getX(), 70 + first->getWidth());
}

TEST_P(ProgramEditor, TheCompanionsTitleBarLeavesItsTopBandToThePageButtons)
{
    auto editor = open();
    auto* title = editor->getTitleBar();
    const int band = 34;   // the page buttons' height at scale 1
    int inBand = 0;
    for (auto* child : title->getChildren())
        if (child->isVisible() && child->getY() < band)
            ++inBand;
    if (companion())
    {
        EXPECT_EQ(inBand, 0) << "no product name and no control under the page buttons";
        EXPECT_EQ(title->getPresetManagerField().getBounds(), juce::Rectangle<int>(235, 40, 281, 40));
        // the field's band stays clear of the controls too, but for what the field shows: the
        // bank and preset names and the step buttons
        const juce::StringArray inField { "current_preset_name", "current_bank_name", "PRESETSTEP" };
        for (auto* c : title->getControls())
            if (c->isVisible() && ! inField.contains(c->getMapName(0)))
            {
                EXPECT_FALSE(c->getBounds().intersects(title->getPresetManagerField().getBounds())) << c->getName();
            }
    }
    else
    {
        EXPECT_GT(inBand, 0) << "the product name and the preset field";
        EXPECT_EQ(title->getPresetManagerField().getBounds(), juce::Rectangle<int>(240, 3, 280, 30));
    }
    // the companion's chain is fixed: no chain selectors and no "Add" there
    for (const auto* name : { "stomps_a", "amps_a", "effects_a", "stomps_b", "amps_b", "effects_b" })
        EXPECT_EQ(title->getChainSelector(name) != nullptr, ! companion()) << name;
    EXPECT_EQ(title->findControl("modulepicker") != nullptr, ! companion());
    save(shotOf(*editor), companion() ? "companion_title" : "tarnwick_title");
}

INSTANTIATE_TEST_SUITE_P(TarnwickAndCompanion, ProgramEditor, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Companion" : "Tarnwick";
                         });

TEST_P(ProgramEditor, TheEditorsSizeFollowsTheDisplayHeightAndTheScale)
{
    // the companion's editor keeps the player page's 750 x 622 proportions
    const struct
    {
        int display;
        double scale;
        juce::Point<int> tarnwick, companion;
    } cases[] = { { 1080, 1.0, { 750, 800 }, { 750, 622 } },
                  { 1080, 1.5, { 1125, 945 }, { 1125, 933 } },
                  { 768, 1.5, { 1125, 672 }, { 810, 672 } },
                  { 600, 1.0, { 750, 525 }, { 633, 525 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.display) + " " + juce::String(c.scale));
        jEngineGUI::setDisplayHeightForTests(c.display);
        jEngineGUI editor(*engine, *processor, c.scale);
        jEngineGUI::setDisplayHeightForTests(0);
        const auto expected = companion() ? c.companion : c.tarnwick;
        EXPECT_EQ(juce::Point<int>(editor.getWidth(), editor.getHeight()), expected);
        // the assets are drawn for the width
        const double t = expected.x / 750.0;
        EXPECT_NEAR(getGuiScaling(&editor), std::abs(t - 1.0) < 0.001 ? 1.0 : t, 1e-9);
        editor.rebuildChainViews();
        EXPECT_EQ(editor.getTitleBar()->getWidth(), expected.x);
    }
}

// The program's options file: the companion reads and writes "TQ_options.xml", Tarnwick
// "Q6_options.xml"; neither touches the other's.
TEST_P(ProgramEditor, EachProgramReadsAndWritesOnlyItsOwnOptionsFile)
{
    const auto folder = makeTestFolder("tw_options_");
    ASSERT_TRUE(folder.isDirectory());
    const auto sharedBefore = getSharedFolderPath();
    getSharedResources().setSharedFolderPath(folder.getFullPathName());
    const auto own = folder.getChildFile(companion() ? "TQ_options.xml" : "Q6_options.xml");
    const auto other = folder.getChildFile(companion() ? "Q6_options.xml" : "TQ_options.xml");
    const juce::String otherText =
        "<options gui_scaling=\"2.0\" bRetainTextEditorFocus=\"1\" "
        "bQualityModeIgnoreSR=\"0\" bKYPcomboDemo=\"0\"/>";
    ASSERT_TRUE(other.replaceWithText(otherText));
    ASSERT_TRUE(own.replaceWithText("<options gui_scaling=\"1.0\" bQualityModeIgnoreSR=\"1\" bKYPcomboDemo=\"1\"/>"));
    const auto otherTime = other.getLastModificationTime();
    EXPECT_EQ(optionsFile::location(), own);

    // the engine's options when it is built
    auto& options = jcEngine::getOptions();
    options.qualityModeIgnoreSR = false;
    options.kypComboDemo = false;
    {
        jAudioProcessor another;
        EXPECT_TRUE(options.qualityModeIgnoreSR.load());
        EXPECT_TRUE(options.kypComboDemo.load());
    }
    optionsdialog::setRetainTextEditorFocus(false);
    testAttention::clear();
    {
        // the editor's scale and flags; the options dialog writes its three attributes back
        jEngineGUI editor(*engine, *processor);
        EXPECT_DOUBLE_EQ(editor.getUserScale(), 1.0);
        EXPECT_FALSE(optionsdialog::getRetainTextEditorFocus());
        editor.rebuildChainViews();
        editor.getTitleBar()->say("jControl", "options", 1, {});
        auto* dialog = dynamic_cast<OptionsDialogViewport*>(editor.getTitleBar()->getOptionsDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->getPage().getSizeButton(2).setToggleState(true, juce::sendNotification);
        dialog->getPage().getFocusToggle().setToggleState(true, juce::sendNotification);
        dialog->dismiss();
        // the GUI-scale prompt's "Reset" writes the same file
        testAttention::setQuestionAnswer(false);
        editor.askToKeepScale(optionsFile::location());
        testAttention::setQuestionAnswer(false);
    }
    auto xml = optionsFile::read(own);
    ASSERT_NE(xml, nullptr);
    EXPECT_DOUBLE_EQ(xml->getDoubleAttribute("gui_scaling"), 1.5) << "the prompt's reset";
    EXPECT_EQ(xml->getStringAttribute("bRetainTextEditorFocus"), "1") << "the dialog's write";
    EXPECT_EQ(xml->getStringAttribute("bQualityModeIgnoreSR"), "1") << "kept";
    EXPECT_EQ(other.loadFileAsString(), otherText);
    EXPECT_EQ(other.getLastModificationTime(), otherTime);
    // the scale's notice names the program that applies it
    EXPECT_TRUE(testAttention::messages().contains(juce::String("The GUI scaling will be applied when ")
                                                   + (companion() ? "Belvotrix" : "Tarnwick") + " is relaunched."));
    // nothing else of the other program's appears (the GUI-scale marker is both programs')
    const auto prefix = companion() ? "Q6_" : "TQ_";
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, juce::String(prefix) + "*").size(), 1);

    optionsdialog::setRetainTextEditorFocus(false);
    options.qualityModeIgnoreSR = false;
    options.kypComboDemo = false;
    testAttention::clear();
    getSharedResources().setSharedFolderPath(sharedBefore);
    folder.deleteRecursively();
}

namespace
{
// The companion main view as the editor sees it: what it was told and asked.
struct fakeCompanionPages : jCompanionPages
{
    bool cloudShown = false, cloudReturn = false;
    int libraryChanges = 0;
    juce::StringArray said;
    juce::var say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&) override
    {
        said.add(name);
        if (name == "tq_player")
            cloudShown = false;
        return {};
    }
    bool isCloudPageShown() const override { return cloudShown; }
    void setCloudReturn(bool on) override { cloudReturn = on; }
    void cloneLibraryChanged() override { ++libraryChanges; }
};
}   // namespace

// Before a dialog opens over the editor the title bar leaves a shown cloud page; only the
// options dialog, which answers "Done" to the editor, leads back to it.
TEST_P(ProgramEditor, TheTitleBarsDialogsLeaveTheCloudPageFirst)
{
    juce::TemporaryFile optionsTemp(".xml");   // the dialog's writes go here
    optionsFile::setLocation(optionsTemp.getFile());
    auto editor = open();
    fakeCompanionPages pages;
    if (companion())
        editor->setCompanionPages(&pages);
    auto* title = editor->getTitleBar();
    const struct
    {
        const char* command;
        bool cloudShown, returns;
    } cases[] = { { "options", true, true },    { "about", true, false },    { "mixer_in", true, false },
                  { "mixer_out", true, false }, { "mixer_in", true, false }, { "options", false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.command) + (c.cloudShown ? " from the cloud page" : ""));
        pages.said.clear();
        pages.cloudShown = c.cloudShown;
        pages.cloudReturn = ! c.returns;
        title->say("jControl", c.command, 1, {});
        const bool left = companion() && c.cloudShown;
        EXPECT_EQ(pages.said, left ? juce::StringArray { "tq_player" } : juce::StringArray {});
        if (companion())
        {
            EXPECT_EQ(pages.cloudReturn, c.returns);
        }
        if (juce::String(c.command) == "options")
        {
            auto* dialog = dynamic_cast<OptionsDialogViewport*>(title->getOptionsDialog());
            ASSERT_NE(dialog, nullptr) << "the dialog opens all the same";
            pages.said.clear();
            dialog->dismiss();
            // its "Done" reaches the pages through the editor
            EXPECT_EQ(pages.said, companion() ? juce::StringArray { "Done" } : juce::StringArray {});
        }
    }
    EXPECT_NE(title->getMixer(0), nullptr);
    EXPECT_NE(title->getMixer(1), nullptr);
    testAttention::clear();
    editor->setCompanionPages(nullptr);
    editor.reset();
    optionsFile::setLocation({});
}

// The editor hears of the clone library's changes (command 1006): the companion's pages
// refresh; Tarnwick's editor keeps no clone browser, so nothing changes.
TEST_P(ProgramEditor, AClonesLibraryChangeReachesTheEditor)
{
    // the library writes its cache into the shared folder's "clones"
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    auto editor = open();
    fakeCompanionPages pages;
    if (companion())
        editor->setCompanionPages(&pages);
    EXPECT_EQ(cloneLibrary::get().getListener(), editor.get());
    auto* strip = editor->getStrip(editor->getShownSubChain());
    const int children = editor->getNumChildComponents();
    cloneLibrary::get().invalidate(false);
    for (int i = 0; i < 50 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    EXPECT_EQ(pages.libraryChanges, companion() ? 1 : 0);
    EXPECT_EQ(editor->getStrip(editor->getShownSubChain()), strip);
    EXPECT_EQ(editor->getNumChildComponents(), children) << "no dialog, no view made again";
    editor->setCompanionPages(nullptr);
    editor.reset();
    EXPECT_EQ(cloneLibrary::get().getListener(), nullptr);
}

// The companion program's own handling comes first; what it leaves goes the usual way.
TEST(CompanionTitleCommands, TheHookTakesItsCommandsAndLeavesTheOthers)
{
    jAudioProcessor processor;
    int browsers = 0;
    jEngineGUI::setPresetBrowserFactory([&browsers](jEngineGUI& e) {
        ++browsers;
        auto* browser = new juce::Component();
        e.addAndMakeVisible(browser);
        return browser;
    });
    {
        jEngineGUI editor(*processor.getEngine(), processor, 1.0);
        editor.rebuildChainViews();
        auto* title = editor.getTitleBar();
        juce::StringArray taken;
        title->companionCommands = [&taken](const juce::String& command) {
            if (command != "presetmanager")
                return false;
            taken.add(command);
            return true;
        };
        title->say("jControl", "presetmanager", {}, {});
        EXPECT_EQ(taken, juce::StringArray { "presetmanager" });
        EXPECT_EQ(browsers, 0) << "the hook took it";
        title->say("jControl", "stomps_a", 1, {});
        EXPECT_EQ(editor.getShownSubChain(), 0) << "the hook left it";
        title->companionCommands = nullptr;
        title->say("jControl", "presetmanager", {}, {});
        EXPECT_EQ(browsers, 1);
    }
    jEngineGUI::setPresetBrowserFactory({});
}
