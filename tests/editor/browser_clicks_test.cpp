#include "common/archive/imagehelpers.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/engine/jcEngine.h"
#include "common/engine/mindlessMessageDialog.h"
#include "common/engine/presetoperations.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/presets/jPresetManager.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/simulator_helper.h"
#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <typeinfo>

// The preset browser clicked as a user clicks it: the mouse through the editor window's peer,
// on every button of every row of the factory bank and of a user bank. A click that rebuilds
// the rows (Load, Save as new preset, a fold) must not destroy the clicked row while its
// click is handled; the program goes on with the preset loaded.

void provideWindowManagerAtoms();

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace browserclicks
{
[[maybe_unused]] const bool atomsProvided = (provideWindowManagerAtoms(), true);

void pump(int ms)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    do
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (juce::Time::getMillisecondCounter() < until);
}

// Clicks through a window's peer, a second apart in event time (never a double click).
struct mouse
{
    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
    juce::String miss;   // why the last click could not be made

    // A left click on the centre of target; false when the point shows something else there
    // (a dialog over it, a row scrolled away).
    bool click(juce::Component& target)
    {
        auto* peer = window.getPeer();
        miss.clear();
        if (peer == nullptr || ! target.isShowing())
        {
            miss = "not showing";
            return false;
        }
        const auto at = window.getLocalPoint(&target, target.getLocalBounds().getCentre());
        auto* hit = window.getComponentAt(at);
        if (hit != &target && ! target.isParentOf(hit))
        {
            miss = hit != nullptr ? juce::String(typeid(*hit).name()) + " over it" : juce::String("nothing there");
            for (auto* c : window.getChildren())
                if (auto* o = dynamic_cast<jInvisibleComponent*>(c))
                    if (auto* m = dynamic_cast<mindlessMessageDialog*>(o->getDialog()))
                        miss << " | the message \"" << m->getText() << "\"";
            return false;
        }
        const auto position = at.toFloat();
        using source = juce::MouseInputSource;
        time += 1000;
        peer->handleMouseEvent(source::InputSourceType::mouse, position,
                               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), source::defaultPressure,
                               source::defaultOrientation, time);
        pump(20);
        peer->handleMouseEvent(source::InputSourceType::mouse, position, juce::ModifierKeys(), source::defaultPressure,
                               source::defaultOrientation, time + 80);
        // a momentary button sends its press once it is drawn pressed
        pump(120);
        return true;
    }
};

// Brings a row into the browser's view.
void scrollTo(presetmanager& browser, juce::Component& row)
{
    auto& view = browser.getPanel()->getViewport();
    if (auto* list = view.getViewedComponent())
    {
        const auto r = list->getLocalArea(&row, row.getLocalBounds());
        view.setViewPosition(0, juce::jmax(0, r.getY() - 10));
    }
    pump(20);
}

const juce::StringArray rowButtons { "unfold", "load", "delete" };

// The Cancel or the confirming button of the question over the editor.
juce::TextButton* questionButton(juce::Component& editor, const juce::String& text)
{
    juce::TextButton* found = nullptr;
    std::function<void(juce::Component&)> find = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
                found = b;
            find(*child);
        }
    };
    find(editor);
    return found;
}

presetstrip* rowOf(bankbackgroundpanel& list, const juce::String& bankId, const juce::String& presetId)
{
    if (auto* panel = list.findPanel(bankId))
        for (const auto& r : panel->getPresetStrips())
            if (r->getPresetId() == presetId)
                return r.get();
    return nullptr;
}

class BrowserClicks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        useSimulatorHelper();
        engine = processor.getEngine();
        store = dynamic_cast<jPresetManager*>(engine->getPresetManager());
        ASSERT_NE(store, nullptr);
        // a user bank with three presets of the engine's sound
        userBank = store->createBank("Rehearsal");
        ASSERT_TRUE(userBank.isNotEmpty());
        for (const auto* name : { "Verse", "Chorus", "Solo" })
            ASSERT_TRUE(presetOperations::savePresetToBank(*engine, *store, userBank, name, true).isNotEmpty());
        for (const auto& b : store->getBanks())
            if (b.isPresetBank && isReadOnlyLocation(b.location))
                factoryBank = b.getId();
        ASSERT_TRUE(factoryBank.isNotEmpty()) << "the build's factory bank";
        ASSERT_FALSE(store->getPresets(factoryBank).empty());

        shown.reset(processor.createEditor());
        editor = dynamic_cast<jEngineGUI*>(shown.get());
        ASSERT_NE(editor, nullptr);
        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pump(100);
        user = std::make_unique<mouse>(mouse { *editor });
        // the title bar's preset field opens the browser
        ASSERT_TRUE(user->click(editor->getTitleBar()->getPresetManagerField()));
        browser = dynamic_cast<presetmanager*>(editor->getTitleBar()->getPresetBrowser());
        ASSERT_NE(browser, nullptr) << "the preset field opens the browser";
        list = browser->getBankList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        shown.reset();
        pump(50);
    }
    void unfold(const juce::String& bankId)
    {
        auto* panel = list->findPanel(bankId);
        ASSERT_NE(panel, nullptr);
        scrollTo(*browser, *panel);
        if (! panel->getBankStrip()->isUnfolded())
        {
            auto* fold = panel->getBankStrip()->findPart("unfold");
            ASSERT_NE(fold, nullptr);
            ASSERT_TRUE(user->click(*fold)) << "the bank's fold button is shown";
        }
        panel = list->findPanel(bankId);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->getBankStrip()->isUnfolded());
    }
    // Clicks a row's button; false when the row or the button is not there to click.
    bool clickRow(const juce::String& bankId, const juce::String& presetId, const juce::String& button)
    {
        auto* row = rowOf(*list, bankId, presetId);
        if (row == nullptr)
            return false;
        scrollTo(*browser, *row);
        auto* part = row->findPart(button);
        return part != nullptr && part->isEnabled() && part->isVisible() && user->click(*part);
    }
    // The notes over the editor, each closed by its OK as the user closes it.
    juce::StringArray closeMessages()
    {
        juce::StringArray texts;
        for (int round = 0; round < 10; ++round)
        {
            mindlessMessageDialog* shownMessage = nullptr;
            jInvisibleComponent* overlay = nullptr;
            for (auto* c : editor->getChildren())
                if (auto* o = dynamic_cast<jInvisibleComponent*>(c))
                    if (auto* m = dynamic_cast<mindlessMessageDialog*>(o->getDialog()))
                        std::tie(shownMessage, overlay) = std::make_pair(m, o);
            if (shownMessage == nullptr)
                break;
            texts.add(shownMessage->getText());
            auto* ok = questionButton(*overlay, "OK");
            if (ok == nullptr || ! user->click(*ok))
                break;
        }
        return texts;
    }
    juce::String titleName() const
    {
        // the shown name, before the tooltip
        return editor->getTitleBar()
            ->query("jControl", "current_preset_name", {}, {})
            .toString()
            .upToFirstOccurrenceOf("^", false, false);
    }

    ownShared::scope own;
    jAudioProcessor processor;
    jcEngine* engine = nullptr;
    jPresetManager* store = nullptr;
    juce::String userBank, factoryBank;
    std::unique_ptr<juce::AudioProcessorEditor> shown;
    jEngineGUI* editor = nullptr;
    std::unique_ptr<mouse> user;
    presetmanager* browser = nullptr;
    bankbackgroundpanel* list = nullptr;
};

TEST_F(BrowserClicks, EveryButtonOfEveryRowIsClickedAndTheProgramGoesOnWithThePresetLoaded)
{
    int loads = 0, clicks = 0;
    for (const auto& bankId : { factoryBank, userBank })
    {
        SCOPED_TRACE(bankId == factoryBank ? "factory bank" : "user bank");
        unfold(bankId);
        juce::StringArray ids;
        for (const auto& p : store->getPresets(bankId))
            ids.add(p.id);
        for (const auto& presetId : ids)
        {
            ASSERT_NE(rowOf(*list, bankId, presetId), nullptr) << "the preset is listed";
            ASSERT_NE(rowOf(*list, bankId, presetId)->findPart("load"), nullptr) << "every row has its Load button";
            for (const auto& button : rowButtons)
            {
                SCOPED_TRACE(presetId + " " + button);
                if (! clickRow(bankId, presetId, button))
                {
                    // the read-only bank's rows have no Delete; a fold shows only on hover
                    EXPECT_NE(button, "load") << "the Load button is under the pointer: " << user->miss;
                    EXPECT_FALSE(button == "delete" && bankId == userBank) << "a user preset's Delete is clicked";
                    continue;
                }
                ++clicks;
                if (button == "load")
                {
                    ++loads;
                    juce::String bank, preset;
                    // on a loaded machine the press may wait a few frames for its paint
                    for (int i = 0; i < 100; ++i)
                    {
                        engine->getCurrentPresetUuids(bank, preset);
                        if (preset == presetId)
                            break;
                        pump(50);
                    }
                    EXPECT_EQ(bank, bankId);
                    EXPECT_EQ(preset, presetId);
                    EXPECT_FALSE(engine->isPresetModified());
                    EXPECT_EQ(titleName(), store->getPresetName(bankId, presetId));
                    const auto notes = closeMessages();
                    EXPECT_TRUE(notes.isEmpty()) << notes.joinIntoString("\n");
                }
                else if (button == "delete")
                {
                    auto* cancel = questionButton(*editor, "Cancel");
                    ASSERT_NE(cancel, nullptr) << "the delete question shows";
                    ASSERT_TRUE(user->click(*cancel));
                    EXPECT_TRUE(store->getPresetName(bankId, presetId).isNotEmpty()) << "Cancel keeps the preset";
                }
            }
        }
    }
    EXPECT_EQ(loads, (int) store->getPresets(factoryBank).size() + 3) << "every row's Load was clicked";
    EXPECT_GT(clicks, loads);

    // the user bank's "Save as new preset" rebuilds its rows too
    auto* panel = list->findPanel(userBank);
    ASSERT_NE(panel, nullptr);
    auto* saveRow = dynamic_cast<newpresetstrip*>(panel->getPresetStrips().front().get());
    ASSERT_NE(saveRow, nullptr);
    juce::TextButton* save = nullptr;
    for (auto* child : saveRow->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child);
            b != nullptr && b->getButtonText() == "Save as new preset")
            save = b;
    ASSERT_NE(save, nullptr);
    scrollTo(*browser, *saveRow);
    ASSERT_TRUE(user->click(*save));
    EXPECT_EQ(store->getPresets(userBank).size(), 4u) << "the new preset is saved";
    // for review: the browser as the clicks left it
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    out.createDirectory();
    EXPECT_TRUE(saveImageToFile(editor->createComponentSnapshot(editor->getLocalBounds()),
                                out.getChildFile("preset_browser_after_clicks.png").getFullPathName()));
}

// Overwriting a factory preset is refused: the sound stays the modified factory preset.
TEST_F(BrowserClicks, ARefusedSaveKeepsThePresetAndItsModifiedMark)
{
    const auto factoryPreset = store->getPresets(factoryBank).front().id;
    unfold(factoryBank);
    ASSERT_TRUE(clickRow(factoryBank, factoryPreset, "load"));
    engine->setPresetModified(true, "test");
    const auto before = titleName();
    ASSERT_TRUE(before.endsWith("*")) << before;
    // what the title bar's save does once the overwrite is confirmed
    editor->getTitleBar()->say("savecurrentpreset_confirm", {}, {}, {});
    pump(100);
    EXPECT_TRUE(engine->isPresetModified()) << "nothing was saved";
    juce::String bank, preset;
    engine->getCurrentPresetUuids(bank, preset);
    EXPECT_EQ(bank, factoryBank);
    EXPECT_EQ(preset, factoryPreset);
    EXPECT_EQ(titleName(), before);
}

// Deleting the preset the sound came from: the title bar says at once that it is gone.
TEST_F(BrowserClicks, DeletingTheCurrentPresetShowsThatItIsGone)
{
    const auto presetId = store->getPresets(userBank).back().id;
    const auto name = store->getPresetName(userBank, presetId);
    unfold(userBank);
    ASSERT_TRUE(clickRow(userBank, presetId, "load"));
    ASSERT_EQ(titleName(), name);
    ASSERT_TRUE(clickRow(userBank, presetId, "delete"));
    auto* confirm = questionButton(*editor, "Delete");
    ASSERT_NE(confirm, nullptr) << "the delete question shows";
    ASSERT_TRUE(user->click(*confirm));
    EXPECT_TRUE(store->getPresetName(userBank, presetId).isEmpty()) << "the preset is deleted";
    EXPECT_EQ(rowOf(*list, userBank, presetId), nullptr) << "its row is gone";
    EXPECT_TRUE(titleName().startsWith("Unknown name")) << titleName();
}

// A user preset is renamed from its row: a second single click on its name, a moment after the
// first (not a double click, which loads it), opens the name field; Return stores the new name.
TEST_F(BrowserClicks, ASecondClickOnAUserPresetsNameRenamesIt)
{
    unfold(userBank);
    const auto id = store->getPresets(userBank).front().id;
    auto* row = rowOf(*list, userBank, id);
    ASSERT_NE(row, nullptr);
    scrollTo(*browser, *row);
    auto* name = row->findPart("presetname");
    ASSERT_NE(name, nullptr) << "the row shows the preset's name";
    // its tooltip, as the pointer rests on the name, tells how
    auto* shown = dynamic_cast<jControl*>(name);
    ASSERT_NE(shown, nullptr);
    {
        using source = juce::MouseInputSource;
        const auto at = editor->getLocalPoint(name, name->getLocalBounds().getCentre()).toFloat();
        editor->getPeer()->handleMouseEvent(source::InputSourceType::mouse, at, juce::ModifierKeys(),
                                            source::defaultPressure, source::defaultOrientation, user->time += 500);
        pump(20);
    }
    const auto tip = shown->computeTooltipText();
    EXPECT_TRUE(tip.startsWith(store->getPresetName(userBank, id)) && tip.contains("to rename")) << tip;
    ASSERT_TRUE(user->click(*name)) << user->miss;
    pump(800);   // slower than a double click
    row = rowOf(*list, userBank, id);
    ASSERT_NE(row, nullptr) << "the row is still there";
    name = row->findPart("presetname");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(user->click(*name)) << user->miss;
    pump(900);   // the field opens 600 ms after the second click
    row = rowOf(*list, userBank, id);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->hasNameEditor()) << "no name field after a second click on the name";
    auto* field = row->getNameEditor();
    field->setText("Bridge", true);
    field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump(100);
    EXPECT_EQ(store->getPresetName(userBank, id), "Bridge");
    row = rowOf(*list, userBank, id);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->hasNameEditor());
}
}   // namespace browserclicks
