// The editor's dialogs (About, options, a question, a message box) at 1x, 1.5x and 2x: every
// text fits its box by the font's metrics and no two visible parts overlap.
#include "common/archive/guiscale.h"
#include "common/circuiteditor/schematicworkarea.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/dialogs/aboutmodal.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "common/ui/skins/lookandfeel.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/own_shared_folder.h"
#include <gtest/gtest.h>

void provideWindowManagerAtoms();
[[maybe_unused]] static const bool dialogLayoutAtoms = (provideWindowManagerAtoms(), true);

namespace
{
// The dialogs the editor shows, found among its children.
void dialogsIn(juce::Component& c, std::vector<jpseudomodaldialog*>& found)
{
    for (auto* child : c.getChildren())
    {
        if (auto* d = dynamic_cast<jpseudomodaldialog*>(child); d != nullptr && d->isVisible())
            found.push_back(d);
        else
            dialogsIn(*child, found);
    }
}

std::vector<jpseudomodaldialog*> dialogsOf(juce::Component& editor)
{
    std::vector<jpseudomodaldialog*> found;
    dialogsIn(editor, found);
    return found;
}
}   // namespace

TEST(DialogLayout, EveryTextFitsAndNothingOverlapsAtEachScale)
{
    ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    jAudioProcessor processor;
    ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
    juce::StringArray faults;
    const struct
    {
        const char* command;
        const char* what;
    } commands[] = { { "about", "About" }, { "options", "options" }, { "clearcurrentpreset", "the clear question" } };
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        SCOPED_TRACE(scale);
        for (const auto& c : commands)
        {
            SCOPED_TRACE(c.what);
            auto editor = std::make_unique<jEngineGUI>(*processor.getEngine(), processor, scale);
            editor->rebuildChainViews();
            editor->getTitleBar()->say("jControl", c.command, 1, {});
            const auto dialogs = dialogsOf(*editor);
            ASSERT_EQ(dialogs.size(), 1u) << "the dialog opens inside the editor";
            juce::StringArray found;
            // with its title strip and buttons
            EXPECT_GT(dialogLayout::check(*dialogs[0]->getParentComponent(), found), 0) << "no text measured";
            for (const auto& f : found)
                faults.add(juce::String(c.what) + " x" + juce::String(scale) + ": " + f);
            EXPECT_TRUE(editor->getLocalBounds().contains(dialogs[0]->getBounds()))
                << dialogs[0]->getBounds().toString();
        }
        // a message box, as the look-and-feel draws it at this scale
        juce::AlertWindow box("Tarnwick",
                              "No audio device set up. Please set up your Audio Device in the Audio/MIDI settings menu",
                              juce::MessageBoxIconType::NoIcon);
        box.addButton("OK", 1);
        box.setVisible(true);   // as shown (not put on the desktop here)
        juce::StringArray found;
        EXPECT_GT(dialogLayout::check(box, found), 0) << "no text measured";
        for (const auto& f : found)
            faults.add("message box x" + juce::String(scale) + ": " + f);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
}

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// A part of a zoomed sheet that names itself in a tooltip, as the circuit editor's panels do.
struct tippedPart : juce::Component, juce::TooltipClient
{
    juce::String getTooltip() override { return "R12 (Plate resistor)^100k, 1 % tolerance"; }
};
}   // namespace

// The hover label of a part on a zoomed-out sheet is drawn at the program's scale: the zoom of
// the sheet under the mouse does not shrink it (at a quarter it was 28 x 12 px, unreadable).
TEST(DialogLayout, AZoomedSheetsHoverLabelShowsAtTheProgramsScale)
{
    jAudioProcessor processor;   // makes the process's one tooltip window
    auto* tips = jAudioProcessor::getSharedTooltipWindow();
    ASSERT_NE(tips, nullptr);
    juce::Component window;
    window.setBounds(100, 100, 900, 500);
    window.addToDesktop(0);
    window.setVisible(true);
    window.toFront(true);   // tips show only in the active program
    hugeschematicbackground sheet(nullptr, true);
    tippedPart part;
    window.addAndMakeVisible(sheet);
    sheet.setBounds(0, 0, 3600, 2000);
    sheet.setZoom(0.25f);   // the sheet's smallest zoom but one
    sheet.addAndMakeVisible(part);
    part.setBounds(3000, 800, 200, 200);   // at the window's right, where the label goes left of it
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto inWindow = window.getLocalPoint(&part, juce::Point<int>(100, 100)).toFloat();
    // a loaded machine shows it later
    const auto until = juce::Time::getMillisecondCounter() + 15000;
    while (! tips->isVisible() && juce::Time::getMillisecondCounter() < until)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inWindow, {}, 0.0f, 0.0f,
                               juce::Time::currentTimeMillis());
        for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        juce::Thread::sleep(20);
    }
    ASSERT_TRUE(tips->isVisible()) << "the hover label did not show";
    EXPECT_FLOAT_EQ(tips->getDesktopScaleFactor(), juce::Desktop::getInstance().getGlobalScaleFactor());
    // its own text height at least (head, gap and help line: three lines of the tip's 13 px type)
    const auto shown = tips->getScreenBounds();
    EXPECT_GE(shown.getHeight(), 3 * 13) << shown.toString();
    const auto display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(shown.getCentre())->userArea;
    EXPECT_TRUE(display.contains(shown)) << shown.toString();
    tips->hideTip();
    window.removeFromDesktop();
}
