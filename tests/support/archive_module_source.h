/*
 * Answers an engine's module lookups from a single archive on disk: identifiers pass through
 * unchanged, and opening, preset reading and module creation ignore any catalogue data.
 */
#pragma once

// Inserts the module of one module archive file, whatever identifier is asked for.
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcEngine.h"
#include "common/engine/engineModuleSource.h"
#include "common/engine/jcModule.h"

struct archiveModuleSource : jEngineModuleSource
{
    // Set this before openArchive, which reads the path at each call and returns a new archive
    // object that is not kept here.
    juce::File file;
    juce::String resolveUuid(const juce::String& uuid) override { return uuid; }
    jSimpleArchive* openArchive(const juce::String&) override { return new jSimpleArchive(file.getFullPathName()); }
    juce::ValueTree readDefaultPreset(jSimpleArchive& a) override { return a.loadValueTree("default_preset.vt"); }
    // An empty entry does no harm to createModule, which leaves its entry parameter unnamed and
    // unused.
    jModuleCatalogueEntry getEntry(const juce::String&) override { return {}; }
    jcModule* createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                           const juce::MemoryBlock& extra, const juce::String& uuid, const jModuleCatalogueEntry&,
                           int subChain) override
    {
        return new jcModule(&engine, archive, state, extra, uuid, 0, subChain, false);
    }
    juce::String getPresetFamilyUuid(const juce::String& uuid) override { return uuid; }
};
