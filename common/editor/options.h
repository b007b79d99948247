#pragma once
#include <juce_core/juce_core.h>
#include <functional>

// The process-wide option flags; four live with the engine, which reads them when it is
// built, the two of the editor are read by the editor.
struct optionsdialog
{
    static bool getIRnormalization();
    static void setIRnormalization(bool on);
    static bool getIgnoreOldKypProfiles();
    static void setIgnoreOldKypProfiles(bool on);
    static bool getQualityModeIgnoreSR();
    static void setQualityModeIgnoreSR(bool on);
    static bool getKypComboDemo();
    static void setKypComboDemo(bool on);
    static bool getAlwaysOnTopPlugins();
    static void setAlwaysOnTopPlugins(bool on);
    static bool getRetainTextEditorFocus();
    static void setRetainTextEditorFocus(bool on);
};

// The options file "<prefix>_options.xml" of the shared data folder.
namespace optionsFile
{
juce::File location();
// The root "options" element; null when the file is missing, not XML or has another root.
std::unique_ptr<juce::XmlElement> read(const juce::File& file);
// Reads the file (a fresh "options" element when unusable), lets change set its own
// attributes, and replaces the file through a temporary file. False when writing failed.
bool update(const juce::File& file, const std::function<void(juce::XmlElement&)>& change);
}   // namespace optionsFile
