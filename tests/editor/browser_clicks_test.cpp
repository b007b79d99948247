#include "common/archive/imagehelpers.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/modulepicker.h"
#include "common/editor/moduleview.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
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
#include "tests/editor/preset_store_fixture.h"
#include <gtest/gtest.h>

#include <optional>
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

// The display's real pointer, moved off a window about to show at `window`: X sends the window
// a real motion or crossing event wherever the pointer rests, at a time of its own, and a carried
// module then follows it instead of the test's events.
void parkThePointerOutside(juce::Rectangle<int> window)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto corner = display->totalArea.getBottomRight() - juce::Point<int>(1, 1);
    ASSERT_FALSE(window.contains(corner))
        << "the display " << display->totalArea.toString() << " has no room beside the window " << window.toString();
    juce::Desktop::setMousePosition(corner);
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

class BrowserClicks : public presetStoreFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openProcessor());
        // a user bank with three presets of the engine's sound
        userBank = store->createBank("Rehearsal");
        ASSERT_TRUE(userBank.isNotEmpty());
        for (const auto* name : { "Verse", "Chorus", "Solo" })
            ASSERT_TRUE(presetOperations::savePresetToBank(*engine, *store, userBank, name, true).isNotEmpty());
        ASSERT_NO_FATAL_FAILURE(findFactoryBank());
        ASSERT_FALSE(store->getPresets(factoryBank).empty());

        ASSERT_NO_FATAL_FAILURE(openEditor());
        editor->setTopLeftPosition(0, 0);
        ASSERT_NO_FATAL_FAILURE(parkThePointerOutside(editor->getBounds()));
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

    juce::String userBank;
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

// ---------------------------------------------------------------- carrying modules by mouse
// The pedal board and the amp rack under the pointer, through the window's peer: a pedal dragged
// by its face goes where the insert marker shows, a module carried from the picker shows where
// it goes and how the one under the pointer is replaced instead.

constexpr const char* cleanBoost = "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01";
constexpr const char* levelTrim = "9e3b7a15c2d84f60a1e5b9c73d4f2a18";
constexpr const char* gainStage = "c47d2e9a0b5f4e13b8a6d1f0e29c7b35";

// A point of a view's own face: not one of its controls, and taken by its hit test.
std::optional<juce::Point<int>> faceOf(juce::Component& view)
{
    for (int y = view.getHeight() / 2; y > 4; y -= 3)
        for (int x = 6; x < view.getWidth() - 6; x += 3)
            if (view.getComponentAt(x, y) == &view)
                return juce::Point<int>(x, y);
    return std::nullopt;
}

// The sum of the brightness of a picture's pixels in an area.
float brightnessIn(const juce::Image& shot, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    area = area.getIntersection(shot.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += shot.getPixelAt(x, y).getBrightness();
    return sum;
}

int whiteIn(const juce::Image& shot, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection(shot.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += shot.getPixelAt(x, y).getBrightness() > 0.9f && shot.getPixelAt(x, y).getSaturation() < 0.1f ? 1 : 0;
    return n;
}

class PlacementByMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        useSimulatorHelper();
        ASSERT_NE(moduleCatalogue::findByUuid(gainStage), nullptr) << "the build's module archives";
        for (const auto* u : { cleanBoost, levelTrim, gainStage })
            ASSERT_NE(engine.insertModule(nullptr, u, 0, 0, {}, {}, -1, false, false), nullptr);
        editor = std::make_unique<jEngineGUI>(engine, processor, 1.0);
        editor->rebuildChainViews();
        editor->getTitleBar()->say("jControl", "stomps_a", 1, {});
        editor->setTopLeftPosition(0, 0);
        ASSERT_NO_FATAL_FAILURE(parkThePointerOutside(editor->getBounds()));
        editor->addToDesktop(0);
        editor->setVisible(true);
        pump(100);
        peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
        pump(50);
    }
    // One mouse event at a point of the editor, with the left button held or not.
    void event(juce::Point<int> at, bool held, int ms = 40)
    {
        using source = juce::MouseInputSource;
        time += ms;
        peer->handleMouseEvent(source::InputSourceType::mouse, at.toFloat(),
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               source::defaultPressure, source::defaultOrientation, time);
        pump(20);
    }
    juce::Point<int> inEditor(juce::Component& c, juce::Point<int> p) { return editor->getLocalPoint(&c, p); }
    juce::Point<int> centreOf(juce::Component& c) { return inEditor(c, c.getLocalBounds().getCentre()); }
    juce::StringArray names(int sub)
    {
        juce::StringArray out;
        for (int i = 0; i < engine.getModuleCount(0, sub); ++i)
            out.add(engine.getModule(0, sub, i)->getModuleName());
        return out;
    }
    // The editor as shown, with the overlay's marker lit.
    juce::Image shot(moduleselectoverlay& overlay)
    {
        if (! overlay.isBlinkOn())
            overlay.timerCallback();
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    }

    ownShared::scope own;
    jAudioProcessor processor;
    jcEngine& engine = *processor.getEngine();
    std::unique_ptr<jEngineGUI> editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F(PlacementByMouse, APedalDraggedByItsFaceGoesWhereTheMarkerShows)
{
    const auto before = names(0);
    auto* first = engine.getModuleView(0, 0, 0);
    auto* third = engine.getModuleView(0, 0, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    const auto grip = faceOf(*first);
    ASSERT_TRUE(grip.has_value()) << "the pedal shows some of its face between its controls";
    const auto from = inEditor(*first, *grip), to = centreOf(*third);
    const auto board = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

    // a press that hardly moves is a click: nothing is carried
    event(from, false);
    event(from, true);
    event(from + juce::Point<int>(2, 1), true);
    event(from + juce::Point<int>(2, 1), false);
    auto* view = dynamic_cast<jModuleGUI*>(first);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getMoveOverlay(), nullptr);

    event(from, false);
    event(from, true);
    for (int step = 1; step <= 4; ++step)
        event(from + (to - from) * step / 4, true);
    auto* overlay = dynamic_cast<moduleselectoverlay*>(view->getMoveOverlay());
    ASSERT_NE(overlay, nullptr) << "dragging the face carries the pedal";
    EXPECT_TRUE(overlay->isMoving());
    EXPECT_EQ(overlay->getTargetPosition(), 2);
    EXPECT_EQ(overlay->getHint().joinIntoString("\n"), "Let go: " + before[0] + " moves before " + before[2]);
    // the marker between the second and the third pedal is drawn where the board was
    const auto marker = editor->getLocalArea(overlay, overlay->getMarker());
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_EQ(marker, editor->getInsertMarkerArea(editor.get(), 2, false));
    const auto carried = shot(*overlay);
    const auto lit = marker.expanded(6, 0);
    EXPECT_GT(brightnessIn(carried, lit), brightnessIn(board, lit) * 1.2f + 20.0f) << "the insert marker glows";
    EXPECT_TRUE(saveImageToFile(
        carried, juce::File(TW_EDITOR_SCREENSHOT_DIR).getChildFile("pedal_dragged_x1.png").getFullPathName()));

    event(to, false);
    pump(50);
    EXPECT_EQ(names(0).joinIntoString(" | "), before[1] + " | " + before[0] + " | " + before[2]);
    EXPECT_EQ(editor->getPlacementOverlay(), nullptr);
}

TEST_F(PlacementByMouse, ACarriedAmpShowsWhereItGoesAndHowTheAmpUnderItIsReplaced)
{
    const moduleCatalogueEntry* amp = nullptr;
    const moduleCatalogueEntry* other = nullptr;
    for (int i = 0; const auto* e = moduleCatalogue::getByIndex(i); ++i)
        if (e->hasRackSkin && e->categories.contains("Amps") && ! e->name.contains("["))
        {
            if (amp == nullptr)
                amp = e;
            else if (other == nullptr)
                other = e;
        }
    ASSERT_NE(other, nullptr) << "two amps with a rack face";
    editor->getTitleBar()->say("jControl", "amps_a", 1, {});
    // as the picker of an empty rack inserts it: with its cabinet after it
    editor->say("Insert UUID", amp->uuid, -1, {});
    pump(50);
    ASSERT_GE(engine.getModuleCount(0, 1), 1);
    ASSERT_EQ(engine.getModule(0, 1, 0)->getModuleName(), amp->name);
    const int amps = engine.getModuleCount(0, 1);
    auto* shown = engine.getModuleView(0, 1, 0);
    ASSERT_NE(shown, nullptr);
    const auto rack = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

    // the picker carries the second amp ("Select a module"): over the first it goes before it,
    // and the hint names the menu entry that replaces it instead
    editor->say("Select a module", other->name, {}, {});
    auto* overlay = dynamic_cast<moduleselectoverlay*>(editor->getPlacementOverlay());
    ASSERT_NE(overlay, nullptr);
    event(centreOf(*shown) + juce::Point<int>(0, -shown->getHeight() / 4), false);
    event(centreOf(*shown), false);
    EXPECT_EQ(overlay->getTargetPosition(), 0);
    const auto hint = overlay->getHint();
    ASSERT_EQ(hint.size(), 2);
    EXPECT_EQ(hint[0], "Click: " + other->name + " goes before " + amp->name);
    EXPECT_EQ(hint[1], "To replace " + amp->name + ", right-click it: Replace this module...");
    const auto carried = shot(*overlay);
    EXPECT_TRUE(saveImageToFile(
        carried, juce::File(TW_EDITOR_SCREENSHOT_DIR).getChildFile("amp_carried_x1.png").getFullPathName()));
    const auto marker = editor->getLocalArea(overlay, overlay->getMarker());
    ASSERT_FALSE(marker.isEmpty());
    const auto lit = marker.expanded(0, 6);
    EXPECT_GT(brightnessIn(carried, lit), brightnessIn(rack, lit) * 1.2f + 20.0f) << "the insert marker glows";
    // the hint is drawn under the pointer, whole in the window: white text on its dark box
    const auto box = editor->getLocalArea(overlay, overlay->getHintArea());
    EXPECT_TRUE(editor->getLocalBounds().contains(box)) << box.toString();
    EXPECT_GT(box.getY(), centreOf(*shown).y);
    EXPECT_GT(whiteIn(carried, box), 100);

    // a click there inserts it in front, as the hint says
    event(centreOf(*shown), true);
    event(centreOf(*shown), false);
    pump(50);
    ASSERT_EQ(engine.getModuleCount(0, 1), amps + 1);
    EXPECT_EQ(engine.getModule(0, 1, 0)->getModuleName(), other->name);

    // the menu's "Replace this module..." on the amp that is now second puts the picked one in
    // its place: one amp more than at the start, not two
    auto* second = dynamic_cast<jModuleGUI*>(engine.getModuleView(0, 1, 1));
    ASSERT_NE(second, nullptr);
    second->carryOutMenuChoice(jModuleGUI::itemReplace);
    pump(50);
    auto* picker = editor->getTitleBar()->getModulePicker(1);
    ASSERT_NE(picker, nullptr) << "the picker opens to replace";
    picker->modulePicked(other->name, other->archivePath);
    pump(50);
    EXPECT_EQ(engine.getModuleCount(0, 1), amps + 1);
    EXPECT_EQ(engine.getModule(0, 1, 1)->getModuleName(), other->name);
}

// The striped chock at the start of the board says what it is under the resting pointer.
TEST_F(PlacementByMouse, TheChockOnThePedalBoardSaysWhatItIs)
{
    auto* strip = dynamic_cast<jComponentWithPedalBackground*>(editor->getStrip(0));
    ASSERT_NE(strip, nullptr);
    const auto chock = strip->getChockArea();
    ASSERT_FALSE(chock.isEmpty());
    const auto at = strip->localPointToGlobal(chock.getCentre());
    juce::Desktop::setMousePosition(at);
    event(editor->getLocalPoint(nullptr, at), false);
    EXPECT_EQ(editor->getComponentAt(editor->getLocalPoint(nullptr, at)), strip) << "no pedal lies over it";
    EXPECT_TRUE(strip->getTooltip().startsWith("Caution chock: the start of the pedal board.")) << strip->getTooltip();
    // elsewhere on the board the strip has nothing to say
    juce::Desktop::setMousePosition(strip->localPointToGlobal(chock.getBottomRight() + juce::Point<int>(0, 40)));
    EXPECT_TRUE(strip->getTooltip().isEmpty());
}
}   // namespace browserclicks
