// The clone table model (filter, sort, move, remove, the delete icon's clicks) and the
// search bar that filters it.
#include "belvotrix/wizards/cloneslist.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include <gtest/gtest.h>

namespace
{
// The path is built from the name, so a second call with the same name yields an equal entry. The
// removal test relies on this to describe a clone that an earlier call added.
cloneCacheContents clone(const juce::String& name)
{
    cloneCacheContents c;
    c.cName = name;
    c.cCompositedPath = "clones/" + name + ".tq";
    return c;
}

// Joins the names in list order, so one string comparison checks content, order and count
// together. An empty list gives an empty string.
juce::String names(const juce::Array<cloneCacheContents>& list)
{
    juce::StringArray n;
    for (auto& c : list)
        n.add(c.cName);
    return n.joinIntoString(",");
}

// Counts the request and removes nothing, so the models keep their rows through all the clicks of
// the test.
struct ownerSpy : clonesModelOwner
{
    void removeSelectedChosen() override { ++removals; }
    int removals = 0;
};

struct changeSpy : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

TEST(ClonesModel, FilterIgnoresCaseAndAnEmptyFilterKeepsEverything)
{
    ClonesModel m;
    m.setClones({ clone("Plexi Lead"), clone("Blues Drive"), clone("PLEXI crunch") });
    EXPECT_EQ(m.getNumRows(), 3);
    m.filterText = "plexi";
    m.applyFilter();
    EXPECT_EQ(names(m.getVisibleClones()), "Plexi Lead,PLEXI crunch");
    m.filterText = "DRIVE";
    m.applyFilter();
    EXPECT_EQ(names(m.getVisibleClones()), "Blues Drive");
    m.filterText = {};
    m.applyFilter();
    EXPECT_EQ(m.getNumRows(), 3);
    // The full list still holds three entries after filters that showed two and then one:
    // filtering narrows the visible list and leaves the full one alone.
    EXPECT_EQ(m.getAllClones().size(), 3);
}

TEST(ClonesModel, SortsByLowerCasedName)
{
    ClonesModel m;
    // Switched on before the first add. Lower-cased, "beta" is a prefix of "beta2" and comes
    // first; a comparison by character code would put "Beta" ahead of "alpha", since capitals have
    // lower codes.
    m.sortingOn = true;
    for (auto n : { "gamma", "beta2", "Beta", "alpha" })
        m.addClone(clone(n), false, nullptr);
    EXPECT_EQ(names(m.getVisibleClones()), "alpha,Beta,beta2,gamma");
    m.removeClone(clone("Beta"));
    EXPECT_EQ(names(m.getVisibleClones()), "alpha,beta2,gamma");
    // The full list keeps the order of adding, gamma, beta2, Beta, alpha, with just the removed
    // entry gone.
    EXPECT_EQ(names(m.getAllClones()), "gamma,beta2,alpha");
    m.removeClone(clone("not there"));   // unchanged
    EXPECT_EQ(m.getNumRows(), 3);
    EXPECT_EQ(m.getAllClones().size(), 3);
}

TEST(ClonesModel, MovingStaysInsideTheListAndKeepsTheFullListsOrder)
{
    ClonesModel m;
    m.setClones({ clone("a"), clone("b"), clone("c") });
    struct move
    {
        int index;
        bool up;
        int target;
        const char* order;
    };
    // The moves share one model, so each starts from the order the previous one left. The first
    // four cannot move anything (top row up, bottom row down, indexes 7 and -1) and return the
    // index they were given. Then row 2 up turns a,b,c into a,c,b, and row 0 down turns that into
    // c,a,b.
    for (auto mv : { move { 0, true, 0, "a,b,c" }, move { 2, false, 2, "a,b,c" }, move { 7, true, 7, "a,b,c" },
                     move { -1, false, -1, "a,b,c" }, move { 2, true, 1, "a,c,b" }, move { 0, false, 1, "c,a,b" } })
    {
        EXPECT_EQ(m.moveClone(mv.index, mv.up), mv.target) << mv.index;
        EXPECT_EQ(names(m.getVisibleClones()), mv.order) << mv.index;
    }
    EXPECT_EQ(names(m.getAllClones()), "a,b,c");
}

TEST(ClonesModel, ClicksSendAChangeAndTheIconClickReachesTheOwner)
{
    ownerSpy owner;
    changeSpy changes;
    // Both models share the owner and the listener; they differ in the flag passed to addClone,
    // which decides whether the row has a delete icon.
    ClonesModel plain, chosen;
    plain.addChangeListener(&changes);
    chosen.addChangeListener(&changes);
    plain.addClone(clone("x"), false, &owner);
    chosen.addClone(clone("y"), true, &owner);
    EXPECT_TRUE(chosen.hasDeleteIcon);

    juce::TableListBox table("t", &chosen);
    table.getHeader().addColumn("name", 1, 200);
    table.setBounds(0, 0, 200, 100);
    juce::Image img(juce::Image::ARGB, 200, 24, true);
    juce::Graphics g(img);
    // Painting comes before the clicks because iconArea is read from the model afterwards, both
    // here and for the click positions. Its left edge is 200 - 3 - 13 - 3 = 181.
    chosen.paintCell(g, 0, 1, 200, 24, true);
    EXPECT_FLOAT_EQ(chosen.iconArea.getX(), 200.0f - 3.0f - 13.0f - 3.0f);

    auto clickAt = [&](ClonesModel& m, float x) {
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f }, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &table, &table, juce::Time::getCurrentTime(), { x, 10.0f },
                                 juce::Time::getCurrentTime(), 1, false);
        m.cellClicked(0, 1, e);
    };
    // Three clicks on this model: x = 50 misses the icon, its left edge hits, and its right edge
    // misses because a rectangle excludes that edge. That makes one removal.
    clickAt(chosen, 50.0f);
    clickAt(chosen, chosen.iconArea.getX());
    clickAt(chosen, chosen.iconArea.getRight());   // right edge is outside
    plain.paintCell(g, 0, 1, 200, 24, false);
    clickAt(plain, plain.iconArea.getX() + 1.0f);   // no icon: change message only
    EXPECT_EQ(owner.removals, 1);
    // Change messages are delivered by the message loop, so the counter can't be checked before it
    // has run.
    wizardTest::pump();
    EXPECT_EQ(changes.changes, 2);   // one per broadcaster, coalesced
    plain.removeChangeListener(&changes);
    chosen.removeChangeListener(&changes);
}

TEST(ClonesModel, RowsDrawTheirNameAndTheSelection)
{
    ClonesModel m;
    m.setClones({ clone("Selected clone") });
    juce::Image img(juce::Image::ARGB, 240, 30, true);
    {
        // The drawing context ends with this block, so painting is complete before pixels are
        // read.
        juce::Graphics g(img);
        m.paintRowBackground(g, 0, 240, 30, true);
        m.paintCell(g, 0, 1, 240, 30, true);
    }
    EXPECT_EQ(img.getPixelAt(230, 1), juce::Colour(0xFF181821));
    EXPECT_EQ(img.getPixelAt(4, 15), juce::Colour(0xFF153436));
    bool white = false;
    // Looks for one bright pixel in the area of the name instead of testing a fixed spot, because
    // glyph shapes depend on the font.
    for (int x = 7; x < 120 && ! white; ++x)
        for (int y = 8; y < 22 && ! white; ++y)
            white = img.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_TRUE(white);
    juce::ImageComponent view;
    view.setImage(img);
    view.setSize(240, 30);
    wizardTest::saveShot(view, "clone_row");
}

TEST(ClonesSearchBar, TakesThirtyCharactersAndItsCancelButtonEmptiesIt)
{
    ClonesSearchBar bar;
    ClonesModel m;
    m.setClones({ clone("Plexi"), clone("Blues") });
    // The bar knows nothing of the model. This callback does the filtering, for text that is set
    // and for text that the cancel button clears.
    bar.onTextChange = [&] {
        m.filterText = bar.getText();
        m.applyFilter();
    };
    bar.setBounds(0, 0, 300, 40);
    EXPECT_EQ(bar.getTextToShowWhenEmpty(), "Search...");
    bar.setText(juce::String::repeatedString("x", 40), false);
    bar.selectAll();
    // Replaces the selected text through the path that typing takes, where the limit applies: 40
    // characters offered, 30 kept.
    bar.insertTextAtCaret(juce::String::repeatedString("y", 40));
    EXPECT_EQ(bar.getText().length(), 30);
    // The second argument asks for a change notification, which arrives through the message loop;
    // without the pump below, the model would still show both rows.
    bar.setText("blu", true);
    wizardTest::pump();
    EXPECT_EQ(m.getNumRows(), 1);
    const auto b = bar.getClearButton().getBounds();
    EXPECT_EQ(b.getWidth(), 20);
    // The 20 pixel button is centred in the last 30 pixels of the 300 pixel bar: 270 + 5 = 275.
    EXPECT_EQ(b.getX(), 270 + (30 - 20) / 2);
    bar.getClearButton().triggerClick();
    wizardTest::pump();
    EXPECT_TRUE(bar.getText().isEmpty());
    EXPECT_EQ(m.getNumRows(), 2);
    wizardTest::saveShot(bar, "clone_search_bar");
}
}   // namespace
