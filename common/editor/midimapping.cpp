/*
 * Learns one MIDI message for one parameter by polling the engine. The constructor switches MIDI
 * learn on and starts the timer, tick() looks for a captured message and either turns it down or
 * keeps it in captured, and dismiss() hands the kept message to the module. hasCaptured links the
 * two halves: without it the dialog closes and stores nothing. The destructor switches learning
 * off however the dialog ends.
 */
#include "common/editor/midimapping.h"
#include "common/archive/guiscale.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"

namespace
{
void setUpLabel(juce::Label& l, juce::Component& parent, const juce::String& text, juce::Font font,
                juce::Justification j, juce::Rectangle<int> bounds)
{
    l.setText(text, juce::dontSendNotification);
    l.setFont(font);
    l.setJustificationType(j);
    l.setEditable(false, false, false);
    l.setBounds(bounds);
    parent.addAndMakeVisible(l);
}

// Tested on arrival and again before storing. The false argument leaves out a note-on with
// velocity 0, which MIDI treats as a note-off, so releasing a key is not learned.
bool isMappable(const juce::MidiMessage& m)
{
    return m.isController() || m.isNoteOn(false) || m.isPitchWheel();
}
}   // namespace

juce::String midimapping::describeKind(const juce::String& name, int kind)
{
    const auto quoted = "\"" + name + "\"";
    switch (kind)
    {
        case 0:
            return "The " + quoted
                   + " parameter is \"continuous\" (rotary or slider) controller and probably requires a BEND or CC "
                     "type midi control.";
        case 1:
            return "The " + quoted
                   + " parameter is a \"switch\" and probably requires a NOTE or CC type of midi control.";
        case 3:
            return "The " + quoted
                   + " parameter is a \"toggle\" and probably requires a NOTE or CC type of midi control.";
        case 2:
            return "The " + quoted
                   + " parameter is a \"momentary button\" and probably requires a NOTE or CC type of midi control. "
                     "Each incoming MIDI event will activate this GUI element.";
        default: return "Error. The " + quoted + " parameter is a unknown!";
    }
}

midimapping::midimapping(jcModule* m, juce::Component* host, genericlistener* listener, const juce::String& name,
                         int kind)
    : jpseudomodaldialog(host, listener, m->getArchive(), "MIDI mapping"), module(m), parameterName(name),
      mappingKind(kind)
{
    showDialog();
    setUpLabel(status, *this, "Awaiting MIDI input...", juce::Font(20.5f), juce::Justification::centred,
               { 80, 68, 416, 24 });
    setUpLabel(instruction, *this,
               "Please activate the MIDI controller you wish to map to this Tarnwick GUI controller.",
               juce::Font(15.0f), juce::Justification::centred, { 0, 8, 568, 24 });
    setUpLabel(description, *this, describeKind(name, kind), juce::Font(15.0f), juce::Justification::centredTop,
               { 64, 128, 440, 48 });
    setUpLabel(error, *this, {}, juce::Font(15.0f, juce::Font::bold), juce::Justification::centred,
               { 80, 36, 408, 24 });
    error.setColour(juce::Label::textColourId, juce::Colour(0xFF940000u));
    error.setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    if (auto* e = module->getEngine())
        e->setMidiLearnActive(true);
    startTimer(100);
    fitToChildren(false, true);
}

midimapping::~midimapping()
{
    stopTimer();
    if (auto* e = module->getEngine())
        e->setMidiLearnActive(false);
}

void midimapping::paint(juce::Graphics& g)
{
    const float s = (float) getGuiScaling(this);
    // Both gradient points share x, so the tint fades straight down. At a scale of 2 it runs from
    // y 208 to 432, while the filled band covers y 216 to 368.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x1EFFCA00u), 80 * s, 104 * s, juce::Colour(0x00F2CA0Bu),
                                           80 * s, 216 * s, false));
    g.fillRect(juce::Rectangle<float>(28, 108, 516, 76) * s);
}

void midimapping::tick()
{
    auto* e = module->getEngine();
    if (e != nullptr && e->isMidiLearnCaptured())
    {
        const auto copy = e->getCapturedMidi();
        // The flag is tested again after the copy, so a capture withdrawn in between is dropped.
        // With other message types the timer simply keeps polling.
        if (e->isMidiLearnCaptured() && isMappable(copy))
        {
            // Kinds 2 and 3 turn a pitch wheel down; kinds 0 and 1 accept it.
            if (mappingKind > 1 && copy.isPitchWheel())
            {
                error.setText("MIDI controller must be CC or Note On", juce::dontSendNotification);
                // Fifty ticks of 100 ms keep the error up for about five seconds. Counting starts
                // on the next tick because this branch returns.
                countdown = 50;
                clearCaptured();
                hasCaptured = false;
                // Lets the user try another controller without reopening the dialog.
                e->setMidiLearnActive(true);
                return;
            }
            captured = copy;
            hasCaptured = true;
            // Stopping the timer freezes the choice: later messages are not read, and isWaiting()
            // turns false.
            stopTimer();
            instruction.setText("A message was received.", juce::dontSendNotification);
            instruction.setEnabled(false);
            description.setEnabled(false);
            if (copy.isController())
                status.setText("CC " + juce::String(copy.getControllerNumber()), juce::dontSendNotification);
            else if (copy.isNoteOn(false))
                status.setText("Note " + juce::String(copy.getNoteNumber()), juce::dontSendNotification);
            else
                status.setText("Pitch Bend", juce::dontSendNotification);
        }
    }
    if (countdown > 0)
        --countdown;
    // -1 means idle, so the text is cleared once and not on every later tick.
    if (countdown == 0)
    {
        countdown = -1;
        error.setText({}, juce::dontSendNotification);
    }
}

void midimapping::dismiss()
{
    // Nothing is stored before this point. Closing before a message was accepted still sends
    // "Done" but creates no mapping.
    if (hasCaptured && isMappable(captured))
        module->createMidiMapping(parameterName, captured);
    closeWithMessage("Done", {}, {}, {});
}
