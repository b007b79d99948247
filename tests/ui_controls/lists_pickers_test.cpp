/*
 * Checks the text list, the folder list, and the cabinet and microphone pickers. Menus are
 * flattened into rows of text, so order, groups, ticks and disabled entries can be compared at
 * once. Tests with files of their own create a folder below the shared data folder and delete it
 * at the end. Choices made in a control are read back as messages in the panel's said list, while
 * values from outside go in through setMappedValue and are drawn before the result is checked.
 */
#include "tests/ui_controls/controlTestSupport.h"
#include "tests/support/own_shared_folder.h"

#include <cmath>

namespace
{
// What a menu shows, top level: "text", "[group]" (ticked "[group]*"), "---", disabled "(text)", ticked "text*".
juce::StringArray menuRows(juce::PopupMenu& menu)
{
    juce::StringArray rows;
    // The false keeps the iterator out of submenus, so a group counts as one row.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const auto& item = it.getItem();
        // The order of the tests matters: a separator or a group is recognised before the enabled
        // state is looked at, so round brackets mark only plain items.
        juce::String row = item.isSeparator          ? juce::String("---")
                           : item.subMenu != nullptr ? "[" + item.text + "]"
                           : item.isEnabled          ? item.text
                                                     : "(" + item.text + ")";
        rows.add(row + (item.isTicked ? "*" : ""));
    }
    return rows;
}

// Lists the items in the order the box holds them, before any sorting by the menu; an item in a
// group reads "group/text".
juce::StringArray itemTexts(const ComboBoxWithPopups& box)
{
    juce::StringArray a;
    for (const auto& i : box.items)
        a.add(i.group.isEmpty() ? i.text : i.group + "/" + i.text);
    return a;
}

// A folder below the shared data folder (the program's own mirror of the build's), removed afterwards.
struct sharedSubfolder
{
    // A random suffix keeps test runs from meeting in the same folder.
    juce::String name = "tw_test_lists_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt());
    // Must stand before the folder and be valid before the shared path is asked for, since that
    // path is where the folder is made.
    ownShared::scope own;
    juce::File folder;
    sharedSubfolder()
    {
        EXPECT_TRUE(own.isValid());
        folder = juce::File(getSharedFolderPath()).getChildFile(name);
        folder.createDirectory();
    }
    // This body runs before the members are destroyed, so the files go while own is still in
    // force.
    ~sharedSubfolder() { folder.deleteRecursively(); }
    // Creates missing parent folders, so "Lead/meta.xml" needs one call only.
    void file(const juce::String& path, const juce::String& text = "x")
    {
        auto f = folder.getChildFile(path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText(text);
    }
    void file(const juce::String& path, const juce::MemoryBlock& data)
    {
        auto f = folder.getChildFile(path);
        f.getParentDirectory().createDirectory();
        f.replaceWithData(data.getData(), data.getSize());
    }
};

struct listTest : ::testing::Test
{
    void SetUp() override { ensureSharedFolder(); }
    skinFixture f;
};
}   // namespace

TEST_F(listTest, TextListFromLinesIndexAndTextValues)
{
    // The first list has an empty line between its texts, and the second mixes CR LF with a lone
    // CR.
    auto& p =
        f.build(panelSkin("<jControlComboBoxText MapName=\"I\" bIndexBased=\"1\" cTopLabel=\"One&#10;&#10;Two\"/>"
                          "<jControlComboBoxText y=\"30\" MapName=\"T\" cTopLabel=\"Red&#13;&#10;Green&#13;Blue\"/>"));
    auto* index = f.control<jControlComboBoxText>(0);
    auto* text = f.control<jControlComboBoxText>(1);
    ASSERT_TRUE(index && text);
    EXPECT_EQ(index->getBounds(), juce::Rectangle<int>(0, 0, 100, 22));
    EXPECT_EQ(index->box.getBounds(), index->getLocalBounds());
    EXPECT_EQ(itemTexts(index->box), juce::StringArray({ "One", "Two" }));
    // The empty line is dropped and takes no id, so Two has id 2.
    EXPECT_EQ(index->box.items[1].id, 2);
    const auto& e = index->getEntries()[0];
    EXPECT_TRUE(e.isInteger);
    EXPECT_EQ(e.iMax, 3);
    EXPECT_EQ((int) e.value, 1);
    EXPECT_EQ(itemTexts(text->box), juce::StringArray({ "Red", "Green", "Blue" }));

    // The ids count from 1 but the index sent counts from 0, so id 2 sends 1. The list without
    // bIndexBased sends the text itself.
    index->box.setSelectedId(2, juce::sendNotificationSync);
    text->box.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|I|1|", "jControl|T|Blue|" }));

    // Values that arrive are shown; a text no item has is shown unchanged.
    index->setMappedValue("I", 0);
    rendered(*index);
    EXPECT_EQ(index->box.getText(), "One");
    text->setMappedValue("T", "Purple");
    rendered(*text);
    EXPECT_EQ(text->box.getText(), "Purple");
    // Choosing an item still works after a foreign text was shown, and the item's text replaces it
    // in the entry.
    text->box.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(text->getEntries()[0].value.toString(), "Red");
}

TEST_F(listTest, MenuSortsByCodePointWithGroupsFirst)
{
    ComboBoxWithPopups box;
    juce::PopupMenu menu;
    // An empty box gives one disabled row with its text for no choices.
    box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "(" + box.getTextWhenNoChoicesAvailable() + ")" }));

    // By code point A is 65, a is 97 and b is 98, which gives A, a, b whatever order the items
    // came in.
    box.items = { { "b", {}, 1, true }, { "A", {}, 2, true }, { "a", {}, 3, true } };
    box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "A", "a", "b" }));

    // Mixes groups, loose items, a disabled one and two separators, one of them inside a group.
    box.items = { { "zz", {}, 1, true },      { "Marshall", "Zeta", 2, true }, { "-SEPARATOR-", {}, 3, true },
                  { "Off", {}, 4, false },    { "Bee", "Alpha", 5, true },     { "-SEPARATOR-", "Alpha", 6, true },
                  { "Ant", "Alpha", 7, true } };
    // setSelectedId looks the id up in the box's own root menu, so that menu has to be filled
    // first.
    box.rebuildMenu(*box.getRootMenu());
    // Id 2 is Marshall inside Zeta. The tick must therefore show on the group's row, or the choice
    // would be invisible at the top level.
    box.setSelectedId(2, juce::dontSendNotification);
    box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "[Alpha]", "[Zeta]*", "---", "(Off)", "zz" }));
    juce::PopupMenu::MenuItemIterator it(menu, false);
    ASSERT_TRUE(it.next());
    // Inside a group the separator text remains an ordinary entry. It comes first because the
    // hyphen sorts before the letters.
    EXPECT_EQ(menuRows(*it.getItem().subMenu), juce::StringArray({ "-SEPARATOR-", "Ant", "Bee" }));
}

TEST_F(listTest, FolderListWildcardExtensionsAndSortGroups)
{
    sharedSubfolder d;
    d.file("b.kypprofile");
    d.file("A.kypprofile");
    d.file("a.two.kypprofile");
    d.file("note.txt");
    d.file("Lead/meta.xml", "<amp sort=\"Amps\"/>");
    d.file("Bass/meta.xml", "<amp sort=\"Basses\"/>");
    d.file("Clean/meta.xml", "<amp sort=");   // damaged: no group
    d.file("Plain/readme.txt");
    // The folder name is written with a leading slash, with none and with a leading backslash, and
    // all three reach the same folder. The patterns differ as well: one with an extension, one
    // without a dot, one empty.
    const auto skin = "<jControlComboFolderWildcard MapName=\"P\" cTopLabel=\"/" + d.name + "\" cBottomLabel=\"*.kypprofile\"/>"
                      "<jControlComboFolderWildcard MapName=\"F\" cTopLabel=\"" + d.name + "\" cBottomLabel=\"*profile\" bToggle=\"0\"/>"
                      "<jControlComboFolderWildcard MapName=\"G\" cTopLabel=\"\\" + d.name + "\" cBottomLabel=\"\" bUseInfo4=\"1\"/>"
                      "<jControlComboFolderWildcard MapName=\"M\" cTopLabel=\"no such folder\"/>";
    f.build(panelSkin(skin));
    auto* profiles = f.control<jControlComboFolderWildcard>(0);
    auto* full = f.control<jControlComboFolderWildcard>(1);
    auto* grouped = f.control<jControlComboFolderWildcard>(2);
    auto* missing = f.control<jControlComboFolderWildcard>(3);
    ASSERT_TRUE(profiles && full && grouped && missing);

    juce::PopupMenu menu;
    profiles->box.rebuildMenu(menu);
    // The pattern names the extension, so it is cut from the rows, and only the last part goes:
    // a.two.kypprofile becomes a.two.
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "A", "a.two", "b" }));
    full->box.rebuildMenu(menu);
    // "*profile" has no dot before the word, so the names keep their extension.
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "A.kypprofile", "a.two.kypprofile", "b.kypprofile" }));
    grouped->box.rebuildMenu(menu);
    // Lead and Bass move into the groups named by their meta.xml. The folders without a usable
    // group stay loose, and capitals sort before small letters.
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "[Amps]", "[Basses]", "A", "Clean", "Plain", "a.two", "b", "note" }));
    missing->box.rebuildMenu(menu);
    // A folder that does not exist leaves just the disabled row for no choices.
    EXPECT_EQ(menuRows(menu).size(), 1);
    EXPECT_TRUE(menuRows(menu)[0].startsWith("("));

    // A profile list scans again at every opening; the others only on reload.
    d.file("C.kypprofile");
    profiles->box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "A", "C", "a.two", "b" }));
    full->box.rebuildMenu(menu);
    // Still three rows: rebuilding the menu of this list does not look at the disk again.
    EXPECT_EQ(menuRows(menu).size(), 3);
    f.panel->reloadControl("F");
    full->box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu).size(), 4);
}

TEST_F(listTest, CabinetListShowsTheShippedCabinets)
{
    f.build(
        panelSkin("<jControlComboFolderWildcard MapName=\"C\" cTopLabel=\"composite ir/cabs\" cBottomLabel=\"*\"/>"
                  "<jControlComboFolderWildcard MapName=\"S\" cTopLabel=\"composite ir/cabs\" bUseInfo4=\"1\"/>"
                  "<jControlComboFolderWildcard MapName=\"M\" cTopLabel=\"composite ir/mikes\"/>"));
    auto* cabs = f.control<jControlComboFolderWildcard>(0);
    auto* sorted = f.control<jControlComboFolderWildcard>(1);
    auto* mikes = f.control<jControlComboFolderWildcard>(2);
    ASSERT_TRUE(cabs && sorted && mikes);
    juce::PopupMenu menu;
    cabs->box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "1x12 Open Back", "1x15 Bass", "2x12 Closed", "2x12 Open Back",
                                                  "4x10 Bass", "4x12 Closed" }));
    sorted->box.rebuildMenu(menu);
    // The same six cabinets, now each behind a group of its own, with none left loose.
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "[00]", "[01]", "[02]", "[03]", "[04]", "[05]" }));
    mikes->box.rebuildMenu(menu);
    EXPECT_EQ(menuRows(menu), juce::StringArray({ "Condenser 87", "Dynamic 57", "Ribbon 121" }));
}

namespace
{
// A parent that records each press in its own coordinates, to see which clicks a picker passes on.
struct clickCatcher : juce::Component
{
    void mouseDown(const juce::MouseEvent& e) override { clicks.add(e.getPosition()); }
    juce::Array<juce::Point<int>> clicks;
};
}   // namespace

TEST(coneNames, ByDistanceFromTheCentre)
{
    struct row
    {
        double x, y;
        const char* name;
    };
    // The centre is 50, 50 and a limit belongs to the outer zone: distance 14 is still Cap, 15 is
    // Cone inner, 39 is Cone outer and 40 is outside.
    const row rows[] = { { 50, 50, "Cap middle" },  { 51, 50, "Cap middle" }, { 60, 50, "Cap" },
                         { 64, 50, "Cap" },         { 65, 50, "Cone inner" }, { 70, 50, "Cone inner" },
                         { 50, 79, "Cone middle" }, { 89, 50, "Cone outer" }, { 90, 50, "Outside cone" } };
    for (const auto& r : rows)
        EXPECT_EQ(jControlCab::coneName(r.x, r.y), r.name) << r.x << "," << r.y;
    EXPECT_EQ(jControlCab::parsePos("25, 75"), juce::Point<double>(25, 75));
    // Without a space after the comma, y takes the value of x.
    EXPECT_EQ(jControlCab::parsePos("25,75"), juce::Point<double>(25, 25));
    // Slashes and backslashes are cut from both ends; if nothing remains, the default folder is
    // used.
    EXPECT_EQ(contentRootFolder("/my ir\\/"), "my ir");
    EXPECT_EQ(contentRootFolder("//"), "composite ir");
}

TEST_F(listTest, CabinetPickerShowsAShippedCabinetOnTheGenericCone)
{
    auto& p =
        f.build(panelSkin("<jControlCab x=\"10\" y=\"10\" MapName=\"CAB\" MapName2nd=\"REC\" bUseInfo2=\"1\"/>"
                          "<jControlMikes x=\"150\" MapName=\"MIC\" bGlassyHighlight=\"1\"/>"));
    auto* cab = f.control<jControlCab>(0);
    auto* mic = f.control<jControlMikes>(1);
    ASSERT_TRUE(cab && mic);
    EXPECT_EQ(cab->getBounds(), juce::Rectangle<int>(10, 10, 100, 100));
    EXPECT_EQ(mic->getBounds().getWidth(), 64);
    // The picker asks the panel for its second name, REC, and takes the answer as the selected
    // position.
    p.answers["jControl|REC"] = 1;
    cab->setMappedValue("CAB", "4x12 Closed");
    rendered(*cab);
    EXPECT_TRUE(cab->genericConeShown());
    EXPECT_EQ(cab->selected, 1);
    ASSERT_EQ(cab->getPositions().size(), 3u);
    const auto& at = cab->getPositions();
    EXPECT_EQ(at.at(0).name, "Cap middle");
    EXPECT_EQ(at.at(1).name, "Cone inner");
    EXPECT_EQ(at.at(2).name, "Cone outer");
    // The control is 100 x 100, so percent and pixels agree. The point 70, 50 lies 20 from the
    // centre, which makes it Cone inner.
    EXPECT_NEAR(at.at(1).x, 70.0f, 0.01f);
    EXPECT_NEAR(at.at(1).y, 50.0f, 0.01f);
    // The generic picture: opaque at the centre, clear in a corner.
    EXPECT_EQ(cab->getRenderedImage().getPixelAt(50, 50).getAlpha(), 255);
    EXPECT_EQ(cab->getRenderedImage().getPixelAt(1, 1).getAlpha(), 0);

    // A shipped microphone has no picture: the generic one; a maker's name is dropped on retry.
    for (const char* name : { "Dynamic 57", "Shure Dynamic 57" })
    {
        mic->setMappedValue("MIC", name);
        rendered(*mic);
        EXPECT_TRUE(mic->pictureShown()) << name;
    }
    mic->setMappedValue("MIC", "No Such Mic");
    const auto& img = rendered(*mic);
    EXPECT_FALSE(mic->pictureShown());
    // Without a picture the centre is drawn half transparent, at alpha 170 of 255.
    EXPECT_EQ(img.getPixelAt(32, 32).getAlpha(), 0xAA);
}

TEST_F(listTest, CabinetPositionsHoverClickAndOwnPicture)
{
    sharedSubfolder d;
    d.file("cabs/Test Cab/cab.png", pngBytes(solidImage(200, 100, juce::Colours::orange)));
    // Number 1 occurs twice and number 2 lacks the space after the comma; number 3 gives its place
    // as percent_x and percent_y with a distance.
    d.file("cabs/Test Cab/meta.xml",
           "<cabinet><recording number=\"1\" pos=\"25, 75\"/><recording number=\"2\" pos=\"25,75\"/>"
           "<recording number=\"3\" percent_x=\"50\" percent_y=\"50\" distance=\"1\"/>"
           "<recording number=\"1\" pos=\"80, 40\"/></cabinet>");
    // Both pickers show the same cabinet. Only the first has bUseInfo1 and so uses the cabinet's
    // own picture, while the second stays with the generic cone.
    auto& p =
        f.build(panelSkin("<jControlCab MapName=\"CAB\" MapName2nd=\"REC\" bUseInfo2=\"1\" bUseInfo1=\"1\" cx=\"200\" "
                          "cy=\"200\" cTopLabel=\"/"
                          + d.name
                          + "/\"/>"
                            "<jControlCab y=\"250\" MapName=\"CAB\" MapName2nd=\"REC\" bUseInfo2=\"1\" cx=\"200\" "
                            "cy=\"200\" cTopLabel=\""
                          + d.name + "\"/>"));
    auto* own = f.control<jControlCab>(0);
    auto* cone = f.control<jControlCab>(1);
    ASSERT_TRUE(own && cone);
    own->setMappedValue("CAB", "Test Cab");
    cone->setMappedValue("CAB", "Test Cab");
    rendered(*own);
    rendered(*cone);
    // Own picture 200 x 100 fitted into 200 x 200: centred with y offset 50.
    EXPECT_FALSE(own->genericConeShown());
    // The picture keeps its proportions: (200 - 100) / 2 leaves 50 empty rows above and below.
    EXPECT_EQ(own->yOffset, 50);
    EXPECT_TRUE(near(own->getRenderedImage().getPixelAt(100, 100), juce::Colours::orange));
    EXPECT_EQ(own->getRenderedImage().getPixelAt(100, 20).getAlpha(), 0);
    const auto& pos = own->getPositions();
    // Four elements make three positions, because they are kept by number.
    ASSERT_EQ(pos.size(), 3u);
    // 80 % of the width 200 is 160, and 40 % of the picture height 100 plus the offset 50 is 90.
    EXPECT_NEAR(pos.at(1).x, 160.0f, 0.01f);   // the later element of number 1 wins
    EXPECT_NEAR(pos.at(1).y, 90.0f, 0.01f);
    EXPECT_NEAR(pos.at(2).x, 50.0f, 0.01f);
    EXPECT_NEAR(pos.at(2).y, 75.0f, 0.01f);   // "25,75": y equals x
    // a cabinet's own picture names its positions by number (the bubble ended in a bare colon)
    EXPECT_EQ(pos.at(3).name, "Position 4 (1.0 inches from grill)");
    // The names count from 1, the numbers from 0. This recording has no distance, so nothing
    // follows in brackets.
    EXPECT_EQ(pos.at(1).name, "Position 2");
    // The cone picture has zones to name: 50, 50 is its centre.
    EXPECT_EQ(cone->getPositions().at(3).name, "Cap middle (1.0 inches from grill)");

    // Hover below 9 pixels only.
    const auto centre = juce::Point<int>(100, 100);
    // Position 3 lies at 50 % of 200 across and 50 + 50 % of 100 down, which is this very point.
    EXPECT_EQ(own->positionAt(centre), 3);
    EXPECT_EQ(own->positionAt({ 108, 104 }), 3);    // 8.94 px
    EXPECT_EQ(own->positionAt({ 109, 100 }), -1);   // 9 px

    // A click on a position sends its number; a click beside every dot goes to the view below.
    clickCatcher below;
    below.setBounds(0, 0, 400, 400);
    // Kept because the next steps move the picker to another parent, and it has to go back
    // afterwards.
    auto* panelOfOwn = own->getParentComponent();
    ASSERT_NE(panelOfOwn, nullptr);
    // A component has one parent at a time, so this also takes the picker out of the panel.
    below.addAndMakeVisible(own);
    // An offset other than 0 shows whether a passed click is converted to the parent's
    // coordinates: 5, 190 must arrive as 25, 210.
    own->setTopLeftPosition(20, 20);
    own->mouseMove(mouseEvent(*own, centre, {}));
    EXPECT_EQ(own->hovered, 3);
    own->mouseDown(mouseEvent(*own, centre, leftButton()));
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|REC|3|" }));
    EXPECT_EQ(own->selected, 3);
    own->mouseMove(mouseEvent(*own, { 5, 190 }, {}));
    EXPECT_EQ(own->hovered, -1);
    own->mouseDown(mouseEvent(*own, { 5, 190 }, leftButton()));
    ASSERT_EQ(below.clicks.size(), 1);
    EXPECT_EQ(below.clicks[0], juce::Point<int>(25, 210));
    // Still the one message from the hit: a click beside the dots sends nothing.
    EXPECT_EQ(p.said.size(), 1);
    below.removeChildComponent(own);
    panelOfOwn->addChildComponent(own);   // back with the panel, which owns and deletes it

    // Legacy names are looked up with their new spelling.
    EXPECT_TRUE(own->cabinetPath("80's kr77 Red").endsWith("/cabs/KR77 Prototype Red"));
    // The two escaped bytes are one accented letter in UTF-8, which the lookup replaces with a
    // plain a. fromUTF8 is needed because a plain char string is taken as ASCII.
    EXPECT_TRUE(own->cabinetPath(juce::String::fromUTF8("M\xc3\xa4rz")).endsWith("/cabs/Marz"));
}
