/*
 * Drives the preset browser against a real preset store by calling its components directly:
 * messages sent with say, key presses, hand-built mouse events and an injected drag pointer. The
 * fixture fills the store with two banks and hands it to the browser through
 * setBrowserPresetStore; a test then opens a browser, acts on its rows and compares what the rows
 * show with what the store holds. Some effects arrive through the message queue, so a test calls
 * pump before it checks them. The last tests need no store: they check bank row names, button
 * icons and the layout of the shipped skins.
 */
#include "tests/presets/store_fixture.h"
#include "tests/support/buildpath.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/archive/sharedfolder.h"
#include <thread>

// The preset browser under a display: the banks of the store with their rows,
// the search field (filters on Return, clearing shows everything again) and drag
// and drop of presets and banks between banks.
using namespace presettest;

void provideWindowManagerAtoms();
// The comma expression makes the call part of initialising a static, so the atoms are provided
// ahead of the test bodies without a custom main. The variable itself is never read.
[[maybe_unused]] static const bool atomsProvided = (provideWindowManagerAtoms(), true);

namespace juce
{
// Declared by hand to reach JUCE's own message dispatcher. The signature has to match JUCE's
// definition, because no header checks it here.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Runs the message loop by hand for at least ms milliseconds. With 0 it makes one pass, which is
// enough for messages that are already queued; pump(550) keeps dispatching for over half a second,
// so timers can fire as well.
void pump(int ms = 0)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    do
    {
        // A pass ends as soon as the queue is empty. The bound of 1000 keeps messages that post
        // further messages from holding the loop forever.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        // Sleeping between passes keeps a timed wait from spinning the processor.
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (juce::Time::getMillisecondCounter() < until);
}

// Starts each test with the banks Live (Clean, then Crunch added) and Studio (Warm). A newly added
// preset goes to the front of its bank, so Live lists Crunch before Clean. No browser exists until
// a test calls open.
class browserTest : public storeTest
{
protected:
    void SetUp() override
    {
        storeTest::SetUp();
        setBrowserPresetStore(store.get());
        host.setBounds(0, 0, 900, 1000);
        live = store->createBank("Live");
        clean = addPreset(live, "Clean");
        crunch = addPreset(live, "Crunch");
        studio = store->createBank("Studio");
        addPreset(studio, "Warm");
    }
    // The order matters: the browser goes first, then its queued messages are delivered while the
    // store is still set, and only then is the store pointer cleared and the store fixture torn
    // down.
    void TearDown() override
    {
        browser.reset();
        pump();
        setBrowserPresetStore(nullptr);
        storeTest::TearDown();
    }
    // Opens a browser on the host and returns its bank list. The list belongs to the browser, so a
    // second call destroys the earlier one and leaves references and panel pointers taken from it
    // dangling. Passing outside gives the picker form used by a gig slot.
    bankbackgroundpanel& open(genericlistener* outside = nullptr)
    {
        browser = std::make_unique<presetmanagerPRESETS>(&host, nullptr, outside);
        browser->setDeleteContentOnClose(false);
        return *browser->getBankList();
    }
    // Puts the strip's unfold value to 1 and sends the matching control message, so no mouse
    // position or skin geometry is involved.
    static void unfold(bankwithpresetspanel& p)
    {
        p.getBankStrip()->setRowValue("unfold", 1);
        p.getBankStrip()->say("jControl", "unfold", 1, 0);
    }
    // Collects the shown names from top to bottom. Rows without a preset identifier, such as the
    // new-preset row at the top of a user bank, are left out.
    static juce::StringArray rowNames(bankwithpresetspanel& p)
    {
        juce::StringArray names;
        for (const auto& r : p.getPresetStrips())
            if (r->getPresetId().isNotEmpty())
                names.add(r->getShownName());
        return names;
    }
    // Finds a row by preset identifier, or returns nullptr. The panel keeps ownership, so the
    // pointer is good only until the rows are rebuilt.
    static presetstrip* row(bankwithpresetspanel& p, const juce::String& id)
    {
        for (const auto& r : p.getPresetStrips())
            if (r->getPresetId() == id)
                return r.get();
        return nullptr;
    }

    // Declared before the browser so that it is destroyed after it; the browser is given a pointer
    // to this component.
    juce::Component host;
    std::unique_ptr<presetmanagerPRESETS> browser;
    // Store identifiers, not display names. The drag test reassigns them as presets move.
    juce::String live, studio, clean, crunch;
};
}   // namespace

TEST_F(browserTest, TheBrowserShowsTheFactoryBankAndTheUserBanks)
{
    addFactoryBank();
    auto& list = open();
    EXPECT_EQ(browser->getPanel()->getHeight(), 750);   // three quarters of a 1000 pixel host
    // Four panels: the new-bank row, Factory, Live and Studio.
    ASSERT_EQ(list.getBankPanels().size(), 4u);
    EXPECT_TRUE(list.getBankPanels()[0]->isNewBank());
    auto* factory = list.findPanel("Factory.sa");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->getBankStrip()->getShownName(), "Factory");
    EXPECT_TRUE(factory->getPresetStrips().empty());   // folded
    unfold(*factory);
    // the read-only notice, then every preset of the bank in its order
    ASSERT_EQ(factory->getPresetStrips().size(), store->getPresets("Factory.sa").size() + 1);
    EXPECT_NE(dynamic_cast<newpresetstrip_read_only*>(factory->getPresetStrips()[0].get()), nullptr);
    EXPECT_EQ(factory->getPresetStrips()[1]->getShownName(), store->getPresets("Factory.sa")[0].getDisplayName());
    auto* mine = list.findPanel(live);
    unfold(*mine);
    EXPECT_NE(dynamic_cast<newpresetstrip*>(mine->getPresetStrips()[0].get()), nullptr);
    EXPECT_EQ(rowNames(*mine), juce::StringArray("Crunch", "Clean"));
    // the list is never shorter than the browser, and the panels follow each other
    EXPECT_GE(list.getHeight(), 751);
    EXPECT_EQ(list.getBankPanels()[1]->getY(), list.getBankPanels()[0]->getBottom());

    // a gig slot's picker: no new-bank row, load-only rows, "load preset" to the slot
    struct slot : genericlistener
    {
        // Logs the message name and its first two arguments joined by spaces; the fourth parameter
        // is dropped.
        juce::var say(const juce::String& n, const juce::var& a, const juce::var& b, const juce::var&) override
        {
            heard.add(n + " " + a.toString() + " " + b.toString());
            return {};
        }
        juce::StringArray heard;
    } gig;
    // From here on list, factory and mine must not be used, because this call destroys the browser
    // they came from.
    auto& picker = open(&gig);
    EXPECT_FALSE(picker.getBankPanels()[0]->isNewBank());
    auto* pickFrom = picker.findPanel(live);
    unfold(*pickFrom);
    EXPECT_EQ(rowNames(*pickFrom), juce::StringArray("Crunch", "Clean"));
    // Index 0 is already a preset here, Crunch, because a picker's bank has no new-preset row
    // ahead of its presets.
    pickFrom->getPresetStrips()[0]->say("jControl", "load", 1, {});
    EXPECT_EQ(gig.heard, juce::StringArray("load preset " + live + " " + crunch));
}

TEST_F(browserTest, ASmallHostStillGetsA400PixelBrowser)
{
    host.setBounds(0, 0, 600, 300);
    open();
    // Three quarters of 300 would be 225, so the minimum of 400 applies, even though that is
    // taller than the host.
    EXPECT_EQ(browser->getPanel()->getHeight(), 400);
}

TEST_F(browserTest, SearchFiltersOnReturnAndClearingShowsEverythingAgain)
{
    auto presets = store->getPresets(studio);
    // Warm can now match "lean" only through its description, and the capitals test that case is
    // ignored there. In Live, Clean matches by name and Crunch does not match.
    store->setPresetDescription(presets[0], "A CLEAN tone");
    auto& list = open();
    auto& editor = browser->getPanel()->getSearch().getEditor();
    editor.grabKeyboardFocus();
    editor.insertTextAtCaret("lean");
    pump();
    EXPECT_EQ(list.getFilter(), "");   // typing alone filters nothing
    // The new-bank row, Live and Studio.
    EXPECT_EQ(list.getBankPanels().size(), 3u);

    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump();
    EXPECT_EQ(list.getFilter(), "lean");
    ASSERT_EQ(list.getBankPanels().size(), 2u);   // no new-bank row while searching
    auto* a = list.findPanel(live);
    auto* b = list.findPanel(studio);
    EXPECT_EQ(rowNames(*a), juce::StringArray("Clean"));   // by name, ignoring case
    EXPECT_EQ(rowNames(*b), juce::StringArray("Warm"));    // by description
    // The first row of a filtered bank is a preset, not the new-preset row.
    EXPECT_FALSE(dynamic_cast<newpresetstrip*>(a->getPresetStrips()[0].get()) != nullptr);

    // The false argument suppresses the change notification, so it is the Return key below that
    // applies the new text.
    editor.setText("nothing matches", false);
    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump();
    for (const auto& p : list.getBankPanels())
        EXPECT_EQ(p->getHeight(), 0) << p->getBankId();   // a bank without a match takes no room

    // triggerClick only posts the click, so the pump below is what lets it take effect.
    browser->getPanel()->getSearch().getEditor().getClearButton().triggerClick();
    pump();
    EXPECT_EQ(editor.getText(), "");
    EXPECT_EQ(list.getFilter(), "");
    ASSERT_EQ(list.getBankPanels().size(), 3u);
    EXPECT_TRUE(list.getBankPanels()[0]->isNewBank());
    EXPECT_TRUE(list.findPanel(live)->getPresetStrips().empty());   // folded again, no filter
}

// A held press starts the drag; the bubble says what a drop would do; the drop
// moves (or with Ctrl copies) the preset into the bank under the pointer.
TEST_F(browserTest, PresetsAreDraggedBetweenBanksToMoveOrCopyThem)
{
    auto& list = open();
    unfold(*list.findPanel(live));
    unfold(*list.findPanel(studio));
    bankbackgroundpanel::dragPointer pointer;
    // The list asks this function for the pointer's position and the copy flag, so the test steers
    // a drop by assigning to pointer, without moving a real mouse.
    list.setDragPointerSource([&] { return pointer; });

    // The first pass moves Crunch from Live (Crunch, Clean) to Studio (Warm), giving Clean and
    // Crunch, Warm. The second copies it back in front of Clean, so both banks then hold a Crunch.
    for (const bool copy : { false, true })
    {
        SCOPED_TRACE(copy ? "copy" : "move");
        // Panels and rows are looked up again in each pass, because the drop of the previous pass
        // rebuilt them.
        auto* source = list.findPanel(live);
        auto* target = list.findPanel(studio);
        auto* dragged = row(*source, crunch);
        ASSERT_NE(dragged, nullptr);
        // The last preset of the target bank: Warm in the first pass, Clean in the second,
        // whatever the variable's name says.
        const auto warmId = store->getPresets(studio).back().id;
        auto* over = row(*target, warmId);
        ASSERT_NE(over, nullptr);

        // press and hold on the row's own background
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        // Three pixels in from the right edge and three down from the top, to stay off the row's
        // controls.
        const juce::Point<float> at(dragged->getWidth() - 3.0f, 3.0f);
        const auto now = juce::Time::getCurrentTime();
        dragged->mouseDown(juce::MouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                                            dragged, dragged, now, at, now, 1, false));
        // Lets the press last long enough to count as held; without this wait the drag below would
        // follow a plain press.
        pump(550);
        pointer = { over->localPointToGlobal(juce::Point<int>(20, 2)), copy };
        // The event repeats the press position; where the drop would land comes from pointer, set
        // just before. The final true marks the mouse as having been dragged.
        dragged->mouseDrag(juce::MouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                                            dragged, dragged, now, at, now, 1, true));
        ASSERT_NE(dropTarget().bubble.getComponent(), nullptr);
        EXPECT_EQ(dropTarget().bubble->getText().getText(), copy ? "Copy preset here" : "Move preset here");
        EXPECT_EQ(dropTarget().targetBankId, studio);
        EXPECT_EQ(dropTarget().targetPresetId, warmId);
        dragged->mouseUp(juce::MouseEvent(mouse, at, juce::ModifierKeys(), 1.0f, 0, 0, 0, 0, dragged, dragged, now, at,
                                          now, 1, true));
        pump();
        EXPECT_EQ(dropTarget().bubble.getComponent(), nullptr);
        if (! copy)
        {
            EXPECT_EQ(presetNames(studio), juce::StringArray("Crunch", "Warm"));
            EXPECT_EQ(presetNames(live), juce::StringArray("Clean"));
            // a moved preset has a new identifier; it is copied back from there
            crunch = store->getPresets(studio)[0].id;
            // Swaps the two identifiers so that live again names the bank holding Crunch and the
            // same code can drag it the other way. After this, live is the bank called Studio.
            std::swap(live, studio);
        }
        else
        {
            EXPECT_EQ(presetNames(live), juce::StringArray("Crunch", "Warm"));   // the source keeps it
            EXPECT_EQ(presetNames(studio), juce::StringArray("Crunch", "Clean"));
        }
        // the rows were rebuilt from the store
        EXPECT_EQ(rowNames(*list.findPanel(studio)), presetNames(studio));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
}

TEST_F(browserTest, ABankDraggedOntoAnotherBankMovesBeforeIt)
{
    auto& list = open();
    bankbackgroundpanel::dragPointer pointer;
    list.setDragPointerSource([&] { return pointer; });
    EXPECT_EQ(bankNames(), juce::StringArray("Live", "Studio"));
    auto* moved = list.findPanel(studio)->getBankStrip();
    auto* onto = list.findPanel(live)->getBankStrip();
    // Puts the strip into bank dragging directly, with no held press; each "dnd_bank_drag" message
    // below then makes the panel work out the target for the current pointer.
    moved->setBankDrag(true);
    pointer = { onto->localPointToGlobal(juce::Point<int>(onto->getWidth() / 2, onto->getHeight() / 2)), false };
    list.findPanel(studio)->say("dnd_bank_drag", {}, {}, {});
    ASSERT_NE(dropTarget().bubble.getComponent(), nullptr);
    EXPECT_EQ(dropTarget().bubble->getText().getText(), "Move bank here");
    // over its own row a bank finds no target
    pointer = { moved->localPointToGlobal(juce::Point<int>(10, 10)), false };
    list.findPanel(studio)->say("dnd_bank_drag", {}, {}, {});
    EXPECT_EQ(dropTarget().bubble.getComponent(), nullptr);
    // The step before left no target, so the pointer has to return to the Live strip before the
    // drag ends, or there would be nothing to drop on.
    pointer = { onto->localPointToGlobal(juce::Point<int>(10, 10)), false };
    list.findPanel(studio)->say("dnd_bank_drag", {}, {}, {});
    moved->setBankDrag(false);
    pump();
    EXPECT_EQ(bankNames(), juce::StringArray("Studio", "Live"));
    ASSERT_EQ(list.getBankPanels().size(), 3u);
    // Index 0 is the new-bank row, so the first real bank sits at index 1.
    EXPECT_EQ(list.getBankPanels()[1]->getBankId(), studio);
}

TEST_F(browserTest, RowsRenameAndCreateBanksAndPresets)
{
    auto& list = open();
    // "Create new bank": the new bank comes last with its rename field open
    auto* newRow = dynamic_cast<newbankstrip*>(list.getBankPanels()[0]->getBankStrip());
    ASSERT_NE(newRow, nullptr);
    newRow->getCreateButton().triggerClick();
    pump();
    // The new-bank row, Live, Studio and the bank just created, which is therefore at index 3.
    ASSERT_EQ(list.getBankPanels().size(), 4u);
    auto* created = list.getBankPanels()[3]->getBankStrip();
    EXPECT_EQ(created->getShownName(), "Empty bank");
    ASSERT_TRUE(created->hasRenameField());
    created->getRenameField()->setText("Rehearsal", false);
    // Calls the handler that Return would reach, passing the field that was edited.
    created->textEditorReturnKeyPressed(*created->getRenameField());
    EXPECT_EQ(store->getBankName(created->getBankId()), "Rehearsal");

    // a preset renamed in its row keeps the name in the store
    auto* panel = list.findPanel(live);
    unfold(*panel);
    auto* r = row(*panel, clean);
    ASSERT_NE(r, nullptr);
    r->beginRename();
    ASSERT_TRUE(r->hasNameEditor());
    r->getNameEditor()->setText("Sparkle", false);
    r->commitRename();
    EXPECT_EQ(store->getPresetName(live, clean), "Sparkle");
    EXPECT_FALSE(r->hasNameEditor());

    // unfolding a preset shows its details; a typed description is kept when it goes
    r->say("jControl", "unfold", 1, {});
    pump();
    // Looked up again after the pump, since the panels may have been rebuilt and the earlier
    // pointer would then be stale.
    panel = list.findPanel(live);
    ASSERT_NE(panel->getMetaInfo(), nullptr);
    panel->getMetaInfo()->getDescriptionEditor().setText("glassy", false);
    // The description was set without a notification and never confirmed, so it can reach the
    // store only when this rebuild takes the details away.
    list.say("recreatebanks", {}, {}, {});
    // Index 1 is the preset created as Clean and now named Sparkle; Crunch is still ahead of it.
    EXPECT_EQ(store->getPresets(live)[1].meta["description"].toString(), "glassy");
}

TEST_F(browserTest, TheSearchFieldTakesAtMost28Characters)
{
    open();
    auto& editor = browser->getPanel()->getSearch().getEditor();
    // One character more than the limit. insertTextAtCaret passes the text through the editor's
    // input filter, as typing does.
    editor.insertTextAtCaret(juce::String::repeatedString("x", 29));
    EXPECT_EQ(editor.getText().length(), 28);
}

// The KYP browser sets the listener's routing while it is open and gives the old
// one back, and stops the audition, when it closes.
TEST_F(browserTest, TheKypBrowserSetsAndRestoresTheRouting)
{
    struct mixer : jControlListener
    {
        juce::var say(const juce::String& n, const juce::var& a, const juce::var& b, const juce::var&) override
        {
            heard.add(n + " " + a.toString() + " " + b.toString());
            return {};
        }
        // Reports 2 as the routing in force before the browser opens; that is the value expected
        // back when it closes.
        juce::var query(const juce::String& n, const juce::var& a, const juce::var&, const juce::var&) override
        {
            return n == "jControl" && a.toString() == "global_streaming_routing" ? juce::var(2) : juce::var();
        }
        juce::StringArray heard;
    } panel;
    {
        // The 0 is the routing to set while open. The enclosing block ends the browser's life, so
        // its closing messages are in the log by the next check.
        presetmanagerKYP kyp(&host, nullptr, &panel, "profiles/input", "*", 0, true);
        EXPECT_EQ(panel.heard, juce::StringArray("jControl global_streaming_routing 0"));
        EXPECT_TRUE(kyp.getBankList()->isLoadOnly());
    }
    // The last entry ends in a space because the path argument is empty and the log still adds its
    // separator.
    EXPECT_EQ(panel.heard,
              juce::StringArray("jControl global_streaming_routing 0", "jControl global_streaming_routing 2",
                                "jControl audition_absolute_path "));
    panel.heard.clear();
    {
        // With -1 no routing is sent on opening, yet closing still sends the old value 2 and the
        // empty audition path.
        presetmanagerKYP kyp(&host, nullptr, &panel, "profiles/input", "*", -1, false);
    }
    EXPECT_EQ(panel.heard,
              juce::StringArray("jControl global_streaming_routing 2", "jControl audition_absolute_path "));
}

TEST(bankRowName, EndingAndEmptyNames)
{
    struct nameCase
    {
        const char* name;
        const char* shown;
    };
    // Only a lower-case ".sa" ending is cut: "Rock.sa" becomes "Rock", while "BANK.SA" stays
    // whole.
    const nameCase cases[] = {
        { "Rock.sa", "Rock" }, { "BANK.SA", "BANK.SA" }, { "", "Unnamed bank" }, { "Live", "Live" }
    };
    for (const auto& c : cases)
    {
        bankinfo b;
        b.meta = juce::ValueTree("bank");
        // For the empty case the property is left out altogether, so that row tests a bank with no
        // name property rather than one holding an empty string.
        if (*c.name != 0)
            b.meta.setProperty("name", c.name, nullptr);
        EXPECT_EQ(bankstrip::rowNameFor(b), c.shown) << c.name;
    }
}

// The new-preset, import and save buttons draw their icon from the GUI archive in the
// button's left fifth, grey at rest (the rest of the button is its fill).
TEST(presetOrBankButton, EachButtonDrawsItsIconFromTheGuiArchive)
{
    ASSERT_TRUE(setupResourceArchive());
    const juce::Colour fill(0xff202a40u), grey(0xff808080u);
    for (int iconType = 0; iconType < 3; ++iconType)
    {
        PresetOrBankButton button({}, iconType, nullptr, fill);
        button.setBounds(0, 0, 200, 40);
        const auto img = button.createComponentSnapshot(button.getLocalBounds(), false, 1.0f);
        int iconPixels = 0, iconPixelsRight = 0;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
            {
                const auto c = img.getPixelAt(x, y);
                // Red and blue must lie within 40 of the grey's 128, and the brightness must
                // exceed the fill's by 0.2. The fill has red 32, a distance of 96, so it never
                // counts; grey has brightness 0.50 against a threshold of about 0.45.
                const bool ink = std::abs(c.getRed() - grey.getRed()) < 40
                                 && std::abs(c.getBlue() - grey.getBlue()) < 40
                                 && c.getBrightness() > fill.getBrightness() + 0.2f;
                (x < 40 ? iconPixels : iconPixelsRight) += ink ? 1 : 0;
            }
        // The left fifth of a 200 pixel button is x below 40. More than 20 pixels of ink there
        // shows that an icon was drawn, and none further right shows that it stayed in its place.
        EXPECT_GT(iconPixels, 20) << "icon " << iconType;
        EXPECT_EQ(iconPixelsRight, 0) << "icon " << iconType;
    }
}

// The shipped row skins fit the rows the browser makes (30 x scale high, 640 x scale less
// the scroll bar wide): the name shows as text in its row after the current mark, each
// button inside the row and clear of the others, and a rename field opens inside the row.
TEST(browserRowSkins, NamesAndButtonsSitInsideTheRowAtEachScale)
{
    ASSERT_TRUE(setupResourceArchive());   // skins load only once the shared folder is known
    const juce::File shared(TW_SHARED_FOLDER_DIR);
    jSimpleArchive gui(shared.getChildFile("gui/shared.sa").getFullPathName());
    jSimpleArchive product(shared.getChildFile("gui/Q6.sa").getFullPathName());
    // product is given a pointer to gui, so gui is declared first and outlives it.
    product.setFallbackArchive(&gui, false);
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    struct quiet : genericlistener
    {
        juce::var say(const juce::String&, const juce::var&, const juce::var&, const juce::var&) override { return {}; }
    } listener;
    juce::Component host;
    for (const double s : { 1.0, 2.0 })
    {
        gui.setGuiScale(s);
        product.setGuiScale(s);
        // The 12 pixels for the scroll bar are not scaled: the width is 628 at scale 1 and 1268 at
        // scale 2.
        const int width = (int) (640 * s) - 12;
        bankinfo user, factory;
        user.location = folder.getFile();
        user.isPresetBank = user.isFolderBank = true;
        user.displayName = "Rehearsal";
        factory.location = folder.getFile().getChildFile("Factory.sa");   // a file: read-only
        factory.isPresetBank = factory.isPacked = true;
        factory.displayName = "Factory";
        presetinfo preset;
        preset.id = "p1";
        preset.displayName = "Clean Sparkle";
        preset.readOnly = false;

        // One row with what its skin must offer: the part that shows the name, the text expected
        // in it, and the parts that must exist as buttons.
        struct rowCase
        {
            std::unique_ptr<browserRow> row;
            const char* nameMap;
            const char* name;
            juce::StringArray buttons;
        };
        // Filled by push_back because rowCase holds a unique_ptr and cannot be copied out of an
        // initializer list. The order matters, since the rename checks below pick rows 0 and 2.
        std::vector<rowCase> rows;
        rows.push_back({ std::make_unique<bankstrip>(user, width, &listener, false, false, &host, &product, false),
                         "bankname",
                         "Rehearsal",
                         { "unfold", "delete", "export_bank" } });
        // The read-only factory bank is checked for its unfold button only; delete and export are
        // expected on the user's bank alone.
        rows.push_back({ std::make_unique<bankstrip>(factory, width, &listener, false, false, &host, &product, true),
                         "bankname",
                         "Factory",
                         { "unfold" } });
        rows.push_back(
            { std::make_unique<presetstrip>(user, preset, width, &listener, false, true, &host, &product, true),
              "presetname",
              "Clean Sparkle",
              { "load", "unfold", "delete" } });
        rows.push_back(
            { std::make_unique<presetstrip>(factory, preset, width, &listener, false, true, &host, &product, false),
              "presetname",
              "Clean Sparkle",
              { "load", "unfold" } });
        for (auto& c : rows)
        {
            SCOPED_TRACE(juce::String(c.name) + " " + c.nameMap + " at " + juce::String(s));
            auto& row = *c.row;
            ASSERT_EQ(row.getHeight(), (int) (30 * s));
            ASSERT_EQ(row.getWidth(), width);
            // The cast gives null both when the skin has no such part and when the part is not a
            // text display.
            auto* name = dynamic_cast<jControlTextDisplay*>(row.findPart(c.nameMap));
            ASSERT_NE(name, nullptr) << "the skin names no " << c.nameMap;
            EXPECT_EQ(name->getShownText(), c.name);
            EXPECT_TRUE(row.getLocalBounds().contains(name->getBounds())) << name->getBounds().toString();
            EXPECT_GE(name->getX(), (int) (40 * s)) << "the current mark is drawn over the name";
            // Starts with the name and grows by each button checked, so every pair is compared
            // once: for the user's bank, a name and three buttons make six comparisons.
            std::vector<juce::Rectangle<int>> taken { name->getBounds() };
            for (const auto& map : c.buttons)
            {
                auto* b = dynamic_cast<jControl*>(row.findPart(map));
                ASSERT_NE(b, nullptr) << "the skin has no " << map;
                EXPECT_TRUE(row.getLocalBounds().contains(b->getBounds())) << map << " " << b->getBounds().toString();
                for (const auto& other : taken)
                    EXPECT_FALSE(other.intersects(b->getBounds())) << map << " overlaps " << other.toString();
                taken.push_back(b->getBounds());
            }
        }
        // the rename fields of a user bank and of its preset open inside their rows
        auto& bank = dynamic_cast<bankstrip&>(*rows[0].row);
        bank.startRename();
        ASSERT_NE(bank.getRenameField(), nullptr);
        EXPECT_TRUE(bank.getLocalBounds().contains(bank.getRenameField()->getBounds()))
            << bank.getRenameField()->getBounds().toString();
        // Row 2 is the user's preset. Casting to a reference throws if the rows are ever reordered
        // so that another type sits here.
        auto& own = dynamic_cast<presetstrip&>(*rows[2].row);
        own.beginRename();
        ASSERT_TRUE(own.hasNameEditor());
        EXPECT_TRUE(own.getLocalBounds().contains(own.getNameEditor()->getBounds()))
            << own.getNameEditor()->getBounds().toString();
    }
}
