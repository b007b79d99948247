// The main editor over a processor with the build's module archives: title bar, chain
// strips with the modules' skins, chain selection, insert positions, close and reopen.
#include "common/archive/guiscale.h"
#include "tests/support/buildpath.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/tempocontroller.h"
#include "common/editor/options.h"
#include "common/editor/optionsdialogs.h"
#include "tests/support/attention_capture.h"
#include "tests/support/own_shared_folder.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/skins/skinstyle.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <gtest/gtest.h>
#include <functional>

// Runs a real processor and engine with a small fixed rig and checks the editor built over them.
// The fixture creates the rig first; each case then opens an editor, sends it or its title bar
// named messages through say, and compares what the engine, the strips and the views report
// afterwards. Scale, options file and tempo control are also tested without the fixture. The
// options location, the browser factory, the retain-focus flag and the captured attention messages
// outlive a single case, so cases that change them put them back before they end.
void provideWindowManagerAtoms();
// The comma expression calls the function while this file's statics are initialised, which is
// before its tests run, and then yields true so that there is a value to store.
[[maybe_unused]] static const bool atomsProvided = (provideWindowManagerAtoms(), true);

namespace
{
// Modules of the build's shared data folder (plain gain stages: no simulator needed).
constexpr const char* cleanBoost = "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01";
// The "Replace module" case finds this module by the name "Level Trim" and compares the result
// with this UUID, so both have to belong to the same catalogue entry.
constexpr const char* levelTrim = "9e3b7a15c2d84f60a1e5b9c73d4f2a18";
constexpr const char* gainStage = "c47d2e9a0b5f4e13b8a6d1f0e29c7b35";

// Reduces the engine's call to the values that differ between the rig's modules. Chain 0 is A and
// 1 is B; sub-chain 0 holds the stomps, 1 the amps and 2 the effects.
jcModule* insert(jcEngine& e, const char* uuid, int chain, int sub)
{
    return e.insertModule(nullptr, uuid, chain, sub, {}, {}, -1, false, false);
}

// Chain A: two pedals and two amps; chain B: one effect.
void buildRig(jcEngine& e)
{
    // A failed ASSERT leaves only this helper, which must return void for that. The failure is
    // still fatal for SetUp, and GoogleTest then skips the test body, so no case runs on half a
    // rig.
    ASSERT_NE(insert(e, cleanBoost, 0, 0), nullptr);
    ASSERT_NE(insert(e, levelTrim, 0, 0), nullptr);
    ASSERT_NE(insert(e, levelTrim, 0, 1), nullptr);
    ASSERT_NE(insert(e, gainStage, 0, 1), nullptr);
    ASSERT_NE(insert(e, cleanBoost, 1, 2), nullptr);
}

// Reads the pixel of the snapshot that lies under a point given in c's own coordinates. The shot
// has to cover the editor from its origin at factor 1, otherwise editor coordinates and image
// pixels differ.
juce::Colour pixelIn(const juce::Image& shot, juce::Component& editor, juce::Component& c, juce::Point<int> local)
{
    const auto p = editor.getLocalPoint(&c, local);
    return shot.getPixelAt(p.x, p.y);
}

struct Editor : ::testing::Test
{
    jAudioProcessor processor;
    // Initialised from the processor, so it must stay declared below it. The processor owns the
    // engine; the fixture holds a reference only.
    jcEngine& engine = *processor.getEngine();
    void SetUp() override
    {
        // Checked before the rig is built: without the archives the case ends here with this
        // message and not later with missing skins.
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        buildRig(engine);
    }
    // Builds the editor directly, not through the processor, so that the case chooses the scale.
    // The default of 1.0 is the scale the fixed pixel figures below, such as the pedals' left edge
    // at 70, are written for. The caller owns the editor, and as a local of the test body it is
    // gone before the fixture's processor.
    std::unique_ptr<jEngineGUI> open(std::optional<double> scale = 1.0)
    {
        auto editor = std::make_unique<jEngineGUI>(engine, processor, scale);
        // The cases ask the engine for module views right after opening, so the views are built
        // here.
        editor->rebuildChainViews();
        return editor;
    }
};
}   // namespace

TEST(EditorSize, UserScaleComesFromTheOptionsFileWithinItsLimits)
{
    juce::TemporaryFile file(".xml");
    // The scale is held within 0.5 to 2.0: 3.0 becomes 2.0 and 0.1 becomes 0.5, while 1.25 passes
    // unchanged. A missing attribute, a root other than "options" and text that is not XML each
    // give the default 1.5, even if the foreign root has a valid gui_scaling.
    const struct
    {
        const char* xml;
        double scale;
    } cases[] = { { "<options gui_scaling=\"3.0\"/>", 2.0 },   { "<options gui_scaling=\"0.1\"/>", 0.5 },
                  { "<options gui_scaling=\"1.25\"/>", 1.25 }, { "<options/>", 1.5 },
                  { "<settings gui_scaling=\"1.0\"/>", 1.5 },  { "not xml at all", 1.5 } };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.getFile().replaceWithText(c.xml));
        EXPECT_DOUBLE_EQ(jEngineGUI::readUserScale(file.getFile()), c.scale) << c.xml;
    }
    // An empty File, which names no path, gives the default as well.
    EXPECT_DOUBLE_EQ(jEngineGUI::readUserScale(juce::File()), 1.5);
    // The second argument limits the height. At scale 1.0 the full 750 x 800 fits below 1080.
    EXPECT_EQ(jEngineGUI::editorSize(1.0, 1080), juce::Point<int>(750, 800));
    // The width still follows the scale, 750 x 1.5 = 1125. The height would be 1200, more than the
    // 1080 given, and comes out as 945, which is 0.875 x 1080.
    EXPECT_EQ(jEngineGUI::editorSize(1.5, 1080), juce::Point<int>(1125, 945));
}

TEST_F(Editor, TheProcessorOpensItWithTheTitleBarAndTheAmpRack)
{
    ASSERT_TRUE(processor.hasEditor());
    // Goes through the processor's own factory method, as a host does. base owns the editor; the
    // cast pointer below only borrows it.
    std::unique_ptr<juce::AudioProcessorEditor> base(processor.createEditor());
    auto* editor = dynamic_cast<jEngineGUI*>(base.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(engine.getEditorComponent(), editor);
    EXPECT_EQ(engine.getEngineGUI(), editor);
    // No scale is handed over on this path, so the exact width is not assumed.
    EXPECT_GT(editor->getWidth(), 0);
    auto* title = editor->getTitleBar();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(0, 0, editor->getWidth(), title->getHeight()));
    EXPECT_GT(title->getHeight(), 0);
    for (const auto* name : { "stomps_a", "amps_a", "effects_a", "stomps_b", "amps_b", "effects_b" })
        EXPECT_NE(title->getChainSelector(name), nullptr) << name;
    // the plug-in has no gig mode
    EXPECT_EQ(title->findControl("gigmode"), nullptr);
    // A new editor starts on the amps of chain A, and of the three viewports only that one is
    // visible.
    EXPECT_EQ(editor->getShownChain(), 0);
    EXPECT_EQ(editor->getShownSubChain(), 1);
    EXPECT_TRUE(editor->getViewport(1)->isVisible());
    EXPECT_FALSE(editor->getViewport(0)->isVisible());
    EXPECT_FALSE(editor->getViewport(2)->isVisible());
    EXPECT_EQ(editor->getViewport(1)->getY(), title->getHeight());
    // The case never calls rebuildChainViews itself, so a count of at least one shows that opening
    // did the rebuild.
    EXPECT_GE(engine.getEditorRebuildCount(), 1);
}

// Every command of the title bar is on screen, at the smallest and the largest scale.
TEST_F(Editor, TheTitleBarShowsAllItsControls)
{
    for (const double scale : { 1.0, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = open(scale);
        auto* title = editor->getTitleBar();
        // With an empty list the loop below would pass without having checked a control.
        ASSERT_FALSE(title->getControls().empty());
        for (auto* c : title->getControls())
            if (c->isVisible())
            {
                // contains asks for the whole rectangle, so a control that is only partly cut off
                // by the bar's edge fails too. Hidden controls may lie anywhere.
                EXPECT_TRUE(title->getLocalBounds().contains(c->getBounds()))
                    << c->getName() << " at " << c->getBounds().toString();
            }
    }
}

TEST_F(Editor, StripsShowTheModulesSkinsAndTheTitleBarSwitchesThem)
{
    auto editor = open(1.0);
    auto* title = editor->getTitleBar();
    // amps: the two rack skins, one below the other
    auto* first = engine.getModuleView(0, 1, 0);
    auto* second = engine.getModuleView(0, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A view is a child of the strip of its sub-chain: sub-chain 1 belongs to strip 1.
    EXPECT_EQ(first->getParentComponent(), editor->getStrip(1));
    EXPECT_EQ(first->getPosition(), juce::Point<int>(0, 0));
    // Rack views are stacked without a gap, so the second starts at the height of the first.
    EXPECT_EQ(second->getPosition(), juce::Point<int>(0, first->getHeight()));
    EXPECT_EQ(first->getWidth(), twskin::rackWidth);
    EXPECT_TRUE(first->isVisible());

    // stomps of chain A through the title bar's selector
    title->say("jControl", "stomps_a", 1, {});
    // One message to a selector switches the sub-chain, the visible viewport and the selectors'
    // values together. The following lines check each of these on its own.
    EXPECT_EQ(editor->getShownSubChain(), 0);
    EXPECT_TRUE(editor->getViewport(0)->isVisible());
    EXPECT_TRUE(editor->getFiller()->isVisible());
    EXPECT_FALSE(editor->getViewport(1)->isVisible());
    // Selectors exclude each other: choosing stomps_a reads back as 1 there and turns amps_a, the
    // earlier choice, to 0.
    EXPECT_EQ(title->query("jControl", "stomps_a", {}, {}), juce::var(1));
    EXPECT_EQ(title->query("jControl", "amps_a", {}, {}), juce::var(0));
    auto* pedals = dynamic_cast<jComponentWithPedalBackground*>(editor->getStrip(0));
    ASSERT_NE(pedals, nullptr);
    auto* p0 = engine.getModuleView(0, 0, 0);
    auto* p1 = engine.getModuleView(0, 0, 1);
    ASSERT_NE(p0, nullptr);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p0->getWidth(), twskin::pedalWidth);
    // Pedals start 70 pixels from the left on the row the strip reports, then follow each other
    // without a gap.
    EXPECT_EQ(p0->getPosition(), juce::Point<int>(70, pedals->getPedalRow()));
    EXPECT_EQ(p1->getPosition(), juce::Point<int>(70 + p0->getWidth(), pedals->getPedalRow()));
    // The extent counts the pedals alone; the 70 pixels in front of them are not part of it.
    EXPECT_EQ(pedals->totalExtent, p0->getWidth() + p1->getWidth());
    // the views of the amps stay in their strip, hidden
    EXPECT_EQ(first->getParentComponent(), editor->getStrip(1));

    // effects of chain B: one pedal-less rack view; the strip's add-device button shows
    title->say("jControl", "effects_b", 1, {});
    // The selector's name carries chain and sub-chain, so this single message changes both, from
    // A's stomps to B's effects.
    EXPECT_EQ(editor->getShownChain(), 1);
    EXPECT_EQ(editor->getShownSubChain(), 2);
    EXPECT_TRUE(editor->getViewport(2)->isVisible());
    ASSERT_NE(engine.getModuleView(1, 2, 0), nullptr);
    auto* effects = dynamic_cast<jChainStrip*>(editor->getStrip(2));
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->getAddButton().isVisible());
    // The button sits 100 pixels below the last view. The rig gives this sub-chain one module, so
    // that view's height is the whole stack.
    EXPECT_EQ(effects->getAddButton().getY(), engine.getModuleView(1, 2, 0)->getHeight() + 100);
    EXPECT_EQ(title->getChainSelector("effects_b")->getValueForMapName("effects_b"), juce::var(1));
    // Leaving chain A also has to release its selector, or two strips would look selected.
    EXPECT_NE(title->getChainSelector("stomps_a")->getValueForMapName("stomps_a"), juce::var(1));
}

TEST_F(Editor, PixelsShowTheRackBackgroundAndTheSkins)
{
    auto editor = open(1.0);
    // Factor 1 keeps one image pixel per editor coordinate, which pixelIn relies on.
    const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    auto* strip = editor->getStrip(1);
    auto* view = engine.getModuleView(0, 1, 0);
    ASSERT_NE(view, nullptr);
    // the rack's fill well below the views and to the side of the hint
    const int belowViews = strip->getHeight() > 0 ? 2 * view->getHeight() + 40 : 0;
    // The sample lies 40 pixels below the two amp views. It must still be inside the editor, since
    // juce returns a transparent colour for a pixel outside the image, and the comparison below
    // would then fail for the wrong reason.
    ASSERT_LT(editor->getLocalPoint(strip, juce::Point<int>(4, belowViews)).y, editor->getHeight());
    EXPECT_EQ(pixelIn(shot, *editor, *strip, { 4, belowViews }), juce::Colour(0xFF13131Bu));
    // the skin's panel picture, not the rack fill
    const auto skinPixel = pixelIn(shot, *editor, *view, { view->getWidth() / 2, view->getHeight() - 3 });
    // Only inequalities are tested on the skin, taken at the middle of its lower edge, so another
    // panel picture passes as long as it covers the fill.
    EXPECT_NE(skinPixel, juce::Colour(0xFF13131Bu));
    EXPECT_NE(skinPixel, juce::Colour(0xFF333333u));
    // the title bar's own drawing
    auto* title = editor->getTitleBar();
    EXPECT_NE(pixelIn(shot, *editor, *title, { title->getWidth() - 3, title->getHeight() - 3 }),
              juce::Colour(0xFF333333u));
}

TEST_F(Editor, InsertPositionsAndMarkers)
{
    auto editor = open(1.0);
    auto* title = editor->getTitleBar();
    title->say("jControl", "stomps_a", 1, {});
    auto* strip = editor->getStrip(0);
    auto* p0 = engine.getModuleView(0, 0, 0);
    auto* p1 = engine.getModuleView(0, 0, 1);
    ASSERT_NE(p1, nullptr);
    const int row = dynamic_cast<jComponentWithPedalBackground*>(strip)->getPedalRow();
    // A pedal covers its left edge up to but not including getRight(), so x = p0->getRight()
    // already belongs to the second pedal. Right of the last pedal, and also at 10, left of the
    // first, no module is hit and the index is the count, 2.
    const struct
    {
        int x;
        int index;
        bool hit;
    } cases[] = { { p0->getX(), 0, true },         { p0->getRight() - 1, 0, true }, { p0->getRight(), 1, true },
                  { p1->getRight() - 1, 1, true }, { p1->getRight(), 2, false },    { 10, 2, false } };
    for (const auto& c : cases)
    {
        // Set to -1 before each call, so that a result left over from the previous case cannot
        // pass.
        int sub = -1, index = -1;
        auto* m = editor->findInsertPosition(strip, { c.x, row + 5 }, sub, index, false);
        EXPECT_EQ(sub, 0);
        EXPECT_EQ(index, c.index) << c.x;
        // The return value is the module under the point, or null when the index only names a
        // place to insert.
        EXPECT_EQ(m, c.hit ? engine.getModule(0, 0, c.index) : nullptr) << c.x;
    }
    // Without the replace flag the marker is a bar 2 wide and 288 high at the left edge of the
    // pedal that would move right.
    EXPECT_EQ(editor->getInsertMarkerArea(strip, 0, false), juce::Rectangle<int>(p0->getX(), row, 2, 288));
    EXPECT_EQ(editor->getInsertMarkerArea(strip, 1, false), juce::Rectangle<int>(p1->getX(), row, 2, 288));
    // An index beyond the count is treated like the count: with two pedals, 5 gives the bar at the
    // right edge of the second.
    EXPECT_EQ(editor->getInsertMarkerArea(strip, 5, false), juce::Rectangle<int>(p1->getRight(), row, 2, 288));
    // With the flag set, the marker covers the whole module that would be replaced.
    EXPECT_EQ(editor->getInsertMarkerArea(strip, 1, true), p1->getBounds());
    // Index 2 is a valid place to insert after two pedals, but there is nothing to replace there,
    // so the area is empty.
    EXPECT_TRUE(editor->getInsertMarkerArea(strip, 2, true).isEmpty());

    // racks: a bar across the strip at the top of a view or below the last one
    title->say("jControl", "amps_a", 1, {});
    auto* rack = editor->getStrip(1);
    auto* a1 = engine.getModuleView(0, 1, 1);
    EXPECT_EQ(editor->getInsertMarkerArea(rack, 1, false), juce::Rectangle<int>(0, a1->getY(), rack->getWidth(), 2));
    EXPECT_EQ(editor->getInsertMarkerArea(rack, 2, false),
              juce::Rectangle<int>(0, a1->getBottom(), rack->getWidth(), 2));
    // Both variables are used again for the empty sub-chain further down, where index still holds
    // the 2 from this rack.
    int sub = -1, index = -1;
    EXPECT_EQ(editor->findInsertPosition(rack, { 5, a1->getBottom() + 10 }, sub, index, false), nullptr);
    EXPECT_EQ(index, 2);

    // an empty sub-chain: no index, the marker at the origin
    title->say("jControl", "stomps_b", 1, {});
    EXPECT_EQ(editor->findInsertPosition(editor->getStrip(0), { 80, row }, sub, index, false), nullptr);
    // The call has to write -1 itself, because index was 2 before it. The rig puts no module into
    // chain B's stomps.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(editor->getInsertMarkerArea(editor->getStrip(0), 0, false).getX(), 0);
}

TEST_F(Editor, ClosesAndOpensAgain)
{
    // The second round opens an editor on an engine that has already lost one, so anything left
    // over from the first close would show here.
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> base(processor.createEditor());
        // Proves that a view existed while the editor was open; otherwise the null checks after
        // closing would mean nothing.
        ASSERT_NE(engine.getModuleView(0, 1, 0), nullptr);
        base.reset();
        // The engine lives on without an editor, so both of its pointers must be cleared and not
        // left on the deleted object.
        EXPECT_EQ(engine.getEditorComponent(), nullptr);
        EXPECT_EQ(engine.getEngineGUI(), nullptr);
        // the views went with the editor
        for (int sub = 0; sub < 3; ++sub)
            for (int i = 0; i < engine.getModuleCount(0, sub); ++i)
                EXPECT_EQ(engine.getModule(0, sub, i)->getView(), nullptr);
    }
}

// For review: the editor at 1x and 2x on each of the three strips.
TEST_F(Editor, ScreenshotsAtOneAndTwoTimes)
{
    // The build has to define this macro as an absolute path, since juce::File expects one.
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    out.createDirectory();
    for (const int scale : { 1, 2 })
    {
        auto editor = open((double) scale);
        // The editor grows with the scale: 750 wide at 1 and 1500 at 2. The snapshots can
        // therefore stay at factor 1 and still come out at double size.
        EXPECT_EQ(editor->getWidth(), 750 * scale);
        EXPECT_DOUBLE_EQ(getGuiScaling(editor.get()), (double) scale);
        EXPECT_EQ(editor->getTitleBar()->getWidth(), editor->getWidth());
        for (const auto* which : { "stomps_a", "amps_a" })
        {
            editor->getTitleBar()->say("jControl", which, 1, {});
            const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            EXPECT_TRUE(saveImageToFile(
                shot, out.getChildFile(juce::String("editor_") + which + "_x" + juce::String(scale) + ".png")
                          .getFullPathName()));
        }
        // a pedal's skin is drawn at the scale
        EXPECT_EQ(engine.getModuleView(0, 0, 0)->getWidth(), twskin::pedalWidth * scale);
    }
}

// The hint under each strip's add button is drawn in a box that holds it on one line, at 1x, 1.5x and 2x.
TEST_F(Editor, TheAddButtonsHintFitsItsBox)
{
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = open(scale);
        for (int sub = 0; sub < 3; ++sub)
        {
            auto* strip = dynamic_cast<jChainStrip*>(editor->getStrip(sub));
            // Strips of another type have no hint to measure and are passed over.
            if (strip == nullptr)
                continue;
            SCOPED_TRACE(sub);
            // The font is taken from the strip itself, so text and box are measured at the same
            // scale.
            const auto font = strip->hintFont();
            const auto area = strip->getHintArea();
            EXPECT_GE((float) area.getWidth(), font.getStringWidthFloat(jChainStrip::hintText)) << area.toString();
            EXPECT_GE((float) area.getHeight(), font.getHeight()) << area.toString();
            // The tolerance of 1 allows for centres rounded to whole pixels when a width is odd.
            EXPECT_NEAR(area.getCentreX(), strip->getAddButton().getBounds().getCentreX(), 1);
        }
    }
}

// A module inserted through the editor's message lands where the marker showed it.
TEST_F(Editor, InsertUuidPutsTheModuleWhereTheMarkerIs)
{
    auto editor = open(1.0);
    editor->getTitleBar()->say("jControl", "stomps_a", 1, {});
    // The cases build on each other. The chain starts with two pedals and gains one per round, so
    // they insert at 0, at 1 and, with four pedals present, at 4.
    const struct
    {
        int pointInView;   // -1: past the last pedal, which gives the count
    } cases[] = { { 0 }, { 1 }, { -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pointInView);
        auto* strip = editor->getStrip(0);
        const int row = dynamic_cast<jComponentWithPedalBackground*>(strip)->getPedalRow();
        // Read anew each round because the round before added a module; the last view depends on
        // it as well.
        const int count = engine.getModuleCount(0, 0);
        auto* last = engine.getModuleView(0, 0, count - 1);
        // One pixel inside the pedal's left edge hits that pedal, and 5 pixels right of the last
        // one hits none.
        const juce::Point<int> point = c.pointInView >= 0
                                           ? engine.getModuleView(0, 0, c.pointInView)->getPosition().translated(1, 5)
                                           : juce::Point<int>(last->getRight() + 5, row + 5);
        int sub = -1, index = -1;
        editor->findInsertPosition(strip, point, sub, index, false);
        ASSERT_EQ(index, c.pointInView >= 0 ? c.pointInView : count);
        // Taken before the insertion, which moves the pedals behind the index to the right and
        // would change the marker.
        const auto marker = editor->getInsertMarkerArea(strip, index, false);
        // The message carries a UUID and an index but no chain: the module goes into the sub-chain
        // that is shown, here A's stomps.
        editor->say("Insert UUID", gainStage, index, {});
        // The new module's view and its position are read next, so the strips are laid out again
        // first.
        editor->rebuildChainViews();
        ASSERT_EQ(engine.getModuleCount(0, 0), count + 1);
        auto* inserted = engine.getModule(0, 0, index);
        EXPECT_EQ(engine.ops().getModuleUuid(*inserted), gainStage);
        EXPECT_EQ(inserted->getView()->getX(), marker.getX());
    }
    // a negative or too large index appends; "Replace module" swaps the module at the index
    editor->say("Insert UUID", cleanBoost, 99, {});
    // Index 99 is far beyond the count, and the module ends up last instead of being refused.
    EXPECT_EQ(engine.ops().getModuleUuid(*engine.getModule(0, 0, engine.getModuleCount(0, 0) - 1)), cleanBoost);
    const int before = engine.getModuleCount(0, 0);
    // Takes the module's name where "Insert UUID" takes its UUID. The count stays the same because
    // the old module at index 0 goes.
    editor->say("Replace module", "Level Trim", 0, {});
    EXPECT_EQ(engine.getModuleCount(0, 0), before);
    EXPECT_EQ(engine.ops().getModuleUuid(*engine.getModule(0, 0, 0)), levelTrim);
    // a UUID the catalogue does not know inserts nothing
    editor->say("Insert UUID", "deadbeefdeadbeefdeadbeefdeadbeef", 0, {});
    // Compared with the count from before the replacement, which did not change it, so this also
    // covers the unknown UUID.
    EXPECT_EQ(engine.getModuleCount(0, 0), before);
}

// An amp inserted on an empty amp chain brings its cabinet, unless it plays the cabinet of
// what it imitates (the profiler, the clone player): those stand alone.
TEST_F(Editor, AnInsertedAmpBringsACabinetUnlessItCarriesItsOwn)
{
    auto editor = open(1.0);
    editor->getTitleBar()->say("jControl", "amps_b", 1, {});
    const struct
    {
        const char* amp;
        bool cabinetAdded;
    } cases[] = { { "F30 Top Boost", true }, { "KYP Profiler Amp", false }, { "Belvotrix Player", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.amp);
        // The catalogue is searched by name, and a build without that module stops here and names
        // it through the trace.
        const auto* entry = moduleCatalogue::findByName(c.amp);
        ASSERT_NE(entry, nullptr) << "not among the build's modules";
        // The cabinet only comes with an amp on an empty chain, so what the previous case inserted
        // must go first. Deleting always takes index 0, as the remaining modules move up.
        while (engine.getModuleCount(1, 1) > 0)
            engine.deleteModule(engine.getModule(1, 1, 0), false);
        editor->say("Insert UUID", entry->uuid, -1, {});
        // Two modules mean amp and cabinet, one means the amp alone.
        ASSERT_EQ(engine.getModuleCount(1, 1), c.cabinetAdded ? 2 : 1);
        // The amp stays in front, so an added cabinet stands behind it at index 1.
        EXPECT_EQ(engine.ops().getModuleUuid(*engine.getModule(1, 1, 0)), entry->uuid);
        // Asks the engine as well as counting, so that a second module of another kind would not
        // pass as a cabinet.
        EXPECT_EQ(engine.chainHasSpeakerModule(1, 1), c.cabinetAdded);
    }
    while (engine.getModuleCount(1, 1) > 0)
        engine.deleteModule(engine.getModule(1, 1, 0), false);
}

TEST_F(Editor, EngineKeysFromTheProfileDialogs)
{
    auto editor = open(1.0);
    editor->say("reset_input_kyp_on_reload", 1, {}, {});
    // A value stored with say is read back with ask under the same key.
    EXPECT_EQ((int) editor->ask("reset_input_kyp_on_reload"), 1);
    // An unknown key gives a void var, which callers can tell from a stored 0.
    EXPECT_TRUE(editor->ask("anything else").isVoid());
}

namespace
{
// Records the tempo controller's messages.
struct tempoListener : genericlistener
{
    juce::Array<double> tempos;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&) override
    {
        // The message type comes in the name, the event in the first argument and the new tempo in
        // the second. Other messages are ignored.
        if (name == "jControl" && a.toString() == "tempoChanged")
            tempos.add((double) b);
        return {};
    }
};
}   // namespace

TEST(TempoController, TapsTypingAndDragsStayWithin40To240)
{
    tempoListener listener;
    // The listener is declared first so that it outlives the controller that reports to it.
    StandaloneTempoController tempo(&listener, nullptr);
    tempo.setSize(79, 20);
    // constructing reports the initial 120
    ASSERT_EQ(listener.tempos, juce::Array<double> { 120.0 });
    auto& slider = tempo.getSlider();
    // The tempo is 60000 / gap, held within 40 to 240: 600 ms gives 100, 200 ms would give 300 and
    // stops at 240, 1900 ms would give about 31.6 and becomes 40. A gap of 2000 ms still counts,
    // 2001 does not. The tap after that long gap still starts a new measurement, so the next one
    // 500 ms later gives 120.
    const struct
    {
        double gapMs;
        double tempo;   // < 0: no change
    } taps[] = { { 600, 100.0 }, { 200, 240.0 }, { 1900, 40.0 }, { 2000, 40.0 }, { 2001, -1 }, { 500, 120.0 } };
    // Time is passed to tap as a number, so the gaps are exact and nothing has to wait. The
    // starting value does not matter, only the differences do.
    double now = 100000.0;
    tempo.tap(now);   // the first tap only starts a measurement
    EXPECT_DOUBLE_EQ(slider.getValue(), 120.0);
    for (const auto& t : taps)
    {
        SCOPED_TRACE(t.gapMs);
        const double before = slider.getValue();
        now += t.gapMs;
        tempo.tap(now);
        EXPECT_DOUBLE_EQ(slider.getValue(), t.tempo < 0 ? before : t.tempo);
    }
    EXPECT_EQ(slider.getLabel().getText(), "120.00");
    // typed values: the label's editor closes with the text
    const struct
    {
        // The typed text is held to the same range as taps: 999 becomes 240. Text without a
        // number, such as "..", ends at the lower limit 40. The label always shows two decimals.
        const char* typed;
        double tempo;
        const char* shown;
    } typed[] = { { "97.5", 97.5, "97.50" }, { "999", 240.0, "240.00" }, { "..", 40.0, "40.00" } };
    for (const auto& t : typed)
    {
        slider.getLabel().showEditor();
        ASSERT_NE(slider.getLabel().getCurrentTextEditor(), nullptr);
        // The false here sets the text without a notification; the value is taken over when the
        // editor closes.
        slider.getLabel().getCurrentTextEditor()->setText(t.typed, false);
        // False keeps what was typed, where true would throw it away.
        slider.getLabel().hideEditor(false);
        EXPECT_DOUBLE_EQ(slider.getValue(), t.tempo) << t.typed;
        EXPECT_EQ(slider.getLabel().getText(), t.shown) << t.typed;
    }
    // the same value again sends nothing
    const int sent = listener.tempos.size();
    // The last typed case left the slider at 40, so this sets the value it already has.
    slider.setValue(40.0, juce::sendNotificationAsync);
    EXPECT_EQ(listener.tempos.size(), sent);
    EXPECT_EQ(listener.tempos.getLast(), 40.0);
    // a drag upwards raises the value, far drags stop at the range
    for (const int dy : { -40, -4000, 4000 })
    {
        const double before = slider.getValue();
        // A made-up press at the middle of the slider, handed straight to the mouse handlers so
        // that no window or real pointer is needed.
        const juce::MouseEvent down(juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 10.0f }, {}, 1.0f, 0.0f,
                                    0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time::getCurrentTime(), { 20.0f, 10.0f },
                                    juce::Time::getCurrentTime(), 1, false);
        slider.mouseDown(down);
        // Screen y grows downwards, so dy = -40 is an upward drag.
        slider.mouseDrag(down.withNewPosition(juce::Point<float>(20.0f, 10.0f + (float) dy)));
        slider.mouseUp(down.withNewPosition(juce::Point<float>(20.0f, 10.0f + (float) dy)));
        if (dy == -40)
        {
            // Before the first drag the value is 40, the lowest possible, so there is room for it
            // to rise.
            EXPECT_GT(slider.getValue(), before);
        }
        EXPECT_GE(slider.getValue(), 40.0);
        EXPECT_LE(slider.getValue(), 240.0);
    }
    // The last drag goes 4000 pixels down and must end exactly on the lower limit.
    EXPECT_DOUBLE_EQ(slider.getValue(), 40.0);
}

TEST_F(Editor, TheTitleBarsTempoReachesTheEngineOnlyInTheStandalone)
{
    auto editor = open(1.0);
    // a plug-in: the controller exists but is not shown, and gig mode is gone
    EXPECT_EQ(editor->getTitleBar()->getTempoController().getParentComponent(), nullptr);
    editor->getTitleBar()->getTempoController().getSlider().setValue(133.0, juce::sendNotificationAsync);
    // The controller works without a parent component: the value set on its slider is read back as
    // the processor's tempo.
    EXPECT_FLOAT_EQ(processor.getTempo(), 133.0f);
}

TEST(EditorOptions, WritersKeepEachOthersAttributesAndReplaceAForeignRoot)
{
    juce::TemporaryFile temp(".xml");
    const auto file = temp.getFile();
    ASSERT_TRUE(file.replaceWithText("<options bIRnormalization=\"0\" bQualityModeIgnoreSR=\"1\"/>"));
    // The callback receives the root element and changes only its own attributes. The rest of the
    // file has to survive the rewrite, as the two checks on the b... attributes show.
    ASSERT_TRUE(optionsFile::update(file, [](juce::XmlElement& e) {
        e.setAttribute("gui_scaling", 2.0);
        e.setAttribute("bRetainTextEditorFocus", 1);
        e.setAttribute("bAlwaysOnTopPlugins", 0);
    }));
    auto xml = optionsFile::read(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("bIRnormalization"), "0");
    EXPECT_EQ(xml->getStringAttribute("bQualityModeIgnoreSR"), "1");
    EXPECT_DOUBLE_EQ(xml->getDoubleAttribute("gui_scaling"), 2.0);
    // the editor reads its two flags and the scale
    optionsdialog::setRetainTextEditorFocus(false);
    // Reading the scale also loads the two flags from the same file. The retain flag was set to
    // false just before, so finding it true below proves that it came from the file.
    EXPECT_DOUBLE_EQ(jEngineGUI::readUserScale(file), 2.0);
    EXPECT_TRUE(optionsdialog::getRetainTextEditorFocus());
    EXPECT_FALSE(optionsdialog::getAlwaysOnTopPlugins());
    // The flag is shared by the whole program, so it is put back for the cases that follow.
    optionsdialog::setRetainTextEditorFocus(false);
    // a foreign root is replaced by one holding only the writer's attributes
    ASSERT_TRUE(file.replaceWithText("<settings bIRnormalization=\"0\"/>"));
    // A root other than "options" reads as no options at all, although the XML itself is valid.
    EXPECT_EQ(optionsFile::read(file), nullptr);
    ASSERT_TRUE(optionsFile::update(file, [](juce::XmlElement& e) { e.setAttribute("gui_scaling", 1.0); }));
    xml = optionsFile::read(file);
    ASSERT_NE(xml, nullptr);
    // One attribute means that bIRnormalization from the foreign root was not carried over.
    EXPECT_EQ(xml->getNumAttributes(), 1);
    // no temporary file is left beside it
    EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, file.getFileName() + "*").size(),
              1);
}

TEST_F(Editor, TheScalePromptKeepsOrResetsTheScale)
{
    auto editor = open(1.0);
    juce::TemporaryFile temp(".xml");
    const auto file = temp.getFile();
    // Keeping leaves the file at 2.0 without a further box. Refusing writes the default 1.5 and
    // tells the user. With no file there is nothing to reset, so refusing neither creates one nor
    // shows a box.
    const struct
    {
        bool keep;
        const char* before;
        double scaleAfter;   // < 0: no file afterwards
        int boxes;           // attention boxes after the question
    } cases[] = { { true, "<options gui_scaling=\"2.0\" bAlwaysOnTopPlugins=\"1\"/>", 2.0, 0 },
                  { false, "<options gui_scaling=\"2.0\" bAlwaysOnTopPlugins=\"1\"/>", 1.5, 1 },
                  { false, nullptr, -1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keep);
        // Starts each case without a file, so the null entry does not meet the one written by the
        // case before.
        file.deleteFile();
        if (c.before != nullptr)
        {
            ASSERT_TRUE(file.replaceWithText(c.before));
        }
        testAttention::clear();
        // Supplies the answer to the next question in place of a user.
        testAttention::setQuestionAnswer(c.keep);
        editor->askToKeepScale(file);
        // An ASSERT, because the lines below index into the messages: the question comes first and
        // the reset notice, if there is one, second.
        ASSERT_EQ(testAttention::messages().size(), 1 + c.boxes);
        EXPECT_TRUE(testAttention::messages()[0].startsWith("You have changed the GUI scale factor."));
        if (c.boxes > 0)
        {
            EXPECT_EQ(testAttention::messages()[1],
                      "The GUI scaling has been reset.\n\nIt will be applied the next time you open the GUI.");
        }
        if (c.scaleAfter < 0)
            EXPECT_FALSE(file.existsAsFile());
        else
        {
            auto xml = optionsFile::read(file);
            ASSERT_NE(xml, nullptr);
            EXPECT_DOUBLE_EQ(xml->getDoubleAttribute("gui_scaling"), c.scaleAfter);
            // The reset changes the scale alone and keeps the attributes of other writers.
            EXPECT_EQ(xml->getStringAttribute("bAlwaysOnTopPlugins"), "1");
        }
    }
    // Answer and messages are shared between cases, so both are cleared for the next one.
    testAttention::setQuestionAnswer(false);
    testAttention::clear();
}

// After a scale change the question waits while another dialog is up (the devices at a first
// start), so that the two never lie stacked; it comes once that dialog is closed.
TEST_F(Editor, TheScaleQuestionWaitsForADialogThatIsUp)
{
    auto editor = open(1.0);
    testAttention::clear();
    testAttention::setQuestionAnswer(true);   // keep: nothing is written
    editor->getTitleBar()->say("jControl", "about", 1, {});
    // Searches the editor's children depth first for a visible dialog. It is a std::function
    // because the lambda calls itself by name, which it can do through the captured reference.
    std::function<jpseudomodaldialog*(juce::Component&)> shownDialog = [&](juce::Component& c) -> jpseudomodaldialog* {
        for (auto* child : c.getChildren())
        {
            if (auto* d = dynamic_cast<jpseudomodaldialog*>(child); d != nullptr && d->isVisible())
                return d;
            if (auto* d = shownDialog(*child))
                return d;
        }
        return nullptr;
    };
    auto* about = shownDialog(*editor);
    ASSERT_NE(about, nullptr) << "About opens inside the editor";
    EXPECT_TRUE(editor->anotherDialogIsUp());
    // Calls the timer's handler directly with the id of the scale question, so the case does not
    // depend on real time passing.
    editor->timerCallback(1);
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    EXPECT_TRUE(editor->isTimerRunning(1)) << "asked again later";
    about->dismiss();
    // Dismissing must take effect at once, since the next timer call has to find the way free.
    EXPECT_FALSE(editor->anotherDialogIsUp());
    editor->timerCallback(1);
    ASSERT_EQ(testAttention::messages().size(), 1);
    EXPECT_TRUE(testAttention::messages()[0].startsWith("You have changed the GUI scale factor."));
    // Once the question has been asked the timer stops, so it is not asked a second time.
    EXPECT_FALSE(editor->isTimerRunning(1));
    testAttention::setQuestionAnswer(false);
    testAttention::clear();
}

TEST_F(Editor, TitleBarGuideAndClearCommands)
{
    auto editor = open(1.0);
    auto* title = editor->getTitleBar();
    juce::StringArray opened;
    // Replaces the launcher with one that only records its arguments, so no PDF viewer is started.
    title->launcher = [&opened](const juce::StringArray& a) {
        opened = a;
        return juce::String();
    };
    testAttention::clear();
    const auto guide = juce::File(getSharedFolderPath() + "/Q6_userguide.pdf");
    // Only the missing guide is tested. Where the shared folder holds the PDF, this part is
    // skipped.
    if (! guide.existsAsFile())
    {
        title->say("jControl", "open_user_guide", 1, {});
        // With no file the launcher is not called at all, and the message appears instead.
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(testAttention::messages(),
                  juce::StringArray { "Could not open user guide. Please make sure you have a PDF viewer installed." });
    }
    // clearing asks first; "Continue" clears the preset's modules
    ASSERT_GT(engine.getModuleCount(0, 1), 0);
    title->say("jControl", "clearcurrentpreset", 1, {});
    // The button alone removes nothing; the modules go only with the separate confirm message sent
    // next.
    EXPECT_GT(engine.getModuleCount(0, 1), 0);
    title->say("clearcurrentpreset_confirm", {}, {}, {});
    EXPECT_EQ(engine.getModuleCount(0, 1), 0);
    testAttention::clear();
}

// "options" opens the desktop options dialog over the editor once; closed, it is gone and
// the next "options" opens a new one.
TEST_F(Editor, TheTitleBarOpensTheOptionsDialogOnce)
{
    auto editor = open(1.0);
    auto* title = editor->getTitleBar();
    juce::TemporaryFile temp(".xml");
    // Points the options at a temporary path, so closing the dialog does not save over the user's
    // own file. TemporaryFile only picks a name, so the file's existence later proves that the
    // dialog wrote it.
    optionsFile::setLocation(temp.getFile());
    title->say("jControl", "options", 1, {});
    // A SafePointer turns null when its component is deleted, which lets the case see that closing
    // really destroys the dialog.
    juce::Component::SafePointer<juce::Component> first = title->getOptionsDialog();
    ASSERT_NE(dynamic_cast<OptionsDialogViewport*>(first.getComponent()), nullptr);
    title->say("jControl", "options", 1, {});
    // The second press must find the open dialog and not place another one above it.
    EXPECT_EQ(title->getOptionsDialog(), first.getComponent());
    static_cast<OptionsDialogViewport*>(first.getComponent())->dismiss();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(title->getOptionsDialog(), nullptr);
    EXPECT_TRUE(temp.getFile().existsAsFile());   // closing saved the page
    title->say("jControl", "options", 1, {});
    EXPECT_NE(title->getOptionsDialog(), nullptr);
    editor.reset();   // the title bar deletes an open dialog with itself
    // Done only after the editor and its open dialog are gone, so that nothing they do while
    // closing meets the usual location.
    optionsFile::setLocation({});
    testAttention::clear();
}

// The preset browser plugs in through the editor's hook; the title bar's field opens it once
// and shows the same browser again.
TEST_F(Editor, ThePresetFieldOpensThePluggedInBrowser)
{
    int made = 0;
    // The factory is static and captures the local counter by reference, so it must be removed
    // before the counter goes out of scope. The inner block closes the editor before that.
    jEngineGUI::setPresetBrowserFactory([&made](jEngineGUI& e) {
        ++made;
        auto* browser = new juce::Component();
        e.addAndMakeVisible(browser);
        return browser;
    });
    {
        auto editor = open(1.0);
        auto& field = editor->getTitleBar()->getPresetManagerField();
        EXPECT_EQ(field.getBounds(), juce::Rectangle<int>(240, 3, 280, 30));
        EXPECT_TRUE(field.hitTest(0, 5));
        EXPECT_TRUE(field.hitTest(181, 5));
        // Only the left part of the field takes clicks: x from 0 to 181 hits, and the remaining 98
        // of its 280 pixels do not.
        EXPECT_FALSE(field.hitTest(182, 5));   // round(0.65 x 280) = 182
        // The press at (5, 5) lies within the part that hitTest accepts.
        const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, &field, &field, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                     juce::Time::getCurrentTime(), 1, false);
        field.mouseDown(click);
        ASSERT_NE(editor->getTitleBar()->getPresetBrowser(), nullptr);
        // Hides the browser as if it had been closed, so the second click has something to bring
        // back.
        editor->getTitleBar()->getPresetBrowser()->setVisible(false);
        field.mouseDown(click);
        // Still one after two clicks: the browser is kept and shown again, not made anew.
        EXPECT_EQ(made, 1);
        EXPECT_TRUE(editor->getTitleBar()->getPresetBrowser()->isVisible());
    }
    jEngineGUI::setPresetBrowserFactory({});
}

// Saving a preset that was never saved opens the browser at once (no overwrite question); a
// preset step on a preset the store does not know, and gig mode without audio, change nothing.
TEST_F(Editor, SaveStepAndGigModeCommandsOfTheTitleBar)
{
    std::vector<juce::Component*> made;
    jEngineGUI::setPresetBrowserFactory([&made](jEngineGUI& e) {
        auto* browser = new juce::Component();
        e.addAndMakeVisible(browser);
        made.push_back(browser);
        return browser;
    });
    {
        auto editor = open(1.0);
        auto* title = editor->getTitleBar();
        // The empty bank text is what makes this an unsaved preset; the rest of the case depends
        // on it.
        ASSERT_TRUE(engine.getPresetBankText().isEmpty());
        const int dialogs = jpseudomodaldialog::getNumOpen();
        title->say("jControl", "savecurrentpreset", 1, {});
        EXPECT_EQ(made.size(), 1u);
        // The number of open dialogs is compared with the one before the click, so no overwrite
        // question has appeared.
        EXPECT_EQ(jpseudomodaldialog::getNumOpen(), dialogs);
        const int modules = engine.getModuleCount(0, 1);
        title->say("jControl", "PRESETSTEP", 1, {});
        EXPECT_EQ(engine.getModuleCount(0, 1), modules);
        // Empties the list so that the comparison below sees the gig mode message and nothing
        // earlier.
        testAttention::clear();
        title->say("jControl", "gigmode", 1, {});
        EXPECT_EQ(testAttention::messages(),
                  juce::StringArray { "An audio input source must be selected to access Gig mode. Please go to Audio "
                                      "and MIDI Devices and select your input." });
        testAttention::clear();
        // Deleted while the editor is still open; a juce component takes itself out of its parent
        // when it is destroyed.
        for (auto* b : made)
            delete b;
    }
    jEngineGUI::setPresetBrowserFactory({});
}

TEST_F(Editor, ThePresetFieldOpensThePresetManagerOverTheEditor)
{
    // the preset store's scan writes its order and marker files into the shared "presets"
    const ownShared::scope own;
    // If the private copy of the shared folder could not be set up, the case stops before the scan
    // can write anywhere.
    ASSERT_TRUE(own.isValid());
    std::unique_ptr<juce::AudioProcessorEditor> base(processor.createEditor());
    auto* editor = dynamic_cast<jEngineGUI*>(base.get());
    ASSERT_NE(editor, nullptr);
    // Counts the preset managers in the whole component tree, since the case does not assume at
    // which depth one is placed. Hidden ones count too, so a second one behind the first would be
    // found.
    const auto managers = [&] {
        int n = 0;
        std::function<void(juce::Component&)> visit = [&](juce::Component& c) {
            n += dynamic_cast<presetmanager*>(&c) != nullptr ? 1 : 0;
            for (auto* child : c.getChildren())
                visit(*child);
        };
        visit(*editor);
        return n;
    };
    // The manager is made on demand: opening the editor alone creates none.
    EXPECT_EQ(managers(), 0);
    editor->getTitleBar()->say("jControl", "presetmanager", {}, {});
    EXPECT_EQ(managers(), 1);
    // a second press shows the same one again
    editor->getTitleBar()->say("jControl", "presetmanager", {}, {});
    EXPECT_EQ(managers(), 1);
}
