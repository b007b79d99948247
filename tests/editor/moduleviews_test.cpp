// Module views over the build's modules: every view from its skin, the context menu's
// effect on the engine's chain, MIDI learn, the module picker with its search and folds,
// and the placement overlay's insert positions.
#include "common/archive/imagehelpers.h"
#include "tests/support/buildpath.h"
#include "common/archive/sharedfolder.h"
#include "common/clonelibrary/clonebrowser.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/midimapping.h"
#include "common/editor/modulepicker.h"
#include "common/editor/moduleview.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/processor/jAudioProcessor.h"
#include "common/profiler/kyp_wizard.h"
#include "common/ui/controls/controls.h"
#include "tests/support/attention_capture.h"
#include "tests/support/juce_printers.h"
#include "tests/support/temp_folder.h"
#include "tests/support/dialog_layout.h"
#include <gtest/gtest.h>
#include <set>

namespace juce
{
// Declared by hand because the pump below calls it directly. The definition comes from the JUCE
// library at link time, so this signature must match the library's. Passing true makes it return
// instead of blocking when no message waits.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Catalogue keys of three different modules. Tests compare chains as lists of these keys, so the
// three must stay distinct for an order of keys to identify an order of modules. Tests also place
// them on the pedal board and in the amp strip.
constexpr const char* cleanBoost = "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01";
constexpr const char* levelTrim = "9e3b7a15c2d84f60a1e5b9c73d4f2a18";
constexpr const char* gainStage = "c47d2e9a0b5f4e13b8a6d1f0e29c7b35";

// Runs the messages already posted, on the calling thread. The work is done in the loop's
// condition: a false return means the queue is empty and ends it. The cap of 1000 keeps a test
// from hanging when a message posts itself again.
void pump()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Builds a single click or a move at p, given in c's own coordinates. The same point serves as the
// current and the mouse-down position, so the event carries no drag, and no modifier or button
// flag is set. A test that needs the right button builds its own event.
juce::MouseEvent mouseAt(juce::Component* c, juce::Point<int> p = {})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, c, c, juce::Time::getCurrentTime(), p.toFloat(), juce::Time::getCurrentTime(), 1,
                            false);
}

// Tests rely on repeated calls for the same sub-chain adding modules in call order, so the first
// one inserted is at index 0. Work is done in the engine alone, with or without an open editor.
jcModule* insert(jcEngine& e, const juce::String& uuid, int chain, int sub)
{
    return e.insertModule(nullptr, uuid, chain, sub, {}, {}, -1, false, false);
}

// The sub-chain's module UUIDs, joined (readable when a comparison fails).
juce::String uuidsOf(jcEngine& e, int chain, int sub)
{
    juce::StringArray out;
    for (int i = 0; i < e.getModuleCount(chain, sub); ++i)
        out.add(e.getModule(chain, sub, i)->getUuid());
    return out.joinIntoString(" ");
}

// Uses the same single space as uuidsOf, since the two results are compared as strings. Changing
// the separator in one place alone would make equal chains look different.
juce::String joined(const juce::StringArray& a)
{
    return a.joinIntoString(" ");
}

// The sub-chain a catalogue entry belongs to: its pedal skin on the board, else amps or effects.
int subChainOf(const moduleCatalogueEntry& e)
{
    // The pedal skin is tested first and wins over the categories: an entry with a pedal skin goes
    // to 0 even if it is also an effect with a rack skin. Without a pedal skin, \"Effects\" in any
    // letter case gives 2 and the remaining entries give 1.
    if (e.hasPedalSkin)
        return 0;
    return e.categories.contains("Effects", true) ? 2 : 1;
}

// Finds the first catalogue entry whose one and only category equals the given text, letter case
// included, and whose rack skin flag matches. Names with a bracket are passed over, as those mark
// parts of sections or entries kept out of the picker. Returns null when nothing fits, so callers
// must check. The catalogue ends at the first null entry.
const moduleCatalogueEntry* firstOfCategory(const juce::String& category, bool rackSkin)
{
    for (int i = 0; const auto* e = moduleCatalogue::getByIndex(i); ++i)
        if (e->categories.size() == 1 && e->categories[0] == category && e->hasRackSkin == rackSkin
            && ! e->name.contains("["))
            return e;
    return nullptr;
}

// Modules inserted from now on take the names of a two-path section: the clean boost is its
// first part ("[1]"), the gain stage its second ("[2]").
void useTwoPathNames()
{
    // The hook is static, so it applies to the whole program until it is cleared. Callers install
    // it, insert their modules, set it back to nullptr and then renumber; the modules already
    // inserted keep the names they took.
    jcModule::nameLookup = [](const juce::String& uuid) -> juce::String {
        if (uuid == cleanBoost)
            return "Split [1]";
        if (uuid == gainStage)
            return "Split [2]";
        // Other modules keep their catalogue name, so the level trim stays a plain module that can
        // stand inside a path.
        return moduleCatalogue::getName(uuid);
    };
}

// GoogleTest builds a new fixture for each test, so each one starts with its own processor and
// engine. The engine reference points into the processor, which is why the processor is declared
// first, and the editor is declared last because it is built on both.
struct Views : ::testing::Test
{
    jAudioProcessor processor;
    jcEngine& engine = *processor.getEngine();
    std::unique_ptr<jEngineGUI> editor;
    // A fatal failure here makes GoogleTest skip the test body. The bodies can therefore use the
    // GUI archive and the first catalogue entry without testing them again.
    void SetUp() override
    {
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        ASSERT_NE(moduleCatalogue::getByIndex(0), nullptr) << "the build's module archives";
    }
    // The editor goes first, while the engine and the processor still exist. The pump then runs
    // whatever closing the editor has posted, so no such message is left for a later test.
    void TearDown() override
    {
        editor.reset();
        pump();
    }
    // Replaces the fixture's editor with one at scale 1.0. The rebuild gives views to modules
    // inserted before the call, so tests may insert first and open afterwards.
    jEngineGUI& open()
    {
        editor = std::make_unique<jEngineGUI>(engine, processor, 1.0);
        editor->rebuildChainViews();
        return *editor;
    }
    // Looks in chain 0 at the moment of the call and gives null when the view is absent or of
    // another type. Tests call it again after a move, a replacement or a deletion, because the
    // index may then name another module.
    jModuleGUI* viewAt(int sub, int index) { return dynamic_cast<jModuleGUI*>(engine.getModuleView(0, sub, index)); }
    // Sends the title bar the message its own selector would send. The editor must be open, since
    // it is dereferenced without a test. The selectors used here match the sub-chains:
    // \"stomps_a\" for 0, \"amps_a\" for 1 and \"effects_a\" for 2.
    void show(const char* selector) { editor->getTitleBar()->say("jControl", selector, 1, {}); }
};
}   // namespace

// Walks the whole catalogue with one module in the engine at a time. Each module is inserted,
// shown, measured and deleted before the next, so its view is built from its own skin and not
// influenced by neighbours in the strip.
TEST_F(Views, EveryShippedModuleOpensItsViewFromItsSkin)
{
    open();
    int checked = 0;
    for (int i = 0; const auto* e = moduleCatalogue::getByIndex(i); ++i)
    {
        // Bracketed names are special entries and not ordinary modules, and an entry with neither
        // skin has nothing to build a view from.
        if (e->name.contains("[") || ! (e->hasPedalSkin || e->hasRackSkin))
            continue;
        SCOPED_TRACE(e->name.toStdString());
        const int sub = subChainOf(*e);
        auto* m = insert(engine, e->uuid, 0, sub);
        ASSERT_NE(m, nullptr);
        // The strip has to be the one that holds the module, so the selector follows the sub-chain
        // chosen above. The view kind checked below is that same number, while the skin file
        // distinguishes only pedals (0) from racks (1 and 2).
        show(sub == 0 ? "stomps_a" : sub == 1 ? "amps_a" : "effects_a");
        auto* view = dynamic_cast<jModuleGUI*>(m->getView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getViewKind(), sub);
        EXPECT_TRUE(view->getBuiltSkinFile().startsWith(sub == 0 ? "gui_pedal" : "gui_rack"));
        EXPECT_FALSE(view->getControls().empty());
        EXPECT_TRUE(view->background.isValid());
        EXPECT_GT(view->getWidth(), 0);
        EXPECT_GT(view->getHeight(), 0);
        // the view is the listener of its controls
        EXPECT_EQ(view->getControls().front()->getListener(), view);
        engine.deleteModule(m, true);
        ++checked;
    }
    // Without this count the test would pass on a catalogue whose entries were all skipped.
    EXPECT_GT(checked, 0);
}

// Follows a value in both directions between the view and the module. Messages go in through say
// and are read back through query, so the names used in the two calls must agree.
TEST_F(Views, ControlValuesQuestionsAndTheModifiedMark)
{
    auto* m = insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    auto* view = viewAt(0, 0);
    ASSERT_NE(view, nullptr);
    // Clears the mark first, so that the message below is the cause when the preset turns out
    // modified. Even a message the view has no rule for sets it.
    engine.setPresetModified(false, "test");
    view->say("a message no rule names", {}, {}, {});
    EXPECT_TRUE(engine.isPresetModified());
    EXPECT_EQ((int) view->query("jControl", "midi_mapping_enabled", {}, {}), 1);
    // The two questions answer differently for an unknown control: the automation string is empty,
    // whereas the automation type is void. A caller can tell a void answer from a real type.
    EXPECT_EQ(view->query("get midi automation string", "no such control", {}, {}).toString(), "");
    EXPECT_TRUE(view->query("get automation type", "no such control", {}, {}).isVoid());

    // global reverb: on above 0.01, off at or below, left alone when it agrees
    const struct
    {
        int enableBefore;
        double mix;
        int enableAfter;
    } reverb[] = { { 1, 0.01, 0 }, { 0, 0.02, 1 }, { 1, 0.5, 1 }, { 0, 0.0, 0 } };
    for (const auto& c : reverb)
    {
        SCOPED_TRACE(c.mix);
        // Each row sets its own starting state, because the row before leaves the switch as its
        // mix decided. In the first row the switch is 1 and a mix of exactly 0.01 turns it off; in
        // the second it is 0 and 0.02 turns it on.
        engine.setEngineValue("global_reverb_enable", c.enableBefore, true, true);
        view->say("jControl", "global_reverb_mix", c.mix, {});
        EXPECT_EQ((int) engine.getEngineValue("global_reverb_enable"), c.enableAfter);
        EXPECT_DOUBLE_EQ((double) view->query("jControl", "global_reverb_mix", {}, {}), c.mix);
    }

    // a control's value reaches the module and comes back through the question
    auto* control = view->getControls().front();
    const auto key = control->getMapName(0);
    const auto& entry = control->getEntries().front();
    // An integer entry takes its maximum, since a point inside its range need not be a whole
    // number. Other entries take three quarters of the range: from 2 to 10 that is 2 + 0.75 * 8 =
    // 8.
    const double target = entry.isInteger ? entry.iMax : entry.min + 0.75 * (entry.max - entry.min);
    view->say("jControl", key, target, {});
    // The value is read from the module itself and then through the view, so a view that merely
    // remembered what it was told would fail the first check.
    EXPECT_NEAR((double) m->getValue(key), target, 1e-6) << key;
    EXPECT_NEAR((double) view->query("jControl", key, {}, {}), target, 1e-6);
    EXPECT_EQ(view->findControlFiltered(key, false), control);
    EXPECT_EQ(view->findControlFiltered("no such control", false), nullptr);
}

// Checks how a view settles its kind, and which module settings belong to the look of a module and
// are cleared with it.
TEST_F(Views, ViewKindAndCustomisationSettings)
{
    auto* m = insert(engine, gainStage, 0, 1);
    open();
    // -1 decides from the archive: these modules ship a rack skin
    jModuleGUI automatic(m, m->getArchive(), -1, editor.get(), false);
    EXPECT_EQ(automatic.getViewKind(), 1);

    m->setSetting("cb_gui_rack.xml", "family.png");
    m->setSetting("ck_gui_rack.xml", "knob.png");
    m->setSetting("text_and_vector_colour", "FF102030");
    m->setSetting("CK_FROM", "any case");
    // Confirms that the setting can be read back before the removal. Without this, the empty value
    // below could also mean that it was never stored.
    ASSERT_EQ(m->getValue("CK_FROM").toString(), "any case");
    m->setSetting("unrelated", 3);
    auto* view = viewAt(1, 0);
    ASSERT_NE(view, nullptr);
    // Clears the background, knob and colour settings, including the key written in capitals. The
    // unrelated setting must survive with its value 3, which shows that the removal selects by key
    // and does not empty the module.
    view->removeGuiCustomization(false);
    EXPECT_TRUE(m->getValue("cb_gui_rack.xml").toString().isEmpty());
    EXPECT_TRUE(m->getValue("ck_gui_rack.xml").toString().isEmpty());
    EXPECT_TRUE(m->getValue("text_and_vector_colour").toString().isEmpty());
    EXPECT_TRUE(m->getValue("CK_FROM").toString().isEmpty());
    EXPECT_EQ((int) m->getValue("unrelated"), 3);
}

// Compares the view's answer for a point with the alpha of the background pixel at the same
// coordinates. This relies on the picture being drawn at the view's origin without scaling.
TEST_F(Views, HitTestFollowsTheBackgroundsAlpha)
{
    insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    auto* view = viewAt(0, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->background.isValid());
    // probe the picture itself: opaque pixels take the mouse, clear ones let it through
    int opaque = 0, clear = 0;
    // A grid of every seventh pixel in both directions keeps the run short while still crossing
    // the edges of the skin's shape.
    for (int y = 0; y < view->background.getHeight(); y += 7)
        for (int x = 0; x < view->background.getWidth(); x += 7)
        {
            // The limit itself counts as clear: alpha 160 lets the mouse through and 161 takes it.
            const bool solid = view->background.getPixelAt(x, y).getAlpha() > 160;
            // The area of the clone's name is left out, so the alpha rule is claimed for the rest
            // of the picture only.
            if (view->getCloneNameArea().contains(x, y))
                continue;
            EXPECT_EQ(view->hitTest(x, y), solid) << x << "," << y;
            (solid ? opaque : clear)++;
        }
    // At least one solid point must have been seen. A picture without clear points is accepted, as
    // a skin may fill its whole rectangle.
    EXPECT_GT(opaque, 0);
}

TEST_F(Views, TheModulesMenuOpensAtThePointer)
{
    insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    auto* view = viewAt(0, 0);
    ASSERT_NE(view, nullptr);
    const juce::Point<int> click(view->getWidth() / 2, view->getHeight() / 3);
    // The desktop lists its windows by index, so a window opened after this count is found at this
    // index or later.
    const int before = juce::Desktop::getInstance().getNumComponents();
    // Built by hand because the menu needs the right button flag, which mouseAt leaves out. Source
    // position and mouse-down position are the same point in the view's coordinates.
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), click.toFloat(),
                             juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             view, view, juce::Time::getCurrentTime(), click.toFloat(), juce::Time::getCurrentTime(), 1,
                             false);
    view->mouseDown(e);
    ASSERT_TRUE(jModuleGUI::isContextMenuOpen());
    juce::Component* window = nullptr;
    // Looks only at windows added since the count was taken and keeps the last of them, which is
    // the menu just opened.
    for (int i = before; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        window = juce::Desktop::getInstance().getComponent(i);
    ASSERT_NE(window, nullptr) << "no menu window opened";
    // The click is in the view's coordinates and the window's corner in screen coordinates, so the
    // click is converted before the two are compared. Three pixels of difference are allowed on
    // each axis.
    const auto pointer = view->localPointToGlobal(click);
    const auto corner = window->getScreenPosition();
    // at the pointer, not at the module's bottom-left corner
    EXPECT_LE(std::abs(corner.x - pointer.x), 3) << corner.toString() << " vs " << pointer.toString();
    EXPECT_LE(std::abs(corner.y - pointer.y), 3) << corner.toString() << " vs " << pointer.toString();
    juce::PopupMenu::dismissAllActiveMenus();
    // The dismissal finishes through the message queue, so the open flag is read only after the
    // queue has run.
    pump();
    EXPECT_FALSE(jModuleGUI::isContextMenuOpen());
}

// Reads the menu without opening it, before and after a bypass, so the ticks can be compared with
// the module's state.
TEST_F(Views, ContextMenuEntriesFollowTheModule)
{
    auto* m = insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    auto* view = viewAt(0, 0);
    ASSERT_NE(view, nullptr);
    auto items = [&] {
        std::map<int, std::pair<bool, bool>> found;   // id -> enabled, ticked
        // A std::function is used because the walk calls itself for submenus, which a plain lambda
        // held in auto cannot do by name. A submenu's own heading is not recorded, only the
        // choices inside it, and id 0 is skipped because separators and headings carry it.
        std::function<void(const juce::PopupMenu&)> walk = [&](const juce::PopupMenu& menu) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const auto& item = it.getItem();
                if (item.subMenu != nullptr)
                    walk(*item.subMenu);
                else if (item.itemID != 0)
                    found[item.itemID] = { item.isEnabled, item.isTicked };
            }
        };
        walk(view->buildContextMenu());
        return found;
    };
    auto found = items();
    // The number of finds is compared with 1 and not just tested, so a failure message names the
    // id that is absent.
    for (const int id : { 1000, 1, 3, 6, 30, 31, 32, 33, 10, 11, 12, 13, 15, 16 })
        EXPECT_EQ(found.count(id), 1u) << id;
    EXPECT_FALSE(found[1000].first);
    // bypass is ticked exactly when enable is not
    EXPECT_FALSE(found[15].second);
    EXPECT_TRUE(found[16].second);
    view->carryOutMenuChoice(jModuleGUI::itemBypass);
    EXPECT_FALSE(m->isEnabled());
    // The menu has to be built again, because the map holds the ticks as they were when the first
    // menu was built. The bypass and enable ticks have now changed places.
    found = items();
    EXPECT_TRUE(found[15].second);
    EXPECT_FALSE(found[16].second);
}

// In the companion program the chain is fixed: the menu has no entry that deletes, moves,
// replaces, bypasses or re-channels a module, nor the schematic; the presets and the quality
// mode stay.
TEST_F(Views, TheCompanionsContextMenuLeavesTheChainAlone)
{
    insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    // The product identity is shared by the whole program, so both parts are kept here and put
    // back before the checks. Otherwise later tests would build their menus under the companion's
    // identity.
    const auto productBefore = getProductName();
    const auto prefixBefore = getSettingsPrefix();
    // Indexed by the loop's bool: set 0 holds the ids of the normal product and set 1 those of the
    // companion.
    std::set<int> ids[2];
    for (const bool companion : { false, true })
    {
        setProductIdentity(companion ? "Belvotrix" : productBefore, companion ? "TQ" : prefixBefore);
        std::function<void(const juce::PopupMenu&)> walk = [&](const juce::PopupMenu& menu) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                if (it.getItem().subMenu != nullptr)
                    walk(*it.getItem().subMenu);
                else if (it.getItem().itemID != 0)
                    ids[companion].insert(it.getItem().itemID);
            }
        };
        walk(viewAt(0, 0)->buildContextMenu());
    }
    setProductIdentity(productBefore, prefixBefore);
    for (const int id :
         { jModuleGUI::itemDelete, jModuleGUI::itemMove, jModuleGUI::itemReplace, jModuleGUI::itemTweak,
           jModuleGUI::itemBypass, jModuleGUI::itemEnable, jModuleGUI::itemMono, jModuleGUI::itemStereo })
    {
        // Finding the id in the normal menu first proves that its absence in the companion's is
        // caused by the identity. An id that neither menu had would otherwise pass unnoticed.
        EXPECT_EQ(ids[0].count(id), 1u) << id;
        EXPECT_EQ(ids[1].count(id), 0u) << id;
    }
    for (const int id : { jModuleGUI::itemPresetLoad, jModuleGUI::itemPresetSave, jModuleGUI::itemNeverResample })
        EXPECT_EQ(ids[1].count(id), 1u) << id;
}

// One chain goes through all the choices in turn, so each part starts from what the part before
// left. The order of modules is A B C at first, B A C after the move, B X C after the replacement
// and X C after the deletion.
TEST_F(Views, ContextMenuChoicesChangeTheEnginesChain)
{
    for (const auto* u : { cleanBoost, levelTrim, gainStage })
        ASSERT_NE(insert(engine, u, 0, 0), nullptr);
    open();
    show("stomps_a");
    // Kept as a pointer to the module, so the checks up to the move follow this module and not
    // whatever is at index 0.
    auto* first = engine.getModule(0, 0, 0);

    // bypass and enable, marking the preset modified; a dismissed menu leaves the mark alone
    engine.setPresetModified(false, "test");
    // PopupMenu reports 0 when it is closed without a choice, so 0 must pass through without
    // touching the module or the mark.
    viewAt(0, 0)->carryOutMenuChoice(0);
    EXPECT_FALSE(engine.isPresetModified());
    viewAt(0, 0)->carryOutMenuChoice(jModuleGUI::itemBypass);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(engine.isPresetModified());
    viewAt(0, 0)->carryOutMenuChoice(jModuleGUI::itemEnable);
    EXPECT_TRUE(first->isEnabled());

    // mono and stereo
    const struct
    {
        int item, channels;
    } stereo[] = { { jModuleGUI::itemStereo, 2 }, { jModuleGUI::itemMono, 1 } };
    for (const auto& c : stereo)
    {
        // Stereo comes first and mono second, so the second row has to undo the first and cannot
        // pass on the state the module began with.
        viewAt(0, 0)->carryOutMenuChoice(c.item);
        EXPECT_EQ(first->getChannelsInUse(), c.channels);
    }

    // quality mode
    for (const auto& [item, preference] : std::vector<std::pair<int, int>> { { 10, 0 }, { 11, 1 }, { 12, 2 } })
    {
        viewAt(0, 0)->carryOutMenuChoice(item);
        EXPECT_EQ(first->getResamplePreference(), preference) << item;
    }

    // move: the overlay carries the first pedal in front of the third (the one under the pointer)
    viewAt(0, 0)->carryOutMenuChoice(jModuleGUI::itemMove);
    auto* overlay = dynamic_cast<moduleselectoverlay*>(viewAt(0, 0)->getMoveOverlay());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isMoving());
    auto* last = engine.getModuleView(0, 0, 2);
    // The overlay lies over the editor and expects its own coordinates, so the centre of the third
    // view is converted before it is used for both the move and the click.
    const auto p = overlay->getLocalPoint(last, last->getLocalBounds().getCentre());
    overlay->mouseMove(mouseAt(overlay, p));
    EXPECT_EQ(overlay->getTargetSubChain(), 0);
    // The position counts the chain as it stands before the carried module is taken out. With A B
    // C, position 2 means in front of C; once A has left its old place the result is B A C, with A
    // at index 1.
    EXPECT_EQ(overlay->getTargetPosition(), 2);
    // The click drops the module at the target found by the move just before it. The change to the
    // chain is checked after the queue has run.
    overlay->mouseDown(mouseAt(overlay, p));
    pump();
    EXPECT_EQ(uuidsOf(engine, 0, 0), joined(juce::StringArray(levelTrim, cleanBoost, gainStage)));

    // replace: the title bar's picker opens in replace mode for that position
    viewAt(0, 1)->carryOutMenuChoice(jModuleGUI::itemReplace);
    auto* picker = editor->getTitleBar()->getModulePicker(0);
    ASSERT_NE(picker, nullptr);
    ASSERT_FALSE(picker->shownUnits().empty());
    auto* unit = picker->shownUnits().front().second;
    // The picker's units carry names, while the chain is compared by key, so the catalogue
    // translates. The key is taken before the pick, which may close or refill the picker.
    const auto replacement = moduleCatalogue::getUuidByName(unit->getName());
    unit->touchDown(mouseAt(unit));
    pump();
    // After the move, position 1 holds the clean boost, so that is the module replaced. Its
    // neighbours must stay where they were.
    EXPECT_EQ(uuidsOf(engine, 0, 0),
              joined(juce::StringArray(juce::String(levelTrim), replacement, juce::String(gainStage))));

    // delete goes through the view's command, after the menu handler
    viewAt(0, 0)->carryOutMenuChoice(jModuleGUI::itemDelete);
    // The count is still 3 here because the deletion is only posted. Deleting at once would
    // destroy the view while its own carryOutMenuChoice is still running.
    EXPECT_EQ(engine.getModuleCount(0, 0), 3);
    pump();
    EXPECT_EQ(uuidsOf(engine, 0, 0), joined(juce::StringArray(replacement, juce::String(gainStage))));
}

// Covers both outcomes of the choice: a folder that exists is handed to the opener, and a module
// without one produces a message.
TEST_F(Views, ExploreReportsAMissingPresetFolder)
{
    insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    testAttention::clear();
    juce::File opened;
    // The hook records the folder in place of showing it on the desktop. It refers to a local
    // variable, so it has to be set back to nullptr before the test ends.
    jModuleGUI::folderOpener = [&](const juce::File& f) {
        opened = f;
        return true;
    };
    const auto folder =
        juce::File(getSharedFolderPath() + "/module presets/" + engine.getModule(0, 0, 0)->getModuleName());
    // Whether the shared folder has presets for this module depends on the build's files, so the
    // opening is checked only when the folder is there. The message below is checked in either
    // case.
    const bool existed = folder.isDirectory();
    if (existed)
    {
        viewAt(0, 0)->carryOutMenuChoice(jModuleGUI::itemPresetExplore);
        EXPECT_EQ(opened, folder);
    }
    auto* m = engine.getModule(0, 0, 0);
    const auto name = m->moduleName;
    // The preset folder's path ends in the module's name, so a name that no folder has leads to
    // the message. The real name is put back straight after the choice.
    m->moduleName = "A module without presets";
    viewAt(0, 0)->carryOutMenuChoice(jModuleGUI::itemPresetExplore);
    m->moduleName = name;
    jModuleGUI::folderOpener = nullptr;
    ASSERT_FALSE(testAttention::messages().isEmpty());
    EXPECT_EQ(testAttention::messages().strings.getLast(),
              "There is currently no preset folder for this module. There are no presets.");
}

TEST_F(Views, DeletingTheModuleClosesItsDialogs)
{
    auto* m = insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    auto* view = viewAt(0, 0);
    const auto key = view->getControls().front()->getMapName(0);
    view->say("create midi mapping", key, 0, {});
    // A SafePointer becomes null when its component is destroyed, so the test can ask about the
    // dialog after the deletion without reading freed memory.
    juce::Component::SafePointer<juce::Component> dialog(view->getMidiMappingDialog());
    ASSERT_NE(dialog.getComponent(), nullptr);
    EXPECT_TRUE(engine.isMidiLearnActive());
    // No pump follows: the dialog must be gone and learning ended by the time deleteModule
    // returns. A dialog that outlived its module would keep pointing at it.
    engine.deleteModule(m, true);
    EXPECT_EQ(dialog.getComponent(), nullptr);
    EXPECT_FALSE(engine.isMidiLearnActive());
}

// The clone player's view: its clone control opens the clone browser over the editor for
// that module; closing the browser leaves the clone as it was.
TEST_F(Views, TheClonePlayersCloneControlOpensTheCloneBrowser)
{
    constexpr const char* clonePlayer = "e6271118c4144d4abbdba8bb43d4d495";
    auto* m = insert(engine, clonePlayer, 0, 1);
    ASSERT_NE(m, nullptr);
    open();
    show("amps_a");
    auto* view = viewAt(1, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->findControl("CLONEFILE"), nullptr);
    EXPECT_EQ(m->getValue("CLONEFILE").toString(), "default.tq");
    // For this control the 1 is a button press and not a new value. The clone's file name stays
    // \"default.tq\" in the module, as the last check confirms.
    view->say("jControl", "CLONEFILE", 1, {});
    Q6BelvotrixPresetManager* browser = nullptr;
    // The browser is not a direct child of the editor but the dialog held by an overlay, so each
    // overlay among the children is asked for its dialog.
    for (auto* child : editor->getChildren())
        if (auto* overlay = dynamic_cast<jInvisibleComponent*>(child))
            if (auto* d = dynamic_cast<Q6BelvotrixPresetManager*>(overlay->getDialog()))
                browser = d;
    ASSERT_NE(browser, nullptr);
    // The player is in the amp strip, so the browser opens on amps and cabinets with the stomps
    // hidden.
    EXPECT_FALSE(browser->showStomps);
    EXPECT_TRUE(browser->showAmpCabs);
    // The browser has a player of its own that starts from the module's clone, so listening to
    // others need not change the module.
    EXPECT_EQ(browser->player.getValue("CLONEFILE").toString(), "default.tq");
    browser->done();
    pump();
    EXPECT_EQ(m->getValue("CLONEFILE").toString(), "default.tq");
}

// The clone's name reads whole: nothing is drawn over it, and a click on it still reaches the button.
TEST_F(Views, TheClonePlayersNameIsNotCoveredByItsButton)
{
    constexpr const char* clonePlayer = "e6271118c4144d4abbdba8bb43d4d495";
    ASSERT_NE(insert(engine, clonePlayer, 0, 1), nullptr);
    open();
    show("amps_a");
    auto* view = viewAt(1, 0);
    ASSERT_NE(view, nullptr);
    auto* name = view->findControl("CLONENAME");
    auto* button = view->findControl("CLONEFILE");
    ASSERT_TRUE(name != nullptr && button != nullptr);
    // A fixed name is set on the control, so the comparison has text to work with whatever the
    // module loaded.
    name->setMappedValue("CLONENAME", "default");
    const auto area = name->getBounds();
    // The control is drawn alone and then as part of the whole view, cropped to the same
    // rectangle. Pixel x, y therefore means the same spot in both pictures, and a difference shows
    // something drawn over the name.
    const auto alone = name->createComponentSnapshot(name->getLocalBounds(), true, 1.0f);
    const auto shown = view->createComponentSnapshot(area, true, 1.0f);
    int textPixels = 0, covered = 0;
    for (int y = 0; y < alone.getHeight(); ++y)
        for (int x = 0; x < alone.getWidth(); ++x)
        {
            const auto a = alone.getPixelAt(x, y);
            // Pixels that are partly transparent mix with the skin behind them and would differ
            // between the two pictures even with nothing on top.
            if (a.getAlpha() < 250)
                continue;   // only what the name paints solidly
            ++textPixels;
            const auto v = shown.getPixelAt(x, y);
            // The differences of the three colour channels are added, and a sum up to 24 is taken
            // as equal. Differences of 8, 8 and 8 pass, while 9, 8 and 8 count as covered.
            if (std::abs(v.getRed() - a.getRed()) + std::abs(v.getGreen() - a.getGreen())
                    + std::abs(v.getBlue() - a.getBlue())
                > 24)
                ++covered;
        }
    // With no solid pixels to compare, the check for covered ones would pass without meaning
    // anything.
    EXPECT_GT(textPixels, 10) << "the name drew no text";
    EXPECT_EQ(covered, 0) << covered << " of " << textPixels << " pixels of the name are drawn over";
    // The name is visible on top, yet the component found at its centre must be the button, so the
    // name has to let the mouse through.
    EXPECT_EQ(view->getComponentAt(area.getCentre()), button) << "a click on the name must open the clone browser";
}

// The profiler amp's push button reaches its profiler circuit, which opens the wizard's first
// page over the module's view; the amp's gain controls are the ones the profiler turns.
TEST_F(Views, TheProfilerAmpsWizardButtonOpensTheWizardOverItsView)
{
    constexpr const char* profilerAmp = "3b72bb254901438ea361281f244c0b6f";
    auto* m = insert(engine, profilerAmp, 0, 1);
    ASSERT_NE(m, nullptr);
    open();
    show("amps_a");
    auto* view = viewAt(1, 0);
    ASSERT_NE(view, nullptr);
    for (const char* name : { "GAIN_PRIMARY", "TONE", "MASTER", "OPEN_WIZARD" })
        EXPECT_NE(view->findControl(name), nullptr) << name;
    circuitwizardcallback* wizard = nullptr;
    // The wizard belongs to one of the module's circuits, so it is found by type and not by an
    // index that depends on how the module is put together.
    for (auto* c : m->getCircuits())
        if (auto* w = dynamic_cast<circuitwizardcallback*>(c))
            wizard = w;
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->getCurrentPage(), nullptr);
    view->say("jControl", "OPEN_WIZARD", 1, {});
    // The page does not have to appear during the message itself. The loop runs the queue and
    // sleeps 5 ms for up to 200 rounds, about a second, and ends as soon as there is a page.
    for (int i = 0; i < 200 && wizard->getCurrentPage() == nullptr; ++i)
    {
        pump();
        juce::Thread::sleep(5);
    }
    auto* page = wizard->getCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // isParentOf also accepts a page nested deeper, so the check holds when the page sits inside
    // another component of the view.
    EXPECT_TRUE(view->isParentOf(page)) << "shown over the module's view";
    EXPECT_EQ(page->getWidth(), 730);
    // a second press while it is open makes no second wizard
    view->say("jControl", "OPEN_WIZARD", 1, {});
    pump();
    EXPECT_EQ(wizard->getCurrentPage(), page);
    // once it has ended, the button (which sends 1 at every press) opens it again
    page->dismiss();
    // The page is released only once the queue has run, so the wizard can be seen as ended before
    // the button is pressed again.
    pump();
    ASSERT_EQ(wizard->getCurrentPage(), nullptr);
    view->say("jControl", "OPEN_WIZARD", 1, {});
    for (int i = 0; i < 200 && wizard->getCurrentPage() == nullptr; ++i)
    {
        pump();
        juce::Thread::sleep(5);
    }
    EXPECT_NE(wizard->getCurrentPage(), nullptr) << "a second press after the wizard ended";
}

// The lamp is read twice, without a stored profile and with one, and must go from dark to fully
// lit.
TEST_F(Views, TheProfilerAmpsLampShowsWhetherAFittedProfilePlays)
{
    constexpr const char* profilerAmp = "3b72bb254901438ea361281f244c0b6f";
    auto* m = insert(engine, profilerAmp, 0, 1);
    ASSERT_NE(m, nullptr);
    open();
    show("amps_a");
    auto* view = viewAt(1, 0);
    ASSERT_NE(view, nullptr);
    auto* lamp = dynamic_cast<jControlLED*>(view->findControl("KYP_IS_ENABLED_AND_RUNNING"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isDisplayOnly());
    // Calling poll directly makes the lamp read its value now, so the test does not depend on a
    // timer.
    lamp->poll();
    EXPECT_EQ(lamp->getBrightness(), 0.0) << "the generic cabinet plays";

    // a stored profile, as a preset brings it, loaded when the module prepares at a known rate
    engine.setSampleRate(48000.0f);
    II_circuit* profiler = nullptr;
    for (auto* c : m->getCircuits())
        if (c->getTypeName() == "kyp_profiler_v3")
            profiler = c;
    ASSERT_NE(profiler, nullptr);
    const float impulse[] = { 1.0f, 0.5f, 0.25f, 0.125f };
    profiler->storeParameter("StoredIRSR", 48000.0, true);
    // The state is the raw bytes of the array: four floats of 4 bytes make 16 bytes. The rate is
    // stored before it, and the prepare call that follows is what loads the two together.
    profiler->setStateData(juce::MemoryBlock(impulse, sizeof(impulse)));
    m->prepare(true, true, true, false);
    lamp->poll();
    EXPECT_EQ(lamp->getBrightness(), 1.0) << "the fitted profile plays";
}

// MIDI learn: what the dialog shows and stores, by message and control kind.
TEST_F(Views, MidiLearnMapsAControlAndTheControlFollows)
{
    auto* m = insert(engine, cleanBoost, 0, 0);
    open();
    show("stomps_a");
    auto* view = viewAt(0, 0);
    jControl* knob = nullptr;
    // Takes the last control that has mapping kind 0 and can be operated. Display-only controls
    // are left out because there is nothing on them for a controller to move.
    for (auto* c : view->getControls())
        if (c->getMappingKind() == 0 && ! c->isDisplayOnly())
            knob = c;
    ASSERT_NE(knob, nullptr);
    const auto key = knob->getMapName(0);

    // Each row gives the mapping kind, one message and what the dialog must show. Kind 0 accepts a
    // controller, a note on and the pitch wheel, whereas kind 2 answers the pitch wheel with an
    // error. The last three rows are ignored without an error, and learning goes on waiting.
    const struct
    {
        int kind;
        juce::MidiMessage message;
        const char* status;
        const char* errorText;
        bool stored;
    } cases[] = {
        { 0, juce::MidiMessage::controllerEvent(1, 7, 64), "CC 7", "", true },
        { 0, juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), "Note 60", "", true },
        { 0, juce::MidiMessage::pitchWheel(1, 9000), "Pitch Bend", "", true },
        { 2, juce::MidiMessage::pitchWheel(1, 9000), "Awaiting MIDI input...", "MIDI controller must be CC or Note On",
          false },
        { 0, juce::MidiMessage::noteOff(1, 60), "Awaiting MIDI input...", "", false },
        { 0, juce::MidiMessage::programChange(1, 5), "Awaiting MIDI input...", "", false },
        { 0, juce::MidiMessage::channelPressureChange(1, 5), "Awaiting MIDI input...", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status + juce::String(" kind ") + juce::String(c.kind));
        // Removes what the row before stored. Otherwise a message that is not accepted would still
        // find a mapping at the end of its row.
        m->removeMidiMapping(key);
        view->say("create midi mapping", key, c.kind, {});
        auto* dialog = dynamic_cast<midimapping*>(view->getMidiMappingDialog());
        ASSERT_NE(dialog, nullptr);
        juce::MidiBuffer buffer;
        buffer.addEvent(c.message, 0);
        engine.pushMidi(buffer);
        // The engine receives the message through pushMidi and the dialog picks it up at its next
        // tick, which is called by hand here in place of the timer.
        dialog->tick();
        EXPECT_EQ(dialog->getStatusLabel().getText(), c.status);
        EXPECT_EQ(dialog->getErrorLabel().getText(), c.errorText);
        dialog->dismiss();
        EXPECT_EQ(view->query("get midi automation string", key, {}, {}).toString().isNotEmpty(), c.stored);
        // Learning ends with the dialog whether or not something was learnt, so the next row
        // starts with the engine no longer listening.
        EXPECT_FALSE(engine.isMidiLearnActive());
    }

    // only the first message counts; a later one changes nothing
    m->removeMidiMapping(key);
    view->say("create midi mapping", key, 0, {});
    auto* dialog = dynamic_cast<midimapping*>(view->getMidiMappingDialog());
    juce::MidiBuffer two;
    // Both events are in one buffer, at samples 0 and 1, so the first must win within a buffer as
    // well as across the later one.
    two.addEvent(juce::MidiMessage::controllerEvent(1, 7, 10), 0);
    two.addEvent(juce::MidiMessage::controllerEvent(1, 9, 10), 1);
    engine.pushMidi(two);
    dialog->tick();
    juce::MidiBuffer later;
    later.addEvent(juce::MidiMessage::controllerEvent(1, 11, 10), 0);
    engine.pushMidi(later);
    dialog->tick();
    EXPECT_EQ(dialog->getStatusLabel().getText(), "CC 7");
    // closing before anything arrives keeps the earlier mapping
    dialog->dismiss();
    view->say("create midi mapping", key, 0, {});
    view->getMidiMappingDialog()->dismiss();
    // The question words the mapping as \"CC (7)\" while the dialog's label reads \"CC 7\". The
    // two texts are separate, so a change to one must not be copied blindly to the other.
    EXPECT_EQ(view->query("get midi automation string", key, {}, {}).toString(), "CC (7)");

    // the mapped controller moves the module's value and the control shows it
    const auto& e = knob->getEntries().front();
    // The ends of the controller's range must reach the ends of the control's range: 0 gives the
    // entry's minimum and 127 its maximum.
    for (const int value : { 0, 127 })
    {
        engine.dispatchMidi({ juce::MidiMessage::controllerEvent(1, 7, value) });
        pump();
        const double expected = value == 0 ? e.min : e.max;
        // The tolerance grows with the range: for a control from 0 to 10 it is 0.001 * 11 = 0.011.
        // The added 1 keeps it above zero for a very small range.
        EXPECT_NEAR((double) m->getValue(key), expected, 1e-3 * (std::abs(e.max - e.min) + 1)) << value;
        // The module's value has already changed, but the control shows it only after the view has
        // refreshed. This command does that at once.
        view->handleCommandMessage(1);
        EXPECT_NEAR((double) knob->getEntries().front().value, expected, 1e-3 * (std::abs(e.max - e.min) + 1));
    }
}

// The picker of each sub-chain: groups, folds, search, and what a pick sends.
TEST_F(Views, PickerListsTheSubChainsCategoriesAndSearchFindsSubstrings)
{
    open();
    for (const int kind : { 0, 1, 2 })
    {
        SCOPED_TRACE(kind);
        moduleselect picker(editor.get(), editor.get(), getGuiArchive(), kind, false, -1);
        const juce::StringArray categories = kind == 0   ? juce::StringArray { "Pedals" }
                                             : kind == 1 ? juce::StringArray { "Speakers", "Amps" }
                                                         : juce::StringArray { "Effects" };
        // Works out the expected list straight from the catalogue, apart from the picker's own
        // code. An entry in two of the categories is added once. An empty text is contained in any
        // string, so it yields the whole set without the bracketed exclusions.
        auto expectedFor = [&](const juce::String& text) {
            juce::StringArray names;
            for (int i = 0; const auto* e = moduleCatalogue::getByIndex(i); ++i)
            {
                bool inCategory = false;
                for (const auto& c : categories)
                    inCategory = inCategory || e->categories.contains(c, true);
                if (inCategory && ! e->name.containsIgnoreCase("[1]") && ! e->name.containsIgnoreCase("[2]")
                    && ! e->name.containsIgnoreCase("[no modulepicker]")
                    && (e->name.containsIgnoreCase(text) || e->description.containsIgnoreCase(text)))
                    names.add(e->name);
            }
            names.sort(true);
            return names;
        };
        // The picker orders its units by group, so both lists are sorted before they are compared;
        // only which modules are shown matters here.
        auto shownNames = [&] {
            juce::StringArray names;
            for (auto& [group, unit] : picker.shownUnits())
                names.add(unit->getName());
            return names;
        };
        auto sorted = [](juce::StringArray a) {
            a.sort(true);
            return a;
        };
        EXPECT_EQ(sorted(shownNames()), expectedFor({}));
        EXPECT_FALSE(shownNames().isEmpty());
        // One text in lower case, one in capitals and one that no module is expected to contain,
        // so letter case and the empty result are both tried.
        for (const auto* text : { "de", "OVER", "zzz-no-module" })
        {
            picker.getSearch().getEditor().setText(text, true);
            pump();   // the editor reports its change asynchronously
            EXPECT_EQ(sorted(shownNames()), expectedFor(text)) << text;
            // a text that leaves nothing says so in the list, fitting its box; a match shows no note
            auto* note = picker.getNoMatchNote();
            // The note may be absent altogether as long as there are matches, so it is tested for
            // null before its visibility. It must be visible exactly when the expected list is
            // empty.
            EXPECT_EQ(note != nullptr && note->isVisible(), expectedFor(text).isEmpty()) << text;
            if (note != nullptr)
            {
                EXPECT_EQ(note->getText(), "No module matches \"" + juce::String(text) + "\"");
                EXPECT_TRUE(note->getParentComponent() == &picker.getList());
                juce::StringArray faults;
                dialogLayout::checkText(*note, faults);
                EXPECT_TRUE(faults.isEmpty()) << faults.joinIntoString("\n");
            }
        }
        // the clear button shows every module again
        picker.getSearch().getEditor().getClearButton().triggerClick();
        pump();
        EXPECT_EQ(picker.getSearch().getEditor().getText(), "");
        EXPECT_EQ(sorted(shownNames()), expectedFor({}));
        // groups come in code-point order of their types; pedals have headers, racks none
        juce::StringArray groups;
        for (const auto& h : picker.getHeaders())
            groups.add(h->name);
        auto ordered = groups;
        ordered.sort(false);
        EXPECT_EQ(groups, ordered);
        EXPECT_EQ(picker.getHeaders().empty(), kind != 0);
        // the list is laid out without gaps
        int y = 0;
        // Each child must begin where the one before ended. With heights of 30 and 60, the first
        // is at 0, the second at 30 and a third at 90. This also requires the children to be
        // stored from top to bottom.
        for (auto* c : picker.getList().getChildren())
        {
            EXPECT_EQ(c->getY(), y);
            y += c->getHeight();
        }
    }
}

TEST_F(Views, SearchFieldLimitsAndMatchesAsTyped)
{
    // The text is used as typed, with its leading space: \" amp\" is not in \"Amplifier\", which
    // starts with the word, but is in \"Bass amplifier\". A match in the description is enough,
    // and letter case does not matter.
    const struct
    {
        const char* text;
        const char* name;
        const char* description;
        bool match;
    } cases[] = { { "", "Anything", "", true },
                  { "gain", "Gain Boost", "", true },
                  { "gain", "Boost", "More GAIN here", true },
                  { " amp", "Amplifier", "", false },
                  { " amp", "Bass amplifier", "", true },
                  { "fuzz", "Overdrive", "", false } };
    for (const auto& c : cases)
        EXPECT_EQ(moduleselect::matches(c.text, c.name, c.description), c.match) << c.text << " / " << c.name;

    ModuleSearchComponent search(getGuiArchive(), {});
    auto& field = search.getEditor();
    // Fills the field to exactly its limit, so the one character typed afterwards is the first
    // that has to be refused.
    field.setText(juce::String::repeatedString("x", 28), true);
    field.moveCaretToEnd();
    field.insertTextAtCaret("y");
    EXPECT_EQ(field.getText().length(), 28);
    // The sizes agree with half the height, rounded down, and never under 12 in these rows: 20
    // gives 12 and not 10, 25 gives 12 and 40 gives 20.
    for (const auto& [height, side] : std::vector<std::pair<int, int>> { { 20, 12 }, { 40, 20 }, { 25, 12 } })
    {
        field.setBounds(0, 0, 200, height);
        EXPECT_EQ(field.getClearButton().getWidth(), side) << height;
        EXPECT_EQ(field.getClearButton().getHeight(), side) << height;
    }
}

TEST_F(Views, PickerFoldsGroupsAndKeepsTheFoldAcrossRuns)
{
    open();
    // the fold state lives in the shared folder: a folder of this test's own, so test programs
    // that run at the same time on the build's folder never see a group folded
    const auto own = makeTestFolder("tw_picker_folds_");
    const auto sharedBefore = getSharedFolderPath();
    getSharedResources().setSharedFolderPath(own.getFullPathName());
    // The destructor runs on each way out of the test, including a failed ASSERT. It switches the
    // shared folder back before it deletes the temporary one. Pickers are created after this
    // object and so are destroyed before it.
    struct restore
    {
        juce::String path;
        juce::File folder;
        ~restore()
        {
            getSharedResources().setSharedFolderPath(path);
            folder.deleteRecursively();
        }
    } restoreShared { sharedBefore, own };
    const auto file = moduleselect::collapsedStateFile(getSharedFolderPath());
    ASSERT_FALSE(file.exists());
    juce::String folded;
    {
        moduleselect picker(editor.get(), editor.get(), getGuiArchive(), 0, false, -1);
        ASSERT_FALSE(picker.getHeaders().empty());
        auto& header = *picker.getHeaders().front();
        // The name is copied because the click refills the list. The header object referred to
        // here may be gone after the pump, so it must not be used past that point.
        folded = header.name;
        ASSERT_FALSE(header.units.empty());
        header.fold.triggerClick();
        pump();
        ASSERT_FALSE(picker.getHeaders().empty());
        auto& refilled = *picker.getHeaders().front();
        EXPECT_EQ(refilled.name, folded);
        // A folded group is reduced to its header, which is 30 high, and none of its units are
        // shown.
        EXPECT_EQ(refilled.getHeight(), 30);
        for (auto& [group, unit] : picker.shownUnits())
            EXPECT_NE(group, folded);
    }
    auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    bool stored = false;
    // The file holds one element for each group name. A folded group has the value 0 or false, and
    // both spellings are accepted.
    for (auto* v : xml->getChildIterator())
        if (v->getStringAttribute("name") == folded)
            stored = v->getStringAttribute("val") == "0" || v->getStringAttribute("val") == "false";
    EXPECT_TRUE(stored);
    // A second picker stands in for the next run of the program: it gets the fold from the file,
    // since it shares no state with the first picker.
    moduleselect again(editor.get(), editor.get(), getGuiArchive(), 0, false, -1);
    EXPECT_EQ(again.getHeaders().front()->getHeight(), 30);
    file.deleteFile();
}

TEST_F(Views, TitleBarOpensThePickerAndAPickInsertsOrCarries)
{
    open();
    show("stomps_a");
    auto* title = editor->getTitleBar();
    // an empty sub-chain: the pick inserts at once, no overlay
    title->say("jControl", "modulepicker", {}, {});
    auto* picker = title->getModulePicker(0);
    ASSERT_NE(picker, nullptr);
    auto* unit = picker->shownUnits().front().second;
    const auto uuid = moduleCatalogue::getUuidByName(unit->getName());
    unit->touchDown(mouseAt(unit));
    pump();
    EXPECT_EQ(uuidsOf(engine, 0, 0), joined(juce::StringArray(uuid)));
    EXPECT_EQ(editor->getPlacementOverlay(), nullptr);
    // with a module there: the same (kept) picker sends "Select a module", which opens the overlay
    title->say("jControl", "modulepicker", {}, {});
    // The title bar keeps its picker and opens it again, which is also why the unit fetched before
    // the first pick can be used for the second.
    EXPECT_EQ(title->getModulePicker(0), picker);
    unit->touchDown(mouseAt(unit));
    pump();
    EXPECT_NE(editor->getPlacementOverlay(), nullptr);
    // "replacemodule" on an empty sub-chain does nothing
    show("effects_a");
    // Nothing can be replaced in an empty strip, so not even a picker is created for sub-chain 2.
    title->say("jControl", "replacemodule", 0, {});
    EXPECT_EQ(title->getModulePicker(2), nullptr);
}

// The overlay: where a carried module would go, the text where it does not fit, and the drop.
TEST_F(Views, PlacementOverlayInsertPositions)
{
    for (const auto* u : { cleanBoost, levelTrim })
        insert(engine, u, 0, 0);
    open();
    show("stomps_a");
    const auto* pedal = moduleCatalogue::findByUuid(gainStage);
    ASSERT_NE(pedal, nullptr);
    const struct
    {
        int overView;   // index of the view under the pointer; -1 past the last one
        int position;   // -1: the number of modules
    } cases[] = { { 0, 0 }, { 1, 1 }, { -1, -1 } };
    // Each round leaves its module in the chain, so the chain grows from two to five and the
    // counts are read afresh. With G inserted into A B, the rounds give G A B, then G G A B, then
    // G G A B G.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overView);
        editor->say("Select a module", pedal->name, {}, {});
        auto* overlay = dynamic_cast<moduleselectoverlay*>(editor->getPlacementOverlay());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getBounds(), editor->getLocalBounds());
        const int count = engine.getModuleCount(0, 0);
        auto* last = engine.getModuleView(0, 0, count - 1);
        juce::Point<int> p;
        if (c.overView >= 0)
        {
            auto* v = engine.getModuleView(0, 0, c.overView);
            p = overlay->getLocalPoint(v, v->getLocalBounds().getCentre());
        }
        else
            p = overlay->getLocalPoint(last, juce::Point<int>(last->getWidth() + 40, last->getHeight() / 2));
        overlay->mouseMove(mouseAt(overlay, p));
        EXPECT_EQ(overlay->getTargetSubChain(), 0);
        const int position = c.position >= 0 ? c.position : count;
        EXPECT_EQ(overlay->getTargetPosition(), position);
        EXPECT_EQ(overlay->getMarker(), editor->getInsertMarkerArea(overlay, position, false));
        // the marker blinks on the timer and leaving removes it
        const bool blink = overlay->isBlinkOn();
        // The timer's callback is called directly, so one step of the blink is checked without
        // waiting. Each call turns the marker's state over.
        overlay->timerCallback();
        EXPECT_NE(overlay->isBlinkOn(), blink);
        juce::StringArray before;
        for (int i = 0; i < engine.getModuleCount(0, 0); ++i)
            before.add(engine.getModule(0, 0, i)->getUuid());
        overlay->mouseDown(mouseAt(overlay, p));
        pump();
        auto expected = before;
        // The same insertion is made in a plain list of keys, so the engine's result is compared
        // in full and neighbours that moved wrongly are noticed too.
        expected.insert(position, gainStage);
        EXPECT_EQ(uuidsOf(engine, 0, 0), joined(expected));
    }

    // a click before any move, and a rack-only module over the pedal board, cancel
    editor->say("Select a module", pedal->name, {}, {});
    auto* overlay = dynamic_cast<moduleselectoverlay*>(editor->getPlacementOverlay());
    const auto count = engine.getModuleCount(0, 0);
    // Without a mouse move the overlay has no target, so the click closes it and the chain keeps
    // its length.
    overlay->mouseDown(mouseAt(overlay, { 10, 10 }));
    pump();
    EXPECT_EQ(engine.getModuleCount(0, 0), count);
    EXPECT_EQ(editor->getPlacementOverlay(), nullptr);
    // This part needs an amp without a pedal skin. If the first amp found has one, the part is
    // passed over, because that module would fit on the board.
    if (const auto* rackOnly = firstOfCategory("Amps", true); rackOnly != nullptr && ! rackOnly->hasPedalSkin)
    {
        editor->say("Select a module", rackOnly->name, {}, {});
        overlay = dynamic_cast<moduleselectoverlay*>(editor->getPlacementOverlay());
        ASSERT_NE(overlay, nullptr);
        auto* v = engine.getModuleView(0, 0, 0);
        const auto p = overlay->getLocalPoint(v, v->getLocalBounds().getCentre());
        overlay->mouseMove(mouseAt(overlay, p));
        EXPECT_FALSE(overlay->fits(overlay->getTargetSubChain()));
        // the text sits 30 px right of and below the pointer: probe white pixels there
        juce::Image shot(juce::Image::ARGB, overlay->getWidth(), overlay->getHeight(), true);
        {
            juce::Graphics g(shot);
            overlay->paint(g);
        }
        int white = 0;
        // Searches a box from 30 to 119 pixels right of the pointer and 15 to 34 below it for
        // bright pixels. It is looser than the text's exact place, so small differences in the
        // font do no harm.
        for (int y = p.y + 15; y < p.y + 35; ++y)
            for (int x = p.x + 30; x < p.x + 120 && x < shot.getWidth(); ++x)
                white += shot.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        EXPECT_GT(white, 0);
        int elsewhere = 0;
        // Above the pointer nothing may be drawn, which also shows that no insert marker appears
        // for a module that does not fit. Every third column is enough to notice one.
        for (int y = 0; y < p.y; ++y)
            for (int x = 0; x < shot.getWidth(); x += 3)
                elsewhere += shot.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_EQ(elsewhere, 0);
        overlay->mouseDown(mouseAt(overlay, p));
        pump();
        EXPECT_EQ(engine.getModuleCount(0, 0), count);
    }
}

// For review: a chain with two pedals, an amp and a cabinet, both strips in one picture.
TEST_F(Views, ScreenshotOfAChainWithAnAmpTwoPedalsAndACabinet)
{
    // The amp and the cabinet are taken from the catalogue by category, so the picture does not
    // depend on particular modules being shipped.
    const auto* amp = firstOfCategory("Amps", true);
    const auto* cabinet = firstOfCategory("Speakers", true);
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(cabinet, nullptr);
    ASSERT_NE(insert(engine, cleanBoost, 0, 0), nullptr);
    ASSERT_NE(insert(engine, levelTrim, 0, 0), nullptr);
    ASSERT_NE(insert(engine, amp->uuid, 0, 1), nullptr);
    ASSERT_NE(insert(engine, cabinet->uuid, 0, 1), nullptr);
    open();
    ASSERT_EQ(engine.getModuleCount(0, 1), 2);
    show("stomps_a");
    // The editor shows one strip at a time, so each is selected and captured in turn. The second
    // picture is drawn below the first, in an image twice as high.
    const auto stomps = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    show("amps_a");
    const auto amps = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    juce::Image both(juce::Image::ARGB, stomps.getWidth(), stomps.getHeight() * 2, true);
    {
        juce::Graphics g(both);
        g.drawImageAt(stomps, 0, 0);
        g.drawImageAt(amps, 0, stomps.getHeight());
    }
    // each module view is drawn: its centre is not the strip's plain fill
    for (const auto& [sub, shot] : std::vector<std::pair<int, juce::Image>> { { 0, stomps }, { 1, amps } })
        for (int i = 0; i < engine.getModuleCount(0, sub); ++i)
        {
            auto* v = engine.getModuleView(0, sub, i);
            ASSERT_NE(v, nullptr);
            // The views are children deep inside the editor, so their centres are converted to the
            // editor's coordinates, which are also the pixels of a snapshot taken at scale 1.
            const auto c = editor->getLocalPoint(v, v->getLocalBounds().getCentre());
            EXPECT_NE(shot.getPixelAt(c.x, c.y), juce::Colour(0xFF333333u)) << sub << "/" << i;
        }
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    out.createDirectory();
    EXPECT_TRUE(saveImageToFile(both, out.getChildFile("chain_amp_two_pedals_cabinet.png").getFullPathName()));

    // the stomp picker over the editor: the search pill, the group headers and the units
    show("stomps_a");
    editor->getTitleBar()->say("jControl", "modulepicker", {}, {});
    auto* picker = editor->getTitleBar()->getModulePicker(0);
    ASSERT_NE(picker, nullptr);
    ASSERT_FALSE(picker->getHeaders().empty());
    const auto withPicker = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    auto* header = picker->getHeaders().front().get();
    // Two pixels in from the header's corner is still its background, clear of the text.
    const auto h = editor->getLocalPoint(header, juce::Point<int>(2, 2));
    EXPECT_EQ(withPicker.getPixelAt(h.x, h.y), juce::Colour(0xFF232227u));
    auto* unit = picker->shownUnits().front().second;
    // between the thumbnail column and the text, below the name: the unit's own fill
    const auto u =
        editor->getLocalPoint(unit, juce::Point<int>((int) (unit->getWidth() * 0.4) + 6, unit->getHeight() - 4));
    EXPECT_EQ(withPicker.getPixelAt(u.x, u.y), juce::Colour(0xFF111111u));
    EXPECT_TRUE(saveImageToFile(withPicker, out.getChildFile("module_picker_stomps.png").getFullPathName()));
}

// Two-path sections: blue along the input edge, red along the output edge, by path state.
TEST_F(Views, TwoPathSectionsAreMarkedAlongTheEdges)
{
    useTwoPathNames();
    // The same four modules go into both strips, because pedals and racks are marked along
    // different edges. The names must be hooked before these insertions and released after them.
    for (const int sub : { 0, 1 })
        for (const auto* u : { cleanBoost, levelTrim, gainStage, levelTrim })
            ASSERT_NE(insert(engine, u, 0, sub), nullptr);
    jcModule::nameLookup = nullptr;
    // The numbering is brought up to date once the chain is complete and before the views are
    // built, as the marks depend on which path each module is in.
    engine.renumberModules();
    open();
    // The colours are partly transparent, with an alpha of 0x77 or 119 of 255, so the skin shows
    // through and the expected pixel has to be blended. Blending with the last one changes
    // nothing.
    const juce::Colour blue(0x770000FFu), red(0x77FF0000u), none(0x00000000u);
    // along: position along the edge (fraction of its length); across: pixels from the edge
    const struct
    {
        int index;
        float along;
        int fromInput, fromOutput;
        juce::Colour input, output;
    } cases[] = {
        { 0, 0.5f, 14, 6, blue, red },    // "[1]": band and line
        { 0, 0.0f, 14, 6, none, none },   // its start is left open (the band begins at 20)
        { 1, 0.5f, 14, 6, blue, red },    // inside path 1
        { 1, 0.0f, 14, 6, blue, red },    // across the whole width
        { 2, 0.5f, 6, 14, blue, red },    // "[2]": line on the input, band on the output
        { 2, 0.5f, 14, 6, none, red },    // its input line is only 4 wide
        { 3, 0.5f, 6, 14, blue, red },    // path 2 goes on
    };
    for (const int sub : { 0, 1 })
    {
        show(sub == 0 ? "stomps_a" : "amps_a");
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(sub) + "/" + juce::String(c.index) + " at " + juce::String(c.along));
            auto* view = viewAt(sub, c.index);
            ASSERT_NE(view, nullptr);
            juce::Image drawn(juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
            {
                juce::Graphics g(drawn);
                view->paint(g);
            }
            // On the board the sections run from left to right, so the input edge is the top and
            // the output edge the bottom. In a rack the same rule is turned: left is the input and
            // right the output, and positions along the edge run downwards.
            const bool pedal = sub == 0;
            const int length = pedal ? view->getWidth() : view->getHeight();
            const int depth = pedal ? view->getHeight() : view->getWidth();
            auto at = [&](int across) {
                // A fraction of 0 is moved to pixel 2, off the very border but well before the
                // band's start at 20. A fraction of 0.5 on an edge 200 long gives pixel 100.
                const int a = juce::jlimit(0, length - 1, (int) (c.along * (float) length) + (c.along == 0 ? 2 : 0));
                return pedal ? juce::Point<int>(a, across) : juce::Point<int>(across, a);
            };
            for (const auto& [p, colour] :
                 { std::pair { at(c.fromInput), c.input }, std::pair { at(depth - c.fromOutput), c.output } })
            {
                // The expected colour starts from the view's own background at that pixel, so the
                // check works for any skin. A difference of 3 in a channel is allowed for rounding
                // in the blend.
                const auto expected = view->background.getPixelAt(p.x, p.y).overlaidWith(colour);
                const auto got = drawn.getPixelAt(p.x, p.y);
                EXPECT_NEAR(got.getRed(), expected.getRed(), 3) << p.toString();
                EXPECT_NEAR(got.getGreen(), expected.getGreen(), 3) << p.toString();
                EXPECT_NEAR(got.getBlue(), expected.getBlue(), 3) << p.toString();
            }
        }
    }
}

// A splitter ("Splitter " before its name) never goes inside a two-path section: there the
// overlay shows no marker and a click closes it without inserting; before the section's
// first part, after it and at the end it places as any module does.
TEST_F(Views, ASplitterIsNeverPlacedInsideATwoPathSection)
{
    useTwoPathNames();
    // plain, "[1]", plain (inside path 1), "[2]", plain (path 2 goes on)
    for (const auto* u : { levelTrim, cleanBoost, levelTrim, gainStage, levelTrim })
        ASSERT_NE(insert(engine, u, 0, 0), nullptr);
    jcModule::nameLookup = nullptr;
    engine.renumberModules();
    open();
    show("stomps_a");
    const auto* plain = moduleCatalogue::findByName(moduleCatalogue::getName(levelTrim));
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->hasPedalSkin);
    // A copy of a real entry with a changed name: the overlay recognises a splitter by its name,
    // while the key still leads to a module that can be inserted.
    auto splitter = *plain;
    splitter.name = "Splitter " + plain->name;
    const struct
    {
        int overView;
        bool placed;
    } cases[] = { { 0, true }, { 1, true }, { 2, false }, { 3, false }, { 4, false } };
    // Each position is tried with the splitter and then with the plain module. The plain one must
    // be placed everywhere, so a refusal is due to the splitter's name and not to the position.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overView);
        for (const bool isSplitter : { true, false })
        {
            auto* overlay = new moduleselectoverlay(editor.get(), editor.get(), editor->getArchive());
            overlay->setModule(editor.get(), isSplitter ? splitter : *plain);
            overlay->showDialog();
            // The overlay is created with new and closes itself after the click, so it must not be
            // deleted here. The SafePointer shows whether it has really gone.
            juce::Component::SafePointer<juce::Component> alive(overlay);
            auto* v = engine.getModuleView(0, 0, c.overView);
            const auto p = overlay->getLocalPoint(v, v->getLocalBounds().getCentre());
            overlay->mouseMove(mouseAt(overlay, p));
            ASSERT_EQ(overlay->getTargetPosition(), c.overView);
            // Over index 1 the splitter would go in front of \"[1]\", which is still outside the
            // section, so it is placed. Over index 2 it would come after \"[1]\", inside path 1,
            // so it is refused.
            const bool expectPlaced = c.placed || ! isSplitter;
            EXPECT_EQ(! overlay->getMarker().isEmpty(), expectPlaced) << isSplitter;
            const int before = engine.getModuleCount(0, 0);
            overlay->mouseDown(mouseAt(overlay, p));
            pump();
            EXPECT_EQ(alive.getComponent(), nullptr) << "the overlay closes either way";
            EXPECT_EQ(engine.getModuleCount(0, 0), before + (expectPlaced ? 1 : 0)) << isSplitter;
            // the inserted module moves the section along: take it out again
            if (expectPlaced)
                engine.deleteModule(engine.getModule(0, 0, c.overView), true);
            engine.renumberModules();
            pump();
        }
    }
}

// For review: the amp picker and a chain of declared faces at 1.5x, the pedals over the racks.
// Each face shows every declared control under its name with its label; a selector's tip names
// its value, and the cabinet's and microphone's lists show their chosen item among the shipped
// names; the picker lists the five modules with their pictures.
TEST_F(Views, DeclaredFacesAndTheAmpPickerAtOneAndAHalf)
{
    // Each name comes with its sub-chain. The order matters within a sub-chain, since the views
    // are later looked up by counting the entries in this order.
    const std::pair<const char*, int> chain[] = { { "Duzivi Reverb", 0 },
                                                  { "Pitch Delay", 0 },
                                                  { "GK400RB Bass Amp", 1 },
                                                  { "F30 Top Boost", 1 },
                                                  { "Cabinet", 1 } };
    std::vector<const moduleCatalogueEntry*> entries;
    for (const auto& [name, sub] : chain)
    {
        const auto* e = moduleCatalogue::findByName(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_NE(insert(engine, e->uuid, 0, sub), nullptr) << name;
        entries.push_back(e);
    }
    const double scale = 1.5;
    // Builds the editor here instead of through open, which fixes the scale at 1.0.
    editor = std::make_unique<jEngineGUI>(engine, processor, scale);
    editor->rebuildChainViews();
    show("stomps_a");
    const auto stomps = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    show("amps_a");
    const auto amps = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    juce::Image both(juce::Image::ARGB, stomps.getWidth(), stomps.getHeight() * 2, true);
    {
        juce::Graphics g(both);
        g.drawImageAt(stomps, 0, 0);
        g.drawImageAt(amps, 0, stomps.getHeight());
    }
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    out.createDirectory();
    EXPECT_TRUE(saveImageToFile(both, out.getChildFile("declared_faces_chain_x1.5.png").getFullPathName()));

    // One counter for each sub-chain turns the order of the list into view indexes: the two pedals
    // are 0 and 1 on the board, and the three racks 0, 1 and 2 in theirs.
    int index[2] = { 0, 0 };
    for (size_t m = 0; m < entries.size(); ++m)
    {
        const auto& [name, sub] = chain[m];
        SCOPED_TRACE(name);
        auto* view = viewAt(sub, index[sub]++);
        ASSERT_NE(view, nullptr);
        const auto& shot = sub == 0 ? stomps : amps;
        // The expected controls are read from the module's own archive, so a control added to a
        // face is checked without a change to this test.
        jSimpleArchive archive(entries[m]->archivePath);
        auto face = archive.loadXml("face.xml");
        ASSERT_NE(face, nullptr);
        juce::StringArray labels;
        for (auto* c : view->getControls())
            if (auto* l = dynamic_cast<jControlTextLabel*>(c))
                labels.add(l->shownText());
        for (auto* declared : face->getChildWithTagNameIterator("control"))
        {
            const auto control = declared->getStringAttribute("control");
            const auto kind = declared->getStringAttribute("kind");
            const auto names = juce::StringArray::fromTokens(declared->getStringAttribute("names"), "|", "");
            auto* c = view->findControl(control);
            // the cabinet's recording position: the dots on its picture
            const bool dots = c == nullptr;
            // A control not found under its first name is searched by its second, as one component
            // can carry two values. Such a control has no label of its own, so the label check is
            // waived for it.
            for (auto* other : view->getControls())
                if (c == nullptr && other->getMapName(1) == control)
                    c = other;
            ASSERT_NE(c, nullptr) << control;
            EXPECT_TRUE(dots || labels.contains(control)) << control << " has no label";
            // drawn inside its view: not the strip's plain fill at its centre
            const auto centre = editor->getLocalPoint(view, c->getBounds().getCentre());
            EXPECT_TRUE(view->getLocalBounds().contains(c->getBounds())) << control;
            EXPECT_NE(shot.getPixelAt(centre.x, centre.y), juce::Colour(0xFF333333u)) << control;
            if (kind == "selector")
            {
                // The value is an index into the declared names, so its range is checked before it
                // is used. With names A|B and a value of 1, the tip of a control X reads \"X^B\".
                const auto value = (int) c->getEntries()[0].value;
                ASSERT_TRUE(value >= 0 && value < names.size()) << control;
                EXPECT_EQ(c->computeTooltipText(), control + "^" + names[value]);
            }
            if (kind == "cabinet" || kind == "microphone")
            {
                // the list beside the picture: the chosen item's name, every shipped name to choose
                jControlComboBoxText* list = nullptr;
                // The picture and the list share the control's name, so findControl may give
                // either. The list is found by its type together with that name.
                for (auto* other : view->getControls())
                    if (auto* l = dynamic_cast<jControlComboBoxText*>(other);
                        l != nullptr && l->getMapName(0) == control)
                        list = l;
                ASSERT_NE(list, nullptr) << control;
                EXPECT_TRUE(names.contains(list->box.getText()))
                    << control << " shows \"" << list->box.getText() << "\"";
                EXPECT_EQ(list->box.getText(), view->getMappedValue(control).toString());
                juce::StringArray listed;
                for (const auto& item : list->box.items)
                    listed.add(item.text);
                // Compares the order as well as the contents, because the items stand for
                // positions in the declared list.
                EXPECT_EQ(listed, names) << control;
            }
        }
    }

    // the amp picker over the editor: the three amps and the cabinet with their pictures
    editor->getTitleBar()->say("jControl", "modulepicker", {}, {});
    // The amp strip was the last one selected, so the picker that opens is the one for sub-chain
    // 1.
    auto* picker = editor->getTitleBar()->getModulePicker(1);
    ASSERT_NE(picker, nullptr);
    const auto withPicker = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveImageToFile(withPicker, out.getChildFile("module_picker_amps_x1.5.png").getFullPathName()));
    const auto units = picker->shownUnits();
    for (const auto* name : { "GK400RB Bass Amp", "F30 Top Boost", "Cabinet" })
    {
        // The search is by name because the units' order depends on the picker's groups. The
        // iterator is tested before use, as a module not listed would leave it at the end.
        const auto shown =
            std::find_if(units.begin(), units.end(), [&](const auto& u) { return u.second->getName() == name; });
        ASSERT_TRUE(shown != units.end()) << name;
        EXPECT_TRUE(shown->second->getThumbnail().isValid()) << name;
    }
}
