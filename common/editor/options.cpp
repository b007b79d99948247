/*
 * Gives the options dialog its program-wide switches and reads and rewrites the options file. Most
 * switches live in the engine's shared options, while the always-on-top flag is held here and the
 * focus flag belongs to the text field. The switches and the file are independent: no setter here
 * writes to disk, so a caller that wants a value kept must also go through optionsFile::update.
 */
#include "common/editor/options.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/jcEngine.h"
#include "common/ui/controls/jTextEditor.h"
#include <atomic>

namespace
{
std::atomic<bool> alwaysOnTopPlugins { false };
}

bool optionsdialog::getIRnormalization()
{
    return jcEngine::getOptions().irNormalization.load();
}
void optionsdialog::setIRnormalization(bool on)
{
    // The value is stored first; publishing before that would run while the old setting still
    // stood.
    jcEngine::getOptions().irNormalization = on;
    jcEngine::publishOptions();
}
bool optionsdialog::getIgnoreOldKypProfiles()
{
    return jcEngine::getOptions().ignoreOldKypProfiles.load();
}
void optionsdialog::setIgnoreOldKypProfiles(bool on)
{
    jcEngine::getOptions().ignoreOldKypProfiles = on;
    jcEngine::publishOptions();
}
bool optionsdialog::getQualityModeIgnoreSR()
{
    return jcEngine::getOptions().qualityModeIgnoreSR.load();
}
void optionsdialog::setQualityModeIgnoreSR(bool on)
{
    jcEngine::getOptions().qualityModeIgnoreSR = on;
}
bool optionsdialog::getKypComboDemo()
{
    return jcEngine::getOptions().kypComboDemo.load();
}
void optionsdialog::setKypComboDemo(bool on)
{
    jcEngine::getOptions().kypComboDemo = on;
}
bool optionsdialog::getAlwaysOnTopPlugins()
{
    return alwaysOnTopPlugins.load();
}
void optionsdialog::setAlwaysOnTopPlugins(bool on)
{
    alwaysOnTopPlugins = on;
}
// The flag is the program's text field's own option.
bool optionsdialog::getRetainTextEditorFocus()
{
    return jTextEditor::getRetainFocusOption();
}
void optionsdialog::setRetainTextEditorFocus(bool on)
{
    jTextEditor::setRetainFocusOption(on);
}

namespace
{
// A default File means no override, so passing juce::File() to setLocation restores the normal
// options file.
juce::File locationOverride;
}   // namespace

void optionsFile::setLocation(const juce::File& file)
{
    locationOverride = file;
}

juce::File optionsFile::location()
{
    if (locationOverride != juce::File())
        return locationOverride;
    return getOptionsFile();
}

// Returns null for a missing file, a directory, text that does not parse, or a root element other
// than "options", so callers need only one test.
std::unique_ptr<juce::XmlElement> optionsFile::read(const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;
    auto xml = parseBoundedXml(file);
    return xml != nullptr && xml->hasTagName("options") ? std::move(xml) : nullptr;
}

bool optionsFile::update(const juce::File& file, const std::function<void(juce::XmlElement&)>& change)
{
    if (file == juce::File())
        return false;
    // The change is applied to the stored element, so settings it does not touch survive. A
    // missing file starts from an empty "options" element.
    auto xml = read(file);
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement>("options");
    change(*xml);
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const auto text = xml->toString(format);
    // The byte count leaves out the terminating zero, so none ends up in the file. The result
    // tells the caller whether the replacement succeeded.
    return replaceFileWithData(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
