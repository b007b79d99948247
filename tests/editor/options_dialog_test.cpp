// The options dialogs: what they open with from the options file, what closing writes, the
// relaunch notice and its marker, the page's two layouts and the viewport's height.
#include "common/archive/sharedfolder.h"
#include "common/circuits/genericlistener.h"
#include "common/editor/optionsdialogs.h"
#include "tests/support/attention_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/ui_controls/controlTestSupport.h"

namespace juce
{
// Declared by hand so that pump() can call it. The namespace, name and parameter must match JUCE's
// own definition, or the test does not link.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Clicks arrive as messages to the message thread, which the test runs on.
void pump()
{
    // Passing true makes the call return false once the queue is empty, which ends the loop early.
    // The cap of 100 keeps messages that post themselves again from hanging the test.
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Keeps only the name of each message, in order of arrival. The arguments are dropped and the
// sender gets a void var back.
struct recordingListener : genericlistener
{
    juce::StringArray said;
    juce::var say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&) override
    {
        said.add(name);
        return {};
    }
};

struct OptionsDialogs : ::testing::Test
{
    // Must stay ahead of file and marker: members are initialised in declaration order, and both
    // are built from this folder.
    juce::File folder = makeTestFolder("options-dialogs");
    juce::File file = folder.getChildFile("Q6_options.xml");
    juce::File marker = folder.getChildFile("keepguisettings");
    juce::Component host;
    testArchive files;
    void SetUp() override
    {
        optionsFile::setLocation(file);
        host.setBounds(0, 0, 1600, 1200);
        testAttention::clear();
        files.addText("unused.txt", "x");
    }
    void TearDown() override
    {
        // The location is static and outlives the fixture, so it is reset before the folder it
        // points into is deleted.
        optionsFile::setLocation({});
        folder.deleteRecursively();
        testAttention::clear();
    }
};
}   // namespace

// The rows show how a stored scaling snaps to one of three sizes: 0.8 opens as Small and is
// written as 1.0, while 1.2 opens as Medium. A missing file, or a root element other than
// "options", counts as 1.5 with both toggles off. The notice is due when the written scaling
// differs from the one read: 0.8 to 1.0 gives it, no file to 1.5 does not.
TEST_F(OptionsDialogs, TheDesktopDialogOpensFromTheFileAndWritesItOnClose)
{
    const struct
    {
        const char* before;   // null: no file
        int sizeOn;           // 0 Small, 1 Medium, 2 Large, as opened
        bool focus, onTop;
        int click;   // size button pressed before closing, -1 none
        double written;
        bool notice;
        // Whether the keepguisettings file exists before the dialog opens and after it closes. The
        // third row starts with it and expects it gone; the second and fourth start without it and
        // expect it made. The rows without a notice leave it absent.
        bool markerBefore, markerAfter;
    } cases[] = {
        { nullptr, 1, false, false, -1, 1.5, false, false, false },
        { "<options gui_scaling=\"0.8\"/>", 0, false, false, -1, 1.0, true, false, true },
        { "<options gui_scaling=\"2.0\" bRetainTextEditorFocus=\"1\" bAlwaysOnTopPlugins=\"1\" other=\"kept\"/>", 2,
          true, true, 1, 1.5, true, true, false },
        { "<options gui_scaling=\"1.2\"/>", 1, false, false, 2, 2.0, true, false, true },
        { "<notoptions gui_scaling=\"2.0\"/>", 1, false, false, -1, 1.5, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before != nullptr ? c.before : "no file");
        // The rows share one folder, and closing the previous row's dialog wrote an options file
        // and may have left a marker. Both go first, so that each row sees just the state it
        // describes.
        file.deleteFile();
        marker.deleteFile();
        if (c.before != nullptr)
        {
            ASSERT_TRUE(file.replaceWithText(c.before));
        }
        if (c.markerBefore)
        {
            ASSERT_TRUE(marker.create());
        }
        // Drops the notices of earlier rows, as the count below must be 0 or 1 for this row alone.
        testAttention::clear();
        // The SafePointer turns null when the component is deleted, which lets the test see the
        // dialog's own deletion without touching freed memory.
        juce::Component::SafePointer<OptionsDialogViewport> dialog =
            new OptionsDialogViewport(&host, nullptr, &files.open(1.0));
        auto& page = dialog->getPage();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page.getSizeButton(i).getToggleState(), i == c.sizeOn) << i;
        EXPECT_EQ(page.getFocusToggle().getToggleState(), c.focus);
        EXPECT_EQ(page.getOnTopToggle().getToggleState(), c.onTop);
        if (c.click >= 0)
        {
            // triggerClick() only posts a message. Without the pump the dialog would be dismissed
            // before the size had changed.
            page.getSizeButton(c.click).triggerClick();
            pump();
        }
        dialog->dismiss();
        EXPECT_EQ(dialog, nullptr);   // it deletes itself when closed

        const auto xml = optionsFile::read(file);
        ASSERT_NE(xml, nullptr);
        EXPECT_DOUBLE_EQ(xml->getDoubleAttribute("gui_scaling"), c.written);
        // The default of -1 matches neither expected value, so a missing attribute fails instead
        // of passing for "off".
        EXPECT_EQ(xml->getIntAttribute("bRetainTextEditorFocus", -1), c.focus ? 1 : 0);
        EXPECT_EQ(xml->getIntAttribute("bAlwaysOnTopPlugins", -1), c.onTop ? 1 : 0);
        // True for the third row only: an attribute the dialog does not know must survive the
        // rewrite.
        if (c.before != nullptr && juce::String(c.before).contains("other"))
        {
            EXPECT_EQ(xml->getStringAttribute("other"), "kept");
        }
        EXPECT_EQ(testAttention::messages().size(), c.notice ? 1 : 0);
        if (c.notice)
        {
            EXPECT_EQ(testAttention::messages()[0], "The GUI scaling will be applied when Tarnwick is relaunched.");
        }
        EXPECT_EQ(marker.existsAsFile(), c.markerAfter);
    }
}

TEST_F(OptionsDialogs, ThePageHasTheDeviceGroupOnlyInTheStandaloneProgram)
{
    // A static of JUCE shared by the whole process, so it is saved here and put back at the end.
    // The checks between are EXPECTs, which do not return early and skip that.
    const auto saved = juce::JUCEApplicationBase::createInstance;
    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE(standalone);
        // JUCE takes a program for standalone when this pointer is set and does not call it to
        // find out, so a function returning null is enough.
        juce::JUCEApplicationBase::createInstance = standalone
                                                        ? +[] { return (juce::JUCEApplicationBase*) nullptr; }
                                                        : (juce::JUCEApplicationBase::CreateInstanceFunction) nullptr;
        recordingListener listener;
        optionsdialog page(&host, &listener);
        EXPECT_EQ(page.getWidth(), 400);
        EXPECT_EQ(page.getHeight(), standalone ? 338 : 243);
        EXPECT_EQ(page.getDevicesGroup().isVisible(), standalone);
        EXPECT_EQ(page.getAudioMidiButton().getBounds().isEmpty(), ! standalone);
        // the size buttons sit in the resize group, which comes first without the devices
        EXPECT_EQ(page.getSizeButton(0).getBounds(), juce::Rectangle<int>(32, standalone ? 133 : 37, 107, 29));
        // Without the device group the content moves up by 96: the button's top is 192 + 88 = 280
        // in the standalone program and 96 + 88 = 184 otherwise. Its left edge centres it on the
        // page: (400 - 160) / 2 = 120.
        EXPECT_EQ(page.getSharedResourcesButton().getBounds(),
                  juce::Rectangle<int>(120, (standalone ? 192 : 96) + 88, 160, 28));
        if (standalone)
        {
            page.getAudioMidiButton().triggerClick();
            pump();
            EXPECT_EQ(listener.said, juce::StringArray("audioMidiSettings"));
        }
    }
    juce::JUCEApplicationBase::createInstance = saved;
}

// At scale 2.0 the 400 x 243 page becomes 800 x 486. A host 1200 high allows 840, so the whole
// page fits; one 300 high allows 210, so the page must scroll.
TEST_F(OptionsDialogs, TheViewportIsAtMostSevenTenthsOfTheHost)
{
    for (const int hostHeight : { 1200, 300 })
    {
        SCOPED_TRACE(hostHeight);
        host.setSize(1600, hostHeight);
        juce::Component::SafePointer<OptionsDialogViewport> dialog =
            new OptionsDialogViewport(&host, nullptr, &files.open(2.0));
        auto& viewport = dialog->getViewport();
        EXPECT_EQ(dialog->getPage().getWidth(), 800);   // the page at the archive's scale
        EXPECT_EQ(dialog->getPage().getHeight(), 486);
        EXPECT_EQ(viewport.getWidth(), 800);
        EXPECT_EQ(viewport.getHeight(), std::min(486, juce::roundToInt(0.7 * hostHeight)));
        EXPECT_EQ(viewport.canScrollVertically(), hostHeight == 300);
        EXPECT_FALSE(viewport.canScrollHorizontally());
        // A SafePointer does not own its component, so the test deletes the dialog itself before
        // the next pass resizes the host.
        delete dialog.getComponent();
    }
}

TEST_F(OptionsDialogs, SharedResourcesOpensTheSharedFolderWithTheSystem)
{
    ASSERT_TRUE(setupResourceArchive()) << "the build's shared data folder";
    ASSERT_TRUE(getSharedFolderPath().isNotEmpty());
    optionsdialog page(&host, nullptr);
    juce::StringArray opened;
    // Stands in for starting a process: it records the command line, so the click opens no file
    // manager.
    page.launcher = [&opened](const juce::StringArray& a) {
        opened = a;
        return juce::String();
    };
    page.getSharedResourcesButton().triggerClick();
    pump();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened[0], "xdg-open");
    // The path is expected as the last argument, whatever lies between it and the program.
    // Comparing as juce::File ignores a trailing slash.
    EXPECT_EQ(juce::File(opened[opened.size() - 1]), juce::File(getSharedFolderPath()));
}

// With no file the quality flag opens off and the IR flag on. Each row flips the quality toggle
// alone, so the IR flag must come back as it was read.
TEST_F(OptionsDialogs, TheReducedPageKeepsOtherSettingsAndSetsTheFlags)
{
    const struct
    {
        const char* before;
        bool quality, ir;
    } cases[] = { { nullptr, false, true },
                  { "<options gui_scaling=\"2.0\" bQualityModeIgnoreSR=\"1\" bIRnormalization=\"0\"/>", true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before != nullptr ? c.before : "no file");
        file.deleteFile();
        if (c.before != nullptr)
        {
            ASSERT_TRUE(file.replaceWithText(c.before));
        }
        juce::Component::SafePointer<optionsdialog_tablet> page = new optionsdialog_tablet(&host, &files.open(1.0));
        EXPECT_EQ(page->getQualityToggle().getToggleState(), c.quality);
        EXPECT_EQ(page->getIrToggle().getToggleState(), c.ir);
        EXPECT_EQ(page->getIrToggle().getBounds(), juce::Rectangle<int>(24, 57, 352, 24));
        // No listener hears of this change, so the value written must come from the toggle's state
        // when the page is dismissed.
        page->getQualityToggle().setToggleState(! c.quality, juce::dontSendNotification);
        page->dismiss();
        EXPECT_EQ(page, nullptr);
        const auto xml = optionsFile::read(file);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getIntAttribute("bQualityModeIgnoreSR", -1), c.quality ? 0 : 1);
        EXPECT_EQ(xml->getIntAttribute("bIRnormalization", -1), c.ir ? 1 : 0);
        // Closing must also update the static flags, not just the file.
        EXPECT_EQ(optionsdialog::getQualityModeIgnoreSR(), ! c.quality);
        EXPECT_EQ(optionsdialog::getIRnormalization(), c.ir);
        if (c.before != nullptr)
        {
            EXPECT_DOUBLE_EQ(xml->getDoubleAttribute("gui_scaling"), 2.0);
        }
    }
    // The flags are static and would carry over into later tests; these are the values the page
    // opens with when there is no file.
    optionsdialog::setQualityModeIgnoreSR(false);
    optionsdialog::setIRnormalization(true);
}
