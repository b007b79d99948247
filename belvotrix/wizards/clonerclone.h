#pragma once
// The cloner's capture page: a fresh session with the matched control positions, the
// count-down, recording and fitting shown by a ring, a progress bar, two meters and the
// status line; success enables Next, a failure or a return that never arrives shows the
// red message and Retry.
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/wizardwidgets.h"
#include <functional>

class tqWizClone : public genWizardPage, private juce::Timer, private juce::Button::Listener
{
public:
    static constexpr int pollMs = 15;
    static constexpr double dropoutWaitMs = 30000.0;
    static constexpr const char* dropoutText =
        "A dropout was detected! Check cables,\ndisable noise gate and try again.";
    static constexpr const char* noteText =
        "NOTE - If you are using headphones, please ensure you are monitoring at safe levels.";
    // Between the picture's signal path and the status line, clear of the progress and meters.
    static juce::Rectangle<int> noteArea() { return { 22, 300, 700, 60 }; }

    tqWizClone(float scale, ClonerWizardState* state);
    ~tqWizClone() override;

    void enter() override;
    void leave(bool) override { stopTimer(); }
    void reset() override { cloneDone = false; }
    void paint(juce::Graphics& g) override;

    // One poll of the engine (the 15 ms timer's work).
    void poll();
    bool isPolling() const { return isTimerRunning(); }

    // Milliseconds on a steady counter; tests give their own.
    std::function<double()> clock;

    wizardRotatingImage ring;
    juce::TextButton back { "Back" }, next { "Next" };
    moldavenyProgress progress;
    juce::Label status;
    betterLevelIndicator returnMeter, outputMeter;
    trivialWarningIndicator message;
    juce::TextButton retry { "Retry" };

    float maxReturnLevel = -200.0f;
    double captureStartMs = 0.0;
    bool cloneDone = false;
    float shownPercent = 0.0f;
    int32_t previousEngineState = -1;

private:
    void timerCallback() override { poll(); }
    void buttonClicked(juce::Button*) override;
    void startCapture();

    ClonerWizardState* state;
};
