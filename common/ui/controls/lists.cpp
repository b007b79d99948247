// Drop-down lists of texts and of folder entries, sorted and grouped afresh at
// every opening of the menu.
#include "common/archive/jSimpleArchive.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <algorithm>

// ComboBoxWithPopups

void ComboBoxWithPopups::clearItems(juce::NotificationType notification)
{
    // The entries exist twice, in items and in the JUCE menu built from them, so both are emptied
    // together.
    items.clear();
    clear(notification);
}

// JUCE finds a selection by id or text in the root menu, so the menu must be filled before a text
// is set, even if the popup has not been opened yet.
void ComboBoxWithPopups::ensureMenu()
{
    if (getNumItems() == 0)
        rebuildMenu(*getRootMenu());
}

void ComboBoxWithPopups::rebuildMenu(juce::PopupMenu& menu)
{
    // Runs before anything is read from items, because the callback may replace the whole list.
    if (menuCallback != nullptr)
        menuCallback->menuAboutToBuild(menu);
    const int selected = getSelectedId();
    // Sorts a copy by group and then by text, leaving items in insertion order. Entries b (no
    // group), c (group X) and a (group X) become a submenu X with a and c, followed by b.
    auto sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const item& a, const item& b) {
        const int g = a.group.compare(b.group);
        return g != 0 ? g < 0 : a.text.compare(b.text) < 0;
    });
    juce::StringArray groups;
    for (const auto& i : sorted)
        if (i.group.isNotEmpty() && ! groups.contains(i.group))
            groups.add(i.group);
    std::vector<juce::PopupMenu> submenus((size_t) groups.size());
    // Marks the submenu that holds the selected entry, so the choice can be traced from the top
    // level.
    std::vector<bool> ticked((size_t) groups.size(), false);
    menu.clear();
    for (const auto& i : sorted)
    {
        if (i.group.isEmpty())
            continue;
        const auto g = (size_t) groups.indexOf(i.group);
        submenus[g].addItem(i.id, i.text, i.enabled, i.id == selected);
        ticked[g] = ticked[g] || i.id == selected;
    }
    for (int g = 0; g < groups.size(); ++g)
        menu.addSubMenu(groups[g], submenus[(size_t) g], true, nullptr, ticked[(size_t) g], 0);
    for (const auto& i : sorted)
    {
        if (i.group.isNotEmpty())
            continue;
        // This text is a marker and not an entry, but only for items without a group.
        if (i.text == "-SEPARATOR-")
            menu.addSeparator();
        else
            menu.addItem(i.id, i.text, i.enabled, i.id == selected);
    }
    // A disabled placeholder, so an empty list still opens with something to show and nothing to
    // pick.
    if (items.empty())
        menu.addItem(1, getTextWhenNoChoicesAvailable(), false, false);
}

void ComboBoxWithPopups::showPopup()
{
    auto& menu = *getRootMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    rebuildMenu(menu);
    // The menu closes after this method has returned, and the box may be gone by then; the safe
    // pointer turns null in that case.
    juce::Component::SafePointer<ComboBoxWithPopups> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(this)
                           .withItemThatMustBeVisible(getSelectedId())
                           .withMinimumWidth(getWidth())
                           .withMaximumNumColumns(1)
                           .withStandardItemHeight(0),
                       [self](int result) {
                           if (self == nullptr)
                               return;
                           self->hidePopup();
                           // Result 0 means that the menu was dismissed, so the old selection
                           // stays.
                           if (result != 0)
                               self->setSelectedId(result, juce::sendNotificationAsync);
                       });
}

// jControlComboBoxText

jControlComboBoxText::jControlComboBoxText()
{
    addAndMakeVisible(box);
    box.addListener(this);
    // Passing true includes the box's inner components, so this control also receives the mouse
    // events that they take.
    box.addMouseListener(this, true);
}

jControlComboBoxText::~jControlComboBoxText()
{
    box.removeMouseListener(this);
    box.removeListener(this);
}

// Turns the pending texts into entries. In index mode the range is set even for an empty list:
// five texts give 0 to 5 and a starting value of 2, unless an integer is already there.
void jControlComboBoxText::populate()
{
    const int n = pendingTexts.size();
    auto& e = getEntries()[0];
    if (indexBased)
    {
        e.iMin = 0;
        e.iMax = n;
        e.isInteger = true;
        if (! e.value.isInt())
            e.value = n / 2;
    }
    if (n == 0)
        return;
    box.clearItems(juce::dontSendNotification);
    for (const auto& t : pendingTexts)
        if (t.isNotEmpty())
            box.items.push_back({ t, {}, nextId++, true });
    pendingTexts.clear();
    box.ensureMenu();
    box.setText(" ", juce::dontSendNotification);
    box.setTextWhenNoChoicesAvailable("<...>");
    box.setTextWhenNothingSelected("<No selection>");
}

// Adds to items only; the menu shows the entry after its next rebuild.
void jControlComboBoxText::addItem(const juce::String& text, const juce::String& group, bool enabled)
{
    if (text.isEmpty())
        return;
    box.items.push_back({ text, group, nextId++, enabled });
}

// Stores the text as the mapped value without sending it, so a caller that wants listeners to know
// has to send it. Index mode ignores the call.
void jControlComboBoxText::selectText(const juce::String& text)
{
    if (indexBased)
        return;
    box.ensureMenu();
    box.setText(text, juce::dontSendNotification);
    setMappedValue(getMapName(0), text);
}

void jControlComboBoxText::comboBoxChanged(juce::ComboBox*)
{
    if (indexBased)
    {
        const int id = box.getSelectedId();
        // In index mode an entry's value is its id minus one, so id 3 stores 2. With nothing
        // selected the id is 0 and the stored value is left alone.
        if (id - 1 >= 0)
            setMappedValue(getMapName(0), id - 1);
    }
    else
    {
        setMappedValue(getMapName(0), box.getText());
    }
    sendMappedValue(true, 0);
}

// Brings the box in line with the stored value; the image is just cleared, since the child box
// draws itself. Notifications are off so that this does not come back through comboBoxChanged as a
// user's choice. A value of another type leaves the box as it is.
void jControlComboBoxText::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const auto& v = getEntries()[0].value;
    if (indexBased)
    {
        if (v.isInt())
            box.setSelectedId((int) v + 1, juce::dontSendNotification);
    }
    else if (v.isString())
    {
        box.ensureMenu();
        box.setText(v.toString(), juce::dontSendNotification);
    }
}

void jControlComboBoxText::resized()
{
    box.setBounds(getLocalBounds());
    jControl::resized();
}

// jControlComboFolderWildcard

void jControlComboFolderWildcard::setFolder(const juce::String& f, const juce::String& w, bool strip, bool groups)
{
    // The arguments are kept so that reload() can repeat the scan.
    folder = f;
    wildcard = w;
    stripExtensions = strip;
    readSortGroups = groups;
    // Registers for the menu callback, so lists with this wildcard read the folder again each time
    // the menu is rebuilt.
    if (w.contains("kypprofile"))
        box.menuCallback = this;
    // Leading slashes of either kind are dropped because the path below adds its own: "//lists"
    // becomes the shared folder plus "/lists".
    int start = 0;
    while (start < f.length() && (f[start] == '\\' || f[start] == '/'))
        ++start;
    const auto path = getSharedFolderPath() + "/" + f.substring(start);
    // The same setting may name a real folder or a single archive file. If it is neither, or the
    // archive is not valid, source stays null and the list ends up empty.
    std::unique_ptr<jSimpleArchive> source;
    const juce::File file(path);
    if (file.isDirectory())
        source = std::make_unique<jSimpleArchiveDirectory>(path);
    else if (file.existsAsFile())
    {
        source = std::make_unique<jSimpleArchive>(path);
        if (! source->isValid())
            source.reset();
    }
    box.clearItems(juce::sendNotificationAsync);
    // Ids start again with the emptied list, so they follow the order in which this scan adds
    // entries.
    nextId = 1;
    if (source == nullptr)
        return;
    const bool isFolder = file.isDirectory();
    juce::StringArray names;
    source->findEntries(w.isEmpty() ? juce::String("*") : w, names, false);
    for (const auto& entry : names)
    {
        auto name = entry;
        const int dot = name.lastIndexOfChar('.');
        // The dot must come after the last separator, so that a dot in a folder name is not taken
        // for an extension. "set.1/Warm.xml" becomes "set.1/Warm", while "set.1/Warm" stays whole.
        if (strip && dot > name.lastIndexOfChar('/') && dot > name.lastIndexOfChar('\\'))
            name = name.substring(0, dot);
        if (name.isEmpty())
            continue;
        // an item shipped both as a folder and as its pack ("x" and "x.sa") is one item
        if (std::any_of(box.items.begin(), box.items.end(),
                        [&](const auto& item) { return item.text.equalsIgnoreCase(name); }))
            continue;
        juce::String group;
        // Reading the group opens every listed entry as an archive, so it is done on request and
        // for real folders only. An entry without a readable meta.xml keeps an empty group and
        // appears at the top level.
        if (groups && isFolder)
        {
            // The entry itself (not the shortened name) is opened, so "x.sa" finds its own meta.xml.
            if (auto a = openResourceArchive(path + "/" + entry, nullptr); a != nullptr && a->isValid())
                if (auto xml = parseBoundedXml(a->loadText("meta.xml")))
                    group = xml->getStringAttribute("sort");
        }
        box.items.push_back({ name, group, nextId++, true });
    }
}

void jControlComboFolderWildcard::reload()
{
    // The arguments refer to the members that setFolder assigns first; those are self-assignments
    // and leave the values unchanged.
    setFolder(folder, wildcard, stripExtensions, readSortGroups);
}

void jControlComboFolderWildcard::menuAboutToBuild(juce::PopupMenu&)
{
    reload();
}

namespace
{
void readListLook(jControlComboBoxText* c, juce::XmlElement* e)
{
    // Typed text has no index, so an index-based list is not editable. The caller must therefore
    // set indexBased before calling this.
    c->box.setEditableText(! c->indexBased && e->getBoolAttribute("bUseInfo3", false));
    c->box.setJustificationType(e->getBoolAttribute("bUseInfo2", true) ? juce::Justification::centredLeft
                                                                       : juce::Justification::centredRight);
    setControlBounds(c, *e, 100, 22);
}
}   // namespace

jControl* readComboBoxText(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlComboBoxText();
    applyCommonAttributes(panel, c, e);
    c->indexBased = e->getBoolAttribute("bIndexBased", false);
    readListLook(c, e);
    c->pendingTexts = juce::StringArray::fromLines(e->getStringAttribute("cTopLabel"));
    if (e->getStringAttribute("cTopLabel").isEmpty())
        c->pendingTexts.clear();
    // Comes last because it depends on both indexBased and the pending texts.
    c->populate();
    return c;
}

jControl* readComboFolderWildcard(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlComboFolderWildcard();
    applyCommonAttributes(panel, c, e);
    readListLook(c, e);
    // The generic attributes get their own meaning here: cTopLabel is the folder, cBottomLabel the
    // wildcard, bToggle strips extensions (on by default) and bUseInfo4 turns on grouping.
    c->setFolder(e->getStringAttribute("cTopLabel"), e->getStringAttribute("cBottomLabel", "*"),
                 e->getBoolAttribute("bToggle", true), e->getBoolAttribute("bUseInfo4", false));
    return c;
}
