/*
 * Lets the user choose which plug-ins to hide, working on a private copy of the list. The
 * constructor reads the rows once, and after that sorting, painting and the tick boxes work on
 * that array in memory. A click changes a row's hidden flag there, and dismiss hands the whole
 * array back to jKnownPluginList. The table reaches the rows by their current index, so a sort
 * that moves them must be followed by a table refresh.
 */
#include "common/pluginhost/doNotUseListEditor.h"
#include "common/archive/jSimpleArchive.h"

namespace
{
const char* const explanation =
    "A plug-in marked as \"hidden\" will not appear in the the drop down menu for selection.\n"
    "Old presets refering to the plug-in will still be able to load it.\n"
    "The plug-in will be filtered on a file name basis.";

// Returns a negative, zero or positive number for ascending order. The cases are the header's
// column ids, with 7, the full path, falling to the default. Flags compare as 0 and 1, so unticked
// rows come first. Text ignores case and reads digits as numbers: "Synth 2" sorts before "Synth
// 10".
int compareRows(const jKnownPluginList::doNotUseRow& a, const jKnownPluginList::doNotUseRow& b, int column)
{
    switch (column)
    {
        case 1: return (int) a.hidden - (int) b.hidden;
        case 6: return (int) a.blacklisted - (int) b.blacklisted;
        case 2: return a.manufacturer.compareNatural(b.manufacturer, false);
        case 3: return a.name.compareNatural(b.name, false);
        case 4: return a.format.compareNatural(b.format, false);
        case 5: return a.uid.compareNatural(b.uid, false);
        default: return a.file.compareNatural(b.file, false);
    }
}
}   // namespace

jDoNotUseListEditor* jDoNotUseListEditor::show(juce::Component* host, jSimpleArchive* archive)
{
    auto* editor = new jDoNotUseListEditor(host, archive);
    editor->showDialog();
    return editor;
}

// A null archive gives a scale of 1. The fonts are set in the body because they are declared
// before scale, which would not yet hold its value in their initialisers.
jDoNotUseListEditor::jDoNotUseListEditor(juce::Component* host, jSimpleArchive* archive)
    : jpseudomodaldialog(host, nullptr, archive, "Scanned plug-ins"),
      scale(archive != nullptr ? (float) archive->getGuiScale() : 1.0f), rows(jKnownPluginList::readDoNotUseRows())
{
    regular = juce::Font(14.0f * scale);
    small = juce::Font(12.0f * scale);
    table.setModel(this);
    table.setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF808080));
    table.setOutlineThickness(1);
    table.setRowHeight(juce::roundToInt(22.0f * scale));
    struct column
    {
        const char* header;
        int width, minimum, maximum;
        bool scaledMinimum;
    };
    const column columns[] = { { "Hide", 55, 45, 65, false },       { "Manufacturer", 150, 50, 400, false },
                               { "Name", 190, 50, 400, false },     { "Format", 55, 50, 400, false },
                               { "ID", 100, 50, 400, false },       { "Blacklisted", 65, 50, 400, false },
                               { "Full Path", 500, 50, 500, false } };
    // Ids run from 1 in array order, so moving or inserting a column also means changing
    // compareRows, paintCell, refreshComponentForCell and buttonClicked.
    int id = 1;
    for (const auto& c : columns)
        table.getHeader().addColumn(c.header, id++, juce::roundToInt((float) c.width * scale), c.minimum,
                                    juce::roundToInt((float) c.maximum * scale),
                                    juce::TableHeaderComponent::defaultFlags);
    table.getHeader().setSortColumnId(2, true);
    checkAll.addListener(this);
    addAndMakeVisible(checkAll);
    addAndMakeVisible(table);
    // Three quarters of the host's height, but at least 400: a host of 1000 gives 750, one of 500
    // gives 400 instead of 375.
    setContentSize(700, std::max(400, juce::roundToInt((float) getHostHeight() * 0.75f)));
}

jDoNotUseListEditor::~jDoNotUseListEditor()
{
    // The table is a member and outlives this body, while rows, declared after it, is destroyed
    // first. Detaching the model keeps the table from calling into a half-destroyed dialog.
    table.setModel(nullptr);
}

void jDoNotUseListEditor::dismiss()
{
    // Must come before closing, since the dialog deletes itself when closed and rows goes with it.
    jKnownPluginList::writeDoNotUseRows(rows);   // writes only hidden rows that are not blacklisted, then reloads
    closeWithMessage("Done", {}, {}, {});
}

void jDoNotUseListEditor::paint(juce::Graphics& g)
{
    g.setFont(small);
    g.setColour(findColour(juce::Label::textColourId));
    g.drawFittedText(explanation, 8, 4, getWidth() - juce::roundToInt(16.0f * scale), juce::roundToInt(80.0f * scale),
                     juce::Justification::centred, 3);
}

void jDoNotUseListEditor::resized()
{
    jpseudomodaldialog::resized();
    checkAll.setBounds(juce::roundToInt(9.0f * scale), juce::roundToInt(84.0f * scale),
                       juce::roundToInt(200.0f * scale), juce::roundToInt(20.0f * scale));
    // At scale 1 the box spans 84 to 104, so the table starts at 108, below the text drawn by
    // paint.
    const int top = checkAll.getBottom() + juce::roundToInt(4.0f * scale);
    table.setBounds(juce::roundToInt(8.0f * scale), top, getWidth() - juce::roundToInt(16.0f * scale),
                    getHeight() - top);
}

void jDoNotUseListEditor::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row < 0 || row >= rows.size() || column == 1)
        return;
    const auto& r = rows.getReference(row);
    // Indexed by column id: slot 0 matches no column and slot 1 is the Hide column, which holds a
    // component instead of text.
    const juce::String texts[] = {
        {}, {}, r.manufacturer, r.name, r.format, r.uid, r.blacklisted ? "YES" : "", r.file
    };
    auto colour = findColour(juce::Label::textColourId);
    // Blacklisted rows are dimmed to a third, except for the "YES" that tells why.
    if (r.blacklisted && column != 6)
        colour = colour.withMultipliedAlpha(0.33f);
    g.setColour(colour);
    g.setFont(column == 5 || column == 7 ? small : regular);
    g.drawText(texts[column], 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* jDoNotUseListEditor::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    // Blacklisted rows get no box, so they can't be ticked singly. The table gives up ownership of
    // existing here, so a component that isn't returned has to be deleted.
    if (column != 1 || row < 0 || row >= rows.size() || rows.getReference(row).blacklisted)
    {
        delete existing;
        return nullptr;
    }
    auto* box = dynamic_cast<juce::ToggleButton*>(existing);
    if (box == nullptr)
    {
        delete existing;
        box = new juce::ToggleButton();
        box->setSize(juce::roundToInt(24.0f * scale), juce::roundToInt(24.0f * scale));
        box->addListener(this);
    }
    // A reused box may have served another row, so its state is set on each refresh, without a
    // notification that would come back through buttonClicked.
    box->setToggleState(rows.getReference(row).hidden, juce::dontSendNotification);
    return box;
}

void jDoNotUseListEditor::sortOrderChanged(int column, bool forwards)
{
    if (rows.size() < 2)
        return;
    // Equal rows keep their previous order: sorting by Name and then by Manufacturer leaves names
    // in order within a manufacturer. Backwards tests c > 0 rather than negating the forward test,
    // which would call equal rows less than each other and break the sort's ordering rule.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int c = compareRows(a, b, column);
        return forwards ? c < 0 : c > 0;
    });
    table.updateContent();
    table.repaint();
}

void jDoNotUseListEditor::buttonClicked(juce::Button* b)
{
    if (b == &checkAll)
    {
        // Blacklisted rows take the flag too, although they show no box; writeDoNotUseRows leaves
        // them out.
        for (auto& r : rows)
            r.hidden = checkAll.getToggleState();
        sortOrderChanged(table.getHeader().getSortColumnId(), table.getHeader().isSortedForwards());
        return;
    }
    // The boxes don't store a row number, which a sort would make stale, so the clicked one is
    // looked up by its place in the table. The rows aren't sorted again here, so the clicked row
    // stays where it is even when sorted by Hide.
    for (int row = 0; row < rows.size(); ++row)
        if (table.getCellComponent(1, row) == b)
            rows.getReference(row).hidden = b->getToggleState();
}
