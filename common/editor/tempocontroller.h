#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class genericlistener;
class jSimpleArchive;

// The standalone program's tempo box: a value in 40..240 bpm dragged up and down, typed
// after a double-click, or tapped; each change goes to the listener as "tempoChanged".
class StandaloneTempoController : public juce::Component
{
public:
    class TempoSlider : public juce::Slider
    {
    public:
        TempoSlider(genericlistener* listener, jSimpleArchive* archive);
        void valueChanged() override;
        void mouseDoubleClick(const juce::MouseEvent&) override { label.showEditor(); }
        void resized() override { label.setBounds(getLocalBounds()); }
        juce::Label& getLabel() { return label; }

    private:
        genericlistener* listener;
        juce::Label label;
    };

    class TempoButton : public juce::TextButton
    {
    public:
        explicit TempoButton(float scale);
        ~TempoButton() override { setLookAndFeel(nullptr); }

    private:
        struct TempoButtonLookAndFeel : juce::LookAndFeel_V4
        {
            float scale = 1.0f;
            void drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                      bool down) override;
            void drawButtonText(juce::Graphics& g, juce::TextButton& b, bool highlighted, bool down) override;
        } lookAndFeel;
    };

    StandaloneTempoController(genericlistener* listener, jSimpleArchive* archive);
    void resized() override;
    void paint(juce::Graphics& g) override;
    // A tap at the given time (ms of the high-resolution counter).
    void tap(double nowMs);
    TempoSlider& getSlider() { return slider; }
    TempoButton& getButton() { return button; }

private:
    double scale = 1.0;
    double lastTap = 0.0;
    TempoSlider slider;
    TempoButton button;
};
