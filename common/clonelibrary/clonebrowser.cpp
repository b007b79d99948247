/*
 * Shows the clone library as a table that can be searched and sorted, inside a dialog, and turns
 * clicks into commands for the clone player and the clone files. Rows and their icon buttons do
 * not touch the player: they say a named command with the clone's reference to their listener, and
 * the dialog's say carries it out. The table model holds the full list and the filtered one, both
 * under one lock. The first preview remembers the player's clone, done() puts it back, and a load
 * forgets it. After an import or a deletion the library is invalidated before the table reloads.
 */
#include "common/clonelibrary/clonebrowser.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/clonelibrary/clonesharing.h"
#include "common/clonelibrary/metadataeditor.h"
#include "common/clonelibrary/uploaddialog.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "common/engine/jcModule.h"
#include "common/engine/notifications.h"

#include <algorithm>

namespace
{
const char* const notificationTitle = "Notification message";

// Empty unless a test sets it; choose() then opens the real file chooser.
cloneFileChooser& chooserForTests()
{
    static cloneFileChooser chooser;
    return chooser;
}

// Null unless a test sets it; the upload button then makes a client of its own for each click.
std::shared_ptr<const cloneSharingClient>& sharingClientForTests()
{
    static std::shared_ptr<const cloneSharingClient> client;
    return client;
}

float scaleOf(jSimpleArchive* archive)
{
    return archive != nullptr ? static_cast<float>(archive->getGuiScale()) : 1.0f;
}

// Returns null when the archive, the text or the XML is absent. The buttons accept a null icon and
// still react to clicks, but they draw nothing.
std::unique_ptr<juce::Drawable> iconFrom(jSimpleArchive* archive, const juce::String& path)
{
    if (archive == nullptr)
        return {};
    const auto text = archive->loadText(path);
    if (text.isEmpty())
        return {};
    if (auto svg = parseBoundedXml(text))
        return juce::Drawable::createFromSVG(*svg);
    return {};
}

// The icon recoloured from black to white, drawn into the area keeping its proportions.
void drawIcon(juce::Graphics& g, const juce::Drawable& icon, juce::Colour from, juce::Rectangle<float> area)
{
    // replaceColour changes the drawable it is called on. Working on a copy keeps the shared icon
    // in its first colour, so the next paint finds the same colour to replace.
    auto copy = icon.createCopy();
    copy->replaceColour(from, juce::Colours::white);
    copy->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
}

// The numbers are the column ids that ClonesBrowser::resized hands to the header, and both must
// change together. Column 6 holds the buttons and has no text.
juce::String columnText(const cloneCacheContents& c, int columnId)
{
    switch (columnId)
    {
        case 1: return c.cName;
        case 2: return c.cType;
        case 3: return c.cStomp;
        case 4: return c.cAmp;
        case 5: return c.cCab;
        default: return {};
    }
}

void notify(juce::Component* host, jSimpleArchive* archive, const juce::String& text)
{
    showNotificationMessage(host, text, notificationTitle, archive);
}
}   // namespace

// Guards allClones and shownClones of the table models. Code that takes a reference into a list
// must hold it for as long as the reference is used.
juce::CriticalSection& cloneTableLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// Made at start-up, so that no two threads race to create it later.
static const bool cloneTableLockMade = (cloneTableLock(), true);

clonePlayerLink clonePlayerLink::of(jcModule* module)
{
    // A null module yields a link whose functions are empty, which is why the dialog tests
    // getValue and send before each call.
    clonePlayerLink link;
    if (module == nullptr)
        return link;
    // The lambdas keep the bare module pointer, so the module must outlive the link and the dialog
    // that stores it.
    link.getValue = [module](const juce::String& name) { return module->getValue(name); };
    link.send = [module](const juce::String& name, const juce::var& value, bool repaint) {
        return module->handleGuiMessage(name, value, repaint);
    };
    link.inStomps = module->getSubChainKind() == 0;
    return link;
}

void setCloneFileChooserForTests(cloneFileChooser chooser)
{
    chooserForTests() = std::move(chooser);
}

//==============================================================================
CategoryButton::CategoryButton(const juce::String& text) : juce::ToggleButton(text)
{
    // The look-and-feel is a member and is destroyed before the Component base, so the destructor
    // has to detach it first; otherwise the base would be left pointing at a dead object.
    setLookAndFeel(&lookAndFeel);
    // Buttons with the same group id under one parent exclude each other, so switching one on
    // switches its siblings off.
    setRadioGroupId(1);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

CategoryButton::~CategoryButton()
{
    setLookAndFeel(nullptr);
}

void CategoryButton::CategoryButtonLAF::drawToggleButton(juce::Graphics& g, juce::ToggleButton& b, bool highlighted,
                                                         bool down)
{
    const auto bounds = b.getLocalBounds();
    const auto outline = findColour(juce::GroupComponent::outlineColourId);
    if (b.getToggleState())
    {
        // The bar under the selected tab is 5% of the height, rounded: 46 pixels give 2, and below
        // 10 pixels it vanishes.
        const int bar = std::min(bounds.getHeight(), juce::roundToInt(0.05 * bounds.getHeight()));
        g.setColour(outline);
        g.fillRect(bounds.withTop(bounds.getBottom() - bar));
    }
    g.setFont(juce::Font(0.3f * static_cast<float>(bounds.getHeight()), juce::Font::bold));
    g.setColour(b.getToggleState() || highlighted || down ? outline : findColour(juce::ToggleButton::textColourId));
    g.drawText(b.getButtonText(), bounds, juce::Justification::centred, false);
}

//==============================================================================
AuxButton::AuxButton(std::unique_ptr<juce::Drawable> i, const juce::String& text) : icon(std::move(i))
{
    setLookAndFeel(&lookAndFeel);
    setButtonText(text);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

AuxButton::~AuxButton()
{
    setLookAndFeel(nullptr);
}

void AuxButton::AuxButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Without an icon the method returns before the text too, so such a button stays blank apart
    // from its background.
    auto* b = dynamic_cast<AuxButton*>(&button);
    if (b == nullptr || b->icon == nullptr)
        return;
    auto bounds = b->getLocalBounds();
    // removeFromLeft also shrinks bounds, which leaves the rest for the text. A button of 100 by
    // 40 gets a 30-pixel icon area with a 16-pixel icon centred in it, and 12-pixel text in the
    // remaining 70.
    const auto iconArea = bounds.removeFromLeft(std::min(bounds.getWidth(), static_cast<int>(0.3 * bounds.getWidth())));
    const int side = static_cast<int>(0.4 * bounds.getHeight());
    drawIcon(g, *b->icon, b->iconColour, iconArea.withSizeKeepingCentre(side, side).toFloat());
    g.setFont(juce::Font(static_cast<float>(static_cast<int>(0.3 * bounds.getHeight()))));
    g.setColour(juce::Colours::white);
    g.drawText(b->getButtonText(), bounds, juce::Justification::centred, false);
}

CloneFunctionsColumn::IconButton::IconButton(std::unique_ptr<juce::Drawable> i) : icon(std::move(i))
{
    setLookAndFeel(&lookAndFeel);
}

CloneFunctionsColumn::IconButton::~IconButton()
{
    setLookAndFeel(nullptr);
}

void CloneFunctionsColumn::IconButton::IconButtonLookAndFeel::drawButtonText(juce::Graphics& g,
                                                                             juce::TextButton& button, bool, bool)
{
    auto* b = dynamic_cast<IconButton*>(&button);
    if (b != nullptr && b->icon != nullptr)
        drawIcon(g, *b->icon, b->iconColour, b->getLocalBounds().toFloat());
}

//==============================================================================
void CloneFunctionsColumn::setSharingClientForTests(std::shared_ptr<const cloneSharingClient> client)
{
    sharingClientForTests() = std::move(client);
}

CloneFunctionsColumn::CloneFunctionsColumn(juce::Component* h, genericlistener* l, jSimpleArchive* a,
                                           const cloneCacheContents& record, const juce::File& folder)
    : host(h), listener(l), archive(a), clone(record), guiScale(scaleOf(a)), sharedFolder(folder)
{
    // All four buttons must exist before setClone runs, since it dereferences each of them.
    editButton = addIconButton("SVG/EditIcon.svg");
    deleteButton = addIconButton("SVG/DeleteIcon.svg");
    exportButton = addIconButton("SVG/ExportIcon.svg");
    uploadButton = addIconButton("SVG/UploadIcon.svg");
    setClone(record);
}

std::unique_ptr<CloneFunctionsColumn::IconButton> CloneFunctionsColumn::addIconButton(const juce::String& svgPath)
{
    auto b = std::make_unique<IconButton>(iconFrom(archive, svgPath));
    addAndMakeVisible(*b);
    b->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    b->addListener(this);
    return b;
}

// Runs for a new column and again when the table reuses the column for another row. Each enabled
// state is therefore set both ways, never only switched off.
void CloneFunctionsColumn::setClone(const cloneCacheContents& record)
{
    clone = record;
    editButton->setEnabled(! clone.bIsReadOnly);
    editButton->setTooltip("Edit the metadata for this Clone");
    deleteButton->setEnabled(! clone.bIsReadOnly);
    deleteButton->setTooltip("Delete this Clone");
    exportButton->setEnabled(true);
    exportButton->setTooltip("Export this Clone (you can add this to your Moldaven device via USB Transfer)");
    // An '@' in the reference marks an entry inside a pack, not a clone file of its own, so it
    // cannot be uploaded.
    uploadButton->setEnabled(! clone.cCompositedPath.containsChar('@'));
    uploadButton->setTooltip("Upload this Clone to Moldaven Cloud");
}

void CloneFunctionsColumn::resized()
{
    const int icon = static_cast<int>(12 * guiScale);
    const double w = getWidth();
    // The shares add up to 1, and x is kept as a double so that rounding does not pile up from
    // slot to slot. A width of 200 gives slots of 46, 46, 46 and 62.
    const double slots[] = { 0.23, 0.23, 0.23, 0.31 };
    double x = 0;
    IconButton* buttons[] = { editButton.get(), deleteButton.get(), exportButton.get(), uploadButton.get() };
    for (int i = 0; i < 4; ++i)
    {
        const auto slot = juce::Rectangle<double>(x, 0, slots[i] * w, getHeight()).toNearestInt();
        x += slots[i] * w;
        // The upload icon is drawn larger than the others: at scale 1 they are 12 by 12 and it is
        // 15 by 14.
        const int bw = i == 3 ? static_cast<int>(1.25 * icon) : icon;
        const int bh = i == 3 ? static_cast<int>(1.225 * icon) : icon;
        buttons[i]->setBounds(slot.withSizeKeepingCentre(bw, bh));
    }
}

void CloneFunctionsColumn::buttonClicked(juce::Button* button)
{
    if (button == deleteButton.get())
    {
        if (clone.bIsReadOnly)
        {
            notify(host, archive, "Cannot delete a read-only clone");
            return;
        }
        // The question only opens here. Nothing is deleted until its answer comes back through
        // say() below, so this handler returns with the clone untouched.
        if (host != nullptr && juce::MessageManager::getInstance()->isThisTheMessageThread())
            new mindlessQuestionDialog(host, this, archive,
                                       "This will delete the clone and there is no way to undo.\nAre you sure you "
                                       "want to continue?",
                                       "Delete clone", "Delete", "delete_confirm", "Cancel", {});
    }
    else if (button == exportButton.get())
    {
        // The flag travels with the reference because the dialog picks the file extension by it.
        if (listener != nullptr)
            listener->say("export_clone", clone.cCompositedPath, clone.bIsRuzudErade, {});
    }
    else if (button == uploadButton.get())
    {
        auto service = sharingClientForTests();
        if (service == nullptr)
            service = std::make_shared<const cloneSharingClient>();
        // The checks run from the general to the particular, the server, then the profile, then
        // its display name, and each failure has its own message. The upload dialog opens only
        // when all three have passed.
        if (! service->checkCloneService())
        {
            notify(host, archive, "Couldn't reach Moldaven Cloud server, check your internet connection and try again");
            return;
        }
        const auto profile = service->fetchArtistProfile(BelvotrixUploadModal::getAccessToken());
        if (! profile.found)
            notify(host, archive, "No response from server when fetching your profile info, please try again.");
        else if (profile.displayName.isEmpty())
            notify(host, archive,
                   "Profile Incomplete: Please go to File->Edit Profile... and populate your Display Name before "
                   "continuing");
        else
            new BelvotrixUploadModal(host, listener, archive, clone, sharedFolder, service);
    }
    else if (button == editButton.get())
        new BelvotrixEditMetadataModal(host, listener, archive, clone, sharedFolder);
}

juce::var CloneFunctionsColumn::say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    // the question's buttons answer as "jControl" with their command
    const bool confirmed = name == "delete_confirm" || (name == "jControl" && a.toString() == "delete_confirm");
    // The column only reports the confirmed wish; the dialog does the deleting. Other answers,
    // such as that of the Cancel button, fall through and change nothing.
    if (confirmed && listener != nullptr)
        listener->say("delete_clone", clone.cCompositedPath, {}, {});
    return {};
}

//==============================================================================
ClonesTableListBoxModel::ClonesTableListBoxModel(juce::Component* h, genericlistener* l, jSimpleArchive* a,
                                                 bool ampCabs, bool stomps, bool preamps, cloneLibrary& lib)
    : host(h), listener(l), archive(a), showAmpCabs(ampCabs), showStomps(stomps), showPreamps(preamps),
      guiScale(scaleOf(a)), library(lib)
{
}

void ClonesTableListBoxModel::reloadClones()
{
    {
        const juce::ScopedLock sl(cloneTableLock());
        allClones.clear();
        library.getClones(showAmpCabs, showPreamps, showStomps, allClones, false);
    }
    // This order matters: the filter refills shownClones in the order of allClones, so sorting
    // first would be undone. Each step takes the lock itself, which is why the block above has
    // already released it.
    setFilterText(filterText);
    sortOrderChanged(sortColumnId, sortForwards);
}

void ClonesTableListBoxModel::setFilterText(const juce::String& text)
{
    filterText = text;
    const juce::ScopedLock sl(cloneTableLock());
    // The list is always rebuilt from allClones, so shortening the search text brings rows back.
    // Empty text keeps every clone; otherwise a match in one of the five text columns is enough,
    // whatever its case.
    shownClones.clear();
    for (const auto& c : allClones)
        if (text.isEmpty() || c.cName.containsIgnoreCase(text) || c.cType.containsIgnoreCase(text)
            || c.cStomp.containsIgnoreCase(text) || c.cAmp.containsIgnoreCase(text) || c.cCab.containsIgnoreCase(text))
            shownClones.push_back(c);
}

// Descending order uses > and not the negation of <. Two equal texts then compare false both ways,
// which std::sort requires; a negated < would call each of them smaller than the other.
bool ClonesTableListBoxModel::CloneSorter::operator()(const cloneCacheContents& a, const cloneCacheContents& b) const
{
    const auto x = columnText(a, columnId).toLowerCase(), y = columnText(b, columnId).toLowerCase();
    // by character code, as the texts' code points compare
    return forwards ? x.compare(y) < 0 : x.compare(y) > 0;
}

void ClonesTableListBoxModel::sortOrderChanged(int columnId, bool forwards)
{
    // With -1 no column is chosen, and the rows stay in the order the filter left them.
    if (columnId == -1)
        return;
    sortColumnId = columnId;
    sortForwards = forwards;
    const juce::ScopedLock sl(cloneTableLock());
    // std::sort is not stable, so clones with equal text in the column may change places between
    // two sorts.
    std::sort(shownClones.begin(), shownClones.end(), CloneSorter { columnId, forwards });
}

juce::StringArray ClonesTableListBoxModel::shownReferences()
{
    const juce::ScopedLock sl(cloneTableLock());
    juce::StringArray refs;
    for (const auto& c : shownClones)
        refs.add(c.cCompositedPath);
    return refs;
}

// The table learns of a new count only through updateContent, so whoever changes the list has to
// call that afterwards.
int ClonesTableListBoxModel::getNumRows()
{
    const juce::ScopedLock sl(cloneTableLock());
    return static_cast<int>(shownClones.size());
}

void ClonesTableListBoxModel::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected)
{
    // Later settings win: odd rows stay transparent, even rows get the dark stripe, and a selected
    // row replaces either one and gains an outline.
    g.setColour(juce::Colours::transparentBlack);
    if (row % 2 == 0)
        g.setColour(juce::Colour(0xFF222226));
    if (selected)
        g.setColour(juce::Colour(0xFF30303e));
    const auto area = juce::Rectangle<int>(0, 0, std::max(0, width), std::max(0, height)).toFloat();
    const float corner = 0.05f * static_cast<float>(height);
    g.fillRoundedRectangle(area, corner);
    if (selected)
    {
        g.setColour(juce::Colour(0xFF08D8B0));
        g.drawRoundedRectangle(area, corner, 2.0f);
    }
}

void ClonesTableListBoxModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Held for the whole cell because c refers straight into shownClones. The row is checked as
    // well, since the list may have shrunk after the table last asked for its size.
    const juce::ScopedLock sl(cloneTableLock());
    if (row < 0 || row >= static_cast<int>(shownClones.size()))
        return;
    const auto& c = shownClones[static_cast<size_t>(row)];
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(13.5f * guiScale));
    const int i = static_cast<int>(10 * guiScale);
    // For a name cell of 200 by 60 at scale 1, the text area starts at 10 and is 180 wide. The
    // thumbnail takes 54 of that, and inset by 6 it is drawn at x 16 in 42 by 48 pixels. The name
    // gets the other 126 pixels from x 64 on.
    auto text = juce::Rectangle<int>(i, 0, std::max(0, width - 2 * i), std::max(0, height));
    if (columnId == 1)
    {
        const int s = static_cast<int>(height * guiScale);
        // A cell without height would ask for an image of size 0, so the library is called only
        // for a positive size.
        const auto thumbnail = s > 0 ? library.getThumbnail(c, s, s) : juce::Image();
        const int m = std::min(text.getWidth(), static_cast<int>(0.3 * text.getWidth()));
        const int o = static_cast<int>(0.1 * height);
        if (thumbnail.isValid())
            g.drawImageWithin(thumbnail, i + o, o, std::max(0, m - 2 * o), std::max(0, height - 2 * o),
                              juce::RectanglePlacement::centred);
        text = text.withTrimmedLeft(m);
    }
    g.drawText(columnText(c, columnId), text, juce::Justification::centredLeft, false);
}

juce::Component* ClonesTableListBoxModel::refreshComponentForCell(int row, int columnId, bool,
                                                                  juce::Component* existing)
{
    // The table hands over ownership of the existing component: this method must either return it
    // or delete it. Text columns need none, since paintCell draws them.
    if (columnId != 6)
    {
        delete existing;
        return nullptr;
    }
    // The record is copied out under the lock, so that no component is created or updated while
    // the lock is held.
    cloneCacheContents record;
    {
        const juce::ScopedLock sl(cloneTableLock());
        if (row < 0 || row >= static_cast<int>(shownClones.size()))
        {
            delete existing;
            return nullptr;
        }
        record = shownClones[static_cast<size_t>(row)];
    }
    // The cast gives null both for no component and for one of another kind. Deleting a null
    // pointer does nothing, so both cases share one path.
    auto* column = dynamic_cast<CloneFunctionsColumn*>(existing);
    if (column == nullptr)
    {
        delete existing;
        column = new CloneFunctionsColumn(host, listener, archive, record, library.getSharedFolder());
    }
    // A reused column still carries the clone of the row it served before; without this call its
    // buttons would act on that clone.
    column->setClone(record);
    return column;
}

// A click cannot yet tell whether a second one follows, so the preview waits 100 ms longer than
// the double-click time. With a timeout of 400 ms it starts after 500 ms, and a double click in
// between cancels it.
void ClonesTableListBoxModel::cellClicked(int row, int, const juce::MouseEvent&)
{
    clickedRow = row;
    startTimer(juce::MouseEvent::getDoubleClickTimeout() + 100);
}

void ClonesTableListBoxModel::timerCallback()
{
    // JUCE timers repeat until stopped; this one is meant to fire once per click.
    stopTimer();
    juce::String reference;
    {
        const juce::ScopedLock sl(cloneTableLock());
        // The list may have been filtered or reloaded since the click, so the stored row is
        // checked again. The reference is copied so that the listener is called without the lock.
        if (clickedRow < 0 || clickedRow >= static_cast<int>(shownClones.size()))
            return;
        reference = shownClones[static_cast<size_t>(clickedRow)].cCompositedPath;
    }
    if (listener != nullptr)
        listener->say("preview_clone", reference, {}, {});
}

void ClonesTableListBoxModel::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    // Drops the preview queued by the click; otherwise it would fire after the load and send its
    // own command.
    stopTimer();
    juce::String reference;
    {
        const juce::ScopedLock sl(cloneTableLock());
        if (row < 0 || row >= static_cast<int>(shownClones.size()))
            return;
        reference = shownClones[static_cast<size_t>(row)].cCompositedPath;
    }
    if (listener != nullptr)
        listener->say("load_clone", reference, {}, {});
}

//==============================================================================
ClonesBrowser::ClonesBrowser(juce::Component* host, genericlistener* listener, jSimpleArchive* archive, bool ampCabs,
                             bool stomps, bool preamps, cloneLibrary& library)
    : model(host, listener, archive, ampCabs, stomps, preamps, library), table("Clone Browser", &model),
      guiScale(scaleOf(archive))
{
    // Fills the model before the table is laid out, so the first layout already finds the rows.
    model.reloadClones();
    table.setRowHeight(static_cast<int>(60 * guiScale));
    table.setHeaderHeight(static_cast<int>(34 * guiScale));
    table.setLookAndFeel(&headerLookAndFeel);
    table.getHeader().setMouseCursor(juce::MouseCursor::PointingHandCursor);
    headerLookAndFeel.setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000));
    addAndMakeVisible(table);
}

ClonesBrowser::~ClonesBrowser()
{
    // The table must let go of the look-and-feel and the model before the members holding them are
    // destroyed.
    table.setLookAndFeel(nullptr);
    table.setModel(nullptr);
}

void ClonesBrowser::reload()
{
    model.reloadClones();
    table.updateContent();
}

void ClonesBrowser::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF13131c));
}

void ClonesBrowser::resized()
{
    table.setBounds(getLocalBounds());
    auto& header = table.getHeader();
    // The widths are shares of the browser's width, so each resize builds the columns anew. At
    // 1000 pixels they are 420, 150, 110, 120, 100 and 80, which leaves 20 over.
    header.removeAllColumns();
    const double w = getWidth();
    using H = juce::TableHeaderComponent;
    const int sortable = H::visible | H::resizable | H::draggable | H::appearsOnColumnMenu | H::sortable;
    const struct
    {
        const char* title;
        double width;
    } columns[] = { { "Name", 0.42 }, { "Type", 0.15 }, { "Stomp", 0.11 }, { "Amp", 0.12 }, { "Cab", 0.10 } };
    for (int i = 0; i < 5; ++i)
        header.addColumn(columns[i].title, i + 1, static_cast<int>(columns[i].width * w), 30, -1, sortable);
    // The button column lacks the sortable flag, as it has no text to compare.
    header.addColumn({}, 6, static_cast<int>(0.08 * w), 30, -1, H::visible | H::draggable | H::appearsOnColumnMenu);
    // Removing the columns also dropped the sort mark from the header, so the model's last choice
    // is set again.
    if (model.sortColumnId > 0)
        header.setSortColumnId(model.sortColumnId, model.sortForwards);
}

void ClonesBrowser::HeaderLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& h)
{
    const int line = std::min(1, h.getHeight());
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.fillRect(0, h.getHeight() - line, h.getWidth(), line);
}

void ClonesBrowser::HeaderLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&,
                                                             const juce::String& name, int, int width, int height, bool,
                                                             bool, int flags)
{
    // The side margin is half the height, rounded down because the cast truncates towards zero: 34
    // and 35 both give 17.
    const int i = -static_cast<int>(-0.5 * height);
    int f = std::max(0, width - 2 * i);
    using H = juce::TableHeaderComponent;
    if ((flags & (H::sortedForwards | H::sortedBackwards)) != 0)
    {
        // The chevron takes its space from the right end of the text area. In a header of 150 by
        // 34, f is 116 and a is 10, so the chevron's box starts at 125 and is 6 wide, and the
        // title keeps 106.
        const int a = std::min(f, static_cast<int>(0.3 * height));
        juce::Path chevron;
        chevron.startNewSubPath(0.0f, 0.0f);
        // The y axis points down, so -0.8 puts the tip at the top for ascending order and 0.8 puts
        // it at the bottom for descending.
        chevron.lineTo(0.5f, (flags & H::sortedForwards) != 0 ? -0.8f : 0.8f);
        chevron.lineTo(1.0f, 0.0f);
        const auto area = juce::Rectangle<int>(i + f - a + 2, 2, std::max(0, a - 4), std::max(0, height - 4)).toFloat();
        chevron.applyTransform(chevron.getTransformToScaleToFit(area, true));
        g.setColour(juce::Colours::white);
        g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        f -= a;
    }
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(0.5f * static_cast<float>(height), juce::Font::bold));
    g.drawText(name, juce::Rectangle<int>(i, 0, f, std::max(0, height)), juce::Justification::centredLeft, false);
}

//==============================================================================
Q6BelvotrixPresetManagerTitleBar::Q6BelvotrixPresetManagerTitleBar(genericlistener* l, jSimpleArchive* archive)
    : listener(l), searchField(archive), guiScale(scaleOf(archive))
{
    clonesTab.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(clonesTab);
    searchField.setIndents(static_cast<int>(30 * guiScale), static_cast<int>(9 * guiScale));
    addAndMakeVisible(searchField);
    importButton = std::make_unique<AuxButton>(iconFrom(archive, "SVG/ImportIcon.svg"), "Import Clone");
    addAndMakeVisible(*importButton);
    importButton->addListener(this);
    clonesTab.addListener(this);
}

void Q6BelvotrixPresetManagerTitleBar::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF222226));
}

void Q6BelvotrixPresetManagerTitleBar::resized()
{
    auto r = getLocalBounds();
    const double w = r.getWidth();
    auto part = [w](double f) { return static_cast<int>(f * w); };
    // Each call cuts a strip from what is left, so the order of the calls is the layout. At a
    // width of 1000 the tab covers 28 to 111, the search field 315 to 687 and the import button
    // 822 to 972.
    r.removeFromLeft(part(0.028));
    clonesTab.setBounds(r.removeFromLeft(part(0.083)));
    r.removeFromLeft(part(0.204));
    const int inset = static_cast<int>(0.13 * getHeight());
    searchField.setBounds(r.removeFromLeft(part(0.372)).reduced(0, inset));
    r.removeFromRight(part(0.028));
    importButton->setBounds(r.removeFromRight(part(0.15)));
}

void Q6BelvotrixPresetManagerTitleBar::buttonClicked(juce::Button* b)
{
    if (b == importButton.get() && listener != nullptr)
        listener->say("import_clone", {}, {}, {});
}

//==============================================================================
Q6BelvotrixPresetManager::Q6BelvotrixPresetManager(juce::Component* h, genericlistener* parent, jSimpleArchive* a,
                                                   jcModule* module)
    : Q6BelvotrixPresetManager(h, parent, a, clonePlayerLink::of(module), cloneLibrary::get())
{
}

Q6BelvotrixPresetManager::Q6BelvotrixPresetManager(juce::Component* h, genericlistener* parent, jSimpleArchive* a,
                                                   clonePlayerLink link, cloneLibrary& lib)
    : jpseudomodaldialog(h, parent, a, "Select Clone"), host(h), parentListener(parent), archive(a),
      player(std::move(link)), library(lib)
{
    open();
}

Q6BelvotrixPresetManager::~Q6BelvotrixPresetManager()
{
    stopTimer();
    // the table's cells go before the browser's model
    browser.reset();
}

void Q6BelvotrixPresetManager::open()
{
    guiScale = scaleOf(archive);
    lastFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // Empty means that there is nothing to put back; the first preview fills it.
    previewRestoreClone = {};
    // The dialog offers either stomps or amps with cabs and preamps, depending on where the player
    // sits.
    showStomps = player.inStomps;
    showAmpCabs = showPreamps = ! player.inStomps;
    const int width = host != nullptr ? host->getWidth() : 800;
    const int height = host != nullptr ? host->getHeight() : 600;
    titleBar = std::make_unique<Q6BelvotrixPresetManagerTitleBar>(this, archive);
    addAndMakeVisible(*titleBar);
    titleBar->setBounds(0, 0, width, static_cast<int>(46 * guiScale));
    titleBar->searchField.onTextChange = [this] {
        // The title bar is there before the timer has built the browser, so the text can change
        // while there is no model to filter.
        if (browser == nullptr)
            return;
        browser->model.setFilterText(titleBar->searchField.getText());
        browser->table.updateContent();
    };
    setContentSize(width, static_cast<int>(0.7 * height));
    // The browser reads the library when it is constructed. Leaving that to a timer lets the
    // dialog appear first.
    startTimer(100);
}

void Q6BelvotrixPresetManager::timerCallback()
{
    // One shot: if the timer went on, it would replace the browser every 100 ms.
    stopTimer();
    juce::MouseCursor::showWaitCursor();
    browser = std::make_unique<ClonesBrowser>(host, this, archive, showAmpCabs, showStomps, showPreamps, library);
    addAndMakeVisible(*browser);
    const int top = titleBar->getHeight();
    browser->setBounds(0, top, host != nullptr ? host->getWidth() : getWidth(), std::max(0, getHeight() - top));
    juce::MouseCursor::hideWaitCursor();
}

void Q6BelvotrixPresetManager::choose(const cloneFileRequest& request,
                                      std::function<void(const juce::StringArray&)> then)
{
    // A chooser set by a test receives the same request and callback, and no window opens.
    if (chooserForTests())
    {
        chooserForTests()(request, std::move(then));
        return;
    }
    // Kept in a member because JUCE needs the chooser alive until its callback has run; a local
    // one would be gone when this method returns.
    fileChooser = std::make_unique<juce::FileChooser>(request.title, request.start, request.patterns);
    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= request.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                          : juce::FileBrowserComponent::openMode;
    if (request.multiple)
        flags |= juce::FileBrowserComponent::canSelectMultipleItems;
    // The dialog can be closed while the file chooser is open. The pointer is then null and the
    // answer is dropped. A cancelled chooser still calls then, with an empty list.
    juce::Component::SafePointer<Q6BelvotrixPresetManager> self(this);
    fileChooser->launchAsync(flags, [self, then = std::move(then)](const juce::FileChooser& fc) {
        if (self == nullptr)
            return;
        juce::StringArray paths;
        for (const auto& f : fc.getResults())
            paths.add(f.getFullPathName());
        then(paths);
    });
}

// Receives the commands of the table, the title bar and the row buttons. Names it does not know go
// on to the parent listener, whose answer is returned.
juce::var Q6BelvotrixPresetManager::say(const juce::String& name, const juce::var& a, const juce::var& b,
                                        const juce::var& c)
{
    juce::Component::SafePointer<Q6BelvotrixPresetManager> self(this);
    if (name == "export_clone")
    {
        const juce::String reference = a.toString();
        const juce::String extension = static_cast<bool>(b) ? ".sc" : ".tq";
        cloneFileRequest request { "Please select a folder",
                                   "*" + extension,
                                   extension,
                                   lastFolder.getChildFile(cloneNameFromPath(reference)),
                                   true,
                                   false };
        const auto shared = library.getSharedFolder();
        // The callback captures copies of what it needs and nothing of the dialog, so it does not
        // depend on the dialog's members.
        choose(request, [reference, extension, shared](const juce::StringArray& paths) {
            if (paths.isEmpty() || paths[0].isEmpty())
                return;
            auto path = paths[0];
            // A name typed without the extension gets it: "lead" becomes "lead.tq", while
            // "lead.TQ" stays as it is.
            if (! path.endsWithIgnoreCase(extension))
                path += extension;
            exportCloneFile(reference, fileFromPath(path), shared);
        });
    }
    else if (name == "import_clone")
    {
        cloneFileRequest request { "Please select clone files to import", "*.tq;*.sc", {}, lastFolder, false, true };
        choose(request, [self](const juce::StringArray& paths) {
            if (self != nullptr)
                self->importCloneFiles(paths);
        });
    }
    else if (name == "delete_clone")
        deleteClone(a.toString());
    else if (name == "preview_clone")
    {
        // Only the first preview records the player's clone. With X loaded, previewing A and then
        // B still leaves X to be restored, not A.
        if (previewRestoreClone.isEmpty() && player.getValue)
            previewRestoreClone = player.getValue("CLONEFILE").toString();
        const juce::String reference = a.toString();
        // a preview still waiting when the dialog has closed is dropped: the clone chosen
        // (or restored) at the close stays
        juce::MessageManager::callAsync([self, reference] {
            if (self != nullptr && self->player.send)
                self->player.send("CLONEFILE", reference, false);
        });
    }
    else if (name == "load_clone")
    {
        // Forgetting the old clone first makes the load final: done() would otherwise send it
        // again over the chosen one.
        previewRestoreClone = {};
        juce::MouseCursor::showWaitCursor();
        const juce::String reference = a.toString();
        cloneCacheContents found;
        const bool known = library.findClone(reference, found);
        if (player.send)
        {
            if (known)
                player.send("CLONEFILE", reference, false);
            // The skin follows the clone file. For a reference the library does not know, no clone
            // is sent and the skin name is empty.
            player.send("load skin", known ? found.cSkin : juce::String(), true);
        }
        juce::MouseCursor::hideWaitCursor();
        closeWithMessage("Done", {}, {}, {});
    }
    else if (parentListener != nullptr)
        return parentListener->say(name, a, b, c);
    return {};
}

void Q6BelvotrixPresetManager::importCloneFiles(const juce::StringArray& paths)
{
    const auto folder = library.getSharedFolder().getChildFile("clones");
    for (const auto& path : paths)
    {
        if (path.isEmpty())
            continue;
        const auto file = fileFromPath(path);
        // The next chooser opens in the folder of the last file picked, even if that file turns
        // out to be invalid.
        lastFolder = file.getParentDirectory();
        // Checked before anything is copied, so a bad file never reaches the library folder. The
        // loop goes on with the remaining files.
        if (! validateCloneContainer(path.toStdString()))
        {
            notify(host, archive, "The clone file appears to be invalid. Cannot import clone.");
            continue;
        }
        // A clone of that name already there is kept: the import takes a free name beside it.
        auto target = folder.getChildFile(file.getFileName());
        // Counting starts at 2: if "lead.tq" exists the import becomes "lead (2).tq", and if that
        // exists too, "lead (3).tq".
        for (int n = 2; target.exists(); ++n)
            target = folder.getChildFile(file.getFileNameWithoutExtension() + " (" + juce::String(n) + ")"
                                         + file.getFileExtension());
        folder.createDirectory();
        copyFileSafely(file, target);
    }
    // One rescan after the loop covers the whole batch.
    rescanAndReload();
}

void Q6BelvotrixPresetManager::deleteClone(const juce::String& reference)
{
    const auto shared = library.getSharedFolder();
    // Only a clone file inside the clone folders is ever deleted: a reference comes from the
    // cache file, which other programs and downloads write too. Entries of packs stay.
    if (reference.isNotEmpty() && ! reference.toLowerCase().contains(".sa@"))
    {
        const auto file = fileFromPath(resolveClonePath(reference, shared));
        // Both conditions are needed: the path must name an existing file and not a folder, and it
        // must lie inside the clone folders after the reference has been resolved.
        if (file.existsAsFile() && isInsideCloneFolders(file, shared))
            file.deleteFile();
    }
    // the row that asked is still in its click: the list is rebuilt after it
    library.invalidate(false);
    // The command is delivered later from the message loop. JUCE drops it if the dialog has been
    // deleted by then.
    postCommandMessage(reloadClonesCommand);
}

void Q6BelvotrixPresetManager::handleCommandMessage(int id)
{
    if (id != reloadClonesCommand)
    {
        // Other ids belong to the base dialog, which would miss them without this call.
        jpseudomodaldialog::handleCommandMessage(id);
        return;
    }
    if (browser != nullptr)
        browser->reload();
}

void Q6BelvotrixPresetManager::rescanAndReload()
{
    // The library notices changes by the top clone folder's time, to the second: a file
    // written or deleted a moment after the last scan, or in a subfolder, would stay unseen.
    library.invalidate(false);
    if (browser != nullptr)
        browser->reload();
}

void Q6BelvotrixPresetManager::dismiss()
{
    done();
}

void Q6BelvotrixPresetManager::done()
{
    // Sent directly and not queued like a preview, so it reaches the player before the dialog
    // closes. After a load, or without a preview, there is nothing to restore.
    if (previewRestoreClone.isNotEmpty() && player.send)
        player.send("CLONEFILE", previewRestoreClone, false);
    closeWithMessage("Done", {}, {}, {});
}
