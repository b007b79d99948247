#pragma once
#include <juce_graphics/juce_graphics.h>

class jcEngine;
class presetKypAccess;

// What the engine's preset operations use of the preset manager (the banks of
// presets). The preset layer implements it; the operations below only lock the
// engine around it and compose the stream.
class jPresetManagerAccess
{
public:
    virtual ~jPresetManagerAccess() = default;
    // Fills data with the preset's stream and returns the identifier used (the
    // bank's first preset when presetUuid is empty); data stays empty when not found.
    virtual juce::String findPresetFile(const juce::String& bankUuid, const juce::String& presetUuid,
                                        juce::MemoryBlock& data) = 0;
    virtual juce::String getPresetName(const juce::String& bankUuid, const juce::String& presetUuid) = 0;
    virtual juce::String getBankName(const juce::String& bankUuid) = 0;
    // The preset at a position of the bank's sorted order; empty when there is none.
    virtual juce::String getPresetIdAt(const juce::String& bankUuid, int position) = 0;
    // The preset `steps` places further in the bank's order; empty at the ends.
    virtual juce::String getPresetIdRelative(const juce::String& bankUuid, const juce::String& presetUuid,
                                             int steps) = 0;
    virtual bool savePreset(const juce::String& bankUuid, const juce::String& presetUuid, const juce::String& name,
                            const juce::MemoryBlock& data, const juce::Image& screenshot,
                            const juce::StringArray& moduleUuids) = 0;
    virtual void deletePreset(const juce::String& a, const juce::String& b) = 0;
    virtual void exportBank(const juce::String& a, const juce::String& b) = 0;
    virtual void exportPreset(const juce::String& a, const juce::String& b, const juce::String& c) = 0;
    virtual void importBank(const juce::String& a) = 0;
    virtual void importPreset(const juce::String& a, const juce::String& b) = 0;
};

// The engine's preset operations, each under the operation protocol. Without a
// `kyp` the engine's own matchers supply and take the KYP profile sections.
namespace presetOperations
{
constexpr const char* notFound = "Error loading preset. File probably not found.";

// Loads a preset of a bank. True only when the preset was found and composed
// without a refused stream; a preset that is not found leaves the modules as
// they were.
bool loadPreset(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& bankUuid,
                const juce::String& presetUuid, presetKypAccess* kyp = nullptr);
// The editor's picture for a saved preset: its whole area without the open
// in-window dialogs, at a quarter of its size; null without an editor.
juce::Image takeEditorScreenshot(jcEngine& engine);
// The preset's identifier, empty on failure. Without a `screenshot` the editor's
// picture is taken.
juce::String savePresetToBank(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& bankUuid,
                              const juce::String& name, bool asNew, const juce::Image& screenshot = {},
                              presetKypAccess* kyp = nullptr);
// Saves over the current preset; false for a preset never saved.
bool saveCurrentPreset(jcEngine& engine, jPresetManagerAccess& manager, presetKypAccess* kyp = nullptr);
bool selectAdjacentPreset(jcEngine& engine, jPresetManagerAccess& manager, int steps, presetKypAccess* kyp = nullptr);

void deletePresetLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b);
void exportBankLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b);
void exportPresetsLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b,
                         const juce::String& c);
void importBankLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a);
void importPresetLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b);
} // namespace presetOperations
