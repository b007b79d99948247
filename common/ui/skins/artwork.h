#pragma once
// The drawings of the skins' pictures, in the palette and sizes of skinstyle.h: each draws
// into a w x h area of a Graphics whose transform sets the resolution, so one drawing gives
// the 1x picture and its GUIx2..4 variants alike.
#include "common/ui/skins/skinstyle.h"
#include <juce_graphics/juce_graphics.h>

namespace twskin::art
{
juce::Image blank(int w, int h);   // cleared ARGB, at least 1 x 1
juce::MemoryBlock png(const juce::Image& img);
// A brushed grain, one shade a pixel row, from a fixed seed.
void grain(juce::Image& img, float amount, int seed);

void knob(juce::Graphics& g, float w, float, int frame, int frames);
void toggleSwitch(juce::Graphics& g, float w, float h, int frame, int);
void button(juce::Graphics& g, float w, float h, int frame, int frames);
void footswitch(juce::Graphics& g, float w, float, int frame, int frames);
void faderCap(juce::Graphics& g, float w, float h, int frame, int frames, bool vertical);
void lamp(juce::Graphics& g, float w, bool lit);
void meterBar(juce::Graphics& g, float w, float h, bool lit);
void needleLayer(juce::Graphics& g, float w, float h, int layer);
void speakerCone(juce::Graphics& g, float w);
void selectionDot(juce::Graphics& g, float w);
void panel(juce::Graphics& g, float w, float h, bool rack);
void cabinetPicture(juce::Graphics& g, float w, float h, int speakers);
void microphonePicture(juce::Graphics& g, float w, float h);
void fill(juce::Graphics& g, float w, float h, uint32_t top, uint32_t bottom);
void shade(juce::Graphics& g, float w, float h, bool horizontal, bool fromStart, float dark);
void glow(juce::Graphics& g, float w, float h, float alpha);
void floorPicture(juce::Graphics& g, float w, float h);
void boardRail(juce::Graphics& g, float w, float h, bool left);
void boardTile(juce::Graphics& g, float w, float h, bool lower);
void rackRail(juce::Graphics& g, float w, float h);
void chock(juce::Graphics& g, float w, float h);
void insertGlow(juce::Graphics& g, float w, float h, bool vertical);
void addDevice(juce::Graphics& g, float w, float h, uint32_t ring, float fillAlpha);
void unknownSkin(juce::Graphics& g, float w, float h);
void folderIcon(juce::Graphics& g, float w, float h);
// The circuit editor's schematic bitmaps, black line art on a clear ground ("npn", "pnp",
// "njf", "diode", "inductance", "transformer", "diodebridge", "rectifier", "sine",
// "fixed_voltage", "tweak_parameter_transform", "tweak_filter_2nd", "tweak_filter_1st",
// "tweak_sourcecode"); hidden circuits show theirs dimmed.
void schematicSymbol(juce::Graphics& g, float w, float h, const juce::String& symbol, bool hidden);
// A round cancel button: a ring and a cross in the text colour at the given strength.
void cancelButton(juce::Graphics& g, float w, float h, float alpha);
// The look-and-feel's tick box: a dark well, lit green with a tick when on.
void tickBox(juce::Graphics& g, float w, float h, bool on);

// A small picture of a module skin (its background and its knobs, switches and lamps where
// the skin places them) at `scale` of the skin's size, for the module picker.
juce::Image thumbnail(const juce::XmlElement& skin, float scale);
}   // namespace twskin::art
