/*
 * Drives tooltips, their bubbles and the context menu with made-up mouse events, then compares
 * texts, positions and the messages the panel received. A control gets its value through
 * setMappedValue, turns it into a tip with computeTooltipText, and shows that in a bubble on
 * mouseMove. The panel stands in for the listener: what a test puts in answers shapes the menu and
 * the notifications, and what controls report gathers in said. The last two tests feed generated
 * pedal and rack skins through the same path. Menus opened by a right click have to be dismissed
 * and the message loop pumped before the state is checked again.
 */
#include "tests/ui_controls/controlTestSupport.h"
#include "common/ui/controls/contextmenu.h"
#include "common/ui/controls/jBubbleMessageComponent.h"
#include "common/ui/skins/skinstyle.h"
#include "tests/support/buildpath.h"

namespace
{
struct tipTest : ::testing::Test
{
    // The skins name these strips by their short names, "k" (32 x 32, 5 frames) and "b" (20 x 20,
    // 2 frames). They belong to f alone, so a test that makes its own skinFixture has to add the
    // strips it uses again.
    void SetUp() override
    {
        ensureSharedFolder();
        f.files.addColourStrip("k_E.r.filmstrip", 32, 32, 5);
        f.files.addColourStrip("b_E.b.filmstrip", 20, 20, 2);
    }
    // Builds a 1200 x 400 panel around the element and returns its first control, or null if the
    // skin produced none, so callers assert on the result before using it.
    jControl* build(const juce::String& element)
    {
        f.build(panelSkin(element, "cx=\"1200\" cy=\"400\""));
        return f.panel->getControls().empty() ? nullptr : f.panel->getControls()[0];
    }
    skinFixture f;
};

// Gives the title part of a tip, "Gain" for "Gain^0.50"; a text without "^" comes back whole.
juce::String head(const juce::String& t)
{
    return t.upToFirstOccurrenceOf("^", false, false);
}

// The items of a menu and its submenus as "id:text[:disabled][:ticked]".
void listItems(const juce::PopupMenu& menu, juce::StringArray& out, const juce::String& prefix = {})
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        juce::String s = prefix + juce::String(item.itemID) + ":" + item.text;
        if (! item.isEnabled)
            s << ":disabled";
        if (item.isTicked)
            s << ":ticked";
        out.add(s);
        // Children follow their parent, two spaces deeper per level, so the expected lists show
        // both order and nesting.
        if (item.subMenu != nullptr)
            listItems(*item.subMenu, out, prefix + "  ");
    }
}
}   // namespace

TEST_F(tipTest, TipformatCases)
{
    struct tipCase
    {
        const char* attributes;
        // A var keeps whole numbers and fractions apart, which matters here: 0 and -6 are passed
        // as integers on purpose.
        juce::var value;
        const char* expected;
    };
    // Some results worked out: the gain token turns 0.5 into 20 * log10(0.5) = -6.0 and stops at
    // -120 for 0, in either spelling. With fTipMin -60 and fTipMax 0, the value 5 of 0 to 10 is
    // halfway, hence -30. "%.0f%%" does not scale, so 0.25 rounds to "0%". In tipformat_integer
    // the value picks a line counted from iMin 0: 1 gives "On", and 2 has no line and gives an
    // empty tip.
    const tipCase cases[] = {
        { "fMin=\"20\" fMax=\"20000\" tipformat=\"%.0f Hz\"", 440.0, "440 Hz" },
        { "fMin=\"0\" fMax=\"1\" tipformat=\"%.1f dBjGain2Db\"", 0.5, "-6.0 dB" },
        { "fMin=\"0\" fMax=\"1\" tipformat=\"%.1f dBjgain2db\"", 0.0, "-120.0 dB" },
        { "fMin=\"0\" fMax=\"10\" fTipMin=\"-60\" fTipMax=\"0\" tipformat=\"%.1f dB\"", 5.0, "-30.0 dB" },
        // a whole number (an engine default) on a continuous knob is formatted as its number
        { "fMin=\"-24\" fMax=\"24\" tipformat=\"Input level^%.1f dB\"", 0, "Input level^0.0 dB" },
        { "fMin=\"-24\" fMax=\"24\" tipformat=\"%.1f dB\"", -6, "-6.0 dB" },
        { "fMin=\"0\" fMax=\"1\" tipformat=\"Drive^Sets the amount of clipping\"", 0.5,
          "Drive^Sets the amount of clipping" },
        { "fMin=\"0\" fMax=\"1\" tipformat=\"&lt;BETA&gt;Mix %.0f%%\"", 0.25, "Mix 0%" },
        // A skin's format reaches the formatter only as one number: other conversions stay text.
        { "fMin=\"0\" fMax=\"1\" tipformat=\"%s %n %d %.2f %f\"", 0.5, "%s %n %d 0.50 %f" },
        { "iMin=\"0\" iMax=\"3\" tipformat_integer=\"Off&#10;On\"", 1, "On" },
        { "iMin=\"0\" iMax=\"3\" tipformat_integer=\"Off&#10;On\"", 2, "" },
        { "iMin=\"0\" iMax=\"3\" tipformat=\"Mode\"", 2, "Mode" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // A fixture per case, so that no value or skin attribute is left over from the case
        // before.
        skinFixture local;
        local.files.addColourStrip("k_E.r.filmstrip", 32, 32, 5);
        local.build(
            panelSkin(juce::String("<jControlFilmstrip filmstrip_p=\"k\" MapName=\"K\" ") + c.attributes + "/>"));
        auto* k = local.control<jControlFilmstrip>(0);
        ASSERT_NE(k, nullptr);
        k->setMappedValue("K", c.value);
        EXPECT_EQ(k->computeTooltipText(), juce::String(c.expected));
    }
    // An empty value still shows the skin's words; only an undefined one has none.
    auto* k = build("<jControlFilmstrip filmstrip_p=\"k\" MapName=\"K\" tipformat=\"Mode\"/>");
    ASSERT_NE(k, nullptr);
    // Written straight into the entry, because the difference between a void and an undefined var
    // is the point of the check.
    k->getEntries()[0].value = juce::var();
    EXPECT_EQ(k->computeTooltipText(), "Mode");
    k->getEntries()[0].value = juce::var::undefined();
    EXPECT_EQ(k->computeTooltipText(), "");
}

TEST_F(tipTest, SingleTextForButtonsAndNotificationsAsDetail)
{
    // A tipformat_integer with a single line serves every value, so 7 still gives "Bypass", where
    // a list of two lines would have nothing to show. It also wins over tipformat, whose "x" must
    // not appear.
    auto* k = build(
        "<jControlFilmstrip filmstrip_p=\"k\" MapName=\"K\" iMin=\"0\" iMax=\"9\" tipformat_integer=\"Bypass\" "
        "tipformat=\"x\" cMapNameNotifications=\"N\"/>");
    ASSERT_NE(k, nullptr);
    k->setMappedValue("K", 7);
    EXPECT_EQ(k->computeTooltipText(), "Bypass");
    // Answers are keyed by sender and name. The notification is fetched in the timer callback, not
    // when the tip is computed, so the callback has to run before the text can carry the part
    // after "^".
    f.panel->answers["jControl|N"] = "New version";
    k->timerCallback(jControl::notificationTimerId);
    EXPECT_EQ(k->computeTooltipText(), "Bypass^New version");
}

// A knob's bubble stands beside it, centred on it and inside the panel: hanging from the knob's
// middle downwards it covered the caption of the knob next to it, and near the panel's bottom it
// was cut.
TEST_F(tipTest, TheBubbleIsCentredBesideItsKnobAndInsideThePanel)
{
    f.build(
        panelSkin("<jControlFilmstrip x=\"10\" y=\"100\" filmstrip_p=\"k\" MapName=\"Gain\" fMin=\"0\" "
                  "fMax=\"1\" tipformat=\"Gain^%.0f %% of its travel\"/>"
                  "<jControlFilmstrip x=\"10\" y=\"366\" filmstrip_p=\"k\" MapName=\"Low\" fMin=\"0\" "
                  "fMax=\"1\" tipformat=\"Low^%.0f %% of its travel\"/>",
                  "cx=\"600\" cy=\"400\""));
    for (const char* name : { "Gain", "Low" })
    {
        SCOPED_TRACE(name);
        auto* knob = dynamic_cast<jControl*>(f.panel->findControl(name));
        ASSERT_NE(knob, nullptr);
        knob->mouseMove(mouseEvent(*knob, { 16, 16 }, {}));
        auto* b = knob->getBubble();
        ASSERT_NE(b, nullptr);
        // Moving the creation time back by 300 ms puts it past the knob's delay of 250 ms, so one
        // step places the bubble without any waiting.
        b->setCreatedAt(juce::Time::currentTimeMillis() - 300);
        b->step();
        ASSERT_TRUE(b->isPositioned());
        EXPECT_GE(b->getX(), knob->getRight());
        EXPECT_TRUE(b->getParentComponent()->getLocalBounds().contains(b->getBounds())) << b->getBounds().toString();
        // Only "Gain" has room to be centred. "Low" covers y 366 to 398 in a panel 400 high, so a
        // bubble taller than 36 px centred at 382 would stick out at the bottom and has to be
        // shifted up.
        if (juce::String(name) == "Gain")
        {
            EXPECT_NEAR(b->getBounds().getCentreY(), knob->getBounds().getCentreY(), 1) << b->getBounds().toString();
        }
        // Leaving the knob closes its bubble, so the next name starts with none open.
        knob->mouseExit(mouseEvent(*knob, { -5, -5 }, {}));
    }
}

// A knob's bubble rests where it covers no other control: beside it when that side is free,
// else on the other side, above or below (it covered the knob next to it, sometimes left and
// sometimes right).
TEST_F(tipTest, TheBubbleRestsWhereItCoversNoOtherControl)
{
    auto knobAt = [](const char* name, int x, int y) {
        return juce::String("<jControlFilmstrip x=\"") + juce::String(x) + "\" y=\"" + juce::String(y)
               + "\" filmstrip_p=\"k\" MapName=\"" + name + "\" fMin=\"0\" fMax=\"1\" tipformat=\"" + name
               + "^%.0f %% of its travel\"/>";
    };
    // The pointer always rests on B. In the row, B covers x 340 to 372 and its neighbours end at
    // 332 and begin at 380, so 8 px are free on either side and the bubble has to go above or
    // below. With D at y 110 to 142 the space above is taken too, which leaves below. At the left
    // edge only 2 px are free on one side and 6 px on the other.
    const struct
    {
        const char* what;
        juce::String skin;
    } cases[] = {
        { "a row of knobs", knobAt("A", 300, 150) + knobAt("B", 340, 150) + knobAt("C", 380, 150) },
        { "a row with one above",
          knobAt("A", 300, 150) + knobAt("B", 340, 150) + knobAt("C", 380, 150) + knobAt("D", 340, 110) },
        { "a knob at the left edge", knobAt("B", 2, 150) + knobAt("C", 40, 150) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        skinFixture local;
        local.files.addColourStrip("k_E.r.filmstrip", 32, 32, 5);
        local.build(panelSkin(c.skin, "cx=\"600\" cy=\"400\""));
        auto* knob = dynamic_cast<jControl*>(local.panel->findControl("B"));
        ASSERT_NE(knob, nullptr);
        knob->mouseMove(mouseEvent(*knob, { 16, 16 }, {}));
        auto* b = knob->getBubble();
        ASSERT_NE(b, nullptr);
        // Puts the bubble in its final place at once, with no need to move its creation time back.
        b->showNow();
        ASSERT_TRUE(b->isPositioned());
        // B is in this list as well, so the bubble may not cover its own knob either.
        for (auto* other : local.panel->getControls())
            EXPECT_FALSE(b->getBounds().intersects(other->getBounds()))
                << other->getMapName(0) << " " << other->getBounds().toString() << " under "
                << b->getBounds().toString();
        EXPECT_TRUE(b->getParentComponent()->getLocalBounds().contains(b->getBounds()));
        // for review: the panel with the bubble at rest
        const juce::File out(TW_UI_SCREENSHOT_DIR);
        out.createDirectory();
        juce::FileOutputStream shot(out.getChildFile(juce::String("tooltip_rest_") + c.what + ".png"));
        // The picture is only an aid: if the file cannot be opened, it is left out and the test
        // goes on.
        if (shot.openedOk())
        {
            // A JUCE FileOutputStream opens an existing file at its end. Without going back to the
            // start and cutting the old content, a second run would append a new PNG behind the
            // old one.
            shot.setPosition(0);
            shot.truncate();
            juce::PNGImageFormat().writeImageToStream(
                b->getParentComponent()->createComponentSnapshot(b->getParentComponent()->getLocalBounds()), shot);
        }
        knob->mouseExit(mouseEvent(*knob, { -5, -5 }, {}));
    }
}

TEST_F(tipTest, BubbleOpensBesideTheControlAndClosesWithoutText)
{
    f.build(panelSkin(
        "<jControlFilmstrip x=\"10\" y=\"100\" filmstrip_p=\"k\" MapName=\"L\" fMin=\"0\" fMax=\"1\" "
        "tipformat=\"%.2f\"/>"
        "<jControlFilmstrip x=\"800\" y=\"100\" filmstrip_p=\"k\" MapName=\"R\" fMin=\"0\" fMax=\"1\" "
        "tipformat=\"%.2f\"/>"
        "<jControlButton x=\"400\" y=\"100\" filmstrip_p=\"b\" MapName=\"B\" tipformat_integer=\"Off&#10;On\"/>",
        "cx=\"1200\" cy=\"400\""));
    auto* left = dynamic_cast<jControl*>(f.panel->findControl("L"));
    auto* right = dynamic_cast<jControl*>(f.panel->findControl("R"));
    auto* button = dynamic_cast<jControl*>(f.panel->findControl("B"));
    left->mouseMove(mouseEvent(*left, { 16, 16 }, {}));
    right->mouseMove(mouseEvent(*right, { 16, 16 }, {}));
    ASSERT_NE(left->getBubble(), nullptr);
    ASSERT_NE(right->getBubble(), nullptr);
    // Near the left edge the bubble opens to the right of the control, elsewhere to its left.
    EXPECT_EQ(left->getBubble()->getPlacement(), 2);
    // Placement 2 means to the right of the control and 1 to its left. The anchor lies 16 px off
    // the edge on that side, at half the control's height: 10 + 32 + 16 = 58 and 800 - 16 = 784,
    // both at y 100 + 16 = 116.
    EXPECT_EQ(left->getBubble()->getAnchor(), juce::Point<int>(10 + 32 + 16, 116));
    EXPECT_EQ(right->getBubble()->getPlacement(), 1);
    EXPECT_EQ(right->getBubble()->getAnchor(), juce::Point<int>(800 - 16, 116));
    EXPECT_EQ(left->getBubble()->getDelayMs(), 250);
    EXPECT_EQ(left->getBubble()->getParentComponent(), &f.host);
    // No value was set, so the knob still shows the one it was built with, the middle of its
    // range.
    EXPECT_EQ(head(left->getBubble()->getText().getText()), "0.50");

    // The bubble shows after its delay and fades in over two more steps.
    auto* b = left->getBubble();
    b->setCreatedAt(juce::Time::currentTimeMillis() - 300);
    b->step();
    EXPECT_TRUE(b->isPositioned());
    // The first step past the delay only places the bubble, still invisible. The third step reads
    // 0.5 and the fourth 1.0.
    EXPECT_FLOAT_EQ(b->getAlpha(), 0.0f);
    b->step();
    b->step();
    EXPECT_NEAR(b->getAlpha(), 0.5f, 0.01f);
    b->step();
    EXPECT_FLOAT_EQ(b->getAlpha(), 1.0f);
    EXPECT_LE(b->getRight(), f.host.getWidth());

    button->mouseMove(mouseEvent(*button, { 5, 5 }, {}));
    ASSERT_NE(button->getBubble(), nullptr);
    // Buttons wait 1000 ms before showing a tip, knobs only 250 ms.
    EXPECT_EQ(button->getBubble()->getDelayMs(), 1000);
    button->setMappedValue("B", 5);   // "Off", "On" and no line 5: the bubble closes
    button->mouseMove(mouseEvent(*button, { 5, 5 }, {}));
    EXPECT_EQ(button->getBubble(), nullptr);
    left->mouseExit(mouseEvent(*left, { 40, 40 }, {}));
    EXPECT_EQ(left->getBubble(), nullptr);
}

TEST_F(tipTest, ContextMenuOffersValueAutomationAndMidiEntries)
{
    auto* k = build(
        "<jControlFilmstrip filmstrip_p=\"k\" MapName=\"K\" fMin=\"0\" fMax=\"10\" fTipMin=\"-60\" fTipMax=\"0\"/>");
    ASSERT_NE(k, nullptr);
    auto& p = *f.panel;
    p.hostAutomation = true;
    p.automationNames = { "Param 1", "Param 2", "Param 3", "Param 4" };
    // The menu is put together from these answers, so they have to be set before buildContextMenu.
    // Type 3 counts from 0 and ticks the fourth name, whose id is 1000 + 3. The MIDI text shows
    // that a mapping exists, which enables "Remove" and disables "Create".
    p.answers["get automation type|K"] = 3;
    p.answers["jControl|midi_mapping_enabled"] = 1;
    p.answers["get midi automation string|K"] = "CC 7 ch 1";
    k->setMappedValue("K", 2.5);

    juce::StringArray items;
    listItems(k->buildContextMenu(), items);
    EXPECT_EQ(items, juce::StringArray({ "5:Set value", "0:Host automation mapping...",
                                         "  1:Remove automation name mapping", "  1000:\"Param 1\"",
                                         "  1001:\"Param 2\"", "  1002:\"Param 3\"", "  1003:\"Param 4\":ticked",
                                         "0:MIDI mapping...", "  2:Remove midi mapping for this control: CC 7 ch 1",
                                         "  3:Create midi mapping for this control:disabled" }));

    // The value row works in the tooltip range; the value stored is in the full range.
    ASSERT_NE(k->getMenuValueTarget(), nullptr);
    // 2.5 is a quarter of 0 to 10, and a quarter of the way from -60 to 0 is -45.
    EXPECT_FLOAT_EQ(*k->getMenuValueTarget(), -45.0f);
    // The row works on a local copy so it can be driven without an open menu; the result is copied
    // back into the menu's own target before id 5 is applied.
    float target = *k->getMenuValueTarget();
    TEcustomcomponent row(-60.0f, 0.0f, &target, 1.0f);
    EXPECT_EQ(row.label, "Set value (-60 - 0):");
    // Passing false suppresses the editor's change message, so both handlers are called by hand,
    // in the order that typing and Return would trigger them.
    row.editor.setText("-30", false);
    row.textEditorTextChanged(row.editor);
    row.textEditorReturnKeyPressed(row.editor);
    EXPECT_FLOAT_EQ(target, -30.0f);
    *k->getMenuValueTarget() = target;
    k->applyContextMenuResult(5);
    // The way back from the tooltip range: -30 is half of -60 to 0, so 5 of 0 to 10 is stored.
    EXPECT_DOUBLE_EQ((double) k->getEntries()[0].value, 5.0);
    // One message in all: applying the menu value is reported, the setMappedValue above was not.
    EXPECT_EQ(p.said.size(), 1);

    k->applyContextMenuResult(1000);
    k->applyContextMenuResult(1);
    k->applyContextMenuResult(2);
    // JUCE reports 0 when a menu is closed without a choice, so this call may add nothing to said.
    k->applyContextMenuResult(0);
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|K|5.0|", "set automation type|K|0|5.0",
                                          "remove automation type|K||", "remove midi mapping|K||" }));
}

TEST_F(tipTest, ValueRowClampsAndTheMenuLacksWhatTheListenerDoesNotOffer)
{
    float target = 4.0f;
    TEcustomcomponent row(0.0f, 10.0f, &target, 1.0f);
    row.editor.setText("99", false);
    row.textEditorTextChanged(row.editor);
    row.textEditorReturnKeyPressed(row.editor);
    EXPECT_EQ(row.editor.getText(), "10");
    EXPECT_FLOAT_EQ(target, 10.0f);
    // Text without a number reads as 0, which lies inside 0 to 10 and is therefore taken over as
    // it is.
    row.editor.setText("abc", false);
    row.textEditorTextChanged(row.editor);
    row.textEditorReturnKeyPressed(row.editor);
    EXPECT_FLOAT_EQ(target, 0.0f);
    // Escape goes back to the 4 that the target held when the row was created, even though Return
    // has changed it twice since.
    row.textEditorEscapeKeyPressed(row.editor);
    EXPECT_FLOAT_EQ(target, 4.0f);

    auto* k = build("<jControlButton filmstrip_p=\"b\" MapName=\"B\"/>");
    ASSERT_NE(k, nullptr);
    f.panel->answers["jControl|midi_mapping_enabled"] = 1;
    juce::StringArray items;
    listItems(k->buildContextMenu(), items);
    // A button gets no value row. With no answer for a MIDI mapping, "Remove" is disabled and
    // "Create" enabled, the reverse of the knob in the test above.
    EXPECT_EQ(items, juce::StringArray({ "0:MIDI mapping...", "  2:Remove midi mapping for this control:disabled",
                                         "  3:Create midi mapping for this control" }));
    k->applyContextMenuResult(3);
    EXPECT_EQ(f.panel->said, juce::StringArray({ "create midi mapping|B|3|" }));
}

TEST_F(tipTest, OneContextMenuAtATime)
{
    f.build(
        panelSkin("<jControlFilmstrip filmstrip_p=\"k\" MapName=\"A\" fMin=\"0\" fMax=\"1\"/>"
                  "<jControlFilmstrip x=\"50\" filmstrip_p=\"k\" MapName=\"B\" fMin=\"0\" fMax=\"1\"/>"));
    auto* a = f.panel->findControl("A");
    auto* b = f.panel->findControl("B");
    a->mouseDown(mouseEvent(*a, { 16, 16 }, rightButton()));
    EXPECT_TRUE(jControl::isContextMenuOpen());
    EXPECT_NE(a->getBubble(), nullptr);
    // The open menu is known to all controls through a static query, so a right click on another
    // control is ignored, its bubble included.
    b->mouseDown(mouseEvent(*b, { 16, 16 }, rightButton()));
    EXPECT_EQ(b->getBubble(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu's result arrives through the message loop; until it has run, the menu still counts
    // as open and the bubble stays.
    pumpMessages();
    EXPECT_FALSE(jControl::isContextMenuOpen());
    EXPECT_EQ(a->getBubble(), nullptr);
    EXPECT_TRUE(f.panel->said.isEmpty());
}

TEST_F(tipTest, APickersHelpTextStaysWhileThePointerRestsOnAPosition)
{
    auto& p = f.build(panelSkin("<jControlCab x=\"10\" y=\"10\" MapName=\"CAB\" MapName2nd=\"REC\" bUseInfo2=\"1\"/>",
                                "cx=\"1200\" cy=\"400\""));
    auto* cab = f.control<jControlCab>(0);
    ASSERT_NE(cab, nullptr);
    p.answers["jControl|REC"] = 1;
    cab->setMappedValue("CAB", "4x12 Closed");
    rendered(*cab);
    ASSERT_EQ(cab->getPositions().size(), 3u);
    const auto& dot = cab->getPositions().at(2);
    const juce::Point<int> at((int) dot.x, (int) dot.y);
    // The help text and the value tooltip both answer the same move: the help must survive it, or
    // every move deletes and recreates the bubble (and each deletion sends the next move).
    cab->mouseMove(mouseEvent(*cab, at, {}));
    // The bubble's address is kept, so the check after the second move can tell a bubble that
    // stayed from one that was replaced.
    auto* first = cab->getBubble();
    ASSERT_NE(first, nullptr) << "the value tooltip closed the position's help";
    EXPECT_TRUE(first->getText().getText().startsWith("Click to select recording position:"));
    EXPECT_TRUE(first->getText().getText().endsWith(dot.name));
    cab->mouseMove(mouseEvent(*cab, at, {}));
    EXPECT_EQ(cab->getBubble(), first) << "a move over the same position keeps its bubble";
    // Beside every dot the help closes.
    cab->mouseMove(mouseEvent(*cab, { 1, 1 }, {}));
    EXPECT_EQ(cab->getBubble(), nullptr);
}

TEST_F(tipTest, AControlsMenuOpensAtThePointer)
{
    f.build(panelSkin("<jControlFilmstrip x=\"50\" y=\"50\" filmstrip_p=\"k\" MapName=\"A\" fMin=\"0\" fMax=\"1\"/>"));
    auto* a = f.panel->findControl("A");
    ASSERT_NE(a, nullptr);
    // Other windows may already be on the desktop, so the menu is found as the one added at or
    // beyond this count.
    const int before = juce::Desktop::getInstance().getNumComponents();
    const juce::Point<int> click(20, 24);
    a->mouseDown(mouseEvent(*a, click, rightButton()));
    ASSERT_TRUE(jControl::isContextMenuOpen());
    juce::Component* window = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i); c != nullptr && i >= before)
            window = c;
    ASSERT_NE(window, nullptr) << "no menu window opened";
    // In the panel the click is at 50 + 20 = 70 and 50 + 24 = 74. The control's lower corner
    // differs from that by 20 and 8 px, so the 3 px tolerance cannot mistake one for the other.
    const auto pointer = a->localPointToGlobal(click);
    const auto corner = window->getScreenPosition();
    // At the pointer, not below the control's corner (50, 82).
    EXPECT_LE(std::abs(corner.x - pointer.x), 3) << corner.toString() << " vs " << pointer.toString();
    EXPECT_LE(std::abs(corner.y - pointer.y), 3) << corner.toString() << " vs " << pointer.toString();
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();
    EXPECT_FALSE(jControl::isContextMenuOpen());
}

// A generated module face shows each knob's value in its unit over the range the module
// declares, and each selector's value by its name.
TEST_F(tipTest, GeneratedFaceShowsUnitsAndValueNames)
{
    // The gain keeps the default range for its stored value and gives only the shown range, so 0.5
    // has to appear as -12.0 dB.
    twskin::skinControl gain;
    gain.mapName = "Gain";
    gain.unit = "dB";
    gain.shownMin = -24.0;
    gain.shownMax = 0.0;
    twskin::skinControl time;
    time.mapName = "Time";
    time.min = 1.0;
    time.max = 2000.0;
    time.unit = "ms";
    // The names belong to the values from min upwards: 1 is "C" and 3 is "D".
    twskin::skinControl key;
    key.mapName = "Key";
    key.type = twskin::skinControl::selector;
    key.min = 1.0;
    key.max = 3.0;
    key.names = { "C", "C#", "D" };
    // the unit as its table declares it: a ratio and a multiple without a space, a filter's Q by
    // its name, a unitless pot as its travel
    auto knobOf = [](const char* name, double lo, double hi, const char* unit) {
        twskin::skinControl k;
        k.mapName = name;
        k.min = lo;
        k.max = hi;
        k.unit = unit;
        return k;
    };
    const auto ratio = knobOf("Ratio", 1.0, 20.0, ":1"), q = knobOf("Q2", 0.3, 10.0, ""),
               multiple = knobOf("Octave", 0.5, 2.0, "x"), freq = knobOf("Freq", 20.0, 20000.0, "Hz"),
               pot = knobOf("Decay", 0.0, 1.0, ""), seconds = knobOf("Time", 0.1, 8.0, "s");
    const auto skin =
        juce::parseXML(twskin::pedalSkin("Face", { gain, time, key, ratio, q, multiple, freq, pot, seconds }));
    ASSERT_NE(skin, nullptr);
    juce::String knobs;
    for (auto* e : skin->getChildWithTagNameIterator("jControlFilmstrip"))
    {
        // The face's own artwork is not in this fixture, so each knob is pointed at the one strip
        // that is.
        e->setAttribute("filmstrip_p", "k");
        knobs << e->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }
    f.build(panelSkin(knobs, "cx=\"1200\" cy=\"400\""));
    ASSERT_EQ(f.panel->getControls().size(), 9u);
    struct tipCase
    {
        // A position in the order passed to pedalSkin. The map name would not do, since two of the
        // knobs are called "Time".
        int control;
        juce::var value;
        const char* expected;
    };
    const tipCase cases[] = {
        { 0, 0.5, "Gain^-12.0 dB" }, { 0, 1.0, "Gain^0.0 dB" }, { 1, 350.0, "Time^350 ms" }, { 2, 1, "Key^C" },
        { 2, 3, "Key^D" },           { 3, 4.0, "Ratio^4.0:1" }, { 4, 0.7, "Q2^Q 0.70" },     { 5, 1.5, "Octave^1.50x" },
        { 6, 440.0, "Freq^440 Hz" }, { 7, 0.25, "Decay^25 %" }, { 8, 2.5, "Time^2.50 s" },
    };
    for (const auto& c : cases)
    {
        auto* k = f.control<jControlFilmstrip>(c.control);
        ASSERT_NE(k, nullptr);
        k->setMappedValue(k->getMapName(0), c.value);
        EXPECT_EQ(k->computeTooltipText(), juce::String(c.expected)) << c.control;
    }
    // the menu's value row names its range in the same unit and is wide enough for its whole label
    struct menuCase
    {
        int control;
        double value;
        // The label gives both ends of the range with their unit, while the field holds the bare
        // number in that unit: a pot at 0.8 is edited as 80.
        const char* label;
        const char* field;
    };
    const menuCase menus[] = {
        { 1, 350.0, "Set value (1 ms to 2000 ms):", "350" },  { 3, 4.0, "Set value (1.0:1 to 20.0:1):", "4.0" },
        { 4, 0.7, "Set value (Q 0.30 to Q 10.00):", "0.70" }, { 6, 80.0, "Set value (20 Hz to 20000 Hz):", "80" },
        { 7, 0.8, "Set value (0 % to 100 %):", "80" },
    };
    for (const auto& m : menus)
    {
        SCOPED_TRACE(m.label);
        auto* k = f.control<jControlFilmstrip>(m.control);
        k->setMappedValue(k->getMapName(0), m.value);
        const auto menu = k->buildContextMenu();
        // A raw pointer to a component that the menu's items hold by reference count, so menu has
        // to stay alive for as long as row is used.
        TEcustomcomponent* row = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (row == nullptr)
                row = dynamic_cast<TEcustomcomponent*>(it.getItem().customComponent.get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->label, juce::String(m.label));
        EXPECT_EQ(row->editor.getText(), juce::String(m.field));
        int w = 0, h = 0;
        row->getIdealSize(w, h);
        row->setSize(w, h);
        // setSize calls resized only when the size really changes, so the explicit call makes sure
        // that labelWidth is worked out before it is read.
        row->resized();
        EXPECT_GE((float) row->labelWidth, row->getLookAndFeel().getPopupMenuFont().getStringWidthFloat(row->label))
            << "the label is cut";
    }
    // the selector steps over every value and no further
    auto* selector = f.control<jControlFilmstrip>(2);
    EXPECT_EQ(selector->getEntries()[0].iMin, 1);
    EXPECT_EQ(selector->getEntries()[0].iMax, 3);
}

// A module's on switch (the pedal's footswitch, the rack's plain button) names its state and
// what a click does: the rack's button alone is a blank face.
TEST_F(tipTest, AModulesOnSwitchSaysWhetherItIsOnOrBypassed)
{
    twskin::skinControl knob;
    knob.mapName = "Gain";
    // Both generators have to give the switch the same map name and the same kind of tip, so they
    // share one set of checks.
    for (const auto& skin : { twskin::pedalSkin("Pedal", { knob }), twskin::rackSkin("Rack", { knob }) })
    {
        const auto xml = juce::parseXML(skin);
        ASSERT_NE(xml, nullptr);
        juce::XmlElement* button = nullptr;
        for (auto* e : xml->getChildWithTagNameIterator("jControlButton"))
            if (e->getStringAttribute("MapName") == "MODULE_ENABLE")
                button = e;
        ASSERT_NE(button, nullptr);
        // The button is lifted out of its face and built alone with a known strip, which makes it
        // control 0 of the new panel.
        button->setAttribute("filmstrip_p", "b");
        skinFixture local;
        local.files.addColourStrip("b_E.b.filmstrip", 20, 20, 2);
        local.build(panelSkin(button->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())));
        auto* b = local.control<jControlButton>(0);
        ASSERT_NE(b, nullptr);
        // Within this loop head is the expected start of the tip and hides the helper function of
        // that name.
        for (const auto& [value, head] : { std::pair { 0, "Bypassed^" }, std::pair { 1, "On^" } })
        {
            b->setMappedValue("MODULE_ENABLE", value);
            const auto tip = b->computeTooltipText();
            EXPECT_TRUE(tip.startsWith(head) && tip.contains("Click")) << value << ": " << tip;
        }
    }
}
