#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"

class jcEngine;

// Shown while the engine measures a sound for KYP matching: an instruction, a
// progress bar with a percentage or a status text, and nothing to click but the
// dimmed overlay (which cancels the run). A 25 ms timer polls the engine; once
// the measurement is complete the run is finished through the engine and the
// dialog closes itself.
class profilingprogress : public jpseudomodaldialog, private juce::Timer
{
public:
    static constexpr int pollMs = 25;

    profilingprogress(juce::Component* host, jcEngine* engine, const juce::String& title,
                      const juce::String& cancelKey, const juce::String& progressKey, bool isInput);
    ~profilingprogress() override;

    void paint(juce::Graphics& g) override;
    // A click on the dimmed overlay: the run stops without finishing.
    void closeHook();
    void dismiss() override { closeHook(); }
    void timerCallback() override;

    // What paint draws (also for tests).
    juce::Rectangle<int> getBarBounds() const;
    int getFilledWidth() const;
    juce::Colour getFillColour() const;
    juce::String getBarText() const;
    float getFontHeight() const;
    double getProgress() const noexcept { return progress; }
    bool isDone() const noexcept { return done; }
    bool isPolling() const noexcept { return isTimerRunning(); }

    static constexpr const char* instruction =
        "Please play something on all strings of the instrument!\n(Or allow the plug-in host to run the track.)\n\n"
        "Try to hit as many notes as you can.";

private:
    void applyDone();

    juce::String cancelKey, progressKey;
    jcEngine* engine;
    double progress = 0.0;
    juce::String statusText;
    int status = 2;
    bool isInput;
    int savedRouting = 0;
    bool done = false;
};
