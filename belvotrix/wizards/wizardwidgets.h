#pragma once
// The wizard pages' small indicators and bar slider, drawn in code: a level meter with
// dB scale and peak hold, a warning box that fades with a level, a turning loading ring,
// a thin progress line and a labelled bar slider. Message thread only; the pages feed them.
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/ui/skins/lookandfeel.h"
#include <array>

class jSimpleArchive;

// dB = 8.656 x ln(gain), the companion program's level law.
float wizardGainToDb(float gain);

class betterLevelIndicator : public juce::Component, private juce::Timer
{
public:
    struct scaleRow
    {
        float db, percent;
        bool highlighted;
    };
    static constexpr std::array<scaleRow, 7> levelScale { { { 6.0f, 0.0f, false },
                                                            { 0.0f, 15.0f, false },
                                                            { -6.0f, 35.0f, true },
                                                            { -12.0f, 55.0f, false },
                                                            { -30.0f, 75.0f, false },
                                                            { -40.0f, 90.0f, false },
                                                            { -60.0f, 100.0f, false } } };

    betterLevelIndicator();
    void setLevel(float gain, bool showScale, bool glowStyle);
    static float levelToY(float db, float height, float top);
    void paint(juce::Graphics& g) override;

    bool stale = true;
    float levelDb = -100.0f, peakDb = -100.0f;
    double peakTime = 0.0;
    bool showScale = true, glowStyle = false;

private:
    void timerCallback() override;
};

class trivialWarningIndicator : public juce::Component
{
public:
    trivialWarningIndicator();
    void setWarning(const juce::String& message, float threshold);
    void updateLevel(float level);
    void showMessage(const juce::String& message);
    void paint(juce::Graphics& g) override;

    juce::String message;
    float threshold = 0.5f, smoothed = 0.0f, alpha = 0.0f;
    int hold = 0;
};

class wizardRotatingImage : public juce::Component, public juce::Timer
{
public:
    explicit wizardRotatingImage(jSimpleArchive* archive = nullptr);
    void setText(const juce::String& text, float fontHeight, juce::Colour circleColour);
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float fontHeight = 37.332f;
    juce::AffineTransform ringTransform;
    juce::Image ring;
    juce::String text;
    juce::Colour circleColour { 0x00000000u };
    float angle = 0.0f;
};

class moldavenyProgress : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
    float percent = 0.0f;
};

class MoldavenHorizontalSlider : public juce::Slider
{
public:
    class LookAndFeel : public lookAndFeelTarnwick
    {
    public:
        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minPos,
                              float maxPos, juce::Slider::SliderStyle, juce::Slider&) override;
        juce::String caption, unit;
        float fontHeight = -1.0f;
    };

    MoldavenHorizontalSlider(const juce::String& caption, const juce::String& unit, int commandId);
    ~MoldavenHorizontalSlider() override;
    void valueChanged() override;
    // The value as drawn: one decimal, "-0.0" shown as "0.0", then a space and the unit.
    static juce::String valueText(double value, const juce::String& unit);

    int commandId = -1;
    LookAndFeel look;
};
