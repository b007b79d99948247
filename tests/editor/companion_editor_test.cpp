// The editor as the companion program builds it: strips without the add-device button, its
// hint and scroll bars, a lone pedal centred; the title bar's top band left to the page
// buttons and the preset field below them; the companion's hook for the title bar's commands.
#include "common/archive/attention.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleCatalogue.h"
#include "common/processor/jAudioProcessor.h"
#include <gtest/gtest.h>

void provideWindowManagerAtoms();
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
        // the field's band stays clear of the controls too
        for (auto* c : title->getControls())
            if (c->isVisible())
            {
                EXPECT_FALSE(c->getBounds().intersects(title->getPresetManagerField().getBounds())) << c->getName();
            }
    }
    else
    {
        EXPECT_GT(inBand, 0) << "the product name and the preset field";
        EXPECT_EQ(title->getPresetManagerField().getBounds(), juce::Rectangle<int>(240, 3, 280, 30));
    }
    for (const auto* name : { "stomps_a", "amps_a", "effects_a", "stomps_b", "amps_b", "effects_b" })
        EXPECT_NE(title->getChainSelector(name), nullptr) << name;
    save(shotOf(*editor), companion() ? "companion_title" : "tarnwick_title");
}

INSTANTIATE_TEST_SUITE_P(TarnwickAndCompanion, ProgramEditor, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Companion" : "Tarnwick";
                         });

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
