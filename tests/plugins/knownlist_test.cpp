// The plug-in menu's order and filters, menu results, and the do-not-use list.
#include "common/pluginhost/knownPluginList.h"
#include "tests/engine/engineTestSupport.h"
#include "tests/plugins/pluginTestSupport.h"

namespace
{
juce::PluginDescription describe(const juce::String& name, const juce::String& maker, const juce::String& file, int uid)
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = maker;
    d.fileOrIdentifier = file;
    d.pluginFormatName = "VST3";
    d.uniqueId = d.deprecatedUid = uid;
    return d;
}

// A list file with these plug-ins (in this order) and blacklist entries.
juce::File writeList(const juce::String& name, const juce::Array<juce::PluginDescription>& plugins,
                     const juce::StringArray& blacklisted, const juce::String& ignoreXml = {})
{
    const auto folder = scratchFolder(name);
    juce::XmlElement root("KNOWNPLUGINS");
    for (const auto& p : plugins)
        root.addChildElement(p.createXml().release());
    for (const auto& id : blacklisted)
        root.createNewChildElement("BLACKLISTED")->setAttribute("id", id);
    root.writeTo(folder.getChildFile("VST_plugins_64bit.xml"));
    if (ignoreXml.isNotEmpty())
        folder.getChildFile("ignore_plugins_64bit.xml").replaceWithText(ignoreXml);
    jKnownPluginList::setFolder(folder);
    jKnownPluginList::reload();
    return folder;
}

TEST(knownPluginList, MenuSortsGroupsAndFilters)
{
    writeList("menu",
              { describe("Reverb 10", "beta", "/p/r10.vst3", 1), describe("Reverb 9", "beta", "/p/r9.vst3", 2),
                describe("Amp", "Alpha", "/p/amp.vst3", 3), describe("TARNWICK", "Moldaven", "/p/t.vst3", 4),
                describe("Loose", " ", "/p/loose.vst3", 5), describe("Hidden", "Alpha", "/p/hidden.vst3", 6),
                describe("Gate", "Beta", "/p/gate.vst3", 7) },
              {}, "<IGNOREPLUGINS><PLUGIN file=\"/p/hidden.vst3\"/></IGNOREPLUGINS>");
    const auto entries = jKnownPluginList::getMenuEntries();
    juce::StringArray shown;
    for (const auto& e : entries)
        shown.add(e.manufacturer + "/" + e.text + "/" + juce::String(e.result - jKnownPluginList::menuBase));
    // Manufacturers sort ignoring case (a blank one first, shown as "Other"), then names, numbers
    // inside them by value; our own and hidden ones are left out. Results follow the list's own
    // order, which holds the file's entries last first.
    EXPECT_EQ(shown, juce::StringArray({ "Other/Loose (VST3)/2", "Alpha/Amp (VST3)/4", "Beta/Gate (VST3)/0",
                                         "beta/Reverb 9 (VST3)/5", "beta/Reverb 10 (VST3)/6" }))
        << shown.joinIntoString(", ");

    juce::PopupMenu menu;
    jKnownPluginList::addPluginsToMenu(menu);
    juce::StringArray headings;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (auto* h = dynamic_cast<jKnownPluginList::customMenuText*>(it.getItem().customComponent.get()))
            headings.add(h->getText() + (it.getItem().subMenu != nullptr && h->isHeading() ? "" : "?"));
    // A change of case starts a new heading.
    EXPECT_EQ(headings, juce::StringArray({ "Other", "Alpha", "Beta", "beta" })) << headings.joinIntoString(", ");
}

// The menu as built: its search item first, then the headings and their entries.
struct builtMenu
{
    juce::PopupMenu menu;
    jKnownPluginList::customMenuFilter* filter = nullptr;
    std::vector<jKnownPluginList::customMenuText*> headings;
    std::vector<std::vector<jKnownPluginList::customMenuText*>> entries;

    builtMenu()
    {
        jKnownPluginList::addPluginsToMenu(menu);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            auto* c = it.getItem().customComponent.get();
            if (auto* f = dynamic_cast<jKnownPluginList::customMenuFilter*>(c))
                filter = f;
            else if (auto* h = dynamic_cast<jKnownPluginList::customMenuText*>(c); h != nullptr && it.getItem().subMenu)
            {
                headings.push_back(h);
                entries.emplace_back();
                for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu); sub.next();)
                    entries.back().push_back(
                        dynamic_cast<jKnownPluginList::customMenuText*>(sub.getItem().customComponent.get()));
            }
        }
    }

    // Which items show, "heading:entry entry|..." (hidden ones left out).
    juce::String shown() const
    {
        juce::StringArray out;
        for (size_t i = 0; i < headings.size(); ++i)
        {
            if (! headings[i]->isShown())
                continue;
            juce::StringArray names;
            for (auto* e : entries[i])
                if (e != nullptr && e->isShown())
                    names.add(e->getText());
            out.add(headings[i]->getText() + ":" + names.joinIntoString(" "));
        }
        return out.joinIntoString("|");
    }
};

TEST(knownPluginList, SearchFieldFiltersHeadingsAndEntries)
{
    writeList("search",
              { describe("Plate", "Acme Audio", "/p/plate.vst3", 31),
                describe("Spring", "Acme Audio", "/p/spring.vst3", 32),
                describe("Chorus", "Bravo", "/p/chorus.vst3", 33), describe("Acme Comp", "Bravo", "/p/comp.vst3", 34) },
              {});
    builtMenu m;
    ASSERT_NE(m.filter, nullptr);
    ASSERT_EQ(m.headings.size(), 2u);
    int w = 0, h = 0;
    m.filter->getIdealSize(w, h);
    EXPECT_EQ(w, 100);   // at scale 1
    EXPECT_EQ(h, 40);
    m.filter->setSize(w, h);
    EXPECT_EQ(m.filter->getSearchBar().getBounds(), juce::Rectangle<int>(8, 8, 84, 24));
    EXPECT_EQ(m.filter->getSearchBar().getTextToShowWhenEmpty(), "Search for plugins...");

    auto& field = m.filter->getSearchBar();
    const struct
    {
        const char* search;
        const char* shown;
    } cases[] = {
        { "", "Acme Audio:Plate (VST3) Spring (VST3)|Bravo:Acme Comp (VST3) Chorus (VST3)" },
        // a matching heading shows all of its entries; elsewhere only the matching ones show
        { "acme", "Acme Audio:Plate (VST3) Spring (VST3)|Bravo:Acme Comp (VST3)" },
        { "SPRING", "Acme Audio:Spring (VST3)" },
        { "vst3", "Acme Audio:Plate (VST3) Spring (VST3)|Bravo:Acme Comp (VST3) Chorus (VST3)" },
        { "nothing", "" },
    };
    for (const auto& c : cases)
    {
        field.setText(c.search, true);
        pumpMessages();
        EXPECT_EQ(m.shown(), juce::String(c.shown)) << c.search;
    }
    // A hidden item takes no room; the clear button shows every item again.
    m.entries[0][0]->getIdealSize(w, h);
    EXPECT_EQ(w + h, 0);
    field.getClearButton().triggerClick();
    pumpMessages();
    EXPECT_EQ(field.getText(), "");
    EXPECT_EQ(m.shown(), "Acme Audio:Plate (VST3) Spring (VST3)|Bravo:Acme Comp (VST3) Chorus (VST3)");
    m.entries[0][0]->getIdealSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

// A maker whose plug-ins are all hidden opens no heading, but still ends the heading
// before it: the next maker's entries (even of the first maker's name) start afresh.
TEST(knownPluginList, HiddenMakersOpenNoHeading)
{
    writeList("hidden-makers",
              { describe("A", "Beta", "/p/a.vst3", 41), describe("B", "beta", "/p/b.vst3", 42),
                describe("C", "Beta", "/p/c.vst3", 43), describe("D", "Delta", "/p/d.vst3", 44) },
              {}, "<IGNOREPLUGINS><PLUGIN file=\"/p/b.vst3\"/><PLUGIN file=\"/p/d.vst3\"/></IGNOREPLUGINS>");
    builtMenu m;
    EXPECT_EQ(m.shown(), "Beta:A (VST3)|Beta:C (VST3)");
}

TEST(knownPluginList, MenuResultsNameListEntries)
{
    const juce::Array<juce::PluginDescription> plugins { describe("One", "M", "/p/one.vst3", 11),
                                                         describe("Two", "M", "/p/two.vst3", 12) };
    writeList("results", plugins, {});
    const int base = jKnownPluginList::menuBase;
    const juce::StringArray chosen { jKnownPluginList::getIdentifierForMenuResult(base),
                                     jKnownPluginList::getIdentifierForMenuResult(base + 1) };
    EXPECT_TRUE(chosen.contains(plugins[0].createIdentifierString()));
    EXPECT_TRUE(chosen.contains(plugins[1].createIdentifierString()));
    for (const int result : { 1, base - 1, base + 2 })
        EXPECT_TRUE(jKnownPluginList::getIdentifierForMenuResult(result).isEmpty()) << result;

    // A missing list file (or a damaged one) leaves the list empty without a message.
    const auto folder = scratchFolder("results-damaged");
    folder.getChildFile("VST_plugins_64bit.xml").replaceWithText("<KNOWNPLUGINS><PLUGIN name=");
    jKnownPluginList::setFolder(folder);
    jKnownPluginList::reload();
    EXPECT_TRUE(jKnownPluginList::getMenuEntries().empty());
}

TEST(knownPluginList, DoNotUseRowsAndFile)
{
    writeList("ignore",
              { describe("Comp", "Maker", "/p/comp.vst3", 21), describe("Comp B", "Maker", "/p/comp.vst3", 22),
                describe("tarnwick amp", "Moldaven", "/p/own.vst3", 23), describe("EQ", "Maker", "/p/eq.vst3", 24) },
              { "/p/crashed.vst3", "/p/Tarnwick.vst3", "aufx,dist,Kqev" },
              "<IGNOREPLUGINS><PLUGIN file=\"/P/EQ.vst3\"/><PLUGIN file=\"/p/comp.vst3\"/></IGNOREPLUGINS>");
    auto rows = jKnownPluginList::readDoNotUseRows();
    juce::StringArray seen;
    for (const auto& r : rows)
        seen.add(r.name + ":" + juce::String((int) r.hidden) + ":" + juce::String((int) r.blacklisted));
    // Only the first row of a file shows as hidden; the file match ignores case; our own entries are not listed.
    EXPECT_EQ(seen, juce::StringArray({ "Comp:1:0", "Comp B:0:0", "EQ:1:0", "Unknown:0:1" }))
        << seen.joinIntoString(", ");

    for (auto& r : rows)
        r.hidden = true;   // "Check all", blacklisted rows included
    ASSERT_TRUE(jKnownPluginList::writeDoNotUseRows(rows));
    const auto written = jKnownPluginList::readIgnoreFile();
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(written->hasTagName("IGNOREPLUGINS"));
    ASSERT_EQ(written->getNumChildElements(), 3);   // the blacklisted row is never written
    const auto* first = written->getChildElement(0);
    ASSERT_EQ(first->getNumAttributes(), 4);
    EXPECT_EQ(first->getAttributeName(0), "manufacturer");
    EXPECT_EQ(first->getAttributeName(1), "name");
    EXPECT_EQ(first->getAttributeName(2), "uid");
    EXPECT_EQ(first->getAttributeName(3), "file");
    // The menu now hides every plug-in of those files.
    EXPECT_TRUE(jKnownPluginList::getMenuEntries().empty());
}
}   // namespace
