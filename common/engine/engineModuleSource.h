#pragma once
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class jcEngine;
class jcModule;
class jSimpleArchive;

// Catalogue fields that module insertion reads.
struct jModuleCatalogueEntry
{
    int resamplePreference = 0;
    bool disableWhenOutputKYP = false;
    bool enableSchematicView = true;
    bool enableStereoProcessing = true;
    juce::StringArray categories;
};

// Where modules come from: the module catalogue and the module constructor. The
// engine owns nothing here; the catalogue layer (or a test) installs one.
class jEngineModuleSource
{
public:
    virtual ~jEngineModuleSource() = default;
    // The installed module that has the UUID as its UUID or preset-family UUID; the UUID itself when none.
    virtual juce::String resolveUuid(const juce::String& uuid) = 0;
    // Opens the module's archive (the caller owns it); null when it cannot be opened.
    virtual jSimpleArchive* openArchive(const juce::String& uuid) = 0;
    // The archive's "default_preset.vt"; invalid when missing or unreadable.
    virtual juce::ValueTree readDefaultPreset(jSimpleArchive& archive) = 0;
    virtual jModuleCatalogueEntry getEntry(const juce::String& uuid) = 0;
    // Constructs the module; it owns the archive from now on (also when it yields null).
    virtual jcModule* createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                                   const juce::MemoryBlock& extra, const juce::String& uuid,
                                   const jModuleCatalogueEntry& entry, int subChain) = 0;
    virtual juce::String getPresetFamilyUuid(const juce::String& uuid) = 0;
};
