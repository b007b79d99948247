// The main window under the test's display: menus, gig mode and its panel, the
// slot highlights after a program change, and the commands the engine sends.
#include "common/archive/jSimpleArchive.h"
#include "common/editor/jEngineGUI.h"
#include "common/engine/jcEngine.h"
#include "common/standalone/livestate.h"
#include "common/standalone/mainwindow.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/attention_capture.h"
#include "tests/support/temp_folder.h"

namespace
{
class mainWindow : public preparedGigProcessor
{
protected:
    void SetUp() override
    {
        preparedGigProcessor::SetUp();
        if (HasFatalFailure())
            return;
        folder = makeTestFolder("tw_window_");
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        editor.reset(processor->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        window = std::make_unique<theWindow>(*processor, *editor, manager, folder);
        processor->setHostListener(window.get());
        testAttention::clear();
    }
    void TearDown() override
    {
        if (processor != nullptr)
            processor->setHostListener(nullptr);
        window.reset();
        if (editor != nullptr)
            processor->editorBeingDeleted(editor.get());
        editor.reset();
        preparedGigProcessor::TearDown();
        folder.deleteRecursively();
    }
    bool menuItemEnabled(int menu, int id)
    {
        const auto m = window->getMenuForIndex(menu, {});
        for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled;
        ADD_FAILURE() << "no item " << id;
        return false;
    }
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
    for (const int id : { 1, 3, 4, 5 })
        EXPECT_TRUE(menuItemEnabled(id == 1 ? 0 : 1, id)) << id;
}

TEST_F(mainWindow, GigModeNeedsRunningAudio)
{
    processor->releaseResources();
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
    const int offset = (int) (36.0 * main->getArchive()->getGuiScale());
    EXPECT_EQ(panel.getY(), offset);
    EXPECT_TRUE(menuItemEnabled(0, 8));
    EXPECT_TRUE(menuItemEnabled(0, 9));

    // slot layout: four columns of w = W/5, two rows of H/4
    const int W = panel.getWidth(), H = panel.getHeight();
    EXPECT_EQ(panel.getSlot(0).getWidth(), W / 5);
    EXPECT_EQ(panel.getSlot(4).getY(), H / 4 + 2 * ((H - 2 * (H / 4)) / 6));
    EXPECT_EQ(panel.getSlot(3).getX(), panel.getSlot(7).getX());
    EXPECT_EQ(panel.getExitButton().getButtonText(), "Exit Gig Mode");

    // pixel probes: the panel's gradient starts black, the title bar above it stays the editor's
    window->getContentComponent()->setVisible(true);
    const auto top = pixelOfWindow(2, offset + 1);
    EXPECT_LT(top.getBrightness(), 0.08f);
    const auto inSlot = pixelOfWindow(panel.getSlot(0).getBounds().getCentreX(), offset + panel.getSlot(0).getY() + 3);
    EXPECT_NE(inSlot, top);

    // the exit button posts the toggle back to the window
    window->handleCommandMessage(theWindow::toggleGigCommand);
    EXPECT_FALSE(window->isGigMode());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(menuItemEnabled(0, 8));
    EXPECT_EQ(processor->getCurrentEngine(), processor->getEngine());
}

TEST_F(mainWindow, AProgramChangeHighlightsExactlyThePlayingSlot)
{
    ASSERT_TRUE(processor->loadGigSlot(2, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(5, presets[1].bank, presets[1].preset));
    window->setGigMode(true);
    for (const int program : { 5, 2 })
    {
        runBlock(programChange(program));
        ASSERT_TRUE(processor->takeEngineChangeNotice());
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
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0, 0, 0, 0,
                                 &slot1, &slot1, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1,
                                 false);
    slot1.mouseDown(click);
    EXPECT_EQ(processor->getCurrentEngine(), processor->getSlot(1).engine.get());
    EXPECT_EQ(processor->getPendingPrepareSlot(), 0);
    runBlock();
    window->handleCommandMessage(theWindow::refreshSlotsCommand);
    EXPECT_EQ(processor->getPendingPrepareSlot(), -1);
    EXPECT_TRUE(slot1.active);

    // the cross empties the slot
    const auto cross = slot1.deleteIconArea().getCentre().toFloat();
    const juce::MouseEvent onCross(juce::Desktop::getInstance().getMainMouseSource(), cross, {}, 1.0f, 0, 0, 0, 0,
                                   &slot1, &slot1, juce::Time::getCurrentTime(), cross, juce::Time::getCurrentTime(), 1,
                                   false);
    slot1.mouseDown(onCross);
    EXPECT_FALSE(processor->slotHasEngine(1));
    EXPECT_EQ(processor->getCurrentEngine(), nullptr);
}

TEST_F(mainWindow, AutosaveWritesTheLivePresetAndTheDeviceCommandOpensTheDialog)
{
    window->say("autosave", {}, {}, {});
    EXPECT_TRUE(liveState::livePresetFile(folder).existsAsFile());
    liveState::restoreDeviceState(manager, folder);
    ASSERT_FALSE(liveState::liveDevicesFile(folder).exists());
    processor->getEngine()->openAudioMidiSettings();
    jAudioDevices* dialog = nullptr;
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
    EXPECT_EQ(dialog->getSelector().getWidth(), 500);
    EXPECT_LE(dialog->getViewport().getHeight(), (int) (0.65 * window->getContentComponent()->getHeight()) + 1);
    EXPECT_GT(dialog->getViewport().getHeight(), 0);
    dialog->closeWithMessage({}, {}, {}, {});
    EXPECT_TRUE(liveState::liveDevicesFile(folder).existsAsFile()) << "closing the dialog writes the device state";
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
    auto* browser = slot3.getBrowser();
    ASSERT_NE(browser, nullptr);
    slot3.mouseDown(click);
    EXPECT_EQ(slot3.getBrowser(), browser) << "one browser per slot view";

    slot3.say("load preset", presets[1].bank, presets[1].preset, {});
    EXPECT_TRUE(processor->slotHasEngine(3));
    EXPECT_EQ(processor->getSlot(3).presetUuid, presets[1].preset);
    EXPECT_TRUE(slot3.presetName.isNotEmpty());
    slot3.handleCommandMessage(gigSlot::closeBrowserCommand);
    EXPECT_EQ(slot3.getBrowser(), nullptr);

    // a preset that does not load leaves the slot empty and says so
    auto& slot4 = window->getGigPanel().getSlot(4);
    slot4.say("load preset", presets[1].bank, "no-such-preset", {});
    EXPECT_FALSE(processor->slotHasEngine(4));
    EXPECT_FALSE(testAttention::messages().isEmpty());
}
