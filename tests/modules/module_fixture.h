/*
 * Builds module archives in memory for tests and turns them into files or modules. The builder
 * calls fill one map from entry name to bytes and return the fixture, so they chain; the same map
 * is then written as a folder or as one packed file. An engine can insert modules from it through
 * a source that opens the fixture's folder for whatever id it is asked for.
 */
#pragma once
#include "tests/support/archive_module_source.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/engineModuleSource.h"
#include "common/engine/jcModule.h"
#include "tests/support/attention_capture.h"
#include "tests/support/juce_printers.h"
#include <map>

// Module archives made on the fly: entries in memory, written as a folder or a ".sa".
struct moduleFixture
{
    // Keyed by name, so adding an entry again replaces its content, and both archive forms are
    // written in name order.
    std::map<juce::String, juce::MemoryBlock> entries;
    juce::TemporaryFile folder;

    moduleFixture& text(const juce::String& name, const juce::String& content)
    {
        // The size leaves out the terminating null, so the entry ends with the last character of
        // the text.
        entries[name] = juce::MemoryBlock(content.toRawUTF8(), content.getNumBytesAsUTF8());
        return *this;
    }

    moduleFixture& tree(const juce::String& name, const juce::ValueTree& t)
    {
        juce::MemoryOutputStream out;
        t.writeToStream(out);
        entries[name] = out.getMemoryBlock();
        return *this;
    }

    moduleFixture& meta(const juce::String& uuid, const juce::String& name, const juce::String& extra = {})
    {
        // Values go in unescaped, so a quote inside an attribute must be passed as an XML entity.
        return text("meta.xml", "<module UUID=\"" + uuid + "\" name=\"" + name + "\" " + extra + "/>");
    }

    moduleFixture& network(const juce::String& circuitsXml)
    {
        return text("circuitnetwork.xml", "<circuitnetwork>" + circuitsXml + "</circuitnetwork>");
    }

    // A folder-form archive.
    jSimpleArchive* makeFolderArchive()
    {
        // Each call writes to the same folder, so archives made from one fixture share their
        // files.
        const auto dir = folder.getFile();
        dir.createDirectory();
        for (const auto& [name, data] : entries)
        {
            auto f = dir.getChildFile(name);
            // An entry name may contain a subfolder, which must exist before the file can be
            // written.
            f.getParentDirectory().createDirectory();
            f.replaceWithData(data.getData(), data.getSize());
        }
        return new jSimpleArchiveDirectory(dir.getFullPathName());
    }

    // A packed archive at path.
    bool writePacked(const juce::File& path) const
    {
        std::vector<jSimpleArchiveCreate::Entry> list;
        for (const auto& [name, data] : entries)
            list.push_back({ name, data });
        return jSimpleArchiveCreate::writeArchive(path.getFullPathName(), list);
    }
};

// "<circuit stockname=... SUID=...><nodemap .../></circuit>"
inline juce::String circuitXml(const juce::String& type, int suid, const juce::String& nodemap,
                               const juce::String& attributes = {}, const juce::String& children = {})
{
    // Circuits connect through equal names in their nodemaps: Out="b" on one feeds In="b" on
    // another. Children, such as a parametermap, follow the nodemap.
    return "<circuit stockname=\"" + type + "\" SUID=\"" + juce::String(suid) + "\" " + attributes + "><nodemap "
           + nodemap + "/>" + children + "</circuit>";
}

// Inserts modules built from one fixture archive.
struct fixtureSource : jEngineModuleSource
{
    // Not owned: set it before the engine opens an archive, and keep the fixture alive while
    // modules are inserted.
    moduleFixture* fixture = nullptr;
    juce::String resolveUuid(const juce::String& uuid) override { return uuid; }
    jSimpleArchive* openArchive(const juce::String&) override { return fixture->makeFolderArchive(); }
    juce::ValueTree readDefaultPreset(jSimpleArchive&) override { return {}; }
    jModuleCatalogueEntry getEntry(const juce::String&) override { return {}; }
    jcModule* createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                           const juce::MemoryBlock& extra, const juce::String& uuid, const jModuleCatalogueEntry&,
                           int subChain) override
    {
        return new jcModule(&engine, archive, state, extra, uuid, 0, subChain, false);
    }
    juce::String getPresetFamilyUuid(const juce::String& uuid) override { return uuid; }
};

// Inserts the module of one archive file, such as a module the build ships, with the
// default preset the archive holds.
using archiveFileSource = archiveModuleSource;
