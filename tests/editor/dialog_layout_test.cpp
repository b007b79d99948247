// The editor's dialogs (About, options, a question, a message box, the browser's name field) at
// 1x, 1.5x and 2x: every text fits its box by the font's metrics and no two visible parts overlap.
#include "common/archive/boxscale.h"
#include "tests/support/buildpath.h"
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/circuiteditor/schematicworkarea.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/moduleview.h"
#include "common/ui/controls/contextmenu.h"
#include "common/ui/controls/jBubbleMessageComponent.h"
#include "common/ui/controls/jControl.h"
#include "common/engine/jcEngine.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/presets/jPresetManager.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/dialogs/aboutmodal.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "common/ui/skins/lookandfeel.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/own_shared_folder.h"
#include <gtest/gtest.h>
#include <map>
#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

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

void pumpLayout()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

void controlsIn(juce::Component& c, std::vector<jControl*>& found)
{
    for (auto* child : c.getChildren())
    {
        if (auto* j = dynamic_cast<jControl*>(child); j != nullptr && j->isShowing())
            found.push_back(j);
        controlsIn(*child, found);
    }
}

juce::MouseEvent pointerAt(juce::Component& c, juce::Point<int> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &c, &c, now, at.toFloat(), now, 1, false);
}

// The pointer rests on every skinned control of a dialog: its value bubble, where it rests,
// covers none of the dialog's other controls.
void expectBubblesCoverNothing(juce::Component& dialog, juce::Component& editor, const juce::String& what,
                               juce::StringArray& faults)
{
    std::vector<jControl*> controls;
    controlsIn(dialog, controls);
    for (auto* c : controls)
    {
        c->mouseEnter(pointerAt(*c, c->getLocalBounds().getCentre()));
        c->mouseMove(pointerAt(*c, c->getLocalBounds().getCentre()));
        auto* bubble = c->getBubble();
        if (bubble != nullptr)
        {
            bubble->showNow();
            const auto rest = editor.getLocalArea(bubble->getParentComponent(), bubble->getBounds());
            const auto own = editor.getLocalArea(c->getParentComponent(), c->getBounds());
            for (auto* other : controls)
            {
                if (other == c || ! other->isEnabled())
                    continue;
                const auto box = editor.getLocalArea(other->getParentComponent(), other->getBounds());
                if (! box.contains(own) && rest.intersects(box))
                    faults.add(what + ": the bubble of " + c->getMapName(0) + " at " + rest.toString() + " covers "
                               + other->getMapName(0) + " " + box.toString());
            }
        }
        c->mouseExit(pointerAt(*c, { -5, -5 }));
    }
}

// Every component inside the shown windows other than the editor's (the menus), parents first.
void forEachInShownMenus(const std::function<void(juce::Component&)>& visit)
{
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            visit(*child);
            walk(*child);
        }
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i);
            c != nullptr && c->isShowing() && dynamic_cast<jEngineGUI*>(c) == nullptr)
            walk(*c);
}

// The menus on the desktop: each item's text fits the width the look-and-feel draws it in (the
// tick column, then the text, then a margin), and a value row's label fits before its field.
int expectMenuTextsFit(const juce::String& what, juce::StringArray& faults, float scale)
{
    int items = 0;
    forEachInShownMenus([&](juce::Component& child) {
        if (auto* row = dynamic_cast<TEcustomcomponent*>(&child))
        {
            ++items;
            const float need = row->labelFont().getStringWidthFloat(row->label);
            if (need > (float) row->labelWidth)
                faults.add(what + ": \"" + row->label + "\" needs " + juce::String(need, 1) + " in "
                           + juce::String(row->labelWidth));
            // and its value field shows the value whole
            juce::StringArray inRow;
            dialogLayout::check(*row, inRow);
            for (const auto& f : inRow)
                faults.add(what + ": " + f);
        }
        else if (auto* h = child.getAccessibilityHandler();
                 h != nullptr && h->getRole() == juce::AccessibilityRole::menuItem)
        {
            const auto text = h->getTitle();
            const int height = child.getHeight(), tick = height * 5 / 4;
            // the menu is drawn at the editor's scale
            auto font = child.getLookAndFeel().getPopupMenuFont();
            if (auto* laf = dynamic_cast<lookAndFeelTarnwick*>(&child.getLookAndFeel()))
                font.setHeight(font.getHeight() * juce::jmax(laf->guiScale, scale) / laf->guiScale);
            if (font.getHeight() > (float) height / 1.3f)
                font.setHeight((float) height / 1.3f);
            const float room = (float) (child.getWidth() - (int) (4.0f * scale) - tick);
            if (text.isNotEmpty())
            {
                ++items;
                if (font.getStringWidthFloat(text) > room)
                    faults.add(what + ": \"" + text + "\" needs " + juce::String(font.getStringWidthFloat(text), 1)
                               + " in " + juce::String(room, 1));
            }
        }
    });
    return items;
}

// The height of the shown menus' plain items (the tallest), 0 when none is shown.
int menuItemHeight()
{
    int height = 0;
    forEachInShownMenus([&](juce::Component& child) {
        if (auto* h = child.getAccessibilityHandler();
            h != nullptr && h->getRole() == juce::AccessibilityRole::menuItem && h->getTitle().isNotEmpty())
            height = juce::jmax(height, child.getHeight());
    });
    return height;
}

// The shown menu windows, drawn.
juce::Image menuShot()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i);
            c != nullptr && c->isShowing() && dynamic_cast<jEngineGUI*>(c) == nullptr && c->getNumChildComponents() > 1)
            return c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    return {};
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
        // a message box while a plug-in's editor is open at this scale, alone and with its host's
        // scale on top: drawn at the editor's size, not at the type size of the program
        for (const float host : { 1.0f, 1.25f })
        {
            SCOPED_TRACE(host);
            auto editor = std::make_unique<jEngineGUI>(*processor.getEngine(), processor, scale);
            editor->rebuildChainViews();
            editor->setScaleFactor(host);
            std::unique_ptr<juce::AlertWindow> shown(
                showScaledBox(juce::MessageBoxOptions()
                                  .withTitle("Tarnwick")
                                  .withMessage("There is currently no preset folder for this module. There are no "
                                               "presets.")
                                  .withButton("OK"),
                              {}));
            ASSERT_NE(shown, nullptr);
            const double wanted = scale * host;
            EXPECT_NEAR(static_cast<juce::Component&>(*shown).getDesktopScaleFactor()
                            / juce::Desktop::getInstance().getGlobalScaleFactor(),
                        wanted, 0.01);
            auto* peer = shown->getPeer();
            ASSERT_NE(peer, nullptr) << "the box is a window of its own";
            EXPECT_NEAR(peer->getBounds().getWidth(), shown->getWidth() * wanted, 2.0) << "drawn at the editor's size";
            juce::StringArray inBox;
            EXPECT_GT(dialogLayout::check(*shown, inBox), 0) << "no text measured";
            for (const auto& f : inBox)
                faults.add("message box over the editor x" + juce::String(wanted) + ": " + f);
            if (host == 1.0f)
            {
                EXPECT_TRUE(
                    saveImageToFile(shown->createComponentSnapshot(shown->getLocalBounds(), true, (float) wanted),
                                    juce::File(TW_EDITOR_SCREENSHOT_DIR)
                                        .getChildFile("message_box_over_editor_x" + juce::String(scale) + ".png")
                                        .getFullPathName()));
            }
            // a closed editor leaves the boxes at the program's size
            shown.reset();
            editor.reset();
            EXPECT_FLOAT_EQ(getBoxScale(), 1.0f);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
}

// Two plug-in editors open at different scales: a box follows the one the user is working in
// (it holds the keyboard focus), not merely the one opened last, and is drawn over it.
TEST(DialogLayout, AMessageBoxFollowsTheEditorThatHoldsTheFocus)
{
    ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
    jAudioProcessor first, second;
    auto small = std::make_unique<jEngineGUI>(*first.getEngine(), first, 1.0);
    auto large = std::make_unique<jEngineGUI>(*second.getEngine(), second, 2.0);
    int x = 0;
    for (auto* editor : { small.get(), large.get() })
    {
        editor->rebuildChainViews();
        editor->setTopLeftPosition(x, 0);
        x += editor->getWidth() + 10;
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        editor->setWantsKeyboardFocus(true);
    }
    pumpLayout();
    const auto boxOver = [](jEngineGUI& expected) {
        std::unique_ptr<juce::AlertWindow> shown(showScaledBox(
            juce::MessageBoxOptions().withTitle("Tarnwick").withMessage("A question").withButton("OK"), {}));
        EXPECT_TRUE(expected.getScreenBounds().contains(shown->getScreenBounds().getCentre()))
            << "drawn over the editor it follows";
        return static_cast<juce::Component&>(*shown).getDesktopScaleFactor()
               / juce::Desktop::getInstance().getGlobalScaleFactor();
    };
    for (auto* focused : { small.get(), large.get(), small.get() })
    {
        SCOPED_TRACE(focused == small.get() ? "focus on the 1x editor" : "focus on the 2x editor");
        focused->toFront(true);
        focused->grabKeyboardFocus();
        for (int i = 0; i < 50 && ! focused->hasKeyboardFocus(true); ++i)
        {
            pumpLayout();
            juce::Thread::sleep(10);
        }
        ASSERT_TRUE(focused->hasKeyboardFocus(true)) << "the display gives the editor the focus";
        EXPECT_NEAR(getBoxScale(), focused == small.get() ? 1.0 : 2.0, 0.01);
        EXPECT_NEAR(boxOver(*focused), focused == small.get() ? 1.0 : 2.0, 0.01);
    }
    // the focused editor closes: the boxes follow the other one
    small.reset();
    EXPECT_NEAR(getBoxScale(), 2.0, 0.01);
    large.reset();
    EXPECT_FLOAT_EQ(getBoxScale(), 1.0f);
}

// "Save as new preset" in a user bank opens the new row's name field over its name: the name
// fits the field by its font and the field covers none of the row's buttons.
TEST(DialogLayout, TheBrowsersSaveAsNameFieldFitsAtEachScale)
{
    ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    jAudioProcessor processor;
    ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
    auto& engine = *processor.getEngine();
    auto* store = dynamic_cast<jPresetManager*>(engine.getPresetManager());
    ASSERT_NE(store, nullptr);
    const auto bank = store->createBank("Rehearsal");
    ASSERT_TRUE(bank.isNotEmpty());
    jEngineGUI::setPresetBrowserFactory(
        [](jEngineGUI& gui) -> juce::Component* { return new presetmanagerPRESETS(&gui, &gui.getEngine(), nullptr); });
    juce::StringArray faults;
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = std::make_unique<jEngineGUI>(engine, processor, scale);
        editor->rebuildChainViews();
        editor->getTitleBar()->say("jControl", "presetmanager", {}, {});
        auto* browser = dynamic_cast<presetmanagerPRESETS*>(editor->getTitleBar()->getPresetBrowser());
        ASSERT_NE(browser, nullptr);
        auto* panel = browser->getBankList()->findPanel(bank);
        ASSERT_NE(panel, nullptr);
        panel->getBankStrip()->setRowValue("unfold", 1);
        panel->getBankStrip()->say("jControl", "unfold", 1, 0);
        pumpLayout();
        panel = browser->getBankList()->findPanel(bank);
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(panel->getPresetStrips().empty());
        auto* saveRow = dynamic_cast<newpresetstrip*>(panel->getPresetStrips()[0].get());
        ASSERT_NE(saveRow, nullptr);
        saveRow->saveAsNewPreset();
        pumpLayout();
        panel = browser->getBankList()->findPanel(bank);
        ASSERT_NE(panel, nullptr);
        presetstrip* named = nullptr;
        for (const auto& row : panel->getPresetStrips())
            if (row->hasNameEditor())
                named = row.get();
        ASSERT_NE(named, nullptr) << "the new preset's row opens its name field";
        EXPECT_EQ(named->getNameEditor()->getText(), "Preset with no name");
        EXPECT_TRUE(named->getNameEditor()->isVisible());
        juce::StringArray found;
        EXPECT_GT(dialogLayout::check(*named, found), 0) << "no text measured";
        for (const auto& f : found)
            faults.add("save-as name field x" + juce::String(scale) + ": " + f);
    }
    jEngineGUI::setPresetBrowserFactory({});
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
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

// The layout walk over the editor's dialogs and menus at 1x, 1.5x and 2x: the module picker, the
// preset browser, the three mixers and the options; a pedal's menu and its knob's menu. Every
// text fits its box, no two parts overlap, no value bubble at rest covers another control, and
// every menu item's text fits its row. The pictures at 1x and 2x are written for review.
TEST(DialogLayout, TheWalkOverDialogsAndMenusAtEachScale)
{
    ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    jAudioProcessor processor;
    ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
    auto& engine = *processor.getEngine();
    constexpr const char* levelTrim = "9e3b7a15c2d84f60a1e5b9c73d4f2a18";
    ASSERT_NE(engine.insertModule(nullptr, levelTrim, 0, 0, {}, {}, -1, false, false), nullptr);
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    ASSERT_TRUE(out.createDirectory());
    jEngineGUI::setPresetBrowserFactory(
        [](jEngineGUI& gui) -> juce::Component* { return new presetmanagerPRESETS(&gui, &gui.getEngine(), nullptr); });
    juce::StringArray faults;
    // each menu's item height at 1x: a menu is drawn at its editor's scale
    std::map<juce::String, int> itemHeightAt1x;
    const struct
    {
        const char* command;
        const char* file;
    } dialogs[] = { { "modulepicker", "picker_stomps" },
                    { "presetmanager", "browser" },
                    { "mixer_in", "mixer_input" },
                    { "mixer_out", "mixer_output" },
                    { "mixer_instrument_modeler", "modeler" },
                    { "options", "options" } };
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = std::make_unique<jEngineGUI>(engine, processor, scale);
        editor->rebuildChainViews();
        editor->getTitleBar()->say("jControl", "stomps_a", 1, {});
        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpLayout();
        const auto tag = "_x" + juce::String(scale).replace(".", "_") + ".png";
        const bool written = scale != 1.5;
        for (const auto& d : dialogs)
        {
            SCOPED_TRACE(d.command);
            // the preset field's command opens the browser when it comes without a value
            editor->getTitleBar()->say("jControl", d.command,
                                       juce::String(d.command) == "presetmanager" ? juce::var() : juce::var(1), {});
            pumpLayout();
            const auto shown = dialogsOf(*editor);
            ASSERT_EQ(shown.size(), 1u) << "the dialog opens inside the editor";
            auto& frame = *shown[0]->getParentComponent();
            // the browser's search strip spans its header row on purpose: its field is drawn
            // centred, right of the "Presets" title that lies in the strip's empty left part
            std::function<void(juce::Component&)> markSearch = [&](juce::Component& c) {
                for (auto* child : c.getChildren())
                {
                    if (dynamic_cast<PresetSearchComponent*>(child) != nullptr)
                    {
                        child->getProperties().set("overlapsSiblings", true);
                        // but its field covers none of the strip's neighbours
                        for (auto* field : child->getChildren())
                            if (dynamic_cast<juce::TextEditor*>(field) != nullptr)
                                for (auto* other : c.getChildren())
                                    if (other != child && other->isVisible()
                                        && c.getLocalArea(field, field->getLocalBounds())
                                               .intersects(other->getBounds()))
                                        faults.add(juce::String(d.file) + " x" + juce::String(scale)
                                                   + ": the search field covers " + dialogLayout::where(*other));
                    }
                    markSearch(*child);
                }
            };
            markSearch(frame);
            const juce::String what = juce::String(d.file) + " x" + juce::String(scale);
            juce::StringArray found;
            EXPECT_GT(dialogLayout::check(frame, found), 0) << "no text measured";
            for (const auto& f : found)
                faults.add(what + ": " + f);
            EXPECT_TRUE(editor->getLocalBounds().contains(editor->getLocalArea(&frame, shown[0]->getBounds())))
                << shown[0]->getBounds().toString();
            expectBubblesCoverNothing(frame, *editor, what, faults);
            if (written)
            {
                EXPECT_TRUE(saveImageToFile(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
                                            out.getChildFile(juce::String("walk_") + d.file + tag).getFullPathName()));
            }
            shown[0]->dismiss();
            pumpLayout();
        }
        // the pedal's menu and its knob's menu, at the pointer
        auto* view = dynamic_cast<jModuleGUI*>(engine.getModuleView(0, 0, 0));
        ASSERT_NE(view, nullptr);
        jControl* knob = nullptr;
        for (auto* c : view->getControls())
            if (c != nullptr && c->isVisible() && c->isContinuous() && knob == nullptr)
                knob = c;
        ASSERT_NE(knob, nullptr);
        struct
        {
            const char* file;
            juce::Component* owner;
            juce::PopupMenu menu;
        } menus[] = { { "menu_module", view, view->buildContextMenu() },
                      { "menu_knob", knob, knob->buildContextMenu() } };
        for (auto& m : menus)
        {
            SCOPED_TRACE(m.file);
            m.menu.showMenuAsync(menuOptionsAt(*m.owner, m.owner->getLocalBounds().getCentre()));
            for (int i = 0; i < 20; ++i)
            {
                pumpLayout();
                juce::Thread::sleep(10);
            }
            EXPECT_GT(expectMenuTextsFit(juce::String(m.file) + " x" + juce::String(scale), faults, (float) scale), 2)
                << "no menu item measured";
            const int itemHeight = menuItemHeight();
            EXPECT_GT(itemHeight, 0) << "no menu item shown";
            if (scale == 1.0)
                itemHeightAt1x[m.file] = itemHeight;
            else
                EXPECT_GE(itemHeight, (int) (0.9 * scale * itemHeightAt1x[m.file]))
                    << "the menu's items are " << itemHeight << " high at x" << scale << ", " << itemHeightAt1x[m.file]
                    << " at 1x";
            if (written)
            {
                const auto shot = menuShot();
                EXPECT_TRUE(shot.isValid()) << "the menu is shown";
                if (shot.isValid())
                {
                    EXPECT_TRUE(saveImageToFile(
                        shot, out.getChildFile(juce::String("walk_") + m.file + tag).getFullPathName()));
                }
            }
            juce::PopupMenu::dismissAllActiveMenus();
            pumpLayout();
        }
        editor->removeFromDesktop();
        editor.reset();
        pumpLayout();
    }
    jEngineGUI::setPresetBrowserFactory({});
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
}
