#pragma once
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// The bubble beside a control: it sits on the top-level view, shows itself after
// a delay counted from its creation and fades in.
class jBubbleMessageComponent : public juce::Component, public juce::Timer
{
public:
    explicit jBubbleMessageComponent(juce::Component* parent);
    void showAt(juce::Rectangle<int> anchor, const juce::AttributedString& text, int reserved, int delayMs,
                int placement);
    void showText(const juce::String& text, int x, int y, int placement);
    void showNow();
    void paint(juce::Graphics& g) override;
    void timerCallback() override { step(); }
    void step();

    const juce::AttributedString& getText() const noexcept { return text; }
    int getPlacement() const noexcept { return placement; }
    int getDelayMs() const noexcept { return delayMs; }
    float getRamp() const noexcept { return ramp; }
    bool isPositioned() const noexcept { return positioned; }
    juce::Point<int> getAnchor() const noexcept { return { anchorX, anchorY }; }
    // The control the bubble speaks for and the other controls' boxes (parent coordinates): the
    // bubble rests beside, above or below its control where it covers none of them.
    // face: the view the control sits on; above and below it are the last resting places.
    void setNeighbours(juce::Rectangle<int> owner, std::vector<juce::Rectangle<int>> others,
                       juce::Rectangle<int> face = {});
    // The views around the control's view, innermost first (their visible parts): above, below
    // and beside them the bubble rests when no place near its control is free, as in a dense list.
    void setBlocks(std::vector<juce::Rectangle<int>> around) { blocks = std::move(around); }
    // Test seam: the creation time the delay counts from.
    void setCreatedAt(juce::int64 ms) { createdAt = ms; }

private:
    void layoutAndPlace();

    juce::AttributedString text;
    juce::TextLayout layout;
    int textWidth = 0, textHeight = 0, bubbleWidth = 0, bubbleHeight = 0;
    int anchorX = 0, anchorY = 0, placement = 2, delayMs = -1;
    juce::int64 createdAt;
    float ramp = -1.0f;
    bool positioned = false, showNowFlag = false;
    juce::Component* parent;
    juce::Rectangle<int> ownerBox, faceBox;
    std::vector<juce::Rectangle<int>> neighbours, blocks;
};

// Creates a bubble on parent with a plain text (the caller owns it).
jBubbleMessageComponent* showBubbleMessage(const juce::String& text, int x, int y, juce::Component* parent,
                                           bool placementRight);
void dismissBubbleMessage(juce::Component* component);
// The first ancestor carrying the property "QEVTLW", else the outermost one.
juce::Component* findTopLevelPanel(juce::Component* component);

// Runs its callback once the pointer has left the watched control.
class ScopedMouseExitEnforcer : public juce::Timer
{
public:
    ScopedMouseExitEnforcer(juce::Component* control, std::function<void()> callback);
    void timerCallback() override;

private:
    juce::Component::SafePointer<juce::Component> control;
    std::function<void()> callback;
};
