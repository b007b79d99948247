#pragma once
#include "common/engine/engineModuleSource.h"

// Modules from the installed module catalogue (the ".sa" archives below
// "modules" in the shared data folder), built as jcModule objects.
class catalogueModuleSource : public jEngineModuleSource
{
public:
    // Scans the catalogue once per process.
    catalogueModuleSource();

    juce::String resolveUuid(const juce::String& uuid) override;
    jSimpleArchive* openArchive(const juce::String& uuid) override;
    juce::ValueTree readDefaultPreset(jSimpleArchive& archive) override;
    jModuleCatalogueEntry getEntry(const juce::String& uuid) override;
    jcModule* createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                           const juce::MemoryBlock& extra, const juce::String& uuid,
                           const jModuleCatalogueEntry& entry, int subChain) override;
    juce::String getPresetFamilyUuid(const juce::String& uuid) override;
};
