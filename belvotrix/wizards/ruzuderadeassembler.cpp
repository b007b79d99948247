/*
 * Moves clones between a list of available ones and an ordered list of chosen ones, and plays the
 * selected one through the clone player. getCategoryClones fills the left list from the library;
 * addSelected and removeSelectedChosen shift rows across, and updateState then sets what is
 * visible and notifies the listeners. A selection in either table arrives in
 * changeListenerCallback, which clears the other table's selection and queues a preview. The
 * player's own clone file is kept in previewRestoreFile before the first preview, and stopPreview
 * puts it back, so an owner calls stopPreview when the user leaves the picker.
 */
#include "belvotrix/wizards/ruzuderadeassembler.h"
#include "belvotrix/wizards/playerchainrule.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/notifications.h"

namespace
{
const juce::Colour panelColour(0xFF181821), overlayColour(0xFF22222E);
}

// Strokes an open arrow instead of a filled button. For the 30 by 30 buttons that resized lays
// out, c is 12 and e is 6, so the arrow gets a box 18 wide and 6 high in the middle of the button.
void RuzudEradeAssemblerComponent::UpDownButton::LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                                                   const juce::Colour&, bool over,
                                                                                   bool down)
{
    const int c = int(0.4 * b.getHeight()), e = int(0.2 * b.getWidth());
    const juce::Rectangle<float> inner(float(e), float(c), float(juce::jmax(0, b.getWidth() - 2 * e)),
                                       float(juce::jmax(0, b.getHeight() - 2 * c)));
    // The cast holds only because this look is set on nothing but an UpDownButton; setting it on
    // another kind of button would read a member that is not there.
    const bool pointsUp = static_cast<UpDownButton&>(b).up;
    juce::Path p;
    if (pointsUp)
    {
        p.startNewSubPath(inner.getBottomLeft());
        p.lineTo(inner.getCentreX(), inner.getY());
        p.lineTo(inner.getBottomRight());
    }
    else
    {
        p.startNewSubPath(inner.getTopLeft());
        p.lineTo(inner.getCentreX(), inner.getBottom());
        p.lineTo(inner.getTopRight());
    }
    const auto text = findColour(juce::Label::textColourId);
    // The disabled test comes first, so a disabled arrow stays at half alpha even while the mouse
    // is over it.
    g.setColour(! b.isEnabled() ? text.withMultipliedAlpha(0.5f) : over || down ? juce::Colours::white : text);
    g.strokePath(p, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

RuzudEradeAssemblerComponent::UpDownButton::UpDownButton(bool pointsUp) : up(pointsUp)
{
    setLookAndFeel(&look);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

RuzudEradeAssemblerComponent::UpDownButton::~UpDownButton()
{
    // look is a member and is destroyed before the button base class, so the base must let go of
    // its pointer to it first.
    setLookAndFeel(nullptr);
}

void RuzudEradeAssemblerComponent::UpDownButton::enablementChanged()
{
    // The hand cursor is shown only while a click has an effect; the repaint brings in the faded
    // or full arrow colour.
    setMouseCursor(isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void RuzudEradeAssemblerComponent::InstructionOverlay::paint(juce::Graphics& g)
{
    g.setColour(overlayColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
    // Centres the two lines as a pair: at a height of 317, top is 143, so the 30 pixel high text
    // boxes start at 133 and 153 and the lines sit 20 pixels apart.
    const int top = (getHeight() - 30) / 2;
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText("Add your first clone to RuzudErade", 0, top - 10, getWidth(), 30, juce::Justification::centred, true);
    g.setColour(look.findColour(juce::Label::textColourId));
    g.setFont(juce::Font(14.0f));
    g.drawText("Make sure you have at least 2 clones in total.", 0, top + 10, getWidth(), 30,
               juce::Justification::centred, true);
}

RuzudEradeAssemblerComponent::RuzudEradeAssemblerComponent(juce::Component* hostView, jSimpleArchive* guiArchive,
                                                           jcEngine* liveEngine, cloneLibrary* lib)
    : engine(liveEngine), host(hostView), searchBar(guiArchive), libraryOverride(lib), archive(guiArchive)
{
    for (auto* tab : { &stacks, &amps, &pedals })
    {
        tab->setRadioGroupId(1);
        tab->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        tab->addListener(this);
        addAndMakeVisible(*tab);
    }
    // The IDs are the iDeviceType values of the clones each tab shows. selectedCategory turns them
    // back into numbers, so they must be set before getCategoryClones is first called below.
    stacks.setComponentID("0");
    amps.setComponentID("1");
    pedals.setComponentID("2");
    stacks.setToggleState(true, juce::dontSendNotification);

    // Both tables borrow the overlay's look, so the transparent colours set here reach them both
    // and the panels drawn in paint show through.
    auto& look = overlay.look;
    for (int id : { int(juce::ListBox::backgroundColourId), int(juce::ListBox::outlineColourId),
                    int(juce::ScrollBar::backgroundColourId), int(juce::ScrollBar::trackColourId) })
        look.setColour(id, juce::Colour(0x00000000));
    for (auto* table : { &availableTable, &chosenTable })
    {
        table->setRowHeight(35);
        table->setHeaderHeight(0);
        table->setMultipleSelectionEnabled(true);
        table->getVerticalScrollBar().setAutoHide(false);
        table->getViewport()->setScrollBarThickness(7);
        table->getViewport()->setScrollBarsShown(true, false);
        table->setLookAndFeel(&look);
        addAndMakeVisible(*table);
    }
    // The chosen list stays unsorted because its order is the user's own, changed with the arrow
    // buttons.
    availableModel.sortingOn = true;
    chosenModel.sortingOn = false;
    availableModel.addChangeListener(this);
    chosenModel.addChangeListener(this);

    // The filter runs before the sort, and the table asks for its new row count only after both,
    // so it does not show rows that the filter has removed.
    searchBar.onTextChange = [this] {
        availableModel.filterText = searchBar.getText();
        availableModel.applyFilter();
        availableModel.sortByName();
        availableTable.updateContent();
        availableTable.repaint();
    };
    addAndMakeVisible(searchBar);
    for (auto* b : { (juce::Button*) &add, (juce::Button*) &up, (juce::Button*) &down })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    add.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    hint.setText("Now add your second clone.", juce::dontSendNotification);
    hint.setFont(juce::Font(14.0f));
    hint.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.6f));
    addAndMakeVisible(hint);
    // Added after the chosen table, so it is drawn on top of it while the list is empty.
    addAndMakeVisible(overlay);
    overlay.setInterceptsMouseClicks(false, false);

    availableModel.setClones(getCategoryClones());
    availableTable.updateContent();
    setSize(662, 435);
    updateState();
}

RuzudEradeAssemblerComponent::~RuzudEradeAssemblerComponent()
{
    availableModel.removeChangeListener(this);
    chosenModel.removeChangeListener(this);
    // The look belongs to the overlay member, so the tables drop their pointers to it before the
    // members are destroyed.
    for (auto* table : { &availableTable, &chosenTable })
        table->setLookAndFeel(nullptr);
}

cloneLibrary& RuzudEradeAssemblerComponent::library()
{
    return libraryOverride != nullptr ? *libraryOverride : cloneLibrary::get();
}

// Rebuilds the single column to fill the table, less the scroll bar if that is showing: the chosen
// table is 294 wide, so with its 7 pixel bar the column gets 287. It needs the table's final
// width, hence the calls at the end of resized.
void RuzudEradeAssemblerComponent::setColumn(juce::TableListBox& table)
{
    auto& header = table.getHeader();
    header.removeAllColumns();
    const int bar = table.getVerticalScrollBar().isVisible() ? table.getViewport()->getScrollBarThickness() : 0;
    header.addColumn("Name", 1, juce::jmax(30, table.getWidth() - bar), 30, -1);
}

void RuzudEradeAssemblerComponent::resized()
{
    searchBar.setBounds(21, 20, 289, 33);
    stacks.setBounds(21, 69, 100, 20);
    amps.setBounds(135, 69, 100, 20);
    pedals.setBounds(247, 69, 60, 20);
    availableTable.setBounds(21, 104, 302, 276);
    chosenTable.setBounds(354, 63, 294, 317);
    overlay.setBounds(354, 63, 285, 317);
    // The chosen table starts at 63 and has no header, so its first 35 pixel row ends at 98; the
    // hint at 104 falls just below the one clone that is present when it shows.
    hint.setBounds(354, 104, 294, 28);
    add.setBounds(21, 393, 130, 30);
    down.setBounds(572, 393, 30, 30);
    up.setBounds(613, 393, 30, 30);
    setColumn(availableTable);
    setColumn(chosenTable);
}

void RuzudEradeAssemblerComponent::paint(juce::Graphics& g)
{
    // At a width of 662, half is 331: the left panel runs from 2 to 329 and the right one from 333
    // to 660, which leaves a gap of 4. Each is rounded on its outer corners only.
    const int half = juce::roundToInt(getWidth() * 0.5);
    g.setColour(panelColour);
    juce::Path left, right;
    left.addRoundedRectangle(2.0f, 0.0f, float(half - 4), float(getHeight()), 10.0f, 10.0f, true, false, true, false);
    right.addRoundedRectangle(float(half + 2), 0.0f, float(getWidth() - half - 4), float(getHeight()), 10.0f, 10.0f,
                              false, true, false, true);
    g.fillPath(left);
    g.fillPath(right);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(18.0f, juce::Font::bold));
    g.drawText("RuzudErade", 354, 20, 289, 33, juce::Justification::centredLeft, true);
}

// With the amps tab on, for example, its ID "1" gives 1. No tab being on counts as 0, the stacks.
int RuzudEradeAssemblerComponent::selectedCategory() const
{
    for (auto* tab : { &stacks, &amps, &pedals })
        if (tab->getToggleState())
            return tab->getComponentID().getIntValue();
    return 0;
}

// Finished sets are left out both by their flag and by the .sc ending that saveRuzudErade gives
// them, so a set cannot become a member of another set. Read-only clones are skipped too.
juce::Array<cloneCacheContents> RuzudEradeAssemblerComponent::getCategoryClones()
{
    std::vector<cloneCacheContents> all;
    library().getClones(true, true, true, all, true);
    const int wanted = selectedCategory();
    juce::Array<cloneCacheContents> out;
    for (auto& e : all)
        if (e.iDeviceType == wanted && ! e.bIsReadOnly && ! e.bIsRuzudErade
            && ! e.cCompositedPath.endsWithIgnoreCase(".sc"))
        {
            if (e.cName.isEmpty())
                e.cName = "Unnamed Clone";
            out.add(e);
        }
    return out;
}

void RuzudEradeAssemblerComponent::categoryChosen()
{
    availableModel.setClones(getCategoryClones());
    availableTable.updateContent();
    // The library list also holds the clones already chosen; taking them out keeps a clone from
    // standing in both lists after a change of tab.
    for (const auto& c : chosenModel.getVisibleClones())
        availableModel.removeClone(c);
    availableTable.updateContent();
    availableTable.repaint();
}

void RuzudEradeAssemblerComponent::buttonClicked(juce::Button* b)
{
    if (b == &stacks || b == &amps || b == &pedals)
    {
        // In a radio group the tab that goes off reports a click as well, so the test lets just
        // the tab that came on rebuild the list.
        if (b->getToggleState())
            categoryChosen();
    }
    else if (b == &add)
        addSelected();
    else if (b == &up || b == &down)
        moveChosen(b == &up);
}

void RuzudEradeAssemblerComponent::addSelected()
{
    const auto rows = availableTable.getSelectedRows();
    if (rows.isEmpty())
        return;
    // A copy taken before the loop, because removeClone shifts the live rows. With rows 1 and 3
    // selected, removing the first would move the second to row 2, while the copy still has it at
    // 3.
    const auto visible = availableModel.getVisibleClones();
    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];
        if (row < 0 || row >= visible.size())
            continue;
        // Checked before each clone, so a selection may be added in part: with 9 chosen and 3
        // selected, one goes in, the message is shown, and the other two stay available.
        if (chosenModel.getNumRows() >= maxClones)
        {
            availableTable.updateContent();
            chosenTable.updateContent();
            showNotificationMessage(
                host, "RuzudErades are limited to a total of " + juce::String(maxClones) + " Amp Clones. ",
                "Clone Limit Exceeded", archive);
            break;
        }
        chosenModel.addClone(visible[row], true, this, archive);
        availableModel.removeClone(visible[row]);
    }
    availableTable.updateContent();
    chosenTable.updateContent();
    availableTable.deselectAllRows();
    updateState();
}

// Works on exactly one selected row, since moveClone takes a single index.
void RuzudEradeAssemblerComponent::moveChosen(bool moveUp)
{
    const auto rows = chosenTable.getSelectedRows();
    if (rows.size() != 1)
        return;
    // Selecting the row that moveClone returns keeps the same clone selected, so repeated presses
    // carry it on through the list.
    const int to = chosenModel.moveClone(rows[0], moveUp);
    chosenTable.selectRow(to, false, true);
    chosenTable.updateContent();
    chosenTable.repaint();
}

void RuzudEradeAssemblerComponent::removeSelectedChosen()
{
    const auto rows = chosenTable.getSelectedRows();
    // Copied for the same reason as in addSelected: the row numbers refer to the list as it was
    // before any removal.
    const auto chosen = chosenModel.getVisibleClones();
    const int category = selectedCategory();
    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];
        if (row < 0 || row >= chosen.size())
            continue;
        // A clone goes back to the left list only if it belongs to the tab on show. A pedal
        // removed while the amps tab is on just leaves the chosen list, and turns up again when
        // the pedals tab reloads from the library.
        if (chosen[row].iDeviceType == category)
            availableModel.addClone(chosen[row], false, nullptr, archive);
        chosenModel.removeClone(chosen[row]);
    }
    availableTable.updateContent();
    chosenTable.updateContent();
    chosenTable.deselectAllRows();
    updateState();
}

void RuzudEradeAssemblerComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Read only while empty, so that later selections do not replace the clone to be restored with
    // one that is being previewed.
    if (previewRestoreFile.isEmpty())
        previewRestoreFile = getPlayerCloneFile(engine);
    const bool fromAvailable = source == &availableModel;
    auto& table = fromAvailable ? availableTable : chosenTable;
    const auto clones = (fromAvailable ? availableModel : chosenModel).getVisibleClones();
    juce::String preview;
    // With nothing selected the row is -1 and preview stays empty, so the deselection of a table
    // starts no preview.
    if (const int row = table.getSelectedRow(0); row >= 0 && row < clones.size())
        preview = clones[row].cCompositedPath;
    if (fromAvailable)
        chosenTable.deselectAllRows();
    else
    {
        availableTable.deselectAllRows();
        const bool one = chosenTable.getNumSelectedRows() == 1;
        up.setEnabled(one);
        down.setEnabled(one);
    }
    // Queued rather than done inside the callback. The SafePointer becomes null if the component
    // is deleted before the message runs, and the preview is then dropped.
    if (preview.isNotEmpty() && engine != nullptr)
        juce::MessageManager::callAsync(
            [self = juce::Component::SafePointer<RuzudEradeAssemblerComponent>(this), preview] {
                if (self != nullptr)
                    self->previewCloneInPlayer(preview, self->engine);
            });
}

void RuzudEradeAssemblerComponent::stopPreview()
{
    availableTable.deselectAllRows();
    chosenTable.deselectAllRows();
    if (engine != nullptr && previewRestoreFile.isNotEmpty())
    {
        previewCloneInPlayer(previewRestoreFile, engine);
        // Cleared so that the next round of previews records the player's clone afresh.
        previewRestoreFile = {};
    }
}

void RuzudEradeAssemblerComponent::resetLists()
{
    availableModel.setClones(getCategoryClones());
    chosenModel.setClones({});
    availableTable.updateContent();
    chosenTable.updateContent();
    updateState();
}

// The number of chosen clones picks one state: 0 shows the overlay, 1 the hint, 2 or more the
// arrows. The change message goes out asynchronously; the wizard's Assemble page uses it to update
// its Next button and warning.
void RuzudEradeAssemblerComponent::updateState()
{
    const int n = chosenModel.getNumRows();
    up.setVisible(n >= 2);
    down.setVisible(n >= 2);
    hint.setVisible(n == 1);
    overlay.setVisible(n == 0);
    sendChangeMessage();
}

// The player can sit in either of two sub-chains, so both are tried. An empty result stands for no
// engine, no player or no clone file, and stopPreview then restores nothing.
juce::String RuzudEradeAssemblerComponent::getPlayerCloneFile(jcEngine* e)
{
    if (e == nullptr)
        return {};
    auto* player = playerChainRule::getPlayerModule(*e, 0);
    if (player == nullptr)
        player = playerChainRule::getPlayerModule(*e, 1);
    return player != nullptr ? player->getCircuitParameter("cCloneFile").toString() : juce::String();
}

// Uses the player where it already sits and does not move it to suit the clone's device type.
// False means that nothing was sent to the player.
bool RuzudEradeAssemblerComponent::previewCloneInPlayer(const juce::String& clonePath, jcEngine* e)
{
    cloneCacheContents found;
    // The lookup only proves that the library knows the path; its details in found are not needed
    // further.
    if (e == nullptr || ! library().findClone(clonePath, found))
        return false;
    auto* player = playerChainRule::getPlayerModule(*e, 1);
    if (player == nullptr)
        player = playerChainRule::getPlayerModule(*e, 0);
    if (player == nullptr)
        return false;
    player->setCircuitParameter("cCloneFileSkipGUI", clonePath);
    return true;
}
