// The editor's dialogs (About, options, a question, a message box) at 1x, 1.5x and 2x: every
// text fits its box by the font's metrics and no two visible parts overlap.
#include "common/archive/guiscale.h"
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
