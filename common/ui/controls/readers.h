/*
 * Declares the functions that turn one XML element of a skin into one control, along with two
 * helpers they share. A reader is given the panel, the archive holding the pictures and the
 * element, and hands back the control as a plain pointer. The bar meter, needle, cabinet and
 * microphone readers follow one order: create the control, apply the common attributes, then set
 * the bounds, with a fallback size from a loaded picture or a fixed number.
 */
#pragma once
// The per-class skin readers of the control factory (internal to the toolkit).
#include "common/ui/controls/jControlPanel.h"

jControl* readFilmstrip(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readButton(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readButtonText(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readImageButton(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readDecoration(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
// The one reader with an extra argument: the caller states the direction.
jControl* readSlider(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e, bool horizontal);
jControl* readImageSlider(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readTextLabel(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readTextDisplay(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
// Accepts a null archive; the meter then has no pictures and draws nothing.
jControl* readMeters(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
// Accepts a null archive and a null panel of its own accord, going without pictures or background.
// The needle itself is drawn in code and needs neither.
jControl* readNeedleDisplay(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readFileSelector(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readLED(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readDecal(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readDiscreteMeter(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readCPUguage(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readTunerUI(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readGraph(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readComboBoxText(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readComboFolderWildcard(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
// Ignores the archive passed in, since the cabinet is opened later, when the control renders its
// value.
jControl* readCab(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
// Ignores the archive in the same way; the microphone is opened during rendering.
jControl* readMikes(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readDropDown(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readFSlaunch(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readTQpicker(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readNumberNotification(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readGroup(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readColouredField(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readBuildInfo(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readTextEditor(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);
jControl* readSlideshow(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e);

// Destroys a control whose assets are missing and cleans the panel's list.
jControl* discardControl(jControlPanel* panel, jControl* control);
// x, y and cx, cy with the fallback size for values of 0 or less.
void setControlBounds(jControl* control, const juce::XmlElement& e, int fallbackWidth, int fallbackHeight);
