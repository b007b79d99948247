/*
 * Answers the engine's module requests from the process-wide catalogue, keeping no state of its
 * own. Construction fills the circuit registry and scans; after that a uuid leads to an archive
 * and an entry, and both go into building the module.
 */
#include "common/processor/catalogueModuleSource.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/catalogue/circuitCatalogue.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetstream.h"

catalogueModuleSource::catalogueModuleSource()
{
    // The scan checks every circuit type an archive names against the registry. Naming
    // the catalogue here also keeps it in every program built on the processor.
    installCircuitCatalogue(&registerCatalogueCircuits);
    registerAllCircuitTypes();
    moduleCatalogue::scan();
}

juce::String catalogueModuleSource::resolveUuid(const juce::String& uuid) { return moduleCatalogue::resolveUuid(uuid); }

jSimpleArchive* catalogueModuleSource::openArchive(const juce::String& uuid)
{
    // release() gives up the smart pointer's ownership, so the caller must see that the archive is
    // freed.
    return moduleCatalogue::openModuleArchive(uuid, getGuiArchive()).release();
}

juce::ValueTree catalogueModuleSource::readDefaultPreset(jSimpleArchive& archive)
{
    juce::MemoryBlock data;
    // An entry that can't be loaded gives an invalid tree, not an error.
    if (! archive.loadEntryData("default_preset.vt", data))
        return {};
    return presetStream::parseTree(data);
}

jModuleCatalogueEntry catalogueModuleSource::getEntry(const juce::String& uuid)
{
    jModuleCatalogueEntry e;
    // An unknown uuid leaves the entry at its defaults, so the result alone doesn't tell the
    // caller that the lookup failed.
    if (const auto* c = moduleCatalogue::findByUuid(uuid))
    {
        e.resamplePreference = c->resamplePreference;
        e.disableWhenOutputKYP = c->disableWhenOutputKYP;
        e.enableSchematicView = c->enableSchematicView;
        e.enableStereoProcessing = c->enableStereoProcessing;
        e.categories = c->categories;
    }
    return e;
}

jcModule* catalogueModuleSource::createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                                              const juce::MemoryBlock& extra, const juce::String& uuid,
                                              const jModuleCatalogueEntry& entry, int subChain)
{
    if (archive == nullptr)
        return nullptr;
    // Only two of the entry's settings reach the module here; the caller receives a raw pointer
    // from new.
    return new jcModule(&engine, archive, state, extra, uuid, entry.resamplePreference, subChain,
                        entry.disableWhenOutputKYP);
}

juce::String catalogueModuleSource::getPresetFamilyUuid(const juce::String& uuid)
{
    return moduleCatalogue::getPresetFamilyUuid(uuid);
}
