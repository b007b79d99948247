#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <juce_audio_basics/juce_audio_basics.h>

class jcModule;

// The MIDI-learn dialog of one control: MIDI learn is on in the module's engine for as
// long as the dialog exists; the first controller, note-on or pitch-wheel message is
// shown and, when the dialog closes, stored as the control's MIDI mapping.
class midimapping : public jpseudomodaldialog, private juce::Timer
{
public:
    // mappingKind: 0 continuous, 1 switch, 2 momentary button, 3 toggle.
    midimapping(jcModule* module, juce::Component* host, genericlistener* listener, const juce::String& parameterName,
                int mappingKind);
    ~midimapping() override;

    void paint(juce::Graphics& g) override;
    // The close button or a click on the dimmed area: stores the mapping, closes with "Done".
    void dismiss() override;

    // One timer tick (every 100 ms); public for tests.
    void tick();
    static juce::String describeKind(const juce::String& parameterName, int mappingKind);

    juce::Label& getStatusLabel() noexcept { return status; }
    juce::Label& getInstructionLabel() noexcept { return instruction; }
    juce::Label& getDescriptionLabel() noexcept { return description; }
    juce::Label& getErrorLabel() noexcept { return error; }
    const juce::MidiMessage& getCaptured() const noexcept { return captured; }
    bool isWaiting() const { return isTimerRunning(); }

private:
    void timerCallback() override { tick(); }
    void clearCaptured() { captured = juce::MidiMessage(); }

    jcModule* module;
    juce::String parameterName;
    juce::MidiMessage captured;
    bool hasCaptured = false;
    int countdown = -1;
    int mappingKind;
    juce::Label status, instruction, description, error;
};
