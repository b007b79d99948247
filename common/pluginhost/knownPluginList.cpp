/*
 * Keeps one list of scanned plug-ins for the whole process, filled from XML files in the shared
 * folder, and serves the plug-in menu, the do-not-use rows and plug-in creation. The list is built
 * and loaded on first use, and one lock guards it, its ignored files and the folder override. A
 * menu result is a list index plus menuBase, so it must be turned into an identifier before the
 * list is reloaded. Writing the do-not-use rows saves the ignore file and then reloads, which is
 * how a hidden plug-in leaves the menu.
 */
#include "common/pluginhost/knownPluginList.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"

namespace
{
// Re-entrancy is needed here: getMenuEntries() holds the lock while instance() may call reload(),
// which takes it again, as does getFolder() below that.
juce::CriticalSection& listLock()
{
    static juce::CriticalSection lock;   // re-entrant
    return lock;
}
// Set by instance() or reload() and cleared by the destructor, which the framework runs at
// shutdown; a call after that builds a new list instead of using a dangling pointer.
jKnownPluginList* current = nullptr;
juce::File folderOverride;

juce::File listFile(const juce::String& name)
{
    return jKnownPluginList::getFolder().getChildFile(name);
}
}   // namespace

jKnownPluginList::jKnownPluginList()
{
    // VST3 only: there is no VST2 format on this platform.
    formats.addFormat(new juce::VST3PluginFormat());
}

jKnownPluginList::~jKnownPluginList()
{
    const juce::ScopedLock sl(listLock());
    if (current == this)
        current = nullptr;
}

void jKnownPluginList::setFolder(const juce::File& folder)
{
    const juce::ScopedLock sl(listLock());
    folderOverride = folder;
}

juce::File jKnownPluginList::getFolder()
{
    const juce::ScopedLock sl(listLock());
    return folderOverride != juce::File() ? folderOverride : fileFromPath(getSharedFolderPath());
}

jKnownPluginList& jKnownPluginList::instance()
{
    if (current == nullptr)
    {
        // current is set before reload() runs, so reload() finds it and fills it rather than
        // creating a second list.
        current = new jKnownPluginList();
        reload();
    }
    return *current;
}

bool jKnownPluginList::isOwnPlugin(const juce::String& text)
{
    // Matches anywhere in the text and in any case, so a file path also counts when one of its
    // folders contains the word.
    return text.containsIgnoreCase("tarnwick");
}

// A file that gives no XML or has another root is skipped, so the result may be empty but is never
// null; reload() and readDoNotUseRows() dereference it without a check.
std::unique_ptr<juce::XmlElement> jKnownPluginList::readKnownPluginFiles(bool includeBlacklisted)
{
    auto merged = std::make_unique<juce::XmlElement>("KNOWNPLUGINS");
    for (const char* name : { "VST_plugins_64bit.xml", "AU_plugins_64bit.xml" })
    {
        const auto xml = parseBoundedXml(listFile(name));
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase("KNOWNPLUGINS"))
            continue;
        for (auto* child : xml->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("PLUGIN")
                || (includeBlacklisted && child->getTagName().equalsIgnoreCase("BLACKLISTED")))
            {
                // xml owns child and goes at the end of this pass, so the merged tree needs its
                // own deep copy, which addChildElement then owns.
                auto* copy = new juce::XmlElement(*child);
                // The framework's reader matches its own spelling of the names.
                copy->setTagName(child->getTagName().toUpperCase());
                merged->addChildElement(copy);
            }
    }
    return merged;
}

std::unique_ptr<juce::XmlElement> jKnownPluginList::readIgnoreFile()
{
    return parseBoundedXml(listFile("ignore_plugins_64bit.xml"));
}

void jKnownPluginList::reload()
{
    const juce::ScopedLock sl(listLock());
    if (current == nullptr)
        current = new jKnownPluginList();
    auto& list = *current;
    const auto merged = readKnownPluginFiles(false);
    const auto ignore = readIgnoreFile();
    list.recreateFromXml(*merged);
    list.ignoredFiles.clear();
    if (ignore != nullptr && ignore->getTagName().equalsIgnoreCase("IGNOREPLUGINS"))
        for (auto* child : ignore->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("PLUGIN"))
                list.ignoredFiles.add(child->getStringAttribute("file"));
}

std::vector<jKnownPluginList::menuEntry> jKnownPluginList::getMenuEntries()
{
    const juce::ScopedLock sl(listLock());
    auto& list = instance();
    const auto types = list.getTypes();
    // Indices are sorted instead of the types, because the result must carry the position in the
    // unsorted list: the type at index 5 gets 843383801 wherever it lands in the menu.
    std::vector<int> order;
    for (int i = 0; i < types.size(); ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& x = types.getReference(a);
        const auto& y = types.getReference(b);
        // Case is ignored here but not in the heading test below: "Acme" A, "ACME" B and "Acme" C
        // sort by plug-in name and so give three headings.
        const int m = x.manufacturerName.compareNatural(y.manufacturerName, false);
        return m != 0 ? m < 0 : x.name.compareNatural(y.name, false) < 0;
    });
    // A manufacturer change opens a new heading only once the current one has entries, so
    // a maker whose plug-ins are all hidden gets none.
    std::vector<menuEntry> entries;
    juce::String maker;
    bool headingHasEntries = false;
    for (int i : order)
    {
        const auto& d = types.getReference(i);
        if (isOwnPlugin(d.name) || isOwnPlugin(d.fileOrIdentifier))
            continue;
        const auto m = d.manufacturerName.trim().isEmpty() ? juce::String("Other") : d.manufacturerName;
        // maker moves on even for a hidden plug-in. With maker A shown, B hidden and C shown, B
        // resets the flag and C's first entry then opens a heading.
        if (m != maker && headingHasEntries)
            headingHasEntries = false;
        maker = m;
        if (list.ignoredFiles.contains(d.fileOrIdentifier) || list.ignoredFiles.contains(d.createIdentifierString()))
            continue;
        entries.push_back({ maker, d.name + " (" + d.pluginFormatName + ")", menuBase + i, ! headingHasEntries });
        headingHasEntries = true;
    }
    return entries;
}

// A search field makes this a heading. The false passed to the base stops the menu from triggering
// the item on a click by itself; mouseDown() decides that.
jKnownPluginList::customMenuText::customMenuText(const juce::String& t, juce::TextEditor* searchField,
                                                 std::vector<customMenuText*> headingEntries)
    : juce::PopupMenu::CustomComponent(false), text(t), field(searchField), heading(searchField != nullptr)
{
    for (auto* e : headingEntries)
        entries.emplace_back(e);
    if (field != nullptr)
        field->addListener(this);
}

jKnownPluginList::customMenuText::~customMenuText()
{
    if (field != nullptr)
        field->removeListener(this);
}

void jKnownPluginList::customMenuText::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = idealHeight = 0;
    if (visible)
        getLookAndFeel().getIdealPopupMenuItemSize(text, false, 0, idealWidth, idealHeight);
}

void jKnownPluginList::customMenuText::paint(juce::Graphics& g)
{
    // An open menu keeps its layout while the user types, so an item filtered out there still
    // holds its place and is drawn faded, without highlight or submenu arrow.
    const auto colour = findColour(juce::PopupMenu::textColourId).withAlpha(visible ? 1.0f : 0.15f);
    getLookAndFeel().drawPopupMenuItem(g, getLocalBounds(), false, true, visible && isItemHighlighted(), false,
                                       heading && visible, text, {}, nullptr, &colour);
}

void jKnownPluginList::customMenuText::mouseDown(const juce::MouseEvent&)
{
    // a heading opens its submenu as menus do
    if (! heading && visible)
        triggerMenuItem();
}

// Reached only on headings, since only they listen. For a heading "Acme" with "Reverb (VST3)" and
// "Delay (VST3)", "acme" shows both, "rev" keeps the heading and the reverb, and "vst3" matches
// both through the format name.
void jKnownPluginList::customMenuText::textEditorTextChanged(juce::TextEditor& editor)
{
    searchText = editor.getText();
    const bool headingMatches = searchText.isEmpty() || text.containsIgnoreCase(searchText);
    bool anyEntry = false;
    for (auto& e : entries)
    {
        if (e == nullptr)
            continue;
        const bool matches = searchText.isEmpty() || e->text.containsIgnoreCase(searchText);
        e->visible = headingMatches || matches;
        anyEntry = anyEntry || matches;
        e->repaint();
    }
    visible = headingMatches || anyEntry;
    repaint();
}

namespace
{
jSearchFieldStyle pluginSearchStyle()
{
    jSearchFieldStyle style;
    style.background = juce::Colour(0xff393b40u);
    style.emptyText = "Search for plugins...";
    style.emptyTextColour = juce::Colours::white.withAlpha(0.5f);
    style.maxChars = 30;
    style.icon = jSearchFieldStyle::iconPlace::leftSquare;
    return style;
}
}   // namespace

jKnownPluginList::customMenuFilter::SearchBar::SearchBar(jSimpleArchive* archive)
    : jSearchField(archive, pluginSearchStyle())
{
}

jKnownPluginList::customMenuFilter::customMenuFilter(jSimpleArchive* archive)
    : juce::PopupMenu::CustomComponent(false), searchBar(archive), scale(searchBar.getGuiScale())
{
    addAndMakeVisible(searchBar);
}

void jKnownPluginList::customMenuFilter::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = juce::roundToInt(100.0f * scale);
    idealHeight = juce::roundToInt(40.0f * scale);
}

void jKnownPluginList::customMenuFilter::resized()
{
    const int inset = juce::roundToInt(0.2 * getHeight());
    searchBar.setBounds(getLocalBounds().reduced(inset));
}

void jKnownPluginList::addPluginsToMenu(juce::PopupMenu& menu, jSimpleArchive* archive)
{
    const auto items = getMenuEntries();
    auto filter = std::make_unique<customMenuFilter>(archive);
    auto* field = &filter->getSearchBar();
    // The search item and the headings share the result 1, which lies outside the range from
    // menuBase and so names no plug-in.
    menu.addCustomItem(1, std::move(filter), nullptr, "Search for plugins");
    std::unique_ptr<juce::PopupMenu> sub;
    std::vector<customMenuText*> subEntries;
    juce::String maker;
    // Closes the submenu collected so far under the old maker; the first call finds none and does
    // nothing.
    auto addHeading = [&] {
        if (sub != nullptr)
            menu.addCustomItem(1, std::make_unique<customMenuText>(maker, field, subEntries), std::move(sub), maker);
        sub.reset();
        subEntries.clear();
    };
    for (const auto& e : items)
    {
        if (e.startsHeading)
            addHeading();
        if (sub == nullptr)
            sub = std::make_unique<juce::PopupMenu>();
        // Set after addHeading(), which still needs the previous maker's name.
        maker = e.manufacturer;
        auto entry = std::make_unique<customMenuText>(e.text, nullptr, std::vector<customMenuText*> {});
        subEntries.push_back(entry.get());
        sub->addCustomItem(e.result, std::move(entry), nullptr, e.text);
    }
    // No later heading closes the last submenu, so it is added here.
    addHeading();
}

juce::String jKnownPluginList::getIdentifierForMenuResult(int result)
{
    const juce::ScopedLock sl(listLock());
    const auto types = instance().getTypes();
    // The unsigned cast folds both range checks into one: result 1 gives a negative difference,
    // which wraps to a huge index and returns an empty string.
    const auto index = (unsigned) (result - menuBase);
    return index < (unsigned) types.size() ? types.getReference((int) index).createIdentifierString() : juce::String();
}

std::unique_ptr<juce::AudioPluginInstance> jKnownPluginList::createPluginInstance(const juce::String& identifier,
                                                                                  double sampleRate)
{
    // Held until the plug-in is loaded, so the list cannot be reloaded meanwhile.
    const juce::ScopedLock sl(listLock());
    auto& list = instance();
    const auto description = list.getTypeForIdentifierString(identifier);
    if (description == nullptr || isOwnPlugin(description->name) || isOwnPlugin(description->fileOrIdentifier))
    {
        showAttentionBox("The 3rd party plug-in with the identifier \"" + identifier
                         + "\" was not found. Was it uninstalled?");
        return nullptr;
    }
    juce::String error;
    auto plugin = list.formats.createPluginInstance(*description, sampleRate, 1024, error);
    if (plugin == nullptr)
        showAttentionBox("The 3rd party plug-in \"" + description->name + "\" could not be loaded. " + error);
    return plugin;
}

juce::Array<jKnownPluginList::doNotUseRow> jKnownPluginList::readDoNotUseRows()
{
    juce::Array<doNotUseRow> rows;
    const auto merged = readKnownPluginFiles(true);
    for (auto* child : merged->getChildIterator())
    {
        // The tags were upper-cased while merging, so an exact match suffices, and whatever is not
        // PLUGIN is BLACKLISTED.
        if (child->hasTagName("PLUGIN"))
        {
            const auto name = child->getStringAttribute("name");
            if (! isOwnPlugin(name))
                rows.add({ false, child->getStringAttribute("manufacturer"), name, child->getStringAttribute("file"),
                           child->getStringAttribute("format"), child->getStringAttribute("uid"), false });
        }
        else
        {
            const auto id = child->getStringAttribute("id");
            bool own = isOwnPlugin(id);
            for (const char* au : { "aufx,dist,Kqev", "aufx,dist,Kbet", "aufx,4o9f,Kbet" })
                own = own || id.containsIgnoreCase(au);
            if (! own)
                rows.add({ false, "Unknown", "Unknown", id, "N/A", {}, true });
        }
    }
    if (const auto ignore = readIgnoreFile();
        ignore != nullptr && ignore->getTagName().equalsIgnoreCase("IGNOREPLUGINS"))
        for (auto* child : ignore->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("PLUGIN"))
                for (auto& row : rows)
                    if (row.file.equalsIgnoreCase(child->getStringAttribute("file")))
                    {
                        row.hidden = true;
                        break;
                    }
    return rows;
}

bool jKnownPluginList::writeDoNotUseRows(const juce::Array<doNotUseRow>& rows)
{
    juce::XmlElement root("IGNOREPLUGINS");
    for (const auto& row : rows)
        if (row.hidden && ! row.blacklisted)
        {
            auto* e = root.createNewChildElement("PLUGIN");
            e->setAttribute("manufacturer", row.manufacturer);
            e->setAttribute("name", row.name);
            e->setAttribute("uid", row.uid);
            e->setAttribute("file", row.file);
        }
    const bool ok = replaceFileWithText(listFile("ignore_plugins_64bit.xml"), root.toString());
    // Runs even when the write failed, so the list then matches what is on disk.
    reload();
    return ok;
}
