// The main window under the test's display: menus, gig mode and its panel, the
// slot highlights after a program change, and the commands the engine sends.
#include "common/archive/guiscale.h"
#include "tests/support/buildpath.h"
#include "common/archive/jSimpleArchive.h"
#include "common/editor/jEngineGUI.h"
#include "common/engine/jcEngine.h"
#include "common/standalone/livestate.h"
#include "common/standalone/mainwindow.h"
#include "common/ui/controls/controls.h"
#include "common/ui/skins/lookandfeel.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/attention_capture.h"
#include "tests/support/temp_folder.h"

namespace
{
// Puts a real main window and editor around the prepared processor. The processor reaches the
// window through its host listener and the window is handed the processor, the editor, the device
// manager and the folder, so the parts are built and taken down in a fixed order. The tests call
// window commands and mouse handlers directly, which keeps each step synchronous unless a test
// pumps messages itself.
class mainWindow : public preparedGigProcessor
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base method only returns from that method, so the failure has
        // to be checked here. Without the check the lines below would use a processor that was
        // never made.
        preparedGigProcessor::SetUp();
        if (HasFatalFailure())
            return;
        folder = makeTestFolder("tw_window_");
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        // The caller owns the editor that JUCE returns, while the processor keeps it registered as
        // its active editor. That is why TearDown reports the deletion to the processor.
        editor.reset(processor->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        window = std::make_unique<theWindow>(*processor, *editor, manager, folder);
        // From here on, requests the engine sends to its host, such as the gig mode toggle or the
        // device settings, arrive at this window.
        processor->setHostListener(window.get());
        // The captured messages are reached without an object and so are shared between tests.
        // Clearing them last also drops anything said while the window was built.
        testAttention::clear();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the processor and the
        // editor may both be null. The listener is detached first, because the processor outlives
        // the window and would otherwise keep a dangling pointer to it.
        if (processor != nullptr)
            processor->setHostListener(nullptr);
        window.reset();
        // JUCE expects this call before an editor is destroyed; its destructor asserts that the
        // processor no longer has it as the active editor. The window that was given the editor is
        // already gone by now.
        if (editor != nullptr)
            processor->editorBeingDeleted(editor.get());
        editor.reset();
        // The base destroys the processor, so this has to follow the editor, which refers to it.
        preparedGigProcessor::TearDown();
        folder.deleteRecursively();
    }
    // Fetches the menu anew on each call, so the answer reflects the window's present state. Only
    // top-level items are searched. A missing id is recorded as a failure as well as returning
    // false, so an EXPECT_FALSE cannot pass merely because the item is absent.
    bool menuItemEnabled(int menu, int id)
    {
        const auto m = window->getMenuForIndex(menu, {});
        for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled;
        ADD_FAILURE() << "no item " << id;
        return false;
    }
    // Renders a single pixel at scale 1. The coordinates are those of the content component, not
    // of the window with its title bar and menu.
    juce::Colour pixelOfWindow(int x, int y)
    {
        const auto image = window->getContentComponent()->createComponentSnapshot({ x, y, 1, 1 }, true, 1.0f);
        return image.getPixelAt(0, 0);
    }

    juce::File folder;
    juce::AudioDeviceManager manager;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<theWindow> window;
};
}   // namespace

TEST_F(mainWindow, ShowsTheEditorWithTheMenusOfTheProgram)
{
    EXPECT_EQ(window->getName(), "Tarnwick");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getMenuBarNames(), juce::StringArray({ "File", "Help" }));
    EXPECT_EQ(window->getContentComponent()->getWidth(), editor->getWidth());
    EXPECT_EQ(window->getContentComponent()->getHeight(), editor->getHeight());
    EXPECT_EQ(editor->getPosition(), juce::Point<int>(0, 0));
    EXPECT_FALSE(window->getGigPanel().isVisible());
    // Id 1 is looked up in menu 0 (File), the other three in menu 1 (Help).
    for (const int id : { 1, 3, 4, 5 })
        EXPECT_TRUE(menuItemEnabled(id == 1 ? 0 : 1, id)) << id;
}

TEST_F(mainWindow, AnEditorLargerThanTheScreenScrollsInsideAWindowThatFitsIt)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr) << "the test needs a display";
    const auto area = display->userArea;
    // as the editor at a GUI scale the screen cannot hold
    editor->setSize(area.getWidth() + 700, area.getHeight() + 500);
    // Gig mode is already off, so this call is here to lay the window out again for the editor's
    // new size. It has to come before any bounds are read.
    window->setGigMode(false);
    // Stays zero when there is no peer or the peer does not know its frame yet; the check below
    // then covers the bare window bounds.
    juce::BorderSize<int> frame;
    if (auto* peer = window->getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;
    EXPECT_TRUE(area.contains(frame.addedTo(window->getScreenBounds())))
        << window->getScreenBounds().toString() << " on " << area.toString();
    // The content component is a viewport only while the editor is too large, so the cast is also
    // the test that scrolling is available.
    auto* viewport = dynamic_cast<juce::Viewport*>(window->getContentComponent());
    ASSERT_NE(viewport, nullptr) << "the editor cannot scroll";
    ASSERT_NE(viewport->getViewedComponent(), nullptr);
    EXPECT_EQ(viewport->getViewedComponent()->getWidth(), editor->getWidth());
    EXPECT_EQ(viewport->getViewedComponent()->getHeight(), editor->getHeight());
    // every corner of the editor can be scrolled into view
    viewport->setViewPosition(editor->getWidth(), editor->getHeight());
    // The position just asked for lies past the end, and the viewport limits it to the last one
    // possible. With an editor 2620 wide and a view of 1900, x becomes 720 and the right edge of
    // the view is 720 + 1900 = 2620.
    EXPECT_EQ(viewport->getViewArea().getBottomRight(), juce::Point<int>(editor->getWidth(), editor->getHeight()));
    viewport->setViewPosition(0, 0);
    EXPECT_EQ(viewport->getViewArea().getTopLeft(), juce::Point<int>(0, 0));

    // an editor that fits shows whole, without scroll bars
    editor->setSize(area.getWidth() / 2, area.getHeight() / 2);
    window->setGigMode(false);
    EXPECT_EQ(window->getContentComponent()->getWidth(), editor->getWidth());
    EXPECT_EQ(window->getContentComponent()->getHeight(), editor->getHeight());
}

TEST_F(mainWindow, GigModeNeedsRunningAudio)
{
    processor->releaseResources();
    // The processor was released just before, so no audio is prepared. The toggle must then leave
    // the mode and the panel unchanged and only report the reason.
    window->say("toggle_gigmode", {}, {}, {});
    EXPECT_FALSE(window->isGigMode());
    EXPECT_FALSE(window->getGigPanel().isVisible());
    EXPECT_TRUE(testAttention::messages().contains("Please select an audio interface to enable Gigmode."));
}

TEST_F(mainWindow, GigModeCoversTheEditorBelowItsTitleBarAndEnablesTheGigMenu)
{
    EXPECT_FALSE(menuItemEnabled(0, 8));
    EXPECT_FALSE(menuItemEnabled(0, 9));
    // the title bar's control reaches the window through the engine
    processor->getEngine()->toggleGigMode();
    ASSERT_TRUE(window->isGigMode());
    EXPECT_TRUE(processor->isGigMode());
    auto* main = dynamic_cast<jEngineGUI*>(editor.get());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isGigMode());
    auto& panel = window->getGigPanel();
    EXPECT_TRUE(panel.isVisible());
    // The cast drops the fraction: a scale of 1.5 gives 54, a scale of 1.1 gives 39 from 39.6. The
    // panel has to round the same way for the next check to hold.
    const int offset = (int) (36.0 * main->getArchive()->getGuiScale());
    EXPECT_EQ(panel.getY(), offset);
    EXPECT_TRUE(menuItemEnabled(0, 8));
    EXPECT_TRUE(menuItemEnabled(0, 9));

    // slot layout: four columns of w = W/5, two rows of H/4
    const int W = panel.getWidth(), H = panel.getHeight();
    EXPECT_EQ(panel.getSlot(0).getWidth(), W / 5);
    // Slot 4 opens the second row. With H = 600 a row is 150 high, the 300 left over make six
    // parts of 50, and the slot starts at 150 + 2 * 50 = 250.
    EXPECT_EQ(panel.getSlot(4).getY(), H / 4 + 2 * ((H - 2 * (H / 4)) / 6));
    // Slots are numbered along the rows, so 3 and 7 are both in the last of the four columns.
    EXPECT_EQ(panel.getSlot(3).getX(), panel.getSlot(7).getX());
    EXPECT_EQ(panel.getExitButton().getButtonText(), "Exit Gig Mode");

    // pixel probes: the panel's gradient starts black, the title bar above it stays the editor's
    window->getContentComponent()->setVisible(true);
    const auto top = pixelOfWindow(2, offset + 1);
    EXPECT_LT(top.getBrightness(), 0.08f);
    // The slot's y is relative to the panel, while the probe uses the content component's
    // coordinates, so the title bar offset is added. Three pixels down is just inside the slot's
    // upper edge.
    const auto inSlot = pixelOfWindow(panel.getSlot(0).getBounds().getCentreX(), offset + panel.getSlot(0).getY() + 3);
    EXPECT_NE(inSlot, top);

    // the exit button posts the toggle back to the window
    window->handleCommandMessage(theWindow::toggleGigCommand);
    EXPECT_FALSE(window->isGigMode());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(menuItemEnabled(0, 8));
    // Leaving gig mode must also leave the main engine as the one that plays.
    EXPECT_EQ(processor->getCurrentEngine(), processor->getEngine());
}

TEST_F(mainWindow, AProgramChangeHighlightsExactlyThePlayingSlot)
{
    ASSERT_TRUE(processor->loadGigSlot(2, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(5, presets[1].bank, presets[1].preset));
    window->setGigMode(true);
    // The program number is the slot index. Going from 5 to 2 shows that the highlight moves,
    // since the second pass also requires slot 5 to have lost it.
    for (const int program : { 5, 2 })
    {
        runBlock(programChange(program));
        ASSERT_TRUE(processor->takeEngineChangeNotice());
        // The refresh command is handed over directly, so the result does not depend on when the
        // message loop runs.
        window->handleCommandMessage(theWindow::refreshSlotsCommand);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(window->getGigPanel().getSlot(j).active, j == program) << program << " " << j;
        EXPECT_TRUE(window->getGigPanel().getSlot(program).presetName.isNotEmpty());
    }
    window->setGigMode(false);
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    for (int j = 0; j < 8; ++j)
        EXPECT_FALSE(window->getGigPanel().getSlot(j).active);
}

TEST_F(mainWindow, AClickOnAnotherSlotPreparesTheSlotLeftBehind)
{
    ASSERT_TRUE(processor->loadGigSlot(0, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(1, presets[1].bank, presets[1].preset));
    window->setGigMode(true);
    runBlock(programChange(0));
    auto& slot1 = window->getGigPanel().getSlot(1);
    const auto centre = slot1.getLocalBounds().getCentre().toFloat();
    // A single click without dragging, in the slot's own coordinates: the same point serves as the
    // current position and as the mouse-down position.
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0, 0, 0, 0,
                                 &slot1, &slot1, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1,
                                 false);
    slot1.mouseDown(click);
    EXPECT_EQ(processor->getCurrentEngine(), processor->getSlot(1).engine.get());
    // The click has already switched the engine, and slot 0, which played before, is now waiting
    // to be prepared. The value is a slot index, with -1 when nothing waits, so 0 is a real slot
    // here.
    EXPECT_EQ(processor->getPendingPrepareSlot(), 0);
    runBlock();
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    EXPECT_EQ(processor->getPendingPrepareSlot(), -1);
    EXPECT_TRUE(slot1.active);

    // the cross empties the playing slot and hands the audio back to the main engine
    const auto cross = slot1.deleteIconArea().getCentre().toFloat();
    const juce::MouseEvent onCross(juce::Desktop::getInstance().getMainMouseSource(), cross, {}, 1.0f, 0, 0, 0, 0,
                                   &slot1, &slot1, juce::Time::getCurrentTime(), cross, juce::Time::getCurrentTime(), 1,
                                   false);
    slot1.mouseDown(onCross);
    EXPECT_FALSE(processor->slotHasEngine(1));
    EXPECT_EQ(processor->getCurrentEngine(), processor->getEngine());
    EXPECT_FALSE(processor->isPlayingGigSlot());
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    for (int j = 0; j < 8; ++j)
        EXPECT_FALSE(window->getGigPanel().getSlot(j).active) << j;
}

TEST_F(mainWindow, AutosaveWritesTheLivePresetAndTheDeviceCommandOpensTheDialog)
{
    window->say("autosave", {}, {}, {});
    EXPECT_TRUE(liveState::livePresetFile(folder).existsAsFile());
    liveState::restoreDeviceState(manager, folder);
    // Establishes that the file is absent, so that finding it at the end proves that closing the
    // dialog wrote it.
    ASSERT_FALSE(liveState::liveDevicesFile(folder).exists());
    processor->getEngine()->openAudioMidiSettings();
    jAudioDevices* dialog = nullptr;
    // A std::function is used because the lambda has to call itself by name, which a plain auto
    // lambda cannot do. It walks the whole component tree depth first and keeps the last match.
    std::function<void(juce::Component&)> find = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* d = dynamic_cast<jAudioDevices*>(child))
                dialog = d;
            find(*child);
        }
    };
    find(*window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getSelector().isVisible());
    // one column 500 wide, 10 pixels in from the selector's edges
    ASSERT_NE(dialog->getSelector().getPanel(), nullptr);
    // The selector's width follows from this: 500 plus 10 on either side is 520.
    EXPECT_EQ(dialog->getSelector().getPanel()->getWidth(), 500);
    EXPECT_EQ(dialog->getSelector().getWidth(), 520);
    // The viewport may take up to 65 percent of the content height, with one pixel for rounding: a
    // content height of 701 gives 455 + 1 = 456.
    EXPECT_LE(dialog->getViewport().getHeight(), (int) (0.65 * window->getContentComponent()->getHeight()) + 1);
    EXPECT_GT(dialog->getViewport().getHeight(), 0);
    dialog->closeWithMessage({}, {}, {}, {});
    EXPECT_TRUE(liveState::liveDevicesFile(folder).existsAsFile()) << "closing the dialog writes the device state";
}

// Without a device at a first start the devices dialog opens alone (no box over it that
// points at the dialog already open); once a device state is kept, a start without a
// device says so instead.
TEST_F(mainWindow, WithoutADeviceAFirstStartShowsOnlyTheDevicesDialog)
{
    const juce::String box = "No audio device set up. Please set up your Audio Device in the Audio/MIDI settings menu";
    // Returns every open dialog, so the test can tell one from several. The pointers do not own
    // the dialogs and are good only until these close, so each check searches the window again.
    auto openDialogs = [this] {
        std::vector<jAudioDevices*> found;
        std::function<void(juce::Component&)> find = [&](juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (auto* d = dynamic_cast<jAudioDevices*>(child))
                    found.push_back(d);
                find(*child);
            }
        };
        find(*window);
        return found;
    };
    ASSERT_FALSE(liveState::liveDevicesFile(folder).exists());
    testAttention::messages().clear();
    window->reportNoAudioDevice();
    const auto first = openDialogs();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(testAttention::messages().contains(box)) << testAttention::messages().joinIntoString("\n");
    first[0]->closeWithMessage({}, {}, {}, {});
    // Lets anything posted by the closing finish, so that the first dialog is not found by the
    // search after the second report.
    pumpShellMessages();
    // a later start: the device state of an earlier run is kept
    ASSERT_TRUE(liveState::liveDevicesFile(folder).replaceWithText("<DEVICESETUP/>"));

    // The device state file was replaced after the dialog closed, because closing writes that file
    // too. Its presence is what makes this call a later start.
    window->reportNoAudioDevice();
    EXPECT_TRUE(openDialogs().empty());
    EXPECT_TRUE(testAttention::messages().contains(box));
}

TEST_F(mainWindow, AnEmptySlotOpensThePresetBrowserWhoseChoiceFillsIt)
{
    window->setGigMode(true);
    auto& slot3 = window->getGigPanel().getSlot(3);
    const auto centre = slot3.getLocalBounds().getCentre().toFloat();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0, 0, 0, 0,
                                 &slot3, &slot3, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1,
                                 false);
    slot3.mouseDown(click);
    // A SafePointer turns null when its component is deleted, so the first browser can be checked
    // after it has gone. A raw pointer would dangle.
    juce::Component::SafePointer<juce::Component> first(slot3.getBrowser());
    ASSERT_NE(first, nullptr);
    // a second click closes the open browser and opens a new one: never two at once
    slot3.mouseDown(click);
    pumpShellMessages();
    EXPECT_EQ(first, nullptr) << "the first browser is closed";
    ASSERT_NE(slot3.getBrowser(), nullptr);

    // Gives the slot the choice directly, with bank and preset identifiers, in place of operating
    // the browser.
    slot3.say("load preset", presets[1].bank, presets[1].preset, {});
    EXPECT_TRUE(processor->slotHasEngine(3));
    EXPECT_EQ(processor->getSlot(3).presetUuid, presets[1].preset);
    EXPECT_TRUE(slot3.presetName.isNotEmpty());
    slot3.handleCommandMessage(gigSlot::closeBrowserCommand);
    EXPECT_EQ(slot3.getBrowser(), nullptr);

    // a preset that does not load leaves the slot empty and says so
    auto& slot4 = window->getGigPanel().getSlot(4);
    // The bank is a real one and only the preset is unknown, so it is the preset lookup that has
    // to fail.
    slot4.say("load preset", presets[1].bank, "no-such-preset", {});
    EXPECT_FALSE(processor->slotHasEngine(4));
    EXPECT_FALSE(testAttention::messages().isEmpty());
}

// ---- the slot views: pulse, icons, tooltips, the hint, the equaliser strip ----

namespace
{
// Builds a single click without dragging at a point in the component's own coordinates. It can be
// passed to mouseDown and mouseMove alike, as the component is both the event's target and its
// origin.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> p)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0, 0, 0, 0, &c, &c,
                            juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}
}   // namespace

TEST_F(mainWindow, TheDeleteAreaOfAnEmptySlotOpensNoBrowser)
{
    // Another slot is filled and playing, so a delete that hit the wrong slot or stopped the audio
    // would show in the checks below.
    ASSERT_TRUE(processor->loadGigSlot(0, presets[0].bank, presets[0].preset));
    window->setGigMode(true);
    runBlock(programChange(0));
    ASSERT_EQ(processor->getPlayingSlot(), 0);
    auto& slot3 = window->getGigPanel().getSlot(3);
    const auto area = slot3.deleteIconArea();
    ASSERT_FALSE(area.isEmpty());
    // corners and centre, edges as the pointer test counts them
    for (const auto p : { area.getTopLeft(), area.getCentre(), area.getBottomRight() - juce::Point<int>(1, 1) })
    {
        // The last point is one pixel in from the bottom right because a JUCE rectangle excludes
        // its right and bottom edges: an area at x = 100 with width 20 covers 100 to 119.
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        slot3.mouseDown(mouseAt(slot3, p.toFloat()));
        EXPECT_EQ(slot3.getBrowser(), nullptr);
        EXPECT_FALSE(processor->slotHasEngine(3));
        // the slot that plays is left alone
        EXPECT_EQ(processor->getCurrentEngine(), processor->getSlot(0).engine.get());
        EXPECT_TRUE(processor->slotHasEngine(0));
    }

    // a browser the view opened is closed by a click on the delete area
    const auto centre = slot3.getLocalBounds().getCentre();
    // The centre must lie outside the delete area, or the next click would not open a browser at
    // all.
    ASSERT_FALSE(area.contains(centre));
    slot3.mouseDown(mouseAt(slot3, centre.toFloat()));
    ASSERT_NE(slot3.getBrowser(), nullptr);
    slot3.mouseDown(mouseAt(slot3, area.getCentre().toFloat()));
    pumpShellMessages();
    EXPECT_EQ(slot3.getBrowser(), nullptr);
}

TEST_F(mainWindow, ThePlayingSlotPulsesAndTheOthersRest)
{
    ASSERT_TRUE(processor->loadGigSlot(2, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(5, presets[1].bank, presets[1].preset));
    window->setGigMode(true);
    runBlock(programChange(5));
    ASSERT_TRUE(processor->takeEngineChangeNotice());
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    auto& panel = window->getGigPanel();
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(panel.getSlot(j).isPulsing(), j == 5) << j;

    auto& slot = panel.getSlot(5);
    EXPECT_EQ(slot.pulsePhase, 0.0f);
    // The ticks are made by hand. JUCE timers fire through the message loop, which is not pumped
    // here, so no real tick can disturb the count.
    slot.timerCallback(gigSlot::pulseTimer);
    EXPECT_FLOAT_EQ(slot.pulsePhase, gigSlot::pulseStep);
    // Starts at one for the tick already made above. The loop ends when the phase wraps back to
    // zero, and the limit of 100 stops it if that never happens.
    int steps = 1;
    while (slot.pulsePhase > 0.0f && steps < 100)
    {
        slot.timerCallback(gigSlot::pulseTimer);
        ++steps;
    }
    EXPECT_EQ(steps, 26);   // 26 ticks of 50 ms: about 1.3 s a pulse

    // the ring at mid-pulse lies inside the box and fades: a snapshot differs from the resting outline
    const auto box = slot.box().toNearestInt();
    slot.pulsePhase = 0.5f;
    const auto pulsing = slot.createComponentSnapshot(slot.getLocalBounds(), true, 1.0f);
    // The middle of the box's top edge, two pixels down, where the ring at half phase changes the
    // picture. The same point is read again once slot 5 rests.
    const juce::Point<int> ringPoint(box.getCentreX(), box.getY() + 2);
    runBlock(programChange(2));
    ASSERT_TRUE(processor->takeEngineChangeNotice());
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    EXPECT_FALSE(slot.isPulsing());
    EXPECT_TRUE(panel.getSlot(2).isPulsing());
    const auto resting = slot.createComponentSnapshot(slot.getLocalBounds(), true, 1.0f);
    EXPECT_NE(pulsing.getPixelAt(ringPoint.x, ringPoint.y), resting.getPixelAt(ringPoint.x, ringPoint.y));

    window->setGigMode(false);
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    for (int j = 0; j < 8; ++j)
        EXPECT_FALSE(panel.getSlot(j).isPulsing()) << j;
}

TEST_F(mainWindow, SlotViewsDrawTheirDeleteIconsAndSayWhatAClickDoes)
{
    ASSERT_TRUE(processor->loadGigSlot(0, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(1, presets[1].bank, presets[1].preset));
    window->setGigMode(true);
    runBlock(programChange(1));
    ASSERT_TRUE(processor->takeEngineChangeNotice());
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    auto& panel = window->getGigPanel();
    auto& slot0 = panel.getSlot(0);

    // icons: a square of 20 x scale, the cross in the highlight colour and a grey copy
    const float scale = (float) getGuiScaling(&slot0);
    const int side = (int) (20.0f * scale);
    const auto& coloured = slot0.getDeleteIcon(true);
    const auto& grey = slot0.getDeleteIcon(false);
    ASSERT_EQ(coloured.getBounds(), juce::Rectangle<int>(0, 0, side, side));
    ASSERT_EQ(grey.getBounds(), coloured.getBounds());
    // The centre is where the two strokes of the cross meet. The comparison sets both alphas to
    // 255, so only the colour counts and a translucent icon still matches.
    const auto crossing = coloured.getPixelAt(side / 2, side / 2);
    EXPECT_EQ(crossing.withAlpha((juce::uint8) 255),
              juce::Colour(tarnwickPalette::highlight).withAlpha((juce::uint8) 255));
    const auto greyCrossing = grey.getPixelAt(side / 2, side / 2);
    EXPECT_EQ(greyCrossing.getRed(), greyCrossing.getGreen());
    EXPECT_EQ(greyCrossing.getGreen(), greyCrossing.getBlue());
    EXPECT_EQ(coloured.getPixelAt(0, 0).getAlpha(), 0);
    // The margin stays a float and the fraction is dropped only at the end. At a scale of 1.25 the
    // side is 25 and the margin 6.25, so in a slot 200 wide x is 200 - 25 - 12.5 = 162.5, cut to
    // 162, and y is 12.
    const float m = 5.0f * scale;
    EXPECT_EQ(slot0.deleteIconArea(),
              juce::Rectangle<int>((int) ((float) slot0.getWidth() - (float) side - 2 * m), (int) (2 * m), side, side));

    struct row
    {
        int slot;
        bool onIcon;
        juce::String tip;
    };
    // The delete tooltip contains the preset's name, so the name is read from the view after
    // loading and not written into the table.
    const auto name0 = slot0.presetName;
    for (const auto& r :
         { row { 0, false, "Switch to this preset, by either clicking on it or sending MIDI Program Change 0" },
           row { 0, true, "Delete " + name0 + " from this slot." }, row { 1, false, {} },   // playing
           row { 3, false, "Load a preset into this slot." } })
    {
        auto& view = panel.getSlot(r.slot);
        // The point off the icon is the middle of the slot near its lower edge, far from the icon
        // in the upper right corner.
        const auto at = r.onIcon ? view.deleteIconArea().getCentre().toFloat()
                                 : juce::Point<float>(view.getWidth() / 2.0f, view.getHeight() - 8.0f);
        view.mouseMove(mouseAt(view, at));
        EXPECT_EQ(view.getTooltip(), r.tip) << r.slot;
        EXPECT_EQ(view.overDeleteIcon, r.onIcon) << r.slot;
    }
    // the icon's right and bottom edges are outside it
    const auto icon = slot0.deleteIconArea();
    slot0.mouseMove(mouseAt(slot0, icon.getBottomRight().toFloat()));
    EXPECT_FALSE(slot0.overDeleteIcon);
    slot0.mouseMove(mouseAt(slot0, icon.getTopLeft().toFloat()));
    EXPECT_TRUE(slot0.overDeleteIcon);

    // the change timer records the slot engine's preset counter, -1 for an empty slot
    slot0.timerCallback(gigSlot::changeTimer);
    // The expected value is read from the engine itself, as the counter's absolute value depends
    // on how the preset was loaded.
    EXPECT_EQ(slot0.lastChangeCount, processor->getSlot(0).engine->getPresetChangeCounter());
    panel.getSlot(6).timerCallback(gigSlot::changeTimer);
    EXPECT_EQ(panel.getSlot(6).lastChangeCount, -1);
}

TEST_F(mainWindow, TheHintShowsOnlyWhileEverySlotIsEmpty)
{
    window->setGigMode(true);
    auto& panel = window->getGigPanel();
    const auto hint = panel.hintArea();
    const int H = panel.getHeight();
    EXPECT_EQ(hint.getHeight(), juce::roundToInt(0.05 * H));
    // The hint is centred and then moved down by 23 percent of the height. With H = 1000 it is 50
    // high and starts at 475 + 230 = 705.
    EXPECT_EQ(hint.getY(), (H - juce::roundToInt(0.05 * H)) / 2 + juce::roundToInt(0.23 * H));
    // Paints the hint's area anew on each call and counts the pixels brighter than one half, which
    // tells the light text from the dark background without depending on a font.
    const auto lightPixels = [&] {
        const auto shot = panel.createComponentSnapshot(hint, true, 1.0f);
        int n = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                n += shot.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return n;
    };
    EXPECT_GT(lightPixels(), 50);
    ASSERT_TRUE(processor->loadGigSlot(4, presets[0].bank, presets[0].preset));
    // No refresh command was sent after loading, so the painting itself has to take the filled
    // slot into account.
    EXPECT_EQ(lightPixels(), 0);

    // for review: the panel with one filled slot and the equaliser strip
    const auto dir = juce::File(TW_SHELL_SCREENSHOT_DIR);
    ASSERT_TRUE(dir.createDirectory());
    const auto shot = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    juce::FileOutputStream out(dir.getChildFile("gig_panel.png"));
    ASSERT_TRUE(out.openedOk());
    // A JUCE file stream opens an existing file at its end. Without going back to the start and
    // truncating, the image of a second run would be appended to the old one.
    out.setPosition(0);
    out.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
}

TEST_F(mainWindow, TheEqualiserStripEditsTheSlotEqualiser)
{
    auto& controls = window->getGigPanel().getControls();
    ASSERT_TRUE(controls.isBuilt());
    EXPECT_TRUE(controls.isVisible());
    for (const char* key :
         { "m_ls_freq", "m_ls_db", "m_eq0_freq", "m_eq0_db", "m_eq0_q", "m_hs_freq", "m_hs_db", "m_bIsPlayingGigSlot" })
        EXPECT_NE(controls.findControl(key), nullptr) << key;
    // Both directions are checked: a change made in the strip reaches the processor, and a value
    // set on the processor is what the strip reads back.
    controls.say("jControl", "m_eq0_freq", 1200.0, {});
    EXPECT_FLOAT_EQ((float) processor->getGigValue("m_eq0_freq"), 1200.0f);
    processor->setGigValue("m_hs_db", -4.5);
    EXPECT_FLOAT_EQ((float) controls.query("jControl", "m_hs_db", {}, {}), -4.5f);
    // A query of any other kind has to give a void value, even though the key is a valid one.
    EXPECT_TRUE(controls.query("somethingElse", "m_hs_db", {}, {}).isVoid());
    // it lies above the slots
    window->setGigMode(true);
    EXPECT_LE(controls.getBottom(), window->getGigPanel().getSlot(0).getY());

    // the lamp shows whether a slot plays
    auto* lamp = dynamic_cast<jControlLED*>(controls.findControl("m_bIsPlayingGigSlot"));
    ASSERT_NE(lamp, nullptr);
    // The lamp is polled by hand, so it takes the present state without waiting for a timer.
    lamp->poll();
    EXPECT_EQ(lamp->getBrightness(), 0.0);
    ASSERT_TRUE(processor->loadGigSlot(3, presets[0].bank, presets[0].preset));
    // The first block carries the program change and a second one follows before the playing state
    // is asserted. Only then is the lamp polled again.
    runBlock(programChange(3));
    runBlock();
    ASSERT_TRUE(processor->isPlayingGigSlot());
    lamp->poll();
    EXPECT_EQ(lamp->getBrightness(), 1.0);
}
